/*
 * Tests the engine voice's pure functions: how voiceGains blends a layout's loops by engine speed
 * and load share, how voiceRateHz pitches a loop to the engine, how alignedVoicePosition lines a
 * loop up with another's firing, and how the load share glides. Most cases use the built-in V12
 * layout through v12(). heardLayers turns its gain vector into a map keyed by speed index and
 * load, so a case names only the layers it expects to hear. The numbers in the cases follow from a
 * relation the tests check: a firing lasts 10 * sample rate / loop rpm frames.
 */
#include "audio/engine_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <utility>

namespace zendrov {
namespace {

// One over the square root of two, or cos of an eighth turn. It is the gain each of two equally
// weighted layers gets when their squared gains sum to 1.
constexpr double kHalfPower = 0.7071068;

// A layer named by how it was made: its speed (an index into kVoiceRpms) and whether on load.
using LayerKey = std::pair<int, bool>;
using Heard = std::map<LayerKey, double>;

// The loops of the built-in V12, whose layout lists kVoiceLayers in their order: the overrun
// loop made at speed s is loop s.
const VoiceLayout& v12() {
    return builtInVoiceLayout();
}

// Expects gains indexed like kVoiceLayers. A gain of exactly zero is left out, so the map's size
// counts the layers that sound.
Heard heardLayers(const std::vector<float>& gains) {
    Heard heard;
    for (std::size_t i = 0; i < kVoiceLayers.size(); ++i) {
        if (gains[i] != 0.0f) {
            heard[{kVoiceLayers[i].speed, kVoiceLayers[i].onLoad}] = gains[i];
        }
    }
    return heard;
}

// rpm and loadShare go straight to voiceGains, and heard lists every layer expected to sound, with
// its gain.
struct GainCase {
    const char* name;
    int32_t rpm;
    float loadShare;
    Heard heard;
    friend void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceGainsByRpmAndLoad : public testing::TestWithParam<GainCase> {};

TEST_P(VoiceGainsByRpmAndLoad, BlendTheLoopsNearestTheEngine) {
    const Heard heard = heardLayers(voiceGains(v12(), GetParam().rpm, GetParam().loadShare));
    // Sizes are compared first, so an extra sounding layer fails the case even when every expected
    // one is found.
    ASSERT_EQ(heard.size(), GetParam().heard.size());
    for (const auto& [layer, gain] : GetParam().heard) {
        ASSERT_TRUE(heard.contains(layer)) << "speed " << layer.first << " load " << layer.second;
        // Expected gains are cos and sin of a quarter turn times the fraction of the way. A share
        // of 0.25 gives cos 22.5° = 0.92388 off load and sin 22.5° = 0.38268 on load. With speed
        // and load both about halfway, each of four layers gets about 0.7071 * 0.7071 = 0.5.
        EXPECT_NEAR(heard.at(layer), gain, 1e-5) << "speed " << layer.first;
    }
}

// 2635 rpm lies next to halfway between 2205 and 3150 on a logarithmic scale (their geometric
// mean is 2635.5), 3524 next to a third of the way from 3150 to 4410.
INSTANTIATE_TEST_SUITE_P(
    EngineVoice, VoiceGainsByRpmAndLoad,
    testing::Values(
        GainCase{"IdleBelowTheLowestLoopPlaysItAlone", 990, 0.0f, {{{0, false}, 1.0}}},
        GainCase{"StoppedEngineStillNamesTheLowestLoop", 0, 0.0f, {{{0, false}, 1.0}}},
        GainCase{"ExactlyAtALoopItPlaysAlone", 2205, 1.0f, {{{2, true}, 1.0}}},
        GainCase{"HalfwayBetweenTwoLoopsEachAtHalfPower",
                 2635,
                 1.0f,
                 {{{2, true}, 0.7076727}, {{3, true}, 0.7065404}}},
        GainCase{"AThirdOfTheWayLeansToTheLowerLoop",
                 3524,
                 0.0f,
                 {{{3, false}, 0.8659394}, {{4, false}, 0.5001489}}},
        GainCase{"AboveTheTopLoopItPlaysAlone", 7400, 1.0f, {{{5, true}, 1.0}}},
        GainCase{"FarAboveAfterADownshiftStillTheTopLoop", 26900, 0.0f, {{{5, false}, 1.0}}},
        GainCase{"ThrottleGlidingAQuarterIn",
                 4410,
                 0.25f,
                 {{{4, false}, 0.9238795}, {{4, true}, 0.3826834}}},
        GainCase{"ThrottleHalfwayAtIdle",
                 1000,
                 0.5f,
                 {{{0, false}, kHalfPower}, {{0, true}, kHalfPower}}},
        GainCase{"HalfwayInBothFourLoopsAtHalf",
                 2635,
                 0.5f,
                 {{{2, false}, 0.5004002},
                  {{3, false}, 0.4995995},
                  {{2, true}, 0.5004002},
                  {{3, true}, 0.4995995}}},
        GainCase{"LoadBeyondFullCountsAsFull", 1575, 3.0f, {{{1, true}, 1.0}}},
        GainCase{"LoadBelowNoneCountsAsNone", 1575, -1.0f, {{{1, false}, 1.0}}},
        GainCase{"LoadThatIsNotANumberCountsAsNone",
                 1575,
                 std::numeric_limits<float>::quiet_NaN(),
                 {{{1, false}, 1.0}}},
        GainCase{"NegativeSpeedIsTheLowestLoop", -2147483647 - 1, 1.0f, {{{0, true}, 1.0}}}),
    [](const testing::TestParamInfo<GainCase>& info) { return info.param.name; });

// Over the whole range the blend keeps its power and never sounds more than two speeds, and those
// next to each other.
TEST(VoiceGains, KeepEqualPowerWithAtMostTwoNeighbouringSpeeds) {
    // Steps of 7 rpm up to 9000 cross every V12 loop speed and land between them at many
    // fractions, each at five load shares.
    for (int32_t rpm = 0; rpm <= 9000; rpm += 7) {
        for (const float load : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            const Heard heard = heardLayers(voiceGains(v12(), rpm, load));
            double power = 0.0;
            // Both bounds start beyond the ends, so the first heard layer sets both. An empty map
            // leaves power at 0 and fails the power check.
            int lowest = kVoiceSpeedCount;
            int highest = -1;
            for (const auto& [layer, gain] : heard) {
                // Power is the sum of squared gains, which a cosine and sine crossfade keeps at 1.
                power += gain * gain;
                lowest = std::min(lowest, layer.first);
                highest = std::max(highest, layer.first);
            }
            ASSERT_NEAR(power, 1.0, 1e-5) << rpm << " rpm, load " << load;
            // The spread is counted in speed indices, not layers, so one speed may sound both on
            // and off load, as in HalfwayInBothFourLoopsAtHalf.
            ASSERT_LE(highest - lowest, 1) << rpm << " rpm";
        }
    }
}

// A set may list its loops in any order: they blend by engine speed all the same, whether or not
// the layout was arranged for it.
TEST(VoiceGains, FollowTheEngineSpeedsWhateverTheOrderOfTheLoops) {
    // The loops are out of speed order, with the top speed first and 2000 rpm present both off and
    // on load.
    VoiceLayout layout;
    layout.loops = {{20, 5000, true, 100},
                    {21, 2000, false, 100},
                    {22, 2000, true, 100},
                    {23, 3500, true, 100}};
    VoiceLayout arranged = layout;
    // As the expectations show, bySpeed holds one list for off-load loops and one for on-load
    // loops, each ordered by rpm: {1} and {2, 3, 0}.
    arrangeVoiceLoops(arranged);
    EXPECT_EQ(arranged.bySpeed[0], (std::vector<std::size_t>{1}));
    EXPECT_EQ(arranged.bySpeed[1], (std::vector<std::size_t>{2, 3, 0}));
    // The same expectations are checked against the unarranged layout and the arranged one.
    for (const VoiceLayout* l : {&layout, &arranged}) {
        EXPECT_EQ(voiceGains(*l, 2000, 1.0f), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(voiceGains(*l, 3500, 1.0f), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(voiceGains(*l, 6000, 1.0f), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
        // The only off-load loop plays alone at 1000 rpm, below its own 2000 rpm.
        EXPECT_EQ(voiceGains(*l, 1000, 0.0f), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}));
        // 2646 rpm lies halfway between 2000 and 3500 on a logarithmic scale.
        const std::vector<float> halfway = voiceGains(*l, 2646, 1.0f);
        // The geometric mean of 2000 and 3500 is sqrt(7,000,000) ≈ 2645.75, so 2646 is almost
        // exactly halfway. The 5e-4 tolerance covers that rounding.
        EXPECT_NEAR(halfway[2], kHalfPower, 5e-4);
        EXPECT_NEAR(halfway[3], kHalfPower, 5e-4);
    }
}

// loop indexes the layout's loops, and rateHz is the exact rate voiceRateHz must return.
struct RateCase {
    const char* name;
    std::size_t loop;
    int32_t rpm;
    int32_t rateHz;
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceRate : public testing::TestWithParam<RateCase> {};

TEST_P(VoiceRate, MatchesTheLoopsFiringToTheEngine) {
    // The rate is 44100 Hz scaled by rpm over the loop's own speed. Loop 0 holds 420-frame
    // firings, so it was made at 1050 rpm, and 44100 * 1000 / 1050 = 42000. Loop 5 (6300 rpm) at
    // 7426 gives 51982. A rate beyond int32 becomes the largest int32. A negative speed or an
    // unknown loop gives the lowest int32.
    EXPECT_EQ(voiceRateHz(v12(), GetParam().loop, GetParam().rpm), GetParam().rateHz);
}

INSTANTIATE_TEST_SUITE_P(
    EngineVoice, VoiceRate,
    testing::Values(RateCase{"AtItsOwnSpeedTheRecordedRate", 3, 3150, 44100},
                    RateCase{"IdleLoopAtAThousand", 0, 1000, 42000},
                    RateCase{"TopLoopAtTheLimiter", 5, 7426, 51982},
                    RateCase{"JustAboveItsSpeed", 1, 1576, 44128},
                    RateCase{"StoppedEngineAsksForNothing", 0, 0, 0},
                    RateCase{"TooFastForAnIntegerIsTheFastestRate", 5, 2147483647, 2147483647},
                    RateCase{"NegativeEngineSpeedIsNoRate", 3, -3150, -2147483647 - 1},
                    RateCase{"NoSuchLoop", 12, 3000, -2147483647 - 1}),
    [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

// Whatever the loop, its firing frequency at the rate it is given is the engine's: rpm / 10 Hz.
TEST(VoiceRate, FiringFrequencyIsTheEnginesAtEverySpeed) {
    for (int speed = 0; speed < kVoiceSpeedCount; ++speed) {
        for (const int32_t rpm : {350, 1000, 2000, 3000, 5000, 7000, 26900}) {
            // Rate over frames per firing is firings per second. At rpm / 60 revolutions a second
            // and six firings a revolution, that is rpm / 10.
            const double firingHz =
                static_cast<double>(voiceRateHz(v12(), static_cast<std::size_t>(speed), rpm)) /
                voiceFiringFrames(speed);
            // The relative tolerance allows for the rate being rounded to a whole hertz. The 26900
            // rpm case checks that the top loop still keeps pace far above its speed.
            EXPECT_NEAR(firingHz, rpm / 10.0, rpm / 10.0 * 1e-4) << speed << " at " << rpm;
        }
    }
}

TEST(VoiceLoops, HoldWholeFiringsAtTheirSpeed) {
    for (int speed = 0; speed < kVoiceSpeedCount; ++speed) {
        const int32_t firing = voiceFiringFrames(speed);
        // The same relation read backwards: 420 frames at 1050 rpm, 140 at 3150, 70 at 6300. A
        // loop length that is a multiple of 12 firings ends on a whole engine cycle, so wrapping
        // to the start keeps the firing pattern.
        EXPECT_EQ(firing * kVoiceRpms[static_cast<std::size_t>(speed)], 10 * kVoiceSampleRate);
        EXPECT_EQ(kVoiceLoopFrames % (12 * firing), 0) << "whole engine cycles";
    }
    // An index one past the last speed gives 0 frames.
    EXPECT_EQ(voiceFiringFrames(kVoiceSpeedCount), 0);
}

// The loop being left sits at fromPosition in fromLoop. toLoop is the one joining, now at
// toPosition, and aligned is where it must be moved.
struct AlignCase {
    const char* name;
    std::size_t fromLoop;
    int32_t fromPosition;
    std::size_t toLoop;
    int32_t toPosition;
    int32_t aligned;
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(VoiceAlignment, MovesTheLoopToTheSamePointOfAFiring) {
    // In AQuarterIntoAFiringForwards, 1365 is 105 of loop 0's 420, a quarter. A quarter of loop
    // 5's 70 frames is 17.5, taken as 18. From 700 the nearest match is 718. From 800, 788 is 12
    // back and nearer than 858, 58 ahead. From 830, 858 is 28 ahead and nearer than 788, 42 back.
    const AlignCase& c = GetParam();
    // Moves that cross the loop's end or start wrap around. A tie, as in
    // SameLoopGoesToTheSamePointNearby where 1050 and 1250 both lie 100 from 1150, goes back. An
    // unknown loop on either side leaves toPosition as it is.
    EXPECT_EQ(alignedVoicePosition(v12(), c.fromLoop, c.fromPosition, c.toLoop, c.toPosition),
              c.aligned);
}

// Firings last 420 samples at speed 0, 140 at speed 3 and 70 at speed 5 (loops 0, 3 and 5).
INSTANTIATE_TEST_SUITE_P(
    EngineVoice, VoiceAlignment,
    testing::Values(
        AlignCase{"AQuarterIntoAFiringForwards", 0, 3 * 420 + 105, 5, 700, 700 + 18},
        AlignCase{"BackwardsWhenThatIsNearer", 0, 3 * 420 + 105, 5, 770 + 30, 770 + 18},
        AlignCase{"ForwardsWhenBackwardsIsFarther", 0, 3 * 420 + 105, 5, 770 + 60, 840 + 18},
        AlignCase{"ForwardsPastTheEndWrapsToTheStart", 3, 140 + 7, 5, kVoiceLoopFrames - 70 + 60,
                  4},
        AlignCase{"BackwardsPastTheStartWrapsToTheEnd", 3, 140 + 133, 5, 0,
                  kVoiceLoopFrames - 70 + 66},
        AlignCase{"AlreadyInStepStays", 3, 280 + 70, 0, 4200 + 210, 4200 + 210},
        AlignCase{"SameLoopGoesToTheSamePointNearby", 2, 200 + 50, 2, 1000 + 150, 1000 + 50},
        AlignCase{"NoSuchLoopLeavesThePositionAlone", 12, 100, 1, 1234, 1234},
        AlignCase{"NoSuchLoopToMoveLeavesItAlone", 1, 100, 12, 1234, 1234}),
    [](const testing::TestParamInfo<AlignCase>& info) { return info.param.name; });

TEST(LoadShare, GlidesInAndOutOverItsStepsAndStaysInRange) {
    float share = 0.0f;
    std::vector<float> seen;
    for (const bool onLoad : {true, true, true, true, true, false, false, false, false, false}) {
        // Each call moves the share a quarter toward 1 on load or toward 0 off load and stops at
        // the end. This takes kLoadGlideSteps = 4 steps across.
        share = glidedLoadShare(share, onLoad);
        seen.push_back(share);
    }
    // Exact float comparison holds because quarters are exact in binary.
    EXPECT_EQ(seen,
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
    EXPECT_EQ(kLoadGlideSteps, 4);
}

TEST(LoadShare, OutOfRangeIsBroughtInFirst) {
    // The share is brought into 0 to 1 before the quarter step. So 7 counts as 1 and gives 0.75
    // off load, -3 counts as 0 and gives 0.25 on load, NaN counts as 0, and infinity as 1.
    EXPECT_EQ(glidedLoadShare(7.0f, true), 1.0f);
    EXPECT_EQ(glidedLoadShare(7.0f, false), 0.75f);
    EXPECT_EQ(glidedLoadShare(-3.0f, true), 0.25f);
    EXPECT_EQ(glidedLoadShare(std::numeric_limits<float>::quiet_NaN(), true), 0.25f);
    EXPECT_EQ(glidedLoadShare(std::numeric_limits<float>::infinity(), false), 0.75f);
}

struct GlideCase {
    const char* name;
    float share;
    float target;
    float expected;
};

class LoadShareToward : public testing::TestWithParam<GlideCase> {};

TEST_P(LoadShareToward, MovesAQuarterAtMostWithoutPassingTheTarget) {
    // The target may be anywhere in 0 to 1, not only the ends. The share moves a quarter at most
    // and stops on the target, so 0.6 toward 0.5 lands on 0.5. A NaN target counts as 0, and one
    // past 1 counts as 1.
    EXPECT_EQ(glidedLoadShareToward(GetParam().share, GetParam().target), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LoadShare, LoadShareToward,
    testing::Values(GlideCase{"FromOverrunTowardHalfMovesAQuarter", 0.0f, 0.5f, 0.25f},
                    GlideCase{"AQuarterShortOfHalfArrives", 0.25f, 0.5f, 0.5f},
                    GlideCase{"AtTheTargetStays", 0.5f, 0.5f, 0.5f},
                    GlideCase{"FromFullLoadTowardHalfMovesAQuarter", 1.0f, 0.5f, 0.75f},
                    GlideCase{"JustAboveTheTargetStopsOnIt", 0.6f, 0.5f, 0.5f},
                    GlideCase{"ATargetNotANumberIsTheOverrun", 0.5f,
                              std::numeric_limits<float>::quiet_NaN(), 0.25f},
                    GlideCase{"ATargetPastFullIsFull", 0.9f, 3.0f, 1.0f}),
    [](const testing::TestParamInfo<GlideCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zendrov
