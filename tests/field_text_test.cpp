/*
 * Checks the text rules of settings fields and the volume slider. readIntegerField reads optional
 * blanks, a sign, an optional $ (hexadecimal) or % (binary) prefix and digits up to the first
 * character that doesn't fit, wrapping the result modulo 2^32 into int32. readFloatField reads
 * decimal text, takes d as an exponent letter and reads no hexadecimal. integerFieldText and
 * floatFieldText give the text shown for a value, and the slider maps volumes to positions 0 to 10
 * and back. Most rules are a table of named cases run through one parameterised test that is named
 * after each case.
 */
#include "settings/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zendrov {
namespace {

// --- Integer fields --------------------------------------------------------------------------

// prefix, then `count` times `repeated`, then suffix. (Built with append: GCC 12 warns falsely
// about operator+ on such strings.)
std::string run(const char* prefix, std::size_t count, char repeated, const char* suffix = "") {
    // The repeated run follows the prefix: run("1", 5000, '0') gives a one and 5000 zeros, 5001
    // characters in all.
    std::string text(prefix);
    text.append(count, repeated);
    text.append(suffix);
    return text;
}

// One row: the case's name, which is also the instantiated test's suffix, the typed text and the
// int32 it must read as.
struct IntegerCase {
    const char* name;
    std::string text;
    int32_t value;
    // Lets gtest show a failing row by its name instead of dumping the struct, whose text can be
    // 100 000 characters long.
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

class IntegerFieldRule : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFieldRule, ReadsTheTypedText) {
    EXPECT_EQ(readIntegerField(GetParam().text), GetParam().value);
}

// Worked rows: $7D0 is 7 x 256 + 13 x 16 = 2000; %1012 stops at the 2, leaving %101 = 5;
// 2147483648 is 2^31 and wraps to the smallest int32; 4294967297 = 2^32 + 1 wraps to 1; the 33
// binary digits are 2^32 + 3, so 3; -$80000000 negates the smallest int32 and wraps back to it. It
// is written as -2147483647 - 1 because 2147483648 doesn't fit in an int literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerFieldRule,
    testing::Values(
        IntegerCase{"hexadecimal", "$7D0", 2000}, IntegerCase{"hexadecimal_lower_case", "$ff", 255},
        IntegerCase{"binary", "%1010", 10}, IntegerCase{"negative_hexadecimal", "-$10", -16},
        IntegerCase{"plus_sign", "+42", 42}, IntegerCase{"stops_at_first_non_digit", "12abc", 12},
        IntegerCase{"c_hex_prefix_is_not_one", "0x10", 0}, IntegerCase{"no_exponent", "1e3", 1},
        IntegerCase{"no_decimals", "20.9", 20}, IntegerCase{"binary_stops_at_two", "%1012", 5},
        IntegerCase{"hex_stops_at_g", "$1g", 1}, IntegerCase{"prefix_without_digits", "$", 0},
        IntegerCase{"sign_only", "-", 0}, IntegerCase{"empty", "", 0},
        IntegerCase{"letters", "abc", 0}, IntegerCase{"leading_spaces_and_tabs", " \t 75", 75},
        IntegerCase{"other_white_space_is_not_skipped", "\n75", 0},
        IntegerCase{"blank_after_sign", "- 5", 0}, IntegerCase{"blank_after_prefix", "$ 5", 0},
        IntegerCase{"sign_after_prefix", "$-5", 0}, IntegerCase{"two_signs", "--5", 0},
        IntegerCase{"largest", "2147483647", 2147483647},
        IntegerCase{"one_past_largest_wraps", "2147483648", -2147483647 - 1},
        IntegerCase{"smallest", "-2147483648", -2147483647 - 1},
        IntegerCase{"two_to_the_32_plus_one", "4294967297", 1},
        IntegerCase{"all_bits_hexadecimal", "$FFFFFFFF", -1},
        IntegerCase{"thirty_three_binary_digits", "%100000000000000000000000000000011", 3},
        IntegerCase{"negated_smallest_stays", "-$80000000", -2147483647 - 1},
        IntegerCase{"non_ascii_stops",
                    "12\xC3\xA4"
                    "3",
                    12},
        // 10^k = 2^k * 5^k is a multiple of 2^32 from k = 32 on, so a one followed by thousands
        // of zeros gives 0, a run of nines gives -1, and digits after the run count as they are.
        IntegerCase{"huge_power_of_ten", run("1", 5000, '0'), 0},
        IntegerCase{"huge_run_then_digits", run("1", 5000, '0', "7"), 7},
        IntegerCase{"huge_hex_run", run("$", 5000, 'F'), -1},
        IntegerCase{"huge_run_of_nines", run("", 100000, '9'), -1}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// A long run of mixed digits against the reduction done independently, in 64 bits.
TEST(IntegerFieldRule, LongRunsReduceModuloTwoToThe32) {
    // The remainder stays below 2^32, so remainder x 10 + 9 stays below 2^36 and the 64-bit
    // arithmetic never overflows.
    constexpr uint64_t kTwoToThe32 = 4294967296u;
    std::string digits;
    uint64_t remainder = 0;
    for (int i = 0; i < 3000; ++i) {
        // (i x 7 + 3) % 10 walks through all ten digits, 3, 0, 7, 4, 1, 8, 5, 2, 9, 6, and then
        // repeats.
        const int digit = (i * 7 + 3) % 10;
        digits.push_back(static_cast<char>('0' + digit));
        // Horner's rule, reduced at each step, gives the 3000 digits' value modulo 2^32 without
        // big-number arithmetic.
        remainder = (remainder * 10 + static_cast<uint64_t>(digit)) % kTwoToThe32;
    }
    // Takes the low 32 bits as two's complement, as the field's wrapping does: 0xFFFFFFFF becomes
    // -1.
    const auto asInt32 = [](uint64_t value) {
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    };
    EXPECT_EQ(readIntegerField(digits), asInt32(remainder));
    // A leading minus negates modulo 2^32; the outer % maps a remainder of 0 to 0 rather than to
    // 2^32.
    EXPECT_EQ(readIntegerField("-" + digits), asInt32((kTwoToThe32 - remainder) % kTwoToThe32));
}

TEST(IntegerFieldText, PlainDecimal) {
    EXPECT_EQ(integerFieldText(2000), "2000");
    EXPECT_EQ(integerFieldText(0), "0");
    EXPECT_EQ(integerFieldText(-15), "-15");
    // The smallest int32 is shown with its sign and all ten digits; it is also the value the
    // reader wraps 2147483648 to.
    EXPECT_EQ(integerFieldText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// --- Float fields ----------------------------------------------------------------------------

struct FloatTextCase {
    const char* name;
    float value;
    const char* text;
    friend void PrintTo(const FloatTextCase& c, std::ostream* os) { *os << c.name; }
};

class FloatFieldText : public testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatFieldText, ShowsSixDecimals) {
    EXPECT_EQ(floatFieldText(GetParam().value), GetParam().text);
}

// Rounding to six decimals turns 0.1234567f into 0.123457 and 0.0000004f into 0.000000. -0.0f is
// shown without a minus sign. The largest float, about 3.4e38, is written out in full with 39
// digits, and infinities are shown as a signed word.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatFieldText,
    testing::Values(
        FloatTextCase{"three", 3.0f, "3.000000"}, FloatTextCase{"point_eight", 0.8f, "0.800000"},
        FloatTextCase{"rounded_to_six_decimals", 0.1234567f, "0.123457"},
        FloatTextCase{"negative", -2.5f, "-2.500000"}, FloatTextCase{"zero", 0.0f, "0.000000"},
        FloatTextCase{"negative_zero", -0.0f, "0.000000"},
        FloatTextCase{"below_the_sixth_decimal", 0.0000004f, "0.000000"},
        FloatTextCase{"largest", std::numeric_limits<float>::max(),
                      "340282346638528859811704183484516925440.000000"},
        FloatTextCase{"positive_infinity", std::numeric_limits<float>::infinity(), "+Infinity"},
        FloatTextCase{"negative_infinity", -std::numeric_limits<float>::infinity(), "-Infinity"}),
    [](const testing::TestParamInfo<FloatTextCase>& info) { return std::string(info.param.name); });

struct FloatReadCase {
    const char* name;
    const char* text;
    float value;
    friend void PrintTo(const FloatReadCase& c, std::ostream* os) { *os << c.name; }
};

class FloatFieldRule : public testing::TestWithParam<FloatReadCase> {};

TEST_P(FloatFieldRule, ReadsTheTypedText) {
    // EXPECT_EQ counts 0.0f and -0.0f as equal, so the sign of zero is checked on its own:
    // "-1e-60" must give +0, not -0.
    const float value = readFloatField(GetParam().text);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value)) << "sign of zero";
}

