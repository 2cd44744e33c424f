#pragma once

// The stream's state: whether it is on, toward which address, and the socket once the address
// is usable. Switching on never waits for a name server (address_lookup.h): the steps taken
// until the name is found send nothing, and what came of the lookup is told once, when the step
// after it asks.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/telemetry/address_lookup.h"
#include "telemetry/step_sample.h"

namespace zendrov {

class TelemetryStream {
  public:
    explicit TelemetryStream(SenderOpening open);

    /// Sends every step from now on to `address`, once it is usable. An address already in use,
    /// or being looked up, is not looked up again.
    void switchOn(const TelemetryAddress& address);
    /// Sends nothing more; the socket stays for a later switch on to the same address.
    void switchOff();

    /// On, and the address usable or still being looked up.
    bool on() const { return on_; }
    /// On, with the socket of the address it was switched on to.
    bool sending() const { return on_ && sender_ != nullptr && lookup_ == nullptr; }
    bool lookingUp() const { return lookup_ != nullptr; }

    /// What became of the last switch on, once: an empty text when the stream now sends, a German
    /// reason when its address cannot be used (the stream is then off); nullopt while nothing
    /// came of it yet, or it was told already.
    std::optional<std::string> takeOutcome();

    /// Sends the packet of `sample` when sending; `errors` takes the line of a first drop. A
    /// finished lookup counts from the takeOutcome() after it, so that its outcome is never
    /// passed over.
    void send(const StepSample& sample, std::FILE* errors);

    uint64_t droppedPackets() const;

  private:
    void collectLookup();

    SenderOpening open_;
    bool on_ = false;
    std::unique_ptr<AddressLookup> lookup_;
    std::unique_ptr<OutGaugeSender> sender_;
    std::optional<std::string> outcome_;
    /// Dropped by sockets given up for another address.
    uint64_t droppedBefore_ = 0;
};

}  // namespace zendrov
