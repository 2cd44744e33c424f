#pragma once

// A UDP receiver on the loopback interface, for the telemetry stream's tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "telemetry/telemetry_address.h"

namespace zendrov {

// A UDP receiver on the loopback interface, on a port of its own.
class LoopbackReceiver {
  public:
    LoopbackReceiver() {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackReceiver() { ::close(socket_); }

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    TelemetryAddress telemetryAddress() const { return {"127.0.0.1", port_}; }

    // Every datagram waiting, in order of arrival.
    std::vector<std::vector<uint8_t>> take() {
        std::vector<std::vector<uint8_t>> packets;
        std::vector<uint8_t> buffer(2048);
        ssize_t size = 0;
        while ((size = ::recv(socket_, buffer.data(), buffer.size(), 0)) >= 0) {
            packets.emplace_back(buffer.begin(), buffer.begin() + size);
        }
        return packets;
    }

  private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

}  // namespace zendrov
