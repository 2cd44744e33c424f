/*
 * Parameterized tests for the drivetrain stages, each driven by a table of named cases whose
 * sentence becomes the test name through caseName. Most cases build a DrivetrainRig from a start
 * state, scripted key frames and scripted draws, run one stage or a whole frame, and compare the
 * resulting VehicleState fields with exact numbers. Those numbers pin down integer truncation,
 * float rounding, int32 wraparound and NaN or infinity results, so each expected value is a trace
 * of the arithmetic rather than a tolerance. The last test drives every stage for many frames with
 * random keys and hostile settings and checks only invariants after each frame.
 */
#include "sim/drivetrain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

#include "drivetrain_rig.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

using testrig::caseName;
using testrig::DrivetrainRig;
using testrig::KeyFrame;
using testrig::keysDown;
using testrig::kUnreadable;

// Extremes that push the integer arithmetic into wraparound and the float arithmetic into infinity
// and NaN.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Shared snapshots; kNoKeys is default-constructed and serves as the frame with nothing held, the
// others set just the listed codes.
const KeySnapshot kNoKeys;
const KeySnapshot kW = keysDown({KeyCode::W});
const KeySnapshot kS = keysDown({KeyCode::S});
const KeySnapshot kWS = keysDown({KeyCode::W, KeyCode::S});
const KeySnapshot kE = keysDown({KeyCode::E});
const KeySnapshot kUp = keysDown({KeyCode::Up});
const KeySnapshot kDown = keysDown({KeyCode::Down});
const KeySnapshot kUpDown = keysDown({KeyCode::Up, KeyCode::Down});
const KeySnapshot kSpace = keysDown({KeyCode::Space});
const KeySnapshot kKeypad0 = keysDown({KeyCode::Keypad0});
const KeySnapshot kBothNitro = keysDown({KeyCode::Space, KeyCode::Keypad0});

// Each with* helper starts from defaultDriveSettings and changes one field, so a case differs from
// the defaults in that value alone.
DriveSettings withLimit(int32_t rpmLimit) {
    DriveSettings s = defaultDriveSettings();
    s.rpmLimit = rpmLimit;
    return s;
}

DriveSettings withRatio(int gear, float ratio) {
    DriveSettings s = defaultDriveSettings();
    // Gears are numbered from 1 and the array from 0, so gear 1 writes gearRatio[0]; gear must lie
    // in 1..kGearCount.
    s.gearRatio[static_cast<std::size_t>(gear - 1)] = ratio;
    return s;
}

DriveSettings withGearRatios(const std::array<float, kGearCount>& ratios) {
    DriveSettings s = defaultDriveSettings();
    s.gearRatio = ratios;
    return s;
}

DriveSettings withAxle(float axleRatio) {
    DriveSettings s = defaultDriveSettings();
    s.axleRatio = axleRatio;
    return s;
}

DriveSettings withTyre(int32_t tyreCircumferenceMm) {
    DriveSettings s = defaultDriveSettings();
    s.tyreCircumferenceMm = tyreCircumferenceMm;
    return s;
}

DriveSettings withNitroStrength(int32_t nitroStrength) {
    DriveSettings s = defaultDriveSettings();
    s.nitroStrength = nitroStrength;
    return s;
}

// Builds count copies of one frame; after the rig has played them, later frames read with no key
// down.
std::vector<KeyFrame> repeat(const KeyFrame& frame, int count) {
    return std::vector<KeyFrame>(static_cast<std::size_t>(count), frame);
}

/// Equal floats, or both NaN.
::testing::AssertionResult sameFloat(float actual, float expected) {
    // NaN never compares equal, so NaN expectations need the isnan branch; otherwise the match is
    // exact with no tolerance, so a result one ulp off fails while 0.0f and -0.0f count as equal.
    if ((std::isnan(actual) && std::isnan(expected)) || actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual)
                                         << ", expected " << ::testing::PrintToString(expected);
}

// --- Engine speed from throttle, limiter, decay, brake and idle raise: one keyboard step. ---

struct EngineSpeedCase {
    // The case's sentence: caseName turns it into the test name and PrintTo prints only this, so
    // the sentence must be unique within a suite.
    const char* name;
    VehicleState start;
    KeySnapshot held;
    int32_t decayDraw;  ///< what the decay threshold's draw returns
    int32_t expectedRpm;
    int expectedDraws;  ///< a decay draws once whether or not it lowers rpm; nothing else draws
    DriveSettings settings = defaultDriveSettings();
    friend void PrintTo(const EngineSpeedCase& c, std::ostream* os) { *os << c.name; }
};

class EngineSpeedStep : public ::testing::TestWithParam<EngineSpeedCase> {};

TEST_P(EngineSpeedStep, SetsRpm) {
    const EngineSpeedCase& c = GetParam();
    // One key frame and one scripted draw; any further draw gets ScriptedRandom's fallback of 40,
    // which is why expectedDraws can be compared against bounds of 40.
    DrivetrainRig rig(c.start, {c.held}, {c.decayDraw});
    rig.settings = c.settings;
    rig.runControls();
    EXPECT_EQ(rig.state.rpm, c.expectedRpm);
    // ScriptedRandom records the bound passed to each draw, not its result, so this checks both
    // how many draws the step made and that each asked for bound 40.
    EXPECT_EQ(rig.random.bounds,
              std::vector<int32_t>(static_cast<std::size_t>(c.expectedDraws), 40));
    // Engine speed cases hold no shift, E or nitro release, so any cue here would be unexpected.
    EXPECT_TRUE(rig.cues.cues.empty());
}

