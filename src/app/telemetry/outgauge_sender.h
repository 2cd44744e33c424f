#pragma once

// Sends OutGauge packets over UDP from a non-blocking socket: a send never waits. A packet that
// cannot go (a full send buffer, no route to the host) is dropped and counted; the first drop is
// told on standard error in one German line, the rest only in the count. Plain POSIX sockets:
// the only file that includes them for the stream.

#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "telemetry/outgauge_packet.h"
#include "telemetry/telemetry_address.h"

namespace zendrov {

class OutGaugeSender {
  public:
    /// Resolves `address` (a name through the system's resolver, once, now) and opens the
    /// socket; nullptr, with `problem` set to a German reason, when either fails.
    static std::unique_ptr<OutGaugeSender> open(const TelemetryAddress& address,
                                                std::string& problem);
    ~OutGaugeSender();
    OutGaugeSender(const OutGaugeSender&) = delete;
    OutGaugeSender& operator=(const OutGaugeSender&) = delete;

    /// Sends one packet, or drops it; `errors` takes the line about the first drop.
    void send(const OutGaugePacket& packet, std::FILE* errors);

    uint64_t droppedPackets() const { return dropped_; }
    const TelemetryAddress& address() const { return address_; }

  private:
    OutGaugeSender(int socket, const sockaddr_storage& target, socklen_t targetSize,
                   TelemetryAddress address);

    int socket_;
    sockaddr_storage target_;
    socklen_t targetSize_;
    TelemetryAddress address_;
    uint64_t dropped_ = 0;
};

}  // namespace zendrov