// The texts floatFieldText shows for infinity read back as 0. "3,5" stops at the comma and gives
// 3. "1e39" lies past the largest float and gives infinity, while "-1e-60" lies below the smallest
// float and gives +0.
INSTANTIATE_TEST_SUITE_P(
    Texts, FloatFieldRule,
    testing::Values(FloatReadCase{"plain", "3.5", 3.5f},
                    FloatReadCase{"nearest_float", "2.3", 2.3f},
                    FloatReadCase{"comma_is_no_decimal_separator", "3,5", 3.0f},
                    FloatReadCase{"empty", "", 0.0f}, FloatReadCase{"letters", "abc", 0.0f},
                    FloatReadCase{"shown_positive_infinity", "+Infinity", 0.0f},
                    FloatReadCase{"shown_negative_infinity", "-Infinity", 0.0f},
                    FloatReadCase{"minus_without_digits", "-", 0.0f},
                    FloatReadCase{"negative_below_float", "-1e-60", 0.0f},
                    FloatReadCase{"negative", "-0.8", -0.8f},
                    FloatReadCase{"exponent_d", "1d2", 100.0f},
                    FloatReadCase{"beyond_float", "1e39", std::numeric_limits<float>::infinity()},
                    FloatReadCase{"hexadecimal_is_not_read", "$7D0", 0.0f}),
    [](const testing::TestParamInfo<FloatReadCase>& info) { return std::string(info.param.name); });

