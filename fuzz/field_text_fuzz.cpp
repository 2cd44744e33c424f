// Whatever a user types into the settings dialog's fields: reading must never fault, an integer
// must agree with a plain modulo-2^32 reading, and a value the fill shows must read back to what it
// shows.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/field_text.h"

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 99;
}

// The integer field rule written out the long way, as a cross-check.
uint32_t referenceIntegerField(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && static_cast<uint32_t>(digitValue(text[i])) < base; ++i) {
        value = value * base + static_cast<uint32_t>(digitValue(text[i]));
    }
    return negative ? 0u - value : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zendrov;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const int32_t integer = readIntegerField(text);
    if (static_cast<uint32_t>(integer) != referenceIntegerField(text)) {
        std::abort();
    }
    if (readIntegerField(integerFieldText(integer)) != integer) {
        std::abort();
    }

    const float value = readFloatField(text);
    if (std::isnan(value)) {
        std::abort();
    }
    if (std::isfinite(value)) {
        // A tiny negative value shows as "-0.000000", which reads back as zero and then shows as
        // "0.000000"; from the first value read back from a shown text on, nothing changes.
        const float shownOnce = readFloatField(floatFieldText(value));
        const std::string shown = floatFieldText(shownOnce);
        if (floatFieldText(readFloatField(shown)) != shown) {
            std::abort();
        }
    }
    return 0;
}
