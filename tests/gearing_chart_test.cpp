#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "drivetrain_rig.h"
#include "gearing/gearing_chart.h"
#include "sim/acceleration_timer.h"
#include "sim/drivetrain.h"

namespace zendrov {
namespace {

using testrig::DrivetrainRig;
using testrig::keysDown;

std::vector<int> gearsWithLines(const GearingChart& chart) {
    std::vector<int> gears;
    for (const GearLine& line : chart.lines) {
        gears.push_back(line.gear);
    }
    return gears;
}

bool anyNoteContains(const GearingChart& chart, const std::string& text) {
    return std::any_of(chart.notes.begin(), chart.notes.end(), [&](const std::string& note) {
        return note.find(text) != std::string::npos;
    });
}

// --- What the chart shows for a set of values --------------------------------------------------

struct ChartCase {
    const char* name;
    std::function<void(DriveSettings&)> change;
    std::vector<int> gears;
    const char* note;  // a piece of the note, or empty when there is none
    friend void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }
};

class ChartOfSettings : public testing::TestWithParam<ChartCase> {};

TEST_P(ChartOfSettings, DrawsTheGearsThatGiveAFiniteLineAndNotesTheOthers) {
    DriveSettings settings = defaultDriveSettings();
    GetParam().change(settings);
    const GearingChart chart = gearingChart(settings);
    EXPECT_EQ(gearsWithLines(chart), GetParam().gears);
    if (*GetParam().note == '\0') {
        EXPECT_TRUE(chart.notes.empty()) << chart.notes.front();
    } else {
        EXPECT_TRUE(anyNoteContains(chart, GetParam().note));
    }
    // Every line, its drop and the limiter fit on the axes, which have room and round ticks.
    EXPECT_GE(chart.axes.rpmEnd, settings.rpmLimit + 200.0);
    for (const GearLine& line : chart.lines) {
        EXPECT_TRUE(std::isfinite(line.topSpeedKmh));
        EXPECT_GT(line.topSpeedKmh, 0.0f);
        EXPECT_LE(line.topSpeedKmh, chart.axes.speedEndKmh);
        EXPECT_LE(line.topRpm, chart.axes.rpmEnd);
        EXPECT_GE(line.topRpm, settings.rpmLimit - 200);
        EXPECT_LT(line.topRpm, settings.rpmLimit + 200);
        if (line.rpmAfterUpShift) {
            EXPECT_LE(*line.rpmAfterUpShift, chart.axes.rpmEnd);
        }
    }
    for (const double ticks : {chart.axes.speedEndKmh / chart.axes.speedTickKmh,
                               chart.axes.rpmEnd / chart.axes.rpmTick}) {
        EXPECT_GE(ticks, 3.0);
        EXPECT_LE(ticks, 13.0);
        EXPECT_DOUBLE_EQ(ticks, std::round(ticks));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChartOfSettings,
    testing::Values(
        ChartCase{"Defaults", [](DriveSettings&) {}, {1, 2, 3, 4, 5, 6}, ""},
        ChartCase{"SecondGearRatioZeroDividesByZero",
                  [](DriveSettings& s) { s.gearRatio[1] = 0.0f; },
                  {1, 3, 4, 5, 6},
                  "2. Gang"},
        ChartCase{"NegativeRatioGivesNoLine",
                  [](DriveSettings& s) { s.gearRatio[5] = -0.8f; },
                  {1, 2, 3, 4, 5},
                  "6. Gang"},
        ChartCase{"AxleRatioZeroGivesNoLines",
                  [](DriveSettings& s) { s.axleRatio = 0.0f; },
                  {},
                  "Achsgetriebe"},
        ChartCase{"TyreOfZeroGivesNoLines",
                  [](DriveSettings& s) { s.tyreCircumferenceMm = 0; },
                  {},
                  "Reifenumfang"},
        ChartCase{"HugeTyre",
                  [](DriveSettings& s) { s.tyreCircumferenceMm = 2000000000; },
                  {1, 2, 3, 4, 5, 6},
                  ""},
        ChartCase{
            "RevLimitOf1000", [](DriveSettings& s) { s.rpmLimit = 1000; }, {1, 2, 3, 4, 5, 6}, ""},
        ChartCase{"RevLimitTheEngineStallsUnder",
                  [](DriveSettings& s) { s.rpmLimit = 600; },
                  {},
                  "Drehzahlbegrenzung 600"},
        ChartCase{"OverlappingGears",
                  [](DriveSettings& s) { s.gearRatio = {3.0f, 3.2f, 1.7f, 1.9f, 1.0f, 0.8f}; },
                  {1, 2, 3, 4, 5, 6},
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartOfOverlappingGears, ShowsTheUpShiftThatRaisesTheEngineSpeed) {
    DriveSettings settings = defaultDriveSettings();
    settings.gearRatio[1] = 3.2f;
    const GearingChart chart = gearingChart(settings);
    ASSERT_TRUE(chart.lines[0].rpmAfterUpShift);
    EXPECT_GT(*chart.lines[0].rpmAfterUpShift, chart.lines[0].topRpm);
    EXPECT_EQ(*chart.lines[0].rpmAfterUpShift, revMatchedRpm(chart.lines[0].topRpm, 3.0f, 3.2f));
}

TEST(ChartWithAGap, ShowsNoUpShiftIntoAGearWithoutALine) {
    DriveSettings settings = defaultDriveSettings();
    settings.gearRatio[2] = 0.0f;
    const GearingChart chart = gearingChart(settings);
    ASSERT_EQ(chart.lines[1].gear, 2);
    EXPECT_FALSE(chart.lines[1].rpmAfterUpShift);
    EXPECT_FALSE(chart.lines.back().rpmAfterUpShift);
}

// --- The chart against the drivetrain --------------------------------------------------------

// At a device pixel ratio of 2 a device pixel is half a logical one.
constexpr double kDevicePixel = 0.5;
const PlotArea kArea{58.0, 22.0, 518.0, 262.0};

// The line is drawn straight from the origin to its top; where it crosses each road speed the
// drivetrain gives for an engine speed, it is at that engine speed, to within a device pixel.
TEST(ChartLines, PassThroughTheEngineSpeedsTheDrivetrainComputes) {
    const DriveSettings settings = defaultDriveSettings();
    const GearingChart chart = gearingChart(settings);
    ASSERT_EQ(chart.lines.size(), 6u);
    for (const GearLine& line : chart.lines) {
        const double x0 = plotX(kArea, chart.axes, 0.0);
        const double y0 = plotY(kArea, chart.axes, 0.0);
        const double x1 = plotX(kArea, chart.axes, line.topSpeedKmh);
        const double y1 = plotY(kArea, chart.axes, line.topRpm);
        for (const int32_t rpm : {1500, 3500, 6000}) {
            const double speed = roadSpeedKmh(rpm, line.ratio, settings);
            const double x = plotX(kArea, chart.axes, speed);
            const double yOnLine = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
            EXPECT_NEAR(yOnLine, plotY(kArea, chart.axes, rpm), kDevicePixel)
                << "gear " << line.gear << " at " << rpm << " rpm";
        }
    }
    // First gear engaged from rolling in neutral takes the engine speed of its line.
    DrivetrainRig rig({.rpm = 1000, .speedKmh = 50.0f}, {keysDown({KeyCode::Up}), keysDown({})});
    rig.runFrame();
    rig.runFrame();
    ASSERT_EQ(rig.state.gear, 1);
    const GearLine& first = chart.lines[0];
    const double x = plotX(kArea, chart.axes, rig.state.speedKmh);
    const double yOnLine =
        plotY(kArea, chart.axes, 0.0) +
        (plotY(kArea, chart.axes, first.topRpm) - plotY(kArea, chart.axes, 0.0)) *
            (x - plotX(kArea, chart.axes, 0.0)) /
            (plotX(kArea, chart.axes, first.topSpeedKmh) - plotX(kArea, chart.axes, 0.0));
    EXPECT_NEAR(yOnLine, plotY(kArea, chart.axes, rig.state.rpm), kDevicePixel);
}

// Holding W in a gear until the limiter has cut a few times: the fastest the car then goes is
// the table's top speed.
TEST(ChartTopSpeeds, AreWhatTheSimulationReachesAtTheLimiter) {
    const GearingChart chart = gearingChart(defaultDriveSettings());
    for (const GearLine& line : chart.lines) {
        DrivetrainRig rig({.rpm = 1000, .gear = static_cast<int8_t>(line.gear)},
                          std::vector<testrig::KeyFrame>(4000, keysDown({KeyCode::W})));
        int cuts = 0;
        float fastestAfterFirstCut = 0.0f;
        int32_t peakRpm = 0;
        for (int frame = 0; frame < 4000 && cuts < 4; ++frame) {
            const int32_t before = rig.state.rpm;
            rig.runFrame();
            if (rig.state.rpm < before) {
                ++cuts;
            }
            if (cuts > 0) {
                fastestAfterFirstCut = std::max(fastestAfterFirstCut, rig.state.speedKmh);
                peakRpm = std::max(peakRpm, rig.state.rpm);
            }
        }
        ASSERT_EQ(cuts, 4) << "gear " << line.gear;
        EXPECT_NEAR(fastestAfterFirstCut, line.topSpeedKmh, 0.5) << "gear " << line.gear;
        EXPECT_EQ(peakRpm, line.topRpm) << "gear " << line.gear;
        // The drop lands on the next gear's line at the same road speed.
        if (line.rpmAfterUpShift) {
            const float nextRatio = gearRatioOf(defaultDriveSettings(), line.gear + 1);
            EXPECT_NEAR(roadSpeedKmh(*line.rpmAfterUpShift, nextRatio, defaultDriveSettings()),
                        line.topSpeedKmh, 0.05)
                << "gear " << line.gear;
        }
    }
}

// --- Measured acceleration ---------------------------------------------------------------------

struct Step {
    float speedKmh;
    bool throttle;
    bool brake = false;
    bool engineOff = false;
};

AccelerationTimes timesOf(const std::vector<Step>& steps) {
    AccelerationTimes times;
    for (const Step& step : steps) {
        VehicleState state;
        state.speedKmh = step.speedKmh;
        state.engineOff = step.engineOff ? 1 : 0;
        noteAccelerationStep(times, state, step.throttle, step.brake);
    }
    return times;
}

struct TimerCase {
    const char* name;
    std::vector<Step> steps;
    MarkSteps last;
    MarkSteps best;
    friend void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }
};

class AccelerationRuns : public testing::TestWithParam<TimerCase> {};

TEST_P(AccelerationRuns, AreTimedFromTheLastStepAtRest) {
    const AccelerationTimes times = timesOf(GetParam().steps);
    EXPECT_EQ(times.last, GetParam().last);
    EXPECT_EQ(times.best, GetParam().best);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccelerationRuns,
    testing::Values(
        TimerCase{"RevvingAtRestThenLaunching",
                  {{0, true},
                   {0, true},
                   {0, true},
                   {11, true},
                   {49.9f, true},
                   {50, true},
                   {99, true},
                   {100, true},
                   {160, true}},
                  {3, 5, 6},
                  {3, 5, 6}},
        TimerCase{"NoThrottleAtRestStartsNoRun", {{0, false}, {60, true}, {120, true}}, {}, {}},
        TimerCase{"TheBrakeEndsTheRun",
                  {{0, true}, {30, true}, {40, true, true}, {60, true}, {110, true}},
                  {},
                  {}},
        TimerCase{"AStallEndsTheRun",
                  {{0, true}, {60, true}, {70, true, false, true}, {110, true}},
                  {1, std::nullopt, std::nullopt},
                  {1, std::nullopt, std::nullopt}},
        TimerCase{"LettingGoOfWKeepsTheRunGoing",
                  {{0, true}, {60, false}, {80, false}, {101, false}},
                  {1, 3, std::nullopt},
                  {1, 3, std::nullopt}},
        TimerCase{"TheBestOfTwoRunsIsKept",
                  {{0, true},
                   {40, true},
                   {55, true},
                   {0, true},
                   {60, true},
                   {0, true},
                   {20, true},
                   {30, true},
                   {51, true}},
                  {3, std::nullopt, std::nullopt},
                  {1, std::nullopt, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reacts to the state as a driver would: W held throughout, first gear engaged from rest, and an
// up-shift each time the limiter cuts.
class LaunchingDriver final : public KeyboardDevice {
  public:
    explicit LaunchingDriver(const VehicleState& state) : state_(state) {}

    bool read(KeySnapshot& held) override {
        held = keysDown({KeyCode::W});
        const bool cut = state_.gear > 0 && state_.rpm == kCutRpm && lastRpm_ > kCutRpm;
        lastRpm_ = state_.rpm;
        ++reads_;
        if (upHeld_) {
            upHeld_ = false;  // released: the shift acts now
        } else if (reads_ == kLaunchRead || cut) {
            held.set(KeyCode::Up);
            upHeld_ = true;
        }
        return true;
    }

  private:
    static constexpr int kLaunchRead = 30;
    // Where the limiter cuts with the default limit of 7500.
    static constexpr int32_t kCutRpm = 7000;
    const VehicleState& state_;
    int32_t lastRpm_ = 0;
    int reads_ = 0;
    bool upHeld_ = false;
};

TEST(AccelerationOfTheDrivetrain, IsItsOwnStepCountDividedBySixty) {
    DrivetrainRig rig({.rpm = 1000, .nitroReserve = 300}, {});
    LaunchingDriver driver(rig.state);
    rig.keyboard.device = &driver;
    AccelerationTimes times;
    int lastStepAtRest = -1;
    int stepsTo100 = -1;
    for (int step = 0; step < 3000 && stepsTo100 < 0; ++step) {
        rig.runFrame();
        noteAccelerationStep(times, rig.state, keyHeld(rig.keyboard, KeyCode::W),
                             keyHeld(rig.keyboard, KeyCode::S));
        if (!(rig.state.speedKmh > 0.0f)) {
            lastStepAtRest = step;
        } else if (rig.state.speedKmh >= 100.0f) {
            stepsTo100 = step - lastStepAtRest;
        }
    }
    ASSERT_GT(stepsTo100, 0);
    ASSERT_TRUE(times.last[1]);
    EXPECT_NEAR(static_cast<double>(*times.last[1]), stepsTo100, 1.0);
    EXPECT_NEAR(secondsOfSteps(*times.last[1]), stepsTo100 / 60.0, 1.0 / 60.0);
}

}  // namespace
}  // namespace zendrov