// --- The volume slider -----------------------------------------------------------------------

struct VolumeCase {
    const char* name;
    int32_t volume;
    int position;
    friend void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }
};

class VolumeSlider : public testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeSlider, TruncatesThenHoldsTheRange) {
    EXPECT_EQ(sliderPositionForVolume(GetParam().volume), GetParam().position);
}

// The position is volume / 10, truncated toward zero and then held to 0 to 10: 55 gives 5, 99
// gives 9, 250 gives 25 and then 10, and -15 gives -1 and then 0. The int32 extremes give 0 and
// 10.
INSTANTIATE_TEST_SUITE_P(
    Volumes, VolumeSlider,
    testing::Values(VolumeCase{"default", 50, 5}, VolumeCase{"truncated", 55, 5},
                    VolumeCase{"just_below_a_step", 99, 9}, VolumeCase{"full", 100, 10},
                    VolumeCase{"beyond_full", 250, 10}, VolumeCase{"negative", -15, 0},
                    VolumeCase{"smallest", std::numeric_limits<int32_t>::min(), 0},
                    VolumeCase{"largest", std::numeric_limits<int32_t>::max(), 10}),
    [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST(VolumeSlider, PositionsGiveMultiplesOfTen) {
    for (int position = 0; position <= 10; ++position) {
        // Each position gives a volume of ten times itself. A multiple of ten truncates exactly,
        // so that volume maps back to the same position.
        EXPECT_EQ(volumeForSliderPosition(position), position * 10);
        EXPECT_EQ(sliderPositionForVolume(volumeForSliderPosition(position)), position);
    }
}

}  // namespace
}  // namespace zendrov
