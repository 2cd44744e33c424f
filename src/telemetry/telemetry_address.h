#pragma once

// Where the telemetry stream goes, as the user writes it: HOST:PORT, with HOST an IPv4 address,
// a host name, or an IPv6 address in brackets ([::1]:4444), and PORT 1 to 65535. Resolving the
// host is the socket's business.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zendrov {

struct TelemetryAddress {
    /// Without the brackets of an IPv6 address.
    std::string host;
    uint16_t port = 0;

    bool operator==(const TelemetryAddress&) const = default;
};

/// Where the stream goes when nobody said otherwise.
inline constexpr std::string_view kDefaultTelemetryAddress = "127.0.0.1:4444";

/// The address in `text`; nullopt, with `problem` set to a short German reason when given, when
/// `text` is not of the form HOST:PORT.
std::optional<TelemetryAddress> parseTelemetryAddress(std::string_view text,
                                                      std::string* problem = nullptr);

/// HOST:PORT, with an IPv6 address in brackets: what parseTelemetryAddress reads back.
std::string telemetryAddressText(const TelemetryAddress& address);

}  // namespace zendrov