// The default limit is 7500: 7700 is named limit + 200 and 7000 limit - 500. Neutral throttle at
// 1000: 1000 / 70 truncates to 14, plus 40 gives 1054; at 7299, 104 + 40 gives 7443. Third-gear
// decay from 3000: 3000 / 150 = 20, 20 / 3 = 6, giving 2994. The wrap row: kIntMax - 501 is
// 2147483146, / 70 gives 30678330, plus 40 adds 30678370, and 2178161516 wraps by 2^32 to
// -2116805780; its S is a neutral brake that changes nothing.
INSTANTIATE_TEST_SUITE_P(
    ThrottleLimiterDecay, EngineSpeedStep,
    ::testing::Values(
        EngineSpeedCase{"throttle at exactly limit + 200 decays instead of cutting",
                        VehicleState{.rpm = 7700}, kW, 0, 7650, 1},
        EngineSpeedCase{"throttle at limit + 199 cuts to limit - 500", VehicleState{.rpm = 7699},
                        kW, 0, 7000, 0},
        EngineSpeedCase{"throttle at exactly limit - 200 cuts to limit - 500",
                        VehicleState{.rpm = 7300}, kW, 0, 7000, 0},
        EngineSpeedCase{"throttle just below the band revs neutral by rpm / 70 + 40",
                        VehicleState{.rpm = 7299}, kW, 0, 7443, 0},
        EngineSpeedCase{"neutral throttle truncates rpm / 70", VehicleState{.rpm = 1000}, kW, 0,
                        1054, 0},
        EngineSpeedCase{"first gear at 1100 rpm rounds 1123.5 to the even 1124",
                        VehicleState{.rpm = 1100, .gear = 1}, kW, 0, 1124, 0},
        EngineSpeedCase{"first gear at 1300 rpm rounds 1324.5 to the even 1324",
                        VehicleState{.rpm = 1300, .gear = 1}, kW, 0, 1324, 0},
        EngineSpeedCase{"second gear widens the stored 2.3 so 3021.4999998 rounds to 3021",
                        VehicleState{.rpm = 3000, .gear = 2}, kW, 0, 3021, 0},
        EngineSpeedCase{"sixth gear adds its ratio and rpm / 700",
                        VehicleState{.rpm = 2000, .gear = 6}, kW, 0, 2004, 0},
        EngineSpeedCase{"throttle with the engine off decays like a released pedal",
                        VehicleState{.rpm = 2000, .engineOff = 1}, kW, 0, 1950, 1},
        EngineSpeedCase{"released throttle decays by 50 in neutral", VehicleState{.rpm = 1500},
                        kNoKeys, 0, 1450, 1},
        EngineSpeedCase{"no decay at exactly the drawn threshold", VehicleState{.rpm = 1020},
                        kNoKeys, 40, 1020, 1},
        EngineSpeedCase{"decay one above the drawn threshold", VehicleState{.rpm = 1001, .gear = 3},
                        kNoKeys, 20, 999, 1},
        EngineSpeedCase{"decay in gear is trunc(trunc(rpm / 150) / gear)",
                        VehicleState{.rpm = 3000, .gear = 3}, kNoKeys, 0, 2994, 1},
        EngineSpeedCase{"a limit of INT32_MAX wraps the band's top so the throttle only decays",
                        VehicleState{.rpm = 5000}, kW, 0, 4950, 1, withLimit(kIntMax)},
        EngineSpeedCase{"a limit of INT32_MIN wraps the band's bottom so the throttle only decays",
                        VehicleState{.rpm = 5000}, kW, 0, 4950, 1, withLimit(kIntMin)},
        EngineSpeedCase{"neutral throttle past INT32_MAX wraps around",
                        VehicleState{.rpm = kIntMax - 501}, kWS, 0, -2116805780, 0,
                        withLimit(kIntMax - 300)},
        EngineSpeedCase{"an infinite ratio stores INT32_MIN and the idle raise adds 10",
                        VehicleState{.rpm = 1100, .gear = 1}, kW, 0, kIntMin + 10, 0,
                        withRatio(1, kInfinity)},
        EngineSpeedCase{"a NaN ratio stores INT32_MIN and the idle raise adds 10",
                        VehicleState{.rpm = 1100, .gear = 1}, kW, 0, kIntMin + 10, 0,
                        withRatio(1, kNaN)},
        EngineSpeedCase{"a huge negative ratio is out of range and stores INT32_MIN",
                        VehicleState{.rpm = 1100, .gear = 1}, kW, 0, kIntMin + 10, 0,
                        withRatio(1, -1e30f)}),
    caseName<EngineSpeedCase>);

// Every row draws 40, a decay threshold of 1020, so 900 and 989 never decay. With W at 900, 900 /
// 70 = 12 plus 40 gives 952, and the idle raise brings 962. The wrap row: kIntMin + 5 minus 18
// lies 13 below INT32_MIN and wraps to kIntMax - 12.
INSTANTIATE_TEST_SUITE_P(
    BrakeAndIdleRaise, EngineSpeedStep,
    ::testing::Values(
        EngineSpeedCase{"brake in gear removes 18 and skips the idle raise",
                        VehicleState{.rpm = 900, .gear = 2}, kS, 40, 882, 1},
        EngineSpeedCase{"brake in neutral changes nothing and skips the idle raise",
                        VehicleState{.rpm = 900}, kS, 40, 900, 1},
        EngineSpeedCase{"below 990 rpm the idle raise adds 10", VehicleState{.rpm = 900}, kNoKeys,
                        40, 910, 1},
        EngineSpeedCase{"989 rpm still gets the idle raise", VehicleState{.rpm = 989}, kNoKeys, 40,
                        999, 1},
        EngineSpeedCase{"the idle raise stops at 990 rpm", VehicleState{.rpm = 990}, kNoKeys, 40,
                        990, 1},
        EngineSpeedCase{"the idle raise also applies with the throttle held",
                        VehicleState{.rpm = 900}, kW, 40, 962, 0},
        EngineSpeedCase{"brake with the engine off is ignored and the idle raise applies",
                        VehicleState{.rpm = 0, .gear = 2, .engineOff = 1}, kS, 40, 10, 1},
        EngineSpeedCase{"brake below INT32_MIN + 18 wraps around",
                        VehicleState{.rpm = kIntMin + 5, .gear = 1}, kS, 40, kIntMax - 12, 1}),
    caseName<EngineSpeedCase>);

