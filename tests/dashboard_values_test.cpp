/*
 * Pins the dashboard's value mappings to exact expected results: speed and engine speed to needle
 * angles, nitro reserve to bar width, and speed, engine speed and gear to read-out texts. Each
 * table is a value-parameterised suite whose PrintTo and name generator report the case's name
 * instead of its bytes, so a failure names its row. Angles are compared with EXPECT_EQ rather than
 * a tolerance, so any change in the order or precision of the float steps shows up.
 */
#include "dashboard/dashboard_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace zendrov {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// --- Speed needle ----------------------------------------------------------------------------

struct SpeedAngleCase {
    const char* name;
    float speedKmh;
    float angle;
    friend void PrintTo(const SpeedAngleCase& c, std::ostream* os) { *os << c.name; }
};

class SpeedNeedleAngle : public testing::TestWithParam<SpeedAngleCase> {};

TEST_P(SpeedNeedleAngle, IsExactInSinglePrecision) {
    // Speeds up to and including 10 km/h, negative speeds and NaN all rest at -47. Above 10, the
    // table's plain decimal values lie on 1.125 x speed - 57: 160 gives 180 - 57 = 123. There is
    // no upper clamp, so 1000 gives 1068.
    EXPECT_EQ(speedNeedleAngle(GetParam().speedKmh), GetParam().angle);
}

