#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>

#include "app/frame_pacer.h"
#include "app/step_scheduler.h"

namespace zendrov {
namespace {

using namespace std::chrono_literals;
using TimePoint = StepScheduler::Clock::time_point;

// A display of one refresh rate, presented as the loop presents it: each frame is ready a little
// after the previous present, and the pacer gives it the next refresh.
struct Display {
    explicit Display(double hz) : hz(hz), pacer(hz) { scheduler.setRefreshRate(hz); }

    // Runs the frames of `duration` (from the last present on); returns the steps they ran and
    // notes the fewest and most of any one frame after the first.
    int64_t run(std::chrono::nanoseconds duration, std::chrono::nanoseconds work = 1ms) {
        const TimePoint end = now + duration;
        int64_t steps = 0;
        while (now < end) {
            const TimePoint due = pacer.nextPresentTime(now + work);
            const int frameSteps = scheduler.stepsForFrame(due);
            if (frames > 0) {
                fewestPerFrame = std::min(fewestPerFrame, frameSteps);
                mostPerFrame = std::max(mostPerFrame, frameSteps);
            }
            steps += frameSteps;
            ++frames;
            now = due;
        }
        return steps;
    }

    double hz;
    FramePacer pacer;
    StepScheduler scheduler;
    TimePoint now = TimePoint{} + 1h;
    int64_t frames = 0;
    int fewestPerFrame = 1000;
    int mostPerFrame = 0;
};

struct RateCase {
    const char* name;
    double hz;
    int fewestPerFrame;
    int mostPerFrame;
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

class StepsOnADisplay : public testing::TestWithParam<RateCase> {};

TEST_P(StepsOnADisplay, RunSixtyStepsASecondInEvenlySpreadFrames) {
    Display display(GetParam().hz);
    const int64_t steps = display.run(10s);
    EXPECT_NEAR(static_cast<double>(steps), 600.0, 1.0);
    EXPECT_EQ(display.fewestPerFrame, GetParam().fewestPerFrame);
    EXPECT_EQ(display.mostPerFrame, GetParam().mostPerFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepsOnADisplay,
    testing::Values(RateCase{"Sixty", 60.0, 1, 1}, RateCase{"OfficeSeventyFive", 75.0, 0, 1},
                    RateCase{"HundredTwenty", 120.0, 0, 1},
                    RateCase{"HundredFortyFour", 144.0, 0, 1},
                    RateCase{"GamingLaptopHundredSixtyFive", 165.0, 0, 1},
                    RateCase{"Thirty", 30.0, 2, 2}, RateCase{"Fifty", 50.0, 1, 2},
                    // The slowest display the pace holds on: the most
                    // steps a frame runs, every frame.
                    RateCase{"Twenty", 20.0, 3, 3},
                    // Just outside the 1 Hz band round 60: time counted.
                    RateCase{"JustBelowTheBand", 58.5, 1, 2},
                    RateCase{"JustAboveTheBand", 61.5, 0, 1}, RateCase{"Thousand", 1000.0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Within 1 Hz of 60 the refresh is the clock: one step per frame, however the frames fall.
TEST(StepsNearSixtyHertz, AreOnePerFrameWithoutCountingTime) {
    for (const double hz : {59.0, 59.94, 60.0, 61.0}) {
        Display display(hz);
        const int64_t steps = display.run(10s);
        EXPECT_EQ(steps, display.frames) << hz;
        EXPECT_EQ(display.mostPerFrame, 1) << hz;
        EXPECT_EQ(display.fewestPerFrame, 1) << hz;
    }
}

TEST(StepsJustOutsideTheBandRoundSixty, AreCounted) {
    for (const double hz : {58.5, 61.5}) {
        StepScheduler scheduler;
        scheduler.setRefreshRate(hz);
        EXPECT_FALSE(scheduler.oneStepPerFrame()) << hz;
    }
}

// Frames presented at exact step times, in steps of 1/60 s after the first.
struct StallCase {
    const char* name;
    int gapInSteps;
    int stepsRun;
    friend void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }
};

class StepsAfterAGap : public testing::TestWithParam<StallCase> {};

// A frame on a 144 Hz screen comes `gapInSteps` steps after the one before: up to three steps
// it runs them all; from four on the loop counts as stalled and the frame runs one.
TEST_P(StepsAfterAGap, AreRunUpToThreeAndDroppedFromFour) {
    // `steps` sixtieths of a second, to the nanosecond below (one step is 16 666 666 ns).
    const auto stepTime = [](int steps) {
        return std::chrono::nanoseconds(steps * 1'000'000'000LL / 60);
    };
    StepScheduler scheduler;
    scheduler.setRefreshRate(144.0);
    const TimePoint first = TimePoint{} + 1h;
    ASSERT_EQ(scheduler.stepsForFrame(first), 1);
    ASSERT_EQ(scheduler.stepsForFrame(first + stepTime(1)), 1);
    const TimePoint afterGap = first + stepTime(1 + GetParam().gapInSteps);
    EXPECT_EQ(scheduler.stepsForFrame(afterGap), GetParam().stepsRun);
    // Worked for four: the frame at 5/60 s (83 333 333 ns) has steps 0 to 5 due, six, of which
    // two ran; four more are past the most a frame runs. One step later, one more is due.
    EXPECT_EQ(scheduler.stepsForFrame(afterGap + stepTime(1)), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, StepsAfterAGap,
                         testing::Values(StallCase{"TwoSteps", 2, 2}, StallCase{"ThreeSteps", 3, 3},
                                         StallCase{"ExactlyFourSteps", 4, 1},
                                         StallCase{"FiveSteps", 5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StepsAfterAStall, AreDroppedAndTheFrameRunsOne) {
    Display display(144.0);
    display.run(1s);
    display.now += 1s;
    EXPECT_EQ(display.run(1ns), 1);
    // Then the pace goes on as before.
    EXPECT_NEAR(static_cast<double>(display.run(5s)), 300.0, 1.0);
}

TEST(StepsOfLateFrames, AreMadeUpInTheNextFrame) {
    Display display(144.0);
    // Every frame misses its refresh: the pacer presents every second refresh.
    const int64_t steps = display.run(10s, display.pacer.period() + 1ms);
    EXPECT_NEAR(static_cast<double>(steps), 600.0, 1.0);
    EXPECT_EQ(display.mostPerFrame, 1);
    Display slower(75.0);
    EXPECT_NEAR(static_cast<double>(slower.run(10s, slower.pacer.period() + 1ms)), 600.0, 1.0);
    EXPECT_EQ(slower.mostPerFrame, 2);
}

TEST(StepsWhenTheRateChanges, KeepSixtyASecondOnEachScreen) {
    Display display(60.0);
    EXPECT_EQ(display.run(2s), display.frames);
    for (const double hz : {144.0, 75.0, 60.0, 165.0}) {
        display.pacer = FramePacer(hz);
        display.scheduler.setRefreshRate(hz);
        EXPECT_NEAR(static_cast<double>(display.run(3s)), 180.0, 1.0) << hz;
    }
}

// Neither lost nor doubled over a long run, nor drifting with the rounded refresh period.
TEST(StepsOverTenMinutes, AreThirtySixThousand) {
    Display display(144.0);
    EXPECT_NEAR(static_cast<double>(display.run(600s)), 36000.0, 1.0);
    Display slow(30.0);
    EXPECT_NEAR(static_cast<double>(slow.run(600s)), 36000.0, 2.0);
    EXPECT_EQ(slow.mostPerFrame, 2);
}

TEST(StepsOnAnUnusableRate, AreOnePerFrameAsAtSixtyHertz) {
    for (const double hz : {0.0, -1.0, 5000.0, std::numeric_limits<double>::quiet_NaN()}) {
        StepScheduler scheduler;
        scheduler.setRefreshRate(hz);
        EXPECT_TRUE(scheduler.oneStepPerFrame()) << hz;
    }
}

}  // namespace
}  // namespace zendrov
