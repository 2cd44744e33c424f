// Learning a pedal from axis samples and mapping its raw values to travel, without SDL.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/input/pedal_learning.h"
#include "drivetrain_rig.h"

namespace zendrov {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// PedalAxis rather than in the anonymous one; failures then show the axis and both end values
// instead of raw bytes.
void PrintTo(const PedalAxis& pedal, std::ostream* out) {
    *out << "axis " << pedal.axis << " rest " << pedal.rest << " full " << pedal.full;
}

namespace {

using testrig::caseName;

// One learning scenario: the readings over time, one inner list per moment with one value per
// axis, and the pedal they should yield, or std::nullopt when no pedal may be learned from them
// yet.
struct LearnCase {
    const char* name;
    AxisSamples samples;
    std::optional<PedalAxis> expected;
};

// Only the description is printed, so a failing parameter shows up as its sentence rather than as
// a dump of every sample.
void PrintTo(const LearnCase& c, std::ostream* out) {
    *out << c.name;
}

class PedalLearning : public ::testing::TestWithParam<LearnCase> {};

// The cases fix these rules. Rest is the axis's first reading: the brake case ends at 100 yet
// learns rest 0. Full is the reading farthest from rest, and the axis that moved farthest wins. A
// pedal is learned only once its last reading is back within a twentieth of the movement from
// rest, and only if that movement reaches 16384, a quarter of the 65536-value range. Empty input,
// rows of unequal length and rows without axes learn nothing.
TEST_P(PedalLearning, PicksTheAxisThatMovedMostOnceReleased) {
    EXPECT_EQ(learnPedalAxis(GetParam().samples), GetParam().expected);
}

// Three axes as a wheel has them: steering, then two pedals. The steering wobbles a little in
// every case, as it does while a foot presses a pedal.
const LearnCase kLearnCases[] = {
    {"an inverted throttle resting at the top of its range",
     {{0, 32767, 0}, {900, 10000, 0}, {-700, -32768, 0}, {300, 0, 0}, {0, 32767, 0}},
     PedalAxis{1, 32767, -32768}},
    {"a brake resting in the middle of its range, pressed upwards",
     {{0, 32767, 0}, {500, 32767, 16000}, {-500, 32767, 32767}, {0, 32767, 100}},
     PedalAxis{2, 0, 32767}},
    {"a full-range pedal resting at the bottom",
     {{-32768, 0, 0}, {32767, 0, 0}, {-32768, 0, 0}},
     PedalAxis{0, -32768, 32767}},
    {"the brake of a combined axis, pressed downwards from the middle",
     {{0, 0, 0}, {0, -32768, 0}, {0, 0, 0}},
     PedalAxis{1, 0, -32768}},
    {"the axis moved farthest wins over one moved less",
     {{0, 0, 0}, {20000, 0, 0}, {0, -30000, 0}, {0, 0, 0}},
     PedalAxis{1, 0, -30000}},
    {"a pedal still pressed is not learned yet", {{0, 32767, 0}, {0, -32768, 0}}, std::nullopt},
    {"a pedal let go to just over a twentieth of its travel is not learned yet",
     // 20 * 3277 = 65540 exceeds the movement of 65535
     {{0, 32767, 0}, {0, -32768, 0}, {0, 32767 - 3277, 0}},
     std::nullopt},
    {"a pedal let go to a twentieth of its travel counts as released",
     // 20 * 3276 = 65520, within the movement of 65535
     {{0, 32767, 0}, {0, -32768, 0}, {0, 32767 - 3276, 0}},
     PedalAxis{1, 32767, -32768}},
    {"a movement of a quarter of the range is a press",
     {{0, 0, 0}, {0, 0, 16384}, {0, 0, 0}},
     PedalAxis{2, 0, 16384}},
    {"a movement just short of a quarter of the range is no press",
     {{0, 0, 0}, {0, 0, 16383}, {0, 0, 0}},
     std::nullopt},
    {"no samples learn nothing", {}, std::nullopt},
    {"samples with different numbers of axes learn nothing",
     {{0, 32767, 0}, {0, -32768}, {0, 32767, 0}},
     std::nullopt},
    {"a device without axes learns nothing", {{}, {}, {}}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, PedalLearning, ::testing::ValuesIn(kLearnCases),
                         caseName<LearnCase>);

struct TravelCase {
    const char* name;
    PedalAxis pedal;
    int raw;
    float expected;
};

void PrintTo(const TravelCase& c, std::ostream* out) {
    *out << c.name;
}

class PedalTravel : public ::testing::TestWithParam<TravelCase> {};

TEST_P(PedalTravel, MapsTheRawValueBetweenRestAndFull) {
    // EXPECT_FLOAT_EQ allows a few units in the last place, so each expected value is the exact
    // quotient rounded to float.
    EXPECT_FLOAT_EQ(pedalTravel(GetParam().pedal, GetParam().raw), GetParam().expected);
}

// The inverted pedal falls from 32767 to -32768, a span of 65535, so raw 0 maps to 32767 / 65535 ≈
// 0.49999237.
constexpr PedalAxis kInverted{1, 32767, -32768};
// Rest sits mid-range, so raw 16384 gives 16384 / 32767 ≈ 0.50001526, and any reading below 0 must
// clamp to 0.
constexpr PedalAxis kCentred{2, 0, 32767};
// Both halves of one axis share rest 0. The throttle runs towards 32767 and the brake towards
// -32768, so -16384 is half brake (16384 / 32768) and no throttle.
constexpr PedalAxis kCombinedThrottle{0, 0, 32767};
constexpr PedalAxis kCombinedBrake{0, 0, -32768};

// Besides the plain ratio, the cases require clamping to 0 and 1 outside rest and full, and 0 when
// rest equals full. With rest INT_MIN and full INT_MAX the span is 4294967295, which no int holds,
// so the difference must not be taken in int.
const TravelCase kTravelCases[] = {
    {"an inverted pedal at rest reads 0", kInverted, 32767, 0.0f},
    {"an inverted pedal pressed fully reads 1", kInverted, -32768, 1.0f},
    {"an inverted pedal at the middle of its range reads 32767 of 65535", kInverted, 0,
     0.49999237f},
    {"a centred pedal at rest reads 0", kCentred, 0, 0.0f},
    {"a centred pedal pressed fully reads 1", kCentred, 32767, 1.0f},
    {"a centred pedal pulled past its rest reads 0", kCentred, -32768, 0.0f},
    {"a centred pedal halfway reads half", kCentred, 16384, 0.50001526f},
    {"the brake of a combined axis halfway down reads half", kCombinedBrake, -16384, 0.5f},
    {"the throttle of a combined axis while braking reads 0", kCombinedThrottle, -16384, 0.0f},
    {"a pedal pressed beyond its learned full travel reads 1", PedalAxis{0, -30000, 30000}, 32767,
     1.0f},
    {"a pedal whose rest is its full travel reads 0", PedalAxis{0, 5, 5}, 32767, 0.0f},
    {"a record far outside the axis range still maps without overflow",
     PedalAxis{0, -2147483647 - 1, 2147483647}, 2147483647, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, PedalTravel, ::testing::ValuesIn(kTravelCases),
                         caseName<TravelCase>);

struct TextCase {
    const char* name;
    const char* text;
    std::optional<PedalAxis> expected;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class PedalText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PedalText, ReadsOnlyWellFormedPedals) {
    EXPECT_EQ(parsePedalAxis(GetParam().text), GetParam().expected);
}

// Accepted text is exactly three decimal integers separated by single spaces, with nothing before
// or after: an axis from 0 to 255, rest and full within -32768 to 32767, and rest different from
// full. A plus sign, overlong digits and any extra whitespace are refused.
const TextCase kTextCases[] = {
    {"an inverted pedal", "1 32767 -32768", PedalAxis{1, 32767, -32768}},
    {"the highest axis", "255 0 100", PedalAxis{255, 0, 100}},
    {"an empty text", "", std::nullopt},
    {"two numbers", "1 2", std::nullopt},
    {"four numbers", "1 2 3 4", std::nullopt},
    {"a word", "Gas 0 100", std::nullopt},
    {"a number followed by letters", "1 0 100x", std::nullopt},
    {"numbers without spaces between them", "1-2-3", std::nullopt},
    {"two spaces between numbers", "1  2 3", std::nullopt},
    {"a space at the end", "1 2 3 ", std::nullopt},
    {"a plus sign", "1 +2 3", std::nullopt},
    {"a negative axis", "-1 0 100", std::nullopt},
    {"an axis past 255", "256 0 100", std::nullopt},
    {"a rest past the axis range", "1 40000 0", std::nullopt},
    {"a full travel past the axis range", "1 0 -32769", std::nullopt},
    {"a number too long for an int", "1 0 99999999999999999999", std::nullopt},
    {"a rest equal to the full travel", "0 5 5", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, PedalText, ::testing::ValuesIn(kTextCases), caseName<TextCase>);

TEST(PedalText, WritesWhatItReads) {
    EXPECT_EQ(pedalAxisText(PedalAxis{1, 32767, -32768}), "1 32767 -32768");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments,
    // because the preprocessor only respects parentheses.
    EXPECT_EQ(parsePedalAxis(pedalAxisText(PedalAxis{7, -32768, 0})), (PedalAxis{7, -32768, 0}));
}

}  // namespace
}  // namespace zendrov
