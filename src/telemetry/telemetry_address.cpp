/*
 * Reads and writes the HOST:PORT form of a telemetry address. A leading bracket makes the host run
 * to the closing bracket, so an IPv6 host can hold colons; otherwise the first colon splits host
 * from port. The parser rejects an empty host, a host with spaces or control characters, and a
 * port outside 1 to 65535, reporting each reason only when asked. telemetryAddressText writes an
 * address in the form the parser reads.
 */
#include "telemetry/telemetry_address.h"

#include <charconv>

namespace zendrov {
namespace {

constexpr uint32_t kHighestPort = 65535;

// Lets every rejection in the parser be a single return. The reason is written only when the
// caller passed a string for it.
std::optional<TelemetryAddress> fail(std::string* problem, const char* why) {
    if (problem != nullptr) {
        *problem = why;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TelemetryAddress> parseTelemetryAddress(std::string_view text, std::string* problem) {
    std::string_view host;
    std::string_view rest;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return fail(problem, "die IPv6-Adresse hat keine schließende Klammer");
        }
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
    } else {
        const std::size_t colon = text.find(':');
        // A second colon without brackets is taken as an unbracketed IPv6 address, such as
        // "::1:4444", rather than a guess at which colon starts the port.
        if (colon != std::string_view::npos &&
            text.find(':', colon + 1) != std::string_view::npos) {
            return fail(problem, "eine IPv6-Adresse gehört in eckige Klammern, etwa [::1]:4444");
        }
        host = text.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon);
    }
    if (host.empty()) {
        return fail(problem, "es fehlt der Rechner vor dem Doppelpunkt");
    }
    for (const char c : host) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') {
            return fail(problem, "der Rechnername enthält Leer- oder Steuerzeichen");
        }
    }
    // Also rejects text after a closing bracket that is not a colon, as in "[::1]4444", and a bare
    // trailing colon.
    if (!rest.starts_with(':') || rest.size() == 1) {
        return fail(problem, "es fehlt der Port (HOST:PORT)");
    }
    const std::string_view digits = rest.substr(1);
    uint32_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops at the first non-digit, so "44x" would give 44 without the end check. A
    // sign or no digits at all gives an error, and 70000 parses but is above kHighestPort.
    if (error != std::errc{} || end != digits.data() + digits.size() || port == 0 ||
        port > kHighestPort) {
        return fail(problem, "der Port muss eine Zahl von 1 bis 65535 sein");
    }
    return TelemetryAddress{std::string(host), static_cast<uint16_t>(port)};
}

std::string telemetryAddressText(const TelemetryAddress& address) {
    // An IPv6 address goes in brackets, and so does anything that would read as one.
    const bool brackets =
        address.host.find(':') != std::string::npos || address.host.starts_with('[');
    std::string text = brackets ? "[" + address.host + "]" : address.host;
    return text + ":" + std::to_string(address.port);
}

}  // namespace zendrov
