// The drivetrain with analogue pedals: the two ends of the travel against the keyboard, the
// engine speed part throttle holds, and the order of positions (deeper never settles lower or
// later, never rises faster than full throttle).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "drivetrain_rig.h"
#include "sim/drivetrain.h"
#include "sim/pedal_positions.h"

namespace zendrov {
namespace {

using testrig::caseName;
using testrig::DrivetrainRig;
using testrig::KeyFrame;
using testrig::keysDown;

// The drives below count 60 steps per second, so 10 s is 600 steps and 8 s is 480.
constexpr int kStepsPerSecond = 60;
// Shows that a pedal position that is not a number reads as released.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// The same idle draws for every rig, so that traces compare step by step.
std::vector<int32_t> idleDraws() {
    // The fixed seed 32 makes every call return the same sequence of draws from 0 to 39; the 4000
    // draws outnumber the 600 steps of the longest drive here.
    std::mt19937 generator(32);
    std::uniform_int_distribution<int32_t> draw(0, 39);
    std::vector<int32_t> draws(4000);
    for (int32_t& value : draws) {
        value = draw(generator);
    }
    return draws;
}

/// One frame in the main loop's order, with `pedals` pressed beside the keyboard.
void runFrame(DrivetrainRig& rig, PedalPositions pedals) {
    selectActiveRatio(rig.state, rig.settings);
    updateRoadSpeed(rig.state, rig.settings);
    // The keyboard and the pedals reach applyControls together, so a drive can be steered by keys,
    // by pedals or by both.
    applyControls(rig.state, rig.settings, rig.keyboard, pedals, rig.random, rig.cues);
    applyStallRule(rig.state);
}

// Per-step series of the four state fields the tests compare, one entry after each frame.
struct Trace {
    std::vector<int32_t> rpm;
    std::vector<float> speedKmh;
    std::vector<int> throttle;
    std::vector<float> load;
};

Trace drive(VehicleState start, std::vector<KeyFrame> keys, PedalPositions pedals, int steps) {
    // Each drive builds a fresh rig from the same start, keys and idle draws, so two drives differ
    // only in their inputs.
    DrivetrainRig rig(start, std::move(keys), idleDraws());
    Trace trace;
    for (int step = 0; step < steps; ++step) {
        runFrame(rig, pedals);
        trace.rpm.push_back(rig.state.rpm);
        trace.speedKmh.push_back(rig.state.speedKmh);
        trace.throttle.push_back(rig.state.throttle);
        trace.load.push_back(rig.state.load);
    }
    return trace;
}

// A vehicle in `gear` (0 for the neutral cases) at `rpm` and `speedKmh`, with a nitro reserve of
// 300 and every other field at its default.
VehicleState idleInGear(int gear, int32_t rpm, float speedKmh) {
    VehicleState state;
    state.gear = static_cast<int8_t>(gear);
    state.rpm = rpm;
    state.speedKmh = speedKmh;
    state.nitroReserve = 300;
    return state;
}

// --- the two ends of the travel are the keyboard ---------------------------------------------

struct EndCase {
    const char* name;
    VehicleState start;
    uint8_t key;            ///< the key standing for the pedal, held for the whole drive
    PedalPositions pedals;  ///< the same pedal pressed through the analogue source instead
};

class PedalEnds : public ::testing::TestWithParam<EndCase> {};

// Ten seconds with the key held on each frame must match, field for field and step for step, ten
// seconds with that pedal at the end of its travel and no key held.
TEST_P(PedalEnds, GiveTheKeyboardsTraceStepForStep) {
    const EndCase& c = GetParam();
    const int steps = 10 * kStepsPerSecond;
    // One KeyFrame per step, each holding the same key.
    const std::vector<KeyFrame> held(static_cast<std::size_t>(steps), keysDown({c.key}));
    const Trace byKey = drive(c.start, held, PedalPositions{}, steps);
    const Trace byPedal = drive(c.start, {}, c.pedals, steps);
    EXPECT_EQ(byPedal.rpm, byKey.rpm);
    EXPECT_EQ(byPedal.speedKmh, byKey.speedKmh);
    EXPECT_EQ(byPedal.throttle, byKey.throttle);
    EXPECT_EQ(byPedal.load, byKey.load);
}

// Key 0 is a code no control reads: nothing held.
constexpr uint8_t kNoKey = 0x00;

// Full throttle is compared with W, full brake with S and a released throttle with no key, in
// neutral and in gears, from idle, mid range and above the limiter band.
INSTANTIATE_TEST_SUITE_P(
    Drivetrain, PedalEnds,
    ::testing::Values(
        EndCase{"full throttle in neutral from idle reaches the limiter as W does",
                idleInGear(0, 1000, 0.0f),
                KeyCode::W,
                {1.0f, 0.0f}},
        EndCase{"full throttle in third from 30 km/h as W",
                idleInGear(3, 1488, 30.0f),
                KeyCode::W,
                {1.0f, 0.0f}},
        EndCase{"full throttle in sixth above the limiter band decays as W",
                idleInGear(6, 8200, 150.0f),
                KeyCode::W,
                {1.0f, 0.0f}},
        EndCase{"released throttle in neutral from high rpm falls as with nothing held",
                idleInGear(0, 6000, 0.0f),
                kNoKey,
                {0.0f, 0.0f}},
        EndCase{"released throttle in second from high rpm falls as with nothing held",
                idleInGear(2, 6000, 60.0f),
                kNoKey,
                {0.0f, 0.0f}},
        EndCase{"full brake in fourth is S", idleInGear(4, 5000, 90.0f), KeyCode::S, {0.0f, 1.0f}},
        EndCase{"full brake in neutral is S", idleInGear(0, 3000, 0.0f), KeyCode::S, {0.0f, 1.0f}}),
    caseName<EndCase>);

// --- the law of one step ---------------------------------------------------------------------

struct StepCase {
    const char* name;
    int gear;
    int32_t rpm;
    float position;
    int32_t expectedRpm;
};

class PartThrottleStep : public ::testing::TestWithParam<StepCase> {};

// The cases fit a rise of the full-throttle rise times twice the position: half rises the full 54,
// a quarter 27, a tenth in third 2 of 10, and 0.06 in sixth 0.24 of 2, which still moves the
// engine by 1. A rise that would pass the held speed stops on it, 4130 + 54 ending at 4140, and a
// start above it is left unchanged.
TEST_P(PartThrottleStep, RisesByTheScaledFullThrottleRiseUpToTheHeldSpeed) {
    const StepCase& c = GetParam();
    EXPECT_EQ(partThrottleRpm(c.rpm, c.gear, c.position, defaultDriveSettings()), c.expectedRpm);
}

// Default settings: limit 7500, so the held speed runs from 980 to 7300 rpm (6320 rpm span).
// Neutral's full rise at 1000 rpm is 1000/70 + 40 = 54; third's at 1200 rpm is
// round(1.7 x 4 + 1200/400) = 10; sixth's at 1000 rpm is round(0.8 + 1000/700) = 2.
INSTANTIATE_TEST_SUITE_P(
    Drivetrain, PartThrottleStep,
    ::testing::Values(
        StepCase{"half throttle in neutral rises as full throttle by 54", 0, 1000, 0.5f, 1054},
        StepCase{"a quarter in neutral rises by half of 54", 0, 1000, 0.25f, 1027},
        StepCase{"a tenth in third rises by a fifth of 10", 3, 1200, 0.1f, 1202},
        StepCase{"a light foot in sixth still moves the engine by 1, not 0.24", 6, 1000, 0.06f,
                 1001},
        StepCase{"the rise stops at the held speed 4140", 0, 4130, 0.5f, 4140},
        StepCase{"at the held speed the engine stays", 0, 4140, 0.5f, 4140},
        StepCase{"above the held speed the step leaves it to the decay", 3, 2000, 0.1f, 2000}),
    caseName<StepCase>);

struct HeldCase {
    const char* name;
    float position;
    int32_t expectedRpm;
};

class HeldSpeed : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldSpeed, RisesWithThePosition) {
    const HeldCase& c = GetParam();
    EXPECT_EQ(heldRpm(c.position, defaultDriveSettings()), c.expectedRpm);
}

// The held speed runs linearly over the 6320 rpm span from 980, a quarter giving 980 + 1580.
// Positions beyond 0 to 1 are clamped to those ends, and NaN counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Drivetrain, HeldSpeed,
    ::testing::Values(HeldCase{"released is the idle base", 0.0f, 980},
                      HeldCase{"a quarter is 980 + 1580", 0.25f, 2560},
                      HeldCase{"half is 980 + 3160", 0.5f, 4140},
                      HeldCase{"three quarters is 980 + 4740", 0.75f, 5720},
                      HeldCase{"full is the limiter band's lower edge", 1.0f, 7300},
                      HeldCase{"beyond full counts as full", 3.0f, 7300},
                      HeldCase{"below released counts as released", -1.0f, 980},
                      HeldCase{"not a number counts as released", kNaN, 980}),
    caseName<HeldCase>);

