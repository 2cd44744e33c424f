#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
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
    // First gear peaks at 7322 U/min; at the same road speed in a gear of 3,2 the engine turns
    // 7322 / 3,0 x 3,2 = 7810,1 U/min.
    EXPECT_EQ(chart.lines[0].topRpm, 7322);
    EXPECT_EQ(*chart.lines[0].rpmAfterUpShift, 7810);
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

// Each line of the default chart, worked out by hand. A gear's line ends at its limiter peak: from
// the cut at 7500 - 500 = 7000 U/min, full throttle adds ratio x gain + rpm / divisor a step
// (first gear 3,0 x 6 + rpm / 200: 7053, 7106, 7160, 7214, 7268, 7322) until the band from 7300
// U/min; the road speed there is rpm / (ratio x 3,5) wheel turns a minute, times 2000 mm x 3,6 /
// 60000 (first gear 7322 / 10,5 x 0,12 = 83,68 km/h). The up-shift there lands on the next
// gear's line at the same road speed: rpm / ratio x next ratio (7322 / 3,0 x 2,3 = 5613,5).
struct LineCase {
    const char* name;
    int gear;
    int32_t topRpm;
    float topSpeedKmh;
    std::optional<int32_t> rpmAfterUpShift;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

const LineCase kDefaultLines[] = {
    {"First", 1, 7322, 83.68f, 5614},  {"Second", 2, 7318, 109.09f, 5409},
    {"Third", 3, 7321, 147.65f, 5598}, {"Fourth", 4, 7306, 192.69f, 5620},
    {"Fifth", 5, 7308, 250.56f, 5846}, {"Sixth", 6, 7308, 313.20f, std::nullopt},
};

class DefaultChartLine : public testing::TestWithParam<LineCase> {};

TEST_P(DefaultChartLine, EndsAtItsLimiterPeakAndDropsToTheNextGear) {
    const GearingChart chart = gearingChart(defaultDriveSettings());
    ASSERT_EQ(chart.lines.size(), 6u);
    const GearLine& line = chart.lines[static_cast<std::size_t>(GetParam().gear - 1)];
    EXPECT_EQ(line.gear, GetParam().gear);
    EXPECT_EQ(line.topRpm, GetParam().topRpm);
    EXPECT_NEAR(line.topSpeedKmh, GetParam().topSpeedKmh, 0.005);
    EXPECT_EQ(line.rpmAfterUpShift, GetParam().rpmAfterUpShift);
    // 313,2 km/h and the band's 7700 U/min with 8 % room, in round ticks.
    EXPECT_EQ(chart.axes.speedEndKmh, 400.0);
    EXPECT_EQ(chart.axes.speedTickKmh, 100.0);
    EXPECT_EQ(chart.axes.rpmEnd, 10000.0);
    EXPECT_EQ(chart.axes.rpmTick, 2000.0);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultChartLine, testing::ValuesIn(kDefaultLines),
                         [](const auto& info) { return std::string(info.param.name); });

// At a device pixel ratio of 2 a device pixel is half a logical one.
constexpr double kDevicePixel = 0.5;
const PlotArea kArea{58.0, 22.0, 518.0, 262.0};

// Where first gear's line stands at `speedKmh`, in the plot: straight from the origin, at the
// bottom left corner (58, 284), to its top at 83,68 km/h and 7322 U/min, on axes of 400 km/h and
// 10 000 U/min across 518 x 262 pixels.
double firstGearLineY(double speedKmh) {
    const double topX = 518.0 * 83.68 / 400.0;
    const double topY = 262.0 * 7322.0 / 10000.0;
    return 284.0 - topY * (518.0 * speedKmh / 400.0) / topX;
}

// Engaged from rolling in neutral, first gear takes the engine speed its line shows at the road
// speed, to within a device pixel.
TEST(ChartLines, PassThroughTheEngineSpeedTheDrivetrainTakes) {
    const GearingChart chart = gearingChart(defaultDriveSettings());
    EXPECT_NEAR(plotX(kArea, chart.axes, 83.68), 58.0 + 108.36, 0.01);
    EXPECT_NEAR(plotY(kArea, chart.axes, 7322.0), 284.0 - 191.84, 0.01);
    DrivetrainRig rig({.rpm = 1000, .speedKmh = 50.0f}, {keysDown({KeyCode::Up}), keysDown({})});
    rig.runFrame();
    rig.runFrame();
    ASSERT_EQ(rig.state.gear, 1);
    // In first gear the engine turns at the road speed / 0,12 x 3,0 x 3,5, to the whole U/min
    // (one U/min is 0,0114 km/h): near 50 km/h, near 4375 U/min.
    EXPECT_NEAR(rig.state.speedKmh, rig.state.rpm / 10.5 * 0.12, 0.0115);
    EXPECT_NEAR(rig.state.rpm, 4375, 50);
    EXPECT_NEAR(firstGearLineY(rig.state.speedKmh), 284.0 - 262.0 * rig.state.rpm / 10000.0,
                kDevicePixel);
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