// --- The throttle as the keyboard step saw it, for the engine sound. ---

struct ThrottleCase {
    const char* name;
    VehicleState start;
    std::vector<KeyFrame> frames;
    // Throttle is read after the last keyboard step only, so earlier frames matter only through
    // what they leave behind.
    uint8_t expectedThrottle;  ///< after the last frame's keyboard step
    friend void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << c.name; }
};

class ThrottleSeen : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(ThrottleSeen, IsWHeldWithTheEngineRunning) {
    const ThrottleCase& c = GetParam();
    // One draw of 40 per frame; only the keyboard step runs, so no road-speed stage zeroes rpm in
    // the engine-off row.
    DrivetrainRig rig(c.start, c.frames, std::vector<int32_t>(c.frames.size(), 40));
    // One step per frame; the unreadable rows depend on the frame before having set or cleared
    // throttle.
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        rig.runControls();
    }
    EXPECT_EQ(rig.state.throttle, c.expectedThrottle);
}

// An unreadable frame leaves throttle as the previous readable frame set it, in both directions.
INSTANTIATE_TEST_SUITE_P(
    ThrottleFlag, ThrottleSeen,
    testing::Values(
        ThrottleCase{"W held while running", VehicleState{.rpm = 2000}, {kW}, 1},
        ThrottleCase{"W held with the engine off is no throttle",
                     VehicleState{.rpm = 2000, .engineOff = 1},
                     {kW},
                     0},
        ThrottleCase{"W released", VehicleState{.rpm = 2000, .throttle = 1}, {kNoKeys}, 0},
        ThrottleCase{"W held at the limiter cut still counts", VehicleState{.rpm = 7300}, {kW}, 1},
        ThrottleCase{"W held far above the limit, decaying, still counts",
                     VehicleState{.rpm = 9000},
                     {kW},
                     1},
        ThrottleCase{"W held with the brake", VehicleState{.rpm = 2000, .gear = 1}, {kWS}, 1},
        ThrottleCase{"an unreadable keyboard keeps what was last seen",
                     VehicleState{.rpm = 2000},
                     {kW, kUnreadable},
                     1},
        ThrottleCase{"and keeps it off as well",
                     VehicleState{.rpm = 2000, .throttle = 1},
                     {kNoKeys, kUnreadable},
                     0}),
    caseName<ThrottleCase>);

// --- Released keys: shifts and the engine switch, one keyboard step then the stall rule. ---

struct ReleaseCase {
    const char* name;
    VehicleState start;
    KeySnapshot held;
    KeySnapshot released;  ///< down in the previous snapshot, up in this one
    // Consumed in order; once used up every further draw returns 40.
    std::vector<int32_t> draws;
    // Checked before applyStallRule, so a rpm below 350 still shows here even in rows that then
    // stall.
    int32_t expectedRpm;  ///< after the keyboard step, before the stall rule
    int expectedGear;
    std::vector<AudioCue> expectedCues;
    int expectedEngineOff;  ///< after the stall rule
    DriveSettings settings = defaultDriveSettings();
    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }
};

using Draws = std::vector<int32_t>;
using Cues = std::vector<AudioCue>;

class ReleasedKeys : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleasedKeys, ActOnceAndRaiseCuesInOrder) {
    const ReleaseCase& c = GetParam();
    DrivetrainRig rig(c.start, {c.held}, c.draws);
    rig.settings = c.settings;
    // Setting releaseLatch directly marks those keys as down in the previous snapshot, so this
    // step treats them as released while held supplies the current keys.
    rig.keyboard.releaseLatch = c.released;
    rig.runControls();
    EXPECT_EQ(rig.state.rpm, c.expectedRpm);
    EXPECT_EQ(rig.state.gear, c.expectedGear);
    EXPECT_EQ(rig.cues.cues, c.expectedCues);
    // Every released key's latch bit must be cleared by the step, so the same release cannot act
    // on a later frame.
    EXPECT_TRUE((rig.keyboard.releaseLatch & c.released).none()) << "a release must be used up";
    // The stall rule runs after the rpm check, so expectedEngineOff shows whether the step's rpm
    // stalls the engine.
    applyStallRule(rig.state);
    EXPECT_EQ(rig.state.engineOff, c.expectedEngineOff);
}

constexpr AudioCue kUpCue = AudioCue::ShiftUpCue;
constexpr AudioCue kDownCue = AudioCue::ShiftDownCue;
constexpr AudioCue kStartCue = AudioCue::EngineStartCue;
constexpr AudioCue kNitroCue = AudioCue::NitroCue;

