// Whatever follows --outgauge on the command line: reading must never fault, an address it
// accepts has a host and a port from 1 to 65535, and written out it reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "telemetry/telemetry_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<zendrov::TelemetryAddress> address =
        zendrov::parseTelemetryAddress(text, &problem);
    if (!address) {
        if (problem.empty()) {
            std::abort();
        }
        return 0;
    }
    if (address->host.empty() || address->port == 0 ||
        zendrov::parseTelemetryAddress(zendrov::telemetryAddressText(*address)) != address) {
        std::abort();
    }
    return 0;
}