// A limit under idle must not pull the held speed below the idle base of 980.
TEST(HeldSpeed, NeverFallsUnderIdleForALimitUnderIdle) {
    DriveSettings settings = defaultDriveSettings();
    settings.rpmLimit = 500;
    EXPECT_EQ(heldRpm(0.5f, settings), 980);
}

// --- settling ------------------------------------------------------------------------------------

struct SettleCase {
    const char* name;
    VehicleState start;
    float position;
    int32_t expectedRpm;  ///< where the engine stands over the last 2 s of 8
};

class SteadyPosition : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SteadyPosition, SettlesAtTheHeldSpeedWithin8Seconds) {
    const SettleCase& c = GetParam();
    const int steps = 8 * kStepsPerSecond;
    // Only the throttle is pressed; no key is held.
    const Trace trace = drive(c.start, {}, PedalPositions{c.position, 0.0f}, steps);
    // Over the last 120 steps, 360 to 479, the engine must stand exactly on the held speed and the
    // load must equal the position on each step, so any hunting around the target fails.
    for (int step = steps - 2 * kStepsPerSecond; step < steps; ++step) {
        ASSERT_EQ(trace.rpm[static_cast<std::size_t>(step)], c.expectedRpm) << "step " << step;
        ASSERT_EQ(trace.load[static_cast<std::size_t>(step)], c.position) << "step " << step;
    }
}