// First to second: 1010 × 2.3 / 3.0 = 774.3, stored as 774. Fifth to sixth: the brake takes 418 to
// 400, the shift gives 320, below 350, so it stalls. Third to second: W at 7350 sits in the cut
// band and drops to 7000, then 7000 × 2.3 / 1.7 = 9470.6 rounds to 9471. At 50 km/h, first gear's
// 11.428572 km/h per 1000 rpm gives 4375. Draws{40, 20}: the decay draw of 40, then 20 for the
// idle drop 980 + 20 = 1000.
INSTANTIATE_TEST_SUITE_P(
    Shifts, ReleasedKeys,
    ::testing::Values(
        ReleaseCase{"first from standstill above 800 rpm drops to 980 + draw",
                    VehicleState{.rpm = 1000}, kNoKeys, kUp, Draws{40, 20}, 1000, 1, Cues{kUpCue},
                    0},
        ReleaseCase{"first from standstill at 800 rpm takes the road speed's 0 rpm and stalls",
                    VehicleState{.rpm = 800}, kS, kUp, Draws{40}, 0, 1, Cues{kUpCue}, 1},
        ReleaseCase{"first at 50 km/h takes the matching 4375 rpm",
                    VehicleState{.rpm = 1000, .speedKmh = 50.0f}, kNoKeys, kUp, Draws{40}, 4375, 1,
                    Cues{kUpCue}, 0},
        ReleaseCase{"first at exactly 5 km/h takes the road speed's 438 rpm",
                    VehicleState{.rpm = 1000, .speedKmh = 5.0f}, kNoKeys, kUp, Draws{40}, 438, 1,
                    Cues{kUpCue}, 0},
        ReleaseCase{"first at 4.9 km/h above 800 rpm drops to idle",
                    VehicleState{.rpm = 1000, .speedKmh = 4.9f}, kNoKeys, kUp, Draws{40, 0}, 980, 1,
                    Cues{kUpCue}, 0},
        ReleaseCase{"first to second rev-matches 1010 to 774", VehicleState{.rpm = 1010, .gear = 1},
                    kNoKeys, kUp, Draws{40}, 774, 2, Cues{kUpCue}, 0},
        ReleaseCase{"fifth to sixth at 400 rpm gives 320 and stalls",
                    VehicleState{.rpm = 418, .gear = 5}, kS, kUp, Draws{40}, 320, 6, Cues{kUpCue},
                    1},
        ReleaseCase{"third to second at 7000 rpm gives 9471", VehicleState{.rpm = 7350, .gear = 3},
                    kW, kDown, Draws{}, 9471, 2, Cues{kDownCue}, 0},
        ReleaseCase{"the rev match divides first so 350 / 5.2 x 1.3 gives 87, not 88",
                    VehicleState{.rpm = 368, .gear = 5}, kS, kUp, Draws{40}, 87, 6, Cues{kUpCue}, 1,
                    withGearRatios({3.0f, 2.3f, 1.7f, 1.3f, 5.2f, 1.3f})},
        ReleaseCase{"first to neutral keeps the engine speed", VehicleState{.rpm = 1010, .gear = 1},
                    kNoKeys, kDown, Draws{40}, 1010, 0, Cues{kDownCue}, 0},
        ReleaseCase{"up then down in one frame rev-matches twice with the up cue first",
                    VehicleState{.rpm = 1010, .gear = 2}, kNoKeys, kUpDown, Draws{40}, 1011, 2,
                    Cues{kUpCue, kDownCue}, 0},
        ReleaseCase{"up then down at standstill in neutral drops to idle and back",
                    VehicleState{.rpm = 1000}, kNoKeys, kUpDown, Draws{40, 20}, 1000, 0,
                    Cues{kUpCue, kDownCue}, 0},
        ReleaseCase{"up in sixth uses the release and does nothing",
                    VehicleState{.rpm = 1010, .gear = 6}, kNoKeys, kUp, Draws{40}, 1010, 6, Cues{},
                    0},
        ReleaseCase{"down in neutral uses the release and does nothing", VehicleState{.rpm = 1010},
                    kNoKeys, kDown, Draws{40}, 1010, 0, Cues{}, 0},
        ReleaseCase{"a zero target ratio rev-matches to 0 and stalls",
                    VehicleState{.rpm = 1010, .gear = 1}, kNoKeys, kUp, Draws{40}, 0, 2,
                    Cues{kUpCue}, 1, withRatio(2, 0.0f)},
        ReleaseCase{"a zero source ratio rev-matches to INT32_MIN and stalls",
                    VehicleState{.rpm = 1010, .gear = 2}, kNoKeys, kUp, Draws{40}, kIntMin, 3,
                    Cues{kUpCue}, 1, withRatio(2, 0.0f)},
        ReleaseCase{"0 rpm over a zero ratio is NaN and gives INT32_MIN",
                    VehicleState{.rpm = 18, .gear = 2}, kS, kUp, Draws{40}, kIntMin, 3,
                    Cues{kUpCue}, 1, withRatio(2, 0.0f)},
        ReleaseCase{"a zero tyre circumference gives first gear INT32_MIN and stalls",
                    VehicleState{.rpm = 1000, .speedKmh = 50.0f}, kNoKeys, kUp, Draws{40}, kIntMin,
                    1, Cues{kUpCue}, 1, withTyre(0)},
        ReleaseCase{"with the engine off a shift still acts and raises its cue",
                    VehicleState{.rpm = 0, .gear = 2, .engineOff = 1}, kNoKeys, kDown, Draws{40},
                    13, 1, Cues{kDownCue}, 1},
        ReleaseCase{"with the engine off at 49.8 km/h first takes 4358 rpm and stays off",
                    VehicleState{.rpm = 0, .speedKmh = 49.8f, .engineOff = 1}, kNoKeys, kUp,
                    Draws{40}, 4358, 1, Cues{kUpCue}, 1}),
    caseName<ReleaseCase>);

// Starts use the decay draw of 40, then 25 for 980 + 25 = 1005. In the block-order row the start
// gives 980 + 30 = 1010 and nitro adds ratio 10 × strength 10 = 100, reaching 1110; activeRatio is
// set in the start state because runControls does not run selectActiveRatio, so nitro still uses
// 10 after the shift into first.
INSTANTIATE_TEST_SUITE_P(
    EngineSwitch, ReleasedKeys,
    ::testing::Values(
        ReleaseCase{"E with the engine running switches it off and keeps rpm for the frame",
                    VehicleState{.rpm = 1010}, kNoKeys, kE, Draws{40}, 1010, 0, Cues{}, 1},
        ReleaseCase{"E held does not act before its release", VehicleState{.rpm = 1010}, kE,
                    kNoKeys, Draws{40}, 1010, 0, Cues{}, 0},
        ReleaseCase{"E with the engine off starts it at 980 + draw with its cue",
                    VehicleState{.rpm = 0, .engineOff = 1}, kNoKeys, kE, Draws{40, 25}, 1005, 0,
                    Cues{kStartCue}, 0},
        ReleaseCase{"E restarts the engine in fourth gear at speed",
                    VehicleState{.rpm = 0, .speedKmh = 150.0f, .gear = 4, .engineOff = 1}, kNoKeys,
                    kE, Draws{40, 25}, 1005, 4, Cues{kStartCue}, 0},
        ReleaseCase{
            "shift, engine start and nitro in one frame raise their cues in block order",
            VehicleState{.rpm = 0, .engineOff = 1, .nitroReserve = 300, .activeRatio = 10.0f},
            kSpace, keysDown({KeyCode::Up, KeyCode::E}), Draws{40, 30}, 1110, 1,
            Cues{kUpCue, kStartCue, kNitroCue}, 0}),
    caseName<ReleaseCase>);

