/*
 * Pins the text rules for numbers in the settings files. readDecimal and readDecimalFloat take the
 * longest numeric prefix of a text, and readFileInteger takes decimal digits only and saturates.
 * formatFloatValue and formatIntegerValue write text those readers take back. Named case tables
 * cover each rule, loose tests cover very long digit strings and round trips, and a German-locale
 * fixture shows the conversions ignore the C library's locale.
 */
#include "settings/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace zendrov {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct DecimalCase {
    const char* name;
    const char* text;
    double expected;
    friend void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }
};

class DecimalReading : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalReading, ReadsTheLongestNumericPrefix) {
    const DecimalCase& c = GetParam();
    EXPECT_EQ(readDecimal(c.text), c.expected) << "text: \"" << c.text << "\"";
}

// Besides e and E, d and D mark an exponent; an exponent with no digits, or only a sign, is
// dropped and the mantissa stands. Infinity, NaN and the 0x and $ prefixes read 0, a magnitude
// past the double range reads as signed infinity, and one below it as 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, DecimalReading,
    testing::Values(
        DecimalCase{"plain", "2.5", 2.5}, DecimalCase{"integer", "3", 3.0},
        DecimalCase{"leading_blanks", " \t 1.25", 1.25}, DecimalCase{"plus_sign", "+4.5", 4.5},
        DecimalCase{"minus_sign", "-4.5", -4.5}, DecimalCase{"no_integer_part", ".5", 0.5},
        DecimalCase{"trailing_stop", "7.", 7.0},
        DecimalCase{"comma_is_not_a_separator", "3,5", 3.0},
        DecimalCase{"trailing_comment", "2.5 ; comment", 2.5},
        DecimalCase{"exponent_e", "1e3", 1000.0}, DecimalCase{"exponent_upper_e", "1E-2", 0.01},
        DecimalCase{"exponent_d", "1d2", 100.0}, DecimalCase{"exponent_upper_d", "2.5D+1", 25.0},
        DecimalCase{"exponent_without_digits_is_ignored", "4e", 4.0},
        DecimalCase{"exponent_sign_without_digits_is_ignored", "4e+x", 4.0},
        DecimalCase{"overflow_is_infinity", "1e39", 1e39},
        DecimalCase{"beyond_double_is_infinity", "1e400", kInf},
        DecimalCase{"beyond_double_negative", "-1e400", -kInf},
        DecimalCase{"huge_exponent_digits", "1e99999999999999999999999", kInf},
        DecimalCase{"underflow_is_zero", "1e-400", 0.0},
        DecimalCase{"huge_negative_exponent", "5e-99999999999999999999999", 0.0},
        DecimalCase{"empty", "", 0.0}, DecimalCase{"letters", "abc", 0.0},
        DecimalCase{"lone_sign", "-", 0.0}, DecimalCase{"lone_stop", ".", 0.0},
        DecimalCase{"infinity_word", "Infinity", 0.0},
        DecimalCase{"signed_infinity_word", "+Infinity", 0.0}, DecimalCase{"nan_word", "NaN", 0.0},
        DecimalCase{"hexadecimal", "0x10", 0.0}, DecimalCase{"dollar_hex", "$7D0", 0.0}),
    [](const testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

// Long texts must not lose precision or overflow a digit counter: 5000 nines reach infinity, a 1
// after 5000 zeros past the point reaches 0, 300 leading zeros change nothing, and a 1 with 300
// zeros gives exactly the double 1e300.
TEST(DecimalReadingLimits, ThousandsOfDigitsConvertCorrectly) {
    EXPECT_EQ(readDecimal(std::string(5000, '9')), kInf);
    EXPECT_EQ(readDecimal("0." + std::string(5000, '0') + "1"), 0.0);
    EXPECT_EQ(readDecimal(std::string(300, '0') + "12.5"), 12.5);
    EXPECT_EQ(readDecimal("1" + std::string(300, '0')), 1e300);
    // Past 400 zeros the significant digit sits beyond the double range in either direction.
    EXPECT_EQ(readDecimal("0." + std::string(400, '0') + "5e500"), 5e99);
}

// readDecimalFloat rounds the decimal value to the nearest float, so 2.3 gives the same float as
// the literal 2.3f, and ±1e39, beyond the float range, give signed infinity.
TEST(DecimalReadingLimits, FloatRoundingFollowsTheNearestFloat) {
    EXPECT_EQ(readDecimalFloat("2.3"), 2.3f);
    EXPECT_EQ(readDecimalFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(readDecimalFloat("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(readDecimalFloat("340282346638528859811704183484516925440"),
              std::numeric_limits<float>::max());
    // Past the largest float but within half a unit in the last place: still the largest float.
    EXPECT_EQ(readDecimalFloat("3.40282355e38"), std::numeric_limits<float>::max());
    // Just past half a unit in the last place above the largest float, so the value rounds up to
    // infinity.
    EXPECT_EQ(readDecimalFloat("3.40282357e38"), std::numeric_limits<float>::infinity());
}

struct IntegerCase {
    const char* name;
    const char* text;
    int32_t expected;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

class FileIntegerReading : public testing::TestWithParam<IntegerCase> {};

// Only an optional sign and the leading decimal digits are taken; anything else ends the number.
TEST_P(FileIntegerReading, ReadsDecimalDigitsOnly) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(readFileInteger(c.text), c.expected) << "text: \"" << c.text << "\"";
}

// Neither $ nor % opens another base here: both texts read 0. A fraction is cut at the stop, not
// rounded, as 20.9 to 20. A value beyond int32 saturates to the nearer end instead of wrapping,
// however many digits it has.
INSTANTIATE_TEST_SUITE_P(
    Rules, FileIntegerReading,
    testing::Values(IntegerCase{"plain", "2000", 2000}, IntegerCase{"negative", "-15", -15},
                    IntegerCase{"plus", "+7", 7}, IntegerCase{"leading_blanks", " \t42", 42},
                    IntegerCase{"stops_at_stop", "20.9", 20},
                    IntegerCase{"dollar_prefix_means_nothing", "$7D0", 0},
                    IntegerCase{"percent_prefix_means_nothing", "%1010", 0},
                    IntegerCase{"stops_at_letter", "12abc", 12}, IntegerCase{"empty", "", 0},
                    IntegerCase{"lone_sign", "-", 0},
                    IntegerCase{"largest", "2147483647", 2147483647},
                    IntegerCase{"smallest", "-2147483648", std::numeric_limits<int32_t>::min()},
                    IntegerCase{"above_range_saturates", "2147483648", 2147483647},
                    IntegerCase{"below_range_saturates", "-2147483649",
                                std::numeric_limits<int32_t>::min()},
                    IntegerCase{"thousands_of_digits_saturate",
                                "99999999999999999999999999999999999999999999999999", 2147483647}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    float value;
    const char* expected;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class FloatFormatting : public testing::TestWithParam<FormatCase> {};

// Six decimals after a full stop in fixed notation, never an exponent for finite values, as the
// largest float shows with all 39 of its integer digits.
TEST_P(FloatFormatting, WritesSixDecimalsWithAFullStop) {
    EXPECT_EQ(formatFloatValue(GetParam().value), GetParam().expected);
}

// Negative zero keeps its sign. Infinity has no fixed-notation digits, so it is written 1e999, a
// number past the double range that the readers turn back into infinity.
INSTANTIATE_TEST_SUITE_P(
    Rules, FloatFormatting,
    testing::Values(
        FormatCase{"three", 3.0f, "3.000000"}, FormatCase{"single_2_3", 2.3f, "2.300000"},
        FormatCase{"below_one", 0.8f, "0.800000"},
        FormatCase{"rounds_to_six_decimals", 0.1234567f, "0.123457"},
        FormatCase{"tiny_rounds_to_zero", 0.0000004f, "0.000000"},
        FormatCase{"negative", -1.5f, "-1.500000"}, FormatCase{"negative_zero", -0.0f, "-0.000000"},
        FormatCase{"largest_float", std::numeric_limits<float>::max(),
                   "340282346638528859811704183484516925440.000000"},
        FormatCase{"infinity_reads_back", std::numeric_limits<float>::infinity(), "1e999"},
        FormatCase{"negative_infinity", -std::numeric_limits<float>::infinity(), "-1e999"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Each written text must read back to the identical float, infinities included; NaN is left out
// because it would never compare equal.
TEST(FloatFormatting, EveryWrittenTextReadsBackToTheSameFloat) {
    for (const float value :
         {3.0f, 2.3f, 0.8f, -7.25f, 1e20f, std::numeric_limits<float>::max(),
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(readDecimalFloat(formatFloatValue(value)), value) << value;
    }
}

// Integers are written without grouping or padding; INT32_MIN shows its full magnitude.
TEST(IntegerFormatting, WritesPlainDecimal) {
    EXPECT_EQ(formatIntegerValue(2000), "2000");
    EXPECT_EQ(formatIntegerValue(0), "0");
    EXPECT_EQ(formatIntegerValue(-15), "-15");
    EXPECT_EQ(formatIntegerValue(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// A Qt program switches the C library to the user's locale; on a German desktop "%f" and strtod
// would use a decimal comma. The conversions must not notice.
class GermanLocale : public testing::Test {
  protected:
    // The previous locale's name is copied into a std::string because setlocale may overwrite the
    // string it returned on a later call.
    void SetUp() override {
        previous_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the de_DE.UTF-8 locale is missing; scripts/install-deps generates it";
        // Confirms the locale really uses a decimal comma; otherwise the test would pass without
        // proving anything.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // Restores the saved locale so later tests run under the one the program started with.
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  private:
    std::string previous_;
};

TEST_F(GermanLocale, NumbersAreWrittenAndReadWithAFullStop) {
    EXPECT_EQ(formatFloatValue(2.3f), "2.300000");
    EXPECT_EQ(formatFloatValue(-1234.5f), "-1234.500000");
    EXPECT_EQ(readDecimal("2.5"), 2.5);
    // Even with a comma as the locale's decimal point, the comma still ends the number, so 3,5
    // reads 3.
    EXPECT_EQ(readDecimal("3,5"), 3.0);
    EXPECT_EQ(formatIntegerValue(7500), "7500");
}

}  // namespace
}  // namespace zendrov