// From idle and from 30 km/h in third the engine rises to the held speed; from 7000 rpm at 140
// km/h it has to fall back to it.
INSTANTIATE_TEST_SUITE_P(
    Drivetrain, SteadyPosition,
    ::testing::Values(
        SettleCase{"a quarter in neutral from idle", idleInGear(0, 1000, 0.0f), 0.25f, 2560},
        SettleCase{"half in neutral from idle", idleInGear(0, 1000, 0.0f), 0.5f, 4140},
        SettleCase{"three quarters in neutral from idle", idleInGear(0, 1000, 0.0f), 0.75f, 5720},
        SettleCase{"a quarter in third from 30 km/h", idleInGear(3, 1488, 30.0f), 0.25f, 2560},
        SettleCase{"half in third from 30 km/h", idleInGear(3, 1488, 30.0f), 0.5f, 4140},
        SettleCase{"three quarters in third from 30 km/h", idleInGear(3, 1488, 30.0f), 0.75f, 5720},
        SettleCase{"half in third from above falls back to it", idleInGear(3, 7000, 140.0f), 0.5f,
                   4140}),
    caseName<SettleCase>);

// One frame at half throttle from 7000 rpm, far above the held 4140: the engine drops, load stays
// 0 and throttle reads 1, as on the overrun rather than under the pedal.
TEST(SteadyPosition, FallingAboveTheHeldSpeedIsOnTheOverrun) {
    DrivetrainRig rig(idleInGear(3, 7000, 140.0f), {}, idleDraws());
    runFrame(rig, PedalPositions{0.5f, 0.0f});
    EXPECT_LT(rig.state.rpm, 7000);
    EXPECT_EQ(rig.state.load, 0.0f);
    EXPECT_EQ(rig.state.throttle, 1);
}