// --- Nitro: one keyboard step. ---

struct NitroCase {
    const char* name;
    VehicleState start;
    KeySnapshot held;
    int32_t expectedRpm;
    int32_t expectedReserve;
    bool fires;
    DriveSettings settings = defaultDriveSettings();
    friend void PrintTo(const NitroCase& c, std::ostream* os) { *os << c.name; }
};

class Nitro : public ::testing::TestWithParam<NitroCase> {};

TEST_P(Nitro, UsesOrRegeneratesTheReserve) {
    const NitroCase& c = GetParam();
    // No scripted draws, so every draw returns 40 and the decay threshold is 1020, above
    // kNitroReady's 1010.
    DrivetrainRig rig(c.start, {c.held});
    rig.settings = c.settings;
    rig.runControls();
    EXPECT_EQ(rig.state.rpm, c.expectedRpm);
    EXPECT_EQ(rig.state.nitroReserve, c.expectedReserve);
    // A firing step raises exactly one NitroCue; a step that does not fire raises none.
    EXPECT_EQ(rig.cues.cues, c.fires ? std::vector<AudioCue>{kNitroCue} : std::vector<AudioCue>{});
}

// 1010 rpm sits between the idle raise (below 990) and the decay threshold (the rig draws 1020).
constexpr VehicleState kNitroReady{.rpm = 1010, .nitroReserve = 300, .activeRatio = 10.0f};

// kNitroReady with only the reserve changed, keeping 1010 rpm clear of both the idle raise and the
// decay.
VehicleState nitroReadyWith(int32_t reserve) {
    VehicleState s = kNitroReady;
    s.nitroReserve = reserve;
    return s;
}

// Firing uses one unit: 300 goes to 299. Without firing the reserve regenerates by 2 only below
// 300, so 298 gives 300, 299 gives 301, and 300 and 301 stay. Fourth gear adds 1.3 × 10 = 13. With
// the engine off, 0 plus the idle raise 10 plus 100 gives 110. Strength kIntMax times ratio 10
// falls outside int32, and the row expects INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Nitro, Nitro,
    ::testing::Values(
        NitroCase{"Space alone fires and adds ratio 10 x strength 10", kNitroReady, kSpace, 1110,
                  299, true},
        NitroCase{"keypad 0 alone fires the same", kNitroReady, kKeypad0, 1110, 299, true},
        NitroCase{"both keys fire nothing and regenerate 299 to 301", nitroReadyWith(299),
                  kBothNitro, 1010, 301, false},
        NitroCase{"no key regenerates 298 to 300", nitroReadyWith(298), kNoKeys, 1010, 300, false},
        NitroCase{"no key leaves a full 300", kNitroReady, kNoKeys, 1010, 300, false},
        NitroCase{"no key leaves 301", nitroReadyWith(301), kNoKeys, 1010, 301, false},
        NitroCase{"fourth gear's ratio 1.3 adds 13 rpm",
                  VehicleState{.rpm = 1010, .gear = 4, .nitroReserve = 300, .activeRatio = 1.3f},
                  kSpace, 1023, 299, true},
        NitroCase{"at exactly the limit the reserve is used and the cue raised without rpm",
                  kNitroReady, kSpace, 1010, 299, true, withLimit(1010)},
        NitroCase{"above the limit the reserve is used and the cue raised without rpm", kNitroReady,
                  kSpace, 1010, 299, true, withLimit(1000)},
        NitroCase{"an empty reserve fires nothing and does not regenerate", nitroReadyWith(0),
                  kSpace, 1010, 0, false},
        NitroCase{"nitro fires with the engine off on top of the idle raise",
                  VehicleState{.rpm = 0, .engineOff = 1, .nitroReserve = 300, .activeRatio = 10.0f},
                  kSpace, 110, 299, true},
        NitroCase{"a huge strength is out of range and stores INT32_MIN", kNitroReady, kSpace,
                  kIntMin, 299, true, withNitroStrength(kIntMax)}),
    caseName<NitroCase>);

// --- Active ratio and road speed: the first two stages of a frame. ---

struct RoadSpeedCase {
    const char* name;
    VehicleState start;
    float expectedActiveRatio;
    float expectedSpeed;
    int32_t expectedRpm;
    DriveSettings settings = defaultDriveSettings();
    friend void PrintTo(const RoadSpeedCase& c, std::ostream* os) { *os << c.name; }
};

class RoadSpeed : public ::testing::TestWithParam<RoadSpeedCase> {};

// Only the first two stages run, with no keyboard, so rpm changes only through the engine-off
// rule.
TEST_P(RoadSpeed, FollowsRpmOrCoasts) {
    const RoadSpeedCase& c = GetParam();
    VehicleState state = c.start;
    // The ratio is chosen before the road speed is computed from it, so a changed gear ratio takes
    // effect in the same frame.
    selectActiveRatio(state, c.settings);
    updateRoadSpeed(state, c.settings);
    EXPECT_TRUE(sameFloat(state.activeRatio, c.expectedActiveRatio));
    EXPECT_TRUE(sameFloat(state.speedKmh, c.expectedSpeed));
    EXPECT_EQ(state.rpm, c.expectedRpm);
}

