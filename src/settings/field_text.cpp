#include "settings/field_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "settings/number_text.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// The value of `c` as a digit of `base` (2, 10 or 16), or nothing when it is not one.
std::optional<uint32_t> digitValue(char c, uint32_t base) {
    uint32_t value = base;
    if (c >= '0' && c <= '9') {
        value = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        value = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
        value = static_cast<uint32_t>(c - 'A' + 10);
    }
    if (value >= base) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string floatFieldText(float value) {
    if (std::isinf(value)) {
        return value > 0 ? "+Infinity" : "-Infinity";
    }
    if (value == 0.0f) {
        return "0.000000";  // negative zero would otherwise show as "-0.000000"
    }
    return formatFloatValue(value);
}

float readFloatField(std::string_view text) {
    const float value = readDecimalFloat(text);
    // "-Infinity", "-abc" or "-" hold no number and give plain zero, which the file then shows as
    // 0.000000 rather than -0.000000.
    return value == 0.0f ? 0.0f : value;
}

std::string integerFieldText(int32_t value) {
    return formatIntegerValue(value);
}

int32_t readIntegerField(std::string_view text) {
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
    // Unsigned arithmetic wraps modulo 2^32 by definition, which is exactly the reduction wanted,
    // so any number of digits is fine.
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const std::optional<uint32_t> digit = digitValue(text[i], base);
        if (!digit) {
            break;
        }
        value = value * base + *digit;
    }
    if (negative) {
        value = 0u - value;
    }
    return wrapToInt32(static_cast<int64_t>(value));
}

int sliderPositionForVolume(int32_t volumePercent) {
    return std::clamp(truncatingDiv(volumePercent, kPercentPerSliderStep), kSliderMinimum,
                      kSliderMaximum);
}

int32_t volumeForSliderPosition(int position) {
    return std::clamp(position, kSliderMinimum, kSliderMaximum) * kPercentPerSliderStep;
}

}  // namespace zendrov