// The hexadecimal results are what single-precision steps give; working in double and rounding
// once at the end gives a different last bit for these speeds.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedNeedleAngle,
    testing::Values(SpeedAngleCase{"RestsAtZero", 0.0f, -47.0f},
                    SpeedAngleCase{"RestsWhenReversing", -3.5f, -47.0f},
                    SpeedAngleCase{"RestsUpToExactlyTen", 10.0f, -47.0f},
                    SpeedAngleCase{"JumpsJustAboveTen", 10.01f, -0x1.6de8f6p+5f},
                    SpeedAngleCase{"Twenty", 20.0f, -34.5f},
                    SpeedAngleCase{"HundredSixty", 160.0f, 123.0f},
                    SpeedAngleCase{"ThreeHundred", 300.0f, 280.5f},
                    SpeedAngleCase{"NoUpperLimit", 1000.0f, 1068.0f},
                    SpeedAngleCase{"SingleStepsAt33_3", 33.3f, -0x1.38999cp+4f},
                    SpeedAngleCase{"SingleStepsAt47_7", 47.7f, -0x1.ab334p+1f},
                    SpeedAngleCase{"NotANumberRests", kNaN, -47.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Tachometer needle -----------------------------------------------------------------------

struct RpmAngleCase {
    const char* name;
    int32_t rpm;
    float angle;
    friend void PrintTo(const RpmAngleCase& c, std::ostream* os) { *os << c.name; }
};

class RpmNeedleAngle : public testing::TestWithParam<RpmAngleCase> {};

TEST_P(RpmNeedleAngle, IsExactInSinglePrecision) {
    // The plain expected values lie on rpm / 29 - 35 with no clamp at either end: 0 gives -35,
    // 7250 gives 215 and -2900 gives -135. The int32 maximum checks that the largest input still
    // maps straight through.
    EXPECT_EQ(rpmNeedleAngle(GetParam().rpm), GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RpmNeedleAngle,
    testing::Values(RpmAngleCase{"EngineOff", 0, -35.0f}, RpmAngleCase{"Idle", 1000, -0x1.08d4p-1f},
                    RpmAngleCase{"SingleStepsAt1234", 1234, 0x1.e34f7p+2f},
                    RpmAngleCase{"SevenThousand", 7000, 0x1.9cc234p+7f},
                    RpmAngleCase{"ExactlyTwoFifteen", 7250, 215.0f},
                    RpmAngleCase{"PastTheScale", 7500, 0x1.bf3dccp+7f},
                    RpmAngleCase{"Negative", -2900, -135.0f},
                    RpmAngleCase{"Largest", std::numeric_limits<int32_t>::max(), 0x1.1a7b8ep+26f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Nitro bar -------------------------------------------------------------------------------

struct NitroCase {
    const char* name;
    int32_t reserve;
    int32_t width;
    friend void PrintTo(const NitroCase& c, std::ostream* os) { *os << c.name; }
};

class NitroBarWidth : public testing::TestWithParam<NitroCase> {};

TEST_P(NitroBarWidth, RoundsReserveOverDivisor) {
    // Reserve maps to width by rounding to nearest, keeping the sign: 300 and 301 both give 76,
    // 150 gives 38, 2 gives 1 and 1 gives 0, so a single unit draws no bar. Nothing clamps the
    // top, so the int32 maximum gives a width far beyond 76.
    EXPECT_EQ(nitroBarWidth(GetParam().reserve), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NitroBarWidth,
    testing::Values(NitroCase{"FullReserve", 301, 76}, NitroCase{"ThreeHundred", 300, 76},
                    NitroCase{"Half", 150, 38}, NitroCase{"NarrowestBar", 2, 1},
                    NitroCase{"OneUnitShowsNothing", 1, 0}, NitroCase{"Empty", 0, 0},
                    NitroCase{"CornersShrink", 20, 5}, NitroCase{"NegativeKeepsItsSign", -2, -1},
                    NitroCase{"Largest", std::numeric_limits<int32_t>::max(), 544030351}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Read-out texts --------------------------------------------------------------------------

struct SpeedTextCase {
    const char* name;
    float speedKmh;
    const char* text;
    friend void PrintTo(const SpeedTextCase& c, std::ostream* os) { *os << c.name; }
};

class SpeedReadoutText : public testing::TestWithParam<SpeedTextCase> {};

TEST_P(SpeedReadoutText, RoundsHalvesToEven) {
    // Rounding is half to even, so 2.5 gives 2 and 100.5 gives 100 while 3.5 and 99.5 go up. -0.5
    // rounds to 0 and prints without a minus sign, and the table pins NaN to the int32 minimum.
    EXPECT_EQ(speedReadoutText(GetParam().speedKmh), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedReadoutText,
                         testing::Values(SpeedTextCase{"Standstill", 0.0f, "0 Km/h"},
                                         SpeedTextCase{"BelowHalf", 0.4f, "0 Km/h"},
                                         SpeedTextCase{"HalfDownToEven", 2.5f, "2 Km/h"},
                                         SpeedTextCase{"HalfUpToEven", 3.5f, "4 Km/h"},
                                         SpeedTextCase{"HalfUpToHundred", 99.5f, "100 Km/h"},
                                         SpeedTextCase{"HalfDownToHundred", 100.5f, "100 Km/h"},
                                         SpeedTextCase{"Fraction", 123.4f, "123 Km/h"},
                                         SpeedTextCase{"CoastDownKeepsSign", -0.7f, "-1 Km/h"},
                                         SpeedTextCase{"NegativeHalfToZero", -0.5f, "0 Km/h"},
                                         SpeedTextCase{"NotANumber", kNaN, "-2147483648 Km/h"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RpmReadoutText, IsPlainDecimal) {
    // Engine speed prints as a signed integer followed by a space and U/min, with no grouping or
    // padding.
    EXPECT_EQ(rpmReadoutText(1000), "1000 U/min");
    EXPECT_EQ(rpmReadoutText(0), "0 U/min");
    EXPECT_EQ(rpmReadoutText(-350), "-350 U/min");
}

TEST(GearNumberText, ShowsNInNeutralAndTheGearOtherwise) {
    // Every gear of 0 or below reads N, and positive gears print their number.
    EXPECT_EQ(gearNumberText(0), "N");
    EXPECT_EQ(gearNumberText(-1), "N");
    EXPECT_EQ(gearNumberText(1), "1");
    EXPECT_EQ(gearNumberText(6), "6");
}

}  // namespace
}  // namespace zendrov