// First gear at 1000 rpm with ratio 3 gives 11.428572 km/h; ratio 2 gives 1.5 times that,
// 17.1428566; sixth's 0.8 at 7000 gives 11.428572 × 3 / 0.8 × 7 = 300. Coasting results are float
// subtractions: 5 - 0.1 is 4.9000001 and 1 - 0.1 is 0.899999976. The rows expect no coasting once
// the speed is 0 or below, and a zero ratio with 0 rpm to give 0 / 0, a NaN speed.
INSTANTIATE_TEST_SUITE_P(
    RoadSpeed, RoadSpeed,
    ::testing::Values(
        RoadSpeedCase{"first gear at 1000 rpm gives 11.428572 km/h",
                      VehicleState{.rpm = 1000, .gear = 1}, 3.0f, 11.428572f, 1000},
        RoadSpeedCase{"sixth gear at 7000 rpm gives 300 km/h", VehicleState{.rpm = 7000, .gear = 6},
                      0.8f, 300.0f, 7000},
        RoadSpeedCase{"a new ratio reaches the engaged gear at once",
                      VehicleState{.rpm = 1000, .gear = 1}, 2.0f, 17.1428566f, 1000,
                      withRatio(1, 2.0f)},
        RoadSpeedCase{"neutral takes ratio 10 whatever the settings and coasts by 0.1 km/h",
                      VehicleState{.rpm = 1000, .speedKmh = 5.0f}, 10.0f, 4.9000001f, 1000,
                      withRatio(1, kNaN)},
        RoadSpeedCase{"neutral at standstill stays at 0", VehicleState{.rpm = 1000}, 10.0f, 0.0f,
                      1000},
        RoadSpeedCase{"a slightly negative speed in neutral stays",
                      VehicleState{.rpm = 1000, .speedKmh = -0.09999748f}, 10.0f, -0.09999748f,
                      1000},
        RoadSpeedCase{"the engine off in gear zeroes rpm and coasts by 1 km/h",
                      VehicleState{.rpm = 3000, .speedKmh = 10.0f, .gear = 2, .engineOff = 1}, 2.3f,
                      9.0f, 0},
        RoadSpeedCase{"the engine off in neutral zeroes rpm and coasts by 0.1 km/h",
                      VehicleState{.rpm = 3000, .speedKmh = 1.0f, .engineOff = 1}, 10.0f,
                      0.899999976f, 0},
        RoadSpeedCase{"a zero axle ratio gives an infinite road speed",
                      VehicleState{.rpm = 1000, .gear = 1}, 3.0f, kInfinity, 1000, withAxle(0.0f)},
        RoadSpeedCase{"0 rpm over a zero ratio gives a NaN road speed",
                      VehicleState{.rpm = 0, .gear = 1}, 0.0f, kNaN, 0, withRatio(1, 0.0f)},
        RoadSpeedCase{"a wheel speed past the float range becomes infinite",
                      VehicleState{.rpm = 2000000000, .gear = 1}, 1e-30f, kInfinity, 2000000000,
                      withRatio(1, 1e-30f)},
        RoadSpeedCase{"a NaN road speed stays NaN while coasting",
                      VehicleState{.rpm = 0, .speedKmh = kNaN, .engineOff = 1}, 10.0f, kNaN, 0}),
    caseName<RoadSpeedCase>);

// --- Whole frames in the main loop's order. ---

/// The state after a given frame; speed and reserve only where the row cares.
struct Checkpoint {
    // Cumulative runFrame count from the start; checkpoints must come in rising order because the
    // loop only moves forward, and frame 0 checks the start state itself.
    int frame;
    int32_t rpm;
    int gear;
    int engineOff;
    // nullopt skips the check for that row.
    std::optional<float> speedKmh = std::nullopt;
    std::optional<int32_t> nitroReserve = std::nullopt;
};

