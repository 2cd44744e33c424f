/*
 * Checks the shell's platform helpers: FramePacer's presentation times, FrameStatistics' rates and
 * report lines, centredTopLeft's window placement, and displayAvailable's reading of the
 * environment. The pacing tests all expect one grid. The first nextPresentTime call is answered
 * with the time it is given. Every later answer is the first point of start + n × period that is
 * later than the previous answer and not before the ready time passed in. displayAvailable reads
 * variables through an injected EnvironmentReader, so each case supplies its own map instead of
 * the process environment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "app/frame_pacer.h"
#include "app/frame_statistics.h"
#include "app/window/display_probe.h"
#include "app/window/window_placement.h"

namespace zendrov {
namespace {

using namespace std::chrono_literals;
using TimePoint = FramePacer::Clock::time_point;

// --- Presentation pace ----------------------------------------------------------------------

class Pacing : public testing::Test {
  protected:
    FramePacer pacer{60.0};
    const std::chrono::nanoseconds period = pacer.period();
    const TimePoint start = TimePoint{} + 1h;
};

TEST_F(Pacing, PresentsOncePerRefreshWhenFramesAreReadyEarly) {
    // The first call anchors the grid and presents at once.
    EXPECT_EQ(pacer.nextPresentTime(start), start);
    TimePoint ready = start + 3ms;
    for (int frame = 1; frame <= 3; ++frame) {
        const TimePoint due = pacer.nextPresentTime(ready);
        // A frame ready 3 ms after a present is ready before the next refresh, about 16.7 ms
        // later, so frame n waits for start + n × period.
        EXPECT_EQ(due, start + frame * period);
        ready = due + 3ms;
    }
}

TEST_F(Pacing, NeverRunsFasterThanTheRefreshEvenWhenAskedAtOnce) {
    pacer.nextPresentTime(start);
    // Asking again at the same instant still moves one whole period on each time, because the
    // answer must be later than the last one.
    EXPECT_EQ(pacer.nextPresentTime(start), start + period);
    EXPECT_EQ(pacer.nextPresentTime(start), start + 2 * period);
}

TEST_F(Pacing, ALateFrameWaitsForTheFollowingRefreshInsteadOfCatchingUp) {
    pacer.nextPresentTime(start);
    // A frame ready 1 ms after start + period has missed that refresh. The answer rounds up to the
    // next grid point rather than presenting at once.
    const TimePoint due = pacer.nextPresentTime(start + period + 1ms);
    EXPECT_EQ(due, start + 2 * period);
    EXPECT_EQ(pacer.nextPresentTime(due), start + 3 * period);
}

TEST_F(Pacing, StaysOnTheRefreshGridAfterALongStall) {
    pacer.nextPresentTime(start);
    // At 60 Hz, 1 s is 60 periods, so 1 s + 1 ms lies just past the 60th grid point and the answer
    // is the 61st.
    EXPECT_EQ(pacer.nextPresentTime(start + 1s + 1ms), start + 61 * period);
}

TEST_F(Pacing, DoesNotDriftOverAnHour) {
    pacer.nextPresentTime(start);
    // due starts at the clock's zero, an hour before the anchor, so the first ask is answered with
    // start + period.
    TimePoint due;
    for (int frame = 1; frame <= 216000; ++frame) {
        due = pacer.nextPresentTime(due + 2ms);
    }
    // 216000 frames are one hour at 60 Hz. The period is whole nanoseconds, within 1 ns of 1/60 s,
    // so 216000 periods stay within 216 µs of the hour, inside the 1 ms bound.
    EXPECT_EQ(due, start + 216000 * period);
    EXPECT_LT(due - (start + 1h), 1ms);
}

TEST(PacingRate, UnusableRefreshRatesCountAsSixtyHertz) {
    // Zero, negative, absurdly high and NaN rates all fall back to the 60 Hz period.
    for (const double hz : {0.0, -5.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(FramePacer(hz).period(), FramePacer(60.0).period()) << hz;
    }
    // 1e9 ns / 144 is 6944444.4 ns, kept as whole nanoseconds.
    EXPECT_EQ(FramePacer(144.0).period(), std::chrono::nanoseconds(6944444));
}

TEST(FrameRate, CountsPresentsAndStepsPerSecondBetweenFirstAndLast) {
    FrameStatistics frames;
    EXPECT_EQ(frames.perSecond(), 0.0);
    const TimePoint start = TimePoint{} + 1h;
    // There are 1441 presents, the first at start and the last 10 s later. That gives 1440
    // intervals, hence 144 per second.
    for (int i = 0; i <= 1440; ++i) {
        // A 144 Hz display's frames: 5 steps in every 12 frames, 60 a second.
        const int phase = i % 12;
        const bool step = phase == 0 || phase == 2 || phase == 5 || phase == 7 || phase == 10;
        frames.notePresent(start + i * 10s / 1440, step ? 1 : 0);
    }
    EXPECT_DOUBLE_EQ(frames.perSecond(), 144.0);
    // The frame count includes the first present, while the rate is taken over the 1440 intervals.
    EXPECT_EQ(frameRateReport(frames), "zendrov: 1441 frames in 10.000 s, 144.00 per second");
    EXPECT_EQ(stepRateReport(frames),
              "zendrov: 600 simulation steps in 10.000 s, 60.00 per second");
}

// --- Window placement -----------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    QSize outer;
    QRect screen;
    QPoint topLeft;
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, CentresTheFrameOnTheScreen) {
    EXPECT_EQ(centredTopLeft(GetParam().outer, GetParam().screen), GetParam().topLeft);
}

// Worked numbers: (1024 − 568) / 2 = 228 and (768 − 261) / 2 = 253.5, which becomes 253. Away from
// the origin, 1920 + (1280 − 566) / 2 = 2277 and 100 + (1024 − 240) / 2 = 492. A frame larger than
// the screen in one direction gets 0 there.
INSTANTIATE_TEST_SUITE_P(
    Shell, Placement,
    testing::Values(
        PlacementCase{"OddRemaindersRoundDown", {568, 261}, {0, 0, 1024, 768}, {228, 253}},
        PlacementCase{"ScreenAwayFromTheOrigin", {566, 240}, {1920, 100, 1280, 1024}, {2277, 492}},
        PlacementCase{"TooWideStartsAtTheLeftEdge", {2000, 240}, {0, 0, 1024, 768}, {0, 264}},
        PlacementCase{"TooTallStartsAtTheTopEdge", {566, 900}, {0, 0, 1024, 768}, {229, 0}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// --- Display -----------------------------------------------------------------------------------

struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool available;
    friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

class Display : public testing::TestWithParam<DisplayCase> {};

TEST_P(Display, IsFoundOnlyWhereAWindowCanOpen) {
    const auto& environment = GetParam().environment;
    // Absent names read as an empty string, so NothingSet and EmptyDisplay look the same to
    // displayAvailable.
    const EnvironmentReader reader = [&environment](const char* name) {
        const auto found = environment.find(name);
        return found != environment.end() ? found->second : std::string();
    };
    EXPECT_EQ(displayAvailable(reader), GetParam().available);
}

// A DISPLAY variable alone is not enough when its X server cannot be reached. A Wayland display
// name or an explicitly chosen Qt platform counts as available.
INSTANTIATE_TEST_SUITE_P(
    Shell, Display,
    testing::Values(DisplayCase{"NothingSet", {}, false},
                    DisplayCase{"EmptyDisplay", {{"DISPLAY", ""}}, false},
                    DisplayCase{"UnreachableXServer", {{"DISPLAY", ":64999"}}, false},
                    DisplayCase{"WaylandNamed", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                    DisplayCase{"PlatformChosen", {{"QT_QPA_PLATFORM", "offscreen"}}, true}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zendrov
