#include "settings/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "sim/number_conversion.h"

namespace zendrov {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Exponents are clamped far beyond where any double saturates, so that a run of thousands of
// exponent digits cannot overflow and from_chars still sees the right direction.
constexpr int64_t kExponentClamp = 100000;

// Power of ten just above the first nonzero digit of `mantissa` (digits with an optional stop):
// 3 for "123.4", 0 for "0.5", -2 for ".005". Only called for mantissas with a nonzero digit.
int64_t significantDigitPosition(std::string_view mantissa) {
    const std::size_t stop = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return 0;
    }
    if (first < stop) {
        return static_cast<int64_t>(stop - first);
    }
    return -static_cast<int64_t>(first - stop - 1);
}

// Moves `i` past leading white space and one optional sign; true when the sign is a minus.
bool skipSpaceAndSign(std::string_view text, std::size_t& i) {
    while (i < text.size() && isWhiteSpace(text[i])) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        return text[i++] == '-';
    }
    return false;
}

}  // namespace

double readDecimal(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);

    // Mantissa: digits, an optional full stop, more digits.
    const std::size_t mantissaStart = i;
    std::size_t digitCount = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digitCount;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digitCount;
        }
    }
    if (digitCount == 0) {
        return negative ? -0.0 : 0.0;
    }
    const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);

    // Exponent: a letter, an optional sign and at least one digit; otherwise it is not part of the
    // number.
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                if (exponent < kExponentClamp) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
                ++j;
            }
            exponent = std::min(exponent, kExponentClamp);
            if (exponentNegative) {
                exponent = -exponent;
            }
        }
    }

    std::string normalized;
    normalized.reserve(mantissa.size() + 12);
    normalized.append(mantissa);
    if (exponent != 0) {
        std::array<char, 24> buffer{};
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), exponent);
        normalized.push_back('e');
        normalized.append(buffer.data(), end);
    }

    double magnitude = 0.0;
    const auto [end, ec] = std::from_chars(normalized.data(), normalized.data() + normalized.size(),
                                           magnitude, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched on overflow and underflow alike; the decimal
        // position of the first significant digit tells them apart, since neither happens
        // anywhere near 1.
        magnitude = significantDigitPosition(mantissa) + exponent > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    }
    (void)end;
    return negative ? -magnitude : magnitude;
}

float readDecimalFloat(std::string_view text) {
    return toSingle(readDecimal(text));
}

int32_t readFileInteger(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    // Accumulate as a negative number so that INT32_MIN is reachable, saturating on the way.
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (value > kMin - 1) {
            value = std::max(value * 10 - (text[i] - '0'), kMin - 1);
        }
        ++i;
    }
    if (!negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < kMin) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

std::string formatFloatValue(float value) {
    if (std::isnan(value)) {
        return "0.000000";
    }
    if (std::isinf(value)) {
        return value > 0 ? "1e999" : "-1e999";
    }
    // 39 integer digits, a sign, a stop and six decimals at the most.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         static_cast<double>(value), std::chars_format::fixed, 6);
    return std::string(buffer.data(), end);
}

std::string formatIntegerValue(int32_t value) {
    std::array<char, 16> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), end);
}

}  // namespace zendrov