struct SequenceCase {
    const char* name;
    VehicleState start;
    KeySnapshot latched;  ///< keys down in the snapshot before the first frame
    std::vector<KeyFrame> keyFrames;
    std::vector<int32_t> draws;  ///< then 40, a decay threshold of 1020, for every further draw
    std::vector<Checkpoint> checkpoints;
    DriveSettings settings = defaultDriveSettings();
    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class FrameSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(FrameSequence, PassesCheckpoints) {
    const SequenceCase& c = GetParam();
    // Once keyFrames run out every frame reads with no key down, and once draws run out every draw
    // is 40.
    DrivetrainRig rig(c.start, c.keyFrames, c.draws);
    rig.settings = c.settings;
    // Keys latched here are released on the first frame, as if held in a snapshot before it.
    rig.keyboard.releaseLatch = c.latched;
    int frame = 0;
    for (const Checkpoint& expected : c.checkpoints) {
        // Runs frames up to the checkpoint; a checkpoint equal to the last one checks the same
        // state again.
        while (frame < expected.frame) {
            rig.runFrame();
            ++frame;
        }
        // Tags each failure with the frame count so a row with several checkpoints shows which one
        // failed.
        SCOPED_TRACE(::testing::Message() << "after frame " << frame);
        EXPECT_EQ(rig.state.rpm, expected.rpm);
        EXPECT_EQ(rig.state.gear, expected.gear);
        EXPECT_EQ(rig.state.engineOff, expected.engineOff);
        if (expected.speedKmh) {
            EXPECT_TRUE(sameFloat(rig.state.speedKmh, *expected.speedKmh));
        }
        if (expected.nitroReserve) {
            EXPECT_EQ(rig.state.nitroReserve, *expected.nitroReserve);
        }
    }
}

// Neutral throttle: 7000 gains 100 + 40 to 7140, 102 + 40 to 7282, 104 + 40 to 7426, which lies in
// 7300..7699 and cuts to 7000. The downshift decays until frame 65 leaves 7678, below 7700, so
// frame 66 cuts. Braking: 1000 - 18 × 36 = 352, then 334 falls below 350 and stalls. With strength
// 34 and the engine off, 10 + 340 = 350 is not below 350, so it survives until the next road-speed
// stage zeroes rpm.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FrameSequence,
    ::testing::Values(
        SequenceCase{
            "neutral throttle runs 7000 7140 7282 7426 and cuts back to 7000",
            VehicleState{.rpm = 7000},
            kNoKeys,
            repeat(kW, 5),
            {},
            {{1, 7140, 0, 0}, {2, 7282, 0, 0}, {3, 7426, 0, 0}, {4, 7000, 0, 0}, {5, 7140, 0, 0}}},
        SequenceCase{"down to second at 7000 gives 9471 which decays by 31 until a cut",
                     VehicleState{.rpm = 7350, .gear = 3},
                     kDown,
                     repeat(kW, 66),
                     {},
                     {{1, 9471, 2, 0},
                      {2, 9440, 2, 0},
                      {3, 9409, 2, 0},
                      {65, 7678, 2, 0},
                      {66, 7000, 2, 0}}},
        SequenceCase{"braking in first at 1000 rpm stalls on the 37th frame",
                     VehicleState{.rpm = 1000, .gear = 1},
                     kNoKeys,
                     repeat(kS, 40),
                     {},
                     {{1, 982, 1, 0}, {36, 352, 1, 0}, {37, 0, 1, 1}, {40, 0, 1, 1}}},
        SequenceCase{"first from standstill moves at 11.428572 km/h from the next frame",
                     VehicleState{.rpm = 1000},
                     kUp,
                     {},
                     {40, 20},
                     {{1, 1000, 1, 0, 0.0f}, {2, 1000, 1, 0, 11.428572f}}},
        SequenceCase{
            "E in second keeps the old rpm for a frame, then 0 and a 1 km/h coast",
            VehicleState{.rpm = 1010, .gear = 2},
            kE,
            {},
            {},
            {{1, 1010, 2, 1, 15.0559006f}, {2, 0, 2, 1, 14.0559006f}, {3, 0, 2, 1, 13.0559006f}}},
        SequenceCase{"a coast in gear from 0.5 km/h ends at -0.5 and stays",
                     VehicleState{.speedKmh = 0.5f, .gear = 1, .engineOff = 1},
                     kNoKeys,
                     {},
                     {},
                     {{1, 0, 1, 1, -0.5f}, {3, 0, 1, 1, -0.5f}}},
        SequenceCase{"a coast in neutral from 5 km/h takes 51 frames to -0.09999748",
                     VehicleState{.speedKmh = 5.0f, .engineOff = 1},
                     kNoKeys,
                     {},
                     {},
                     {{50, 0, 0, 1, 2.51829624e-06f},
                      {51, 0, 0, 1, -0.09999748f},
                      {55, 0, 0, 1, -0.09999748f}}},
        SequenceCase{"nitro with the engine off lifts rpm only inside the step",
                     VehicleState{.engineOff = 1, .nitroReserve = 300},
                     kNoKeys,
                     repeat(kSpace, 3),
                     {},
                     {{1, 0, 0, 1, std::nullopt, 299}, {3, 0, 0, 1, std::nullopt, 297}}},
        SequenceCase{"nitro with the engine off reaching 350 shows it until the next frame",
                     VehicleState{.engineOff = 1, .nitroReserve = 300},
                     kNoKeys,
                     repeat(kSpace, 2),
                     {},
                     {{1, 350, 0, 1, std::nullopt, 299},
                      {2, 350, 0, 1, std::nullopt, 298},
                      {3, 0, 0, 1, std::nullopt, 300}},
                     withNitroStrength(34)},
        SequenceCase{"with the engine off rolling in neutral first shows 4358 rpm for one frame",
                     VehicleState{.speedKmh = 49.9f, .engineOff = 1},
                     kUp,
                     {},
                     {},
                     {{1, 4358, 1, 1, 49.8000031f}, {2, 0, 1, 1, 48.8000031f}}},
        SequenceCase{"a restart rolling in fourth makes the road speed follow the idle rpm",
                     VehicleState{.speedKmh = 150.0f, .gear = 4, .engineOff = 1},
                     kE,
                     {},
                     {40, 20},
                     {{1, 1000, 4, 0, 149.0f}, {2, 1000, 4, 0, 26.3736267f}}},
        SequenceCase{"one nitro frame from 300 and a release leave 301",
                     VehicleState{.rpm = 1010, .nitroReserve = 300},
                     kNoKeys,
                     {kSpace},
                     {},
                     {{1, 1110, 0, 0, std::nullopt, 299},
                      {2, 1060, 0, 0, std::nullopt, 301},
                      {3, 1010, 0, 0, std::nullopt, 301}}},
        SequenceCase{"unreadable frames skip decay, idle raise and regeneration",
                     VehicleState{.rpm = 1500, .nitroReserve = 298},
                     kNoKeys,
                     {kUnreadable, kUnreadable, kNoKeys},
                     {},
                     {{2, 1500, 0, 0, std::nullopt, 298}, {3, 1450, 0, 0, std::nullopt, 300}}},
        SequenceCase{"unreadable frames still coast and hold a stopped engine at 0",
                     VehicleState{.speedKmh = 1.0f, .engineOff = 1},
                     kNoKeys,
                     {kUnreadable, kUnreadable},
                     {},
                     {{2, 0, 0, 1, 0.799999952f}}},
        SequenceCase{"a release while the keyboard is unreadable counts in the next readable frame",
                     VehicleState{.rpm = 1000},
                     kNoKeys,
                     {kUp, kUnreadable, kUnreadable, kNoKeys},
                     {40, 40, 20},
                     {{3, 1000, 0, 0}, {4, 1000, 1, 0}}}),
    caseName<SequenceCase>);

// --- Invariants under random keys and adversarial settings. ---

class SeededRandom final : public RandomSource {
  public:
    // Holds the engine by reference, so the engine must outlive this object; sharing it with the
    // keyboard interleaves draws and key reads in one seeded sequence.
    explicit SeededRandom(std::mt19937& engine) : engine_(engine) {}
    int32_t randomInt(int32_t n) override {
        // uniform_int_distribution bounds are inclusive, so randomInt(n) returns 0..n and n must
        // not be negative.
        return std::uniform_int_distribution<int32_t>(0, n)(engine_);
    }

