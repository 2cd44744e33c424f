#pragma once

// Turns the stream's address into a socket without making a frame wait. An address written in
// numbers becomes one at once: no name server is asked. A host name goes to the system's
// resolver on a thread of its own, which may take seconds offline or never answer at all; the
// thread is left to end by itself, and nothing waits for it, not even the end of the program.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/telemetry/outgauge_sender.h"

namespace zendrov {

/// Opens the socket for an address, resolving its host (OutGaugeSender::open; tests put in
/// their own). Null, with a German reason in `problem`, when that fails.
using SenderOpening =
    std::function<std::unique_ptr<OutGaugeSender>(const TelemetryAddress&, std::string& problem)>;

/// Whether `host` is an IPv4 or IPv6 address in numbers, which needs no name server.
bool isNumericHost(const std::string& host);

class AddressLookup {
  public:
    /// Opens the socket for `address` with `open`: now for a numeric host, on a thread of its own
    /// for a name.
    AddressLookup(const TelemetryAddress& address, const SenderOpening& open);
    AddressLookup(const AddressLookup&) = delete;
    AddressLookup& operator=(const AddressLookup&) = delete;

    const TelemetryAddress& address() const { return address_; }
    /// True once the socket is open, or the address found unusable.
    bool finished() const;
    /// Once finished: the socket, or null with the German reason in `problem`.
    std::unique_ptr<OutGaugeSender> takeSender(std::string& problem);

  private:
    /// Shared with the thread, which may outlive the lookup.
    struct Result {
        std::mutex mutex;
        bool finished = false;
        std::unique_ptr<OutGaugeSender> sender;
        std::string problem;
    };

    TelemetryAddress address_;
    std::shared_ptr<Result> result_ = std::make_shared<Result>();
};

}  // namespace zendrov