// --- the order of positions --------------------------------------------------------------------

struct OrderCase {
    const char* name;
    VehicleState start;
};

class DeeperPosition : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DeeperPosition, NeverStandsLowerAndNeverRisesFasterThanFullThrottle) {
    const int steps = 8 * kStepsPerSecond;
    const VehicleState start = GetParam().start;
    std::vector<Trace> traces;
    // Eleven drives, positions 0.0 to 1.0 in tenths, all from the same start.
    for (int tenth = 0; tenth <= 10; ++tenth) {
        traces.push_back(
            drive(start, {}, PedalPositions{static_cast<float>(tenth) / 10.0f, 0.0f}, steps));
    }
    // Full throttle leads until its first limiter cut drops it.
    const Trace& full = traces.back();
    // beforeCut ends at the first step whose rpm is lower than the step before, the first limiter
    // cut in the full-throttle trace; if rpm never falls it covers the whole trace.
    std::size_t beforeCut = 1;
    while (beforeCut < full.rpm.size() && full.rpm[beforeCut] >= full.rpm[beforeCut - 1]) {
        ++beforeCut;
    }
    for (std::size_t step = 0; step < static_cast<std::size_t>(steps); ++step) {
        for (std::size_t p = 1; p < traces.size(); ++p) {
            // Each tenth must stand at or above the tenth below it on every step.
            ASSERT_GE(traces[p].rpm[step], traces[p - 1].rpm[step])
                << "position " << p << "/10, step " << step;
            // Before the cut no position may run ahead of full throttle; after it full throttle
            // can dip below the part positions, so the bound is not checked there.
            if (step < beforeCut) {
                ASSERT_LE(traces[p].rpm[step], full.rpm[step])
                    << "position " << p << "/10, step " << step;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivetrain, DeeperPosition,
    ::testing::Values(OrderCase{"neutral from idle", idleInGear(0, 1000, 0.0f)},
                      OrderCase{"third from 30 km/h", idleInGear(3, 1488, 30.0f)},
                      OrderCase{"first from idle", idleInGear(1, 1000, 0.0f)}),
    caseName<OrderCase>);

// --- the brake ----------------------------------------------------------------------------------

struct BrakeCase {
    const char* name;
    int gear;
    float position;
    int32_t expectedRpm;  ///< after one step from 3000 rpm, throttle released
};

class BrakePosition : public ::testing::TestWithParam<BrakeCase> {};

// The cases add the position times 18 to the released decay of 10: half gives 3000 - 10 - 9 =
// 2981, a quarter 4.5 rounded to the even 4 for 2986, full 2972. NaN brakes nothing, and neutral's
// 2950 has no brake share.
TEST_P(BrakePosition, ScalesTheFullBrakesDrop) {
    const BrakeCase& c = GetParam();
    // Idle draws of 40 keep the decay's threshold at 1020.
    DrivetrainRig rig(idleInGear(c.gear, 3000, 50.0f), {});
    // Only applyControls runs, without ratio selection or road speed, so the expected rpm is one
    // control step from 3000 rpm.
    applyControls(rig.state, rig.settings, rig.keyboard, PedalPositions{0.0f, c.position},
                  rig.random, rig.cues);
    EXPECT_EQ(rig.state.rpm, c.expectedRpm);
}

// The released decay in second from 3000 rpm is 3000/150/2 = 10, then the brake's share of 18.
INSTANTIATE_TEST_SUITE_P(
    Drivetrain, BrakePosition,
    ::testing::Values(BrakeCase{"half brake in second drops 9 more", 2, 0.5f, 2981},
                      BrakeCase{"a quarter drops 4.5 rounded to even 4", 2, 0.25f, 2986},
                      BrakeCase{"full brake drops 18", 2, 1.0f, 2972},
                      BrakeCase{"no brake drops only the decay", 2, 0.0f, 2990},
                      BrakeCase{"not a number is no brake", 2, kNaN, 2990},
                      BrakeCase{"brake in neutral only decays", 0, 0.5f, 2950}),
    caseName<BrakeCase>);

}  // namespace
}  // namespace zendrov