  private:
    std::mt19937& engine_;
};

/// Random snapshots with every drivetrain key pressed often; now and then the keyboard is
/// unreadable.
class RandomKeyboardDevice final : public KeyboardDevice {
  public:
    explicit RandomKeyboardDevice(std::mt19937& engine) : engine_(engine) {}
    bool read(KeySnapshot& held) override {
        // About one read in twenty fails, so unreadable frames occur throughout the run.
        if (chance(0.05)) {
            return false;
        }
        // Clears the caller's snapshot first, so only the seven drivetrain keys can end up set.
        held.reset();
        for (const uint8_t code : {KeyCode::W, KeyCode::S, KeyCode::E, KeyCode::Up, KeyCode::Down,
                                   KeyCode::Space, KeyCode::Keypad0}) {
            // W is held 60 percent of the time and every other key 30 percent, so throttle often
            // combines with brake, shifts and nitro in one frame.
            held.set(code, chance(code == KeyCode::W ? 0.6 : 0.3));
        }
        return true;
    }

  private:
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
    std::mt19937& engine_;
};

/// Half the time the default, otherwise a value picked to break arithmetic.
DriveSettings adversarialSettings(std::mt19937& engine) {
    // Signed zeros, a negative ratio, tiny and huge magnitudes, both infinities, NaN, the float
    // maximum and the smallest denormal.
    static constexpr float kFloats[] = {0.0f,
                                        -0.0f,
                                        -3.0f,
                                        1e-30f,
                                        1e30f,
                                        -1e30f,
                                        kInfinity,
                                        -kInfinity,
                                        kNaN,
                                        std::numeric_limits<float>::max(),
                                        std::numeric_limits<float>::denorm_min()};
    // Values on either side of 350, near the wrap points of limit + 200 and limit - 500, and the
    // int32 extremes; tyre circumference, limit and nitro strength all draw from this pool.
    static constexpr int32_t kInts[] = {0,
                                        1,
                                        -1,
                                        349,
                                        350,
                                        -7500,
                                        kIntMax,
                                        kIntMin,
                                        kIntMax - 1,
                                        kIntMin + 1,
                                        kIntMax - 199,
                                        kIntMax - 200,
                                        kIntMin + 199,
                                        kIntMin + 200,
                                        kIntMin + 499,
                                        kIntMin + 500};
    // Generic over field type: keeps the value half the time, otherwise takes a uniform pool entry
    // cast back to the field's type, so a float field gets a float and an int field an int.
    auto pick = [&engine](auto value, const auto& pool) {
        if (std::bernoulli_distribution(0.5)(engine)) {
            return value;
        }
        std::uniform_int_distribution<std::size_t> index(0, std::size(pool) - 1);
        return static_cast<decltype(value)>(pool[index(engine)]);
    };
    DriveSettings s = defaultDriveSettings();
    // Each gear ratio is picked on its own, so one block can mix default and hostile ratios.
    for (float& ratio : s.gearRatio) {
        ratio = pick(ratio, kFloats);
    }
    s.axleRatio = pick(s.axleRatio, kFloats);
    s.tyreCircumferenceMm = pick(s.tyreCircumferenceMm, kInts);
    s.rpmLimit = pick(s.rpmLimit, kInts);
    s.nitroStrength = pick(s.nitroStrength, kInts);
    return s;
}

::testing::AssertionResult holdsInvariants(const VehicleState& s) {
    // After the stall rule rpm is 0 or at least 350, gear stays in 0..6, the reserve in 0..301
    // (300 plus one regeneration from 299), and engineOff is a plain flag.
    const bool ok = (s.rpm == 0 || s.rpm >= 350) && s.gear >= 0 && s.gear <= 6 &&
                    s.nitroReserve >= 0 && s.nitroReserve <= 301 &&
                    (s.engineOff == 0 || s.engineOff == 1);
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "rpm " << s.rpm << ", gear " << static_cast<int>(s.gear) << ", nitroReserve "
           << s.nitroReserve << ", engineOff " << static_cast<int>(s.engineOff);
}

TEST(DrivetrainInvariants, HoldAfterEveryFrameUnderRandomKeysAndAdversarialSettings) {
    // 400 blocks of 500 frames, 200000 frames in all; the state carries over between blocks so
    // each new setting starts from whatever the last left.
    constexpr int kSettingsChanges = 400;
    constexpr int kFramesPerSettings = 500;
    // A fixed seed replays the same keys, draws and settings on every run, so a failure
    // reproduces.
    std::mt19937 engine(20240611u);
    SeededRandom random(engine);
    RandomKeyboardDevice device(engine);
    KeyboardInput keyboard{.device = &device};
    testrig::RecordingCueSink cues;

    VehicleState state;
    // The start state is built from SimulationConstants rather than the rig's defaults; rpm starts
    // at startRpmBase plus a draw up to startRpmSpread.
    state.rpm =
        SimulationConstants::startRpmBase + random.randomInt(SimulationConstants::startRpmSpread);
    state.nitroReserve = SimulationConstants::nitroReserveFull;

    for (int change = 0; change < kSettingsChanges; ++change) {
        const DriveSettings settings = adversarialSettings(engine);
        for (int frame = 0; frame < kFramesPerSettings; ++frame) {
            // The same four stages in the same order as DrivetrainRig::runFrame.
            selectActiveRatio(state, settings);
            updateRoadSpeed(state, settings);
            applyControls(state, settings, keyboard, random, cues);
            applyStallRule(state);
            // ASSERT stops at the first violation, and the message names the block and frame to
            // replay.
            ASSERT_TRUE(holdsInvariants(state))
                << "settings change " << change << ", frame " << frame;
        }
        // Cues are not checked here; clearing them after each block keeps the recorded list from
        // growing over all frames.
        cues.cues.clear();
    }
}

}  // namespace
}  // namespace zendrov
