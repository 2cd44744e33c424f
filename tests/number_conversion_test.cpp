/*
 * Checks the sim's number conversions against tables of named cases: rounding a double to int32,
 * narrowing a double to float, and int32 addition, subtraction and division that wrap instead of
 * overflowing. Each case struct prints only its name through PrintTo and hands it to caseName for
 * the test's name, so a failure reads as the sentence it breaks.
 */
#include "sim/number_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "drivetrain_rig.h"

namespace zendrov {
namespace {

using testrig::caseName;

// These are the edges the cases sit on either side of. In these cases INT32_MIN is also the result
// for each double that is out of range or not a number.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();

struct RoundCase {
    const char* name;
    double value;
    int32_t expected;
    friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }
};

class RoundToInt32 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToInt32, RoundsHalfToEvenAndFallsBackToIntMin) {
    EXPECT_EQ(roundToInt32(GetParam().value), GetParam().expected);
}

// Ties go to the even neighbour, as 1123.5 to 1124 and 1324.5 to 1324. 2147483647.5 would round to
// 2147483648, one past INT32_MAX, so it yields INT32_MIN, while -2147483648.5 ties to the even
// -2147483648 and stays in range.
INSTANTIATE_TEST_SUITE_P(
    NumberConversion, RoundToInt32,
    ::testing::Values(
        RoundCase{"1123.5 rounds up to the even 1124", 1123.5, 1124},
        RoundCase{"1324.5 rounds down to the even 1324", 1324.5, 1324},
        RoundCase{"-2.5 rounds to the even -2", -2.5, -2},
        RoundCase{"just below a half rounds down", 3021.4999997615814, 3021},
        RoundCase{"the largest int32 stays", 2147483647.4, kIntMax},
        RoundCase{"a half past the largest int32 is out of range", 2147483647.5, kIntMin},
        RoundCase{"the smallest int32 minus a half rounds back into range", -2147483648.5, kIntMin},
        RoundCase{"below the smallest int32 is out of range", -2147483649.0, kIntMin},
        RoundCase{"huge values are out of range", 1e300, kIntMin},
        RoundCase{"infinity gives INT32_MIN", kInfinity, kIntMin},
        RoundCase{"negative infinity gives INT32_MIN", -kInfinity, kIntMin},
        RoundCase{"NaN gives INT32_MIN", std::numeric_limits<double>::quiet_NaN(), kIntMin}),
    caseName<RoundCase>);

struct SingleCase {
    const char* name;
    double value;
    float expected;
    friend void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }
};

class ToSingle : public ::testing::TestWithParam<SingleCase> {};

TEST_P(ToSingle, RoundsToNearestFloatAndOverflowsToInfinity) {
    EXPECT_EQ(toSingle(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    NumberConversion, ToSingle,
    ::testing::Values(SingleCase{"0.1 rounds to the float 0.1", 0.1, 0.1f},
                      SingleCase{"just under half an ulp past the largest float stays at it",
                                 0x1.fffffefp127, kFloatMax},
                      SingleCase{"half an ulp past the largest float ties to infinity",
                                 0x1.ffffffp127, std::numeric_limits<float>::infinity()},
                      SingleCase{"the same on the negative side", -0x1.ffffffp127,
                                 -std::numeric_limits<float>::infinity()},
                      SingleCase{"huge doubles become infinite", 1e300,
                                 std::numeric_limits<float>::infinity()},
                      SingleCase{"tiny doubles become zero", 1e-300, 0.0f}),
    caseName<SingleCase>);

// NaN sits outside the table because EXPECT_EQ compares with ==, and NaN never equals itself;
// isnan checks it instead.
TEST(ToSingle, KeepsNaN) {
    EXPECT_TRUE(std::isnan(toSingle(std::nan(""))));
}

struct WrapCase {
    const char* name;
    // Any of wrappingAdd, wrappingSub or truncatingDiv, so one table covers all three.
    int32_t (*operation)(int32_t, int32_t);
    int32_t a;
    int32_t b;
    int32_t expected;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class IntegerArithmetic : public ::testing::TestWithParam<WrapCase> {};

TEST_P(IntegerArithmetic, WrapsAndTruncates) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(c.operation(c.a, c.b), c.expected);
}

// Traced: 2147483647 + 200 is 2147483847, which less 2^32 is -2147483449, that is INT32_MIN + 199;
// -2147483648 - 500 plus 2^32 is 2147483148, INT32_MAX - 499; -7 / 2 is -3.5, cut to -3; INT32_MIN
// / -1 would be 2^31, which wraps to INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    NumberConversion, IntegerArithmetic,
    ::testing::Values(
        WrapCase{"adding past INT32_MAX wraps", wrappingAdd, kIntMax, 200, kIntMin + 199},
        WrapCase{"subtracting past INT32_MIN wraps", wrappingSub, kIntMin, 500, kIntMax - 499},
        WrapCase{"division truncates toward zero", truncatingDiv, -7, 2, -3},
        WrapCase{"INT32_MIN divided by -1 wraps", truncatingDiv, kIntMin, -1, kIntMin}),
    caseName<WrapCase>);

}  // namespace
}  // namespace zendrov
