#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/surface_widget.h"
#include "settings/settings_window.h"
#include "shell_fixture.h"

namespace zendrov {
namespace {

class MainLoop : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell = &startedShell();
    }

    void choose(int item) {
        shell->mainWindow->menuBar()->actions().at(0)->menu()->actions().at(item)->trigger();
    }
    bool settingsShown() const { return shell->settingsWindow->isVisible(); }

    Shell* shell = nullptr;
};

TEST_F(MainLoop, ABurstOfEventsIsWorkedOffOnePerFrame) {
    choose(kSettingsMenuItem);
    shell->events.push({UiEventKind::controlActivation, kSettingsWindowNumber, kCancelButton});
    shell->mainWindow->close();

    ASSERT_TRUE(runFrame(*shell));
    EXPECT_TRUE(settingsShown());
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_FALSE(settingsShown());
    EXPECT_FALSE(runFrame(*shell));
}

TEST_F(MainLoop, ACloseRequestLeavesTheMainWindowOpenUntilDispatched) {
    shell->mainWindow->close();
    EXPECT_TRUE(shell->mainWindow->isVisible());
    EXPECT_FALSE(runFrame(*shell));
}

TEST_F(MainLoop, BeendenEndsTheLoopInTheFrameThatTakesIt) {
    ASSERT_TRUE(runFrame(*shell));
    choose(kQuitMenuItem);
    EXPECT_FALSE(runFrame(*shell));
}

TEST_F(MainLoop, SpeichernHidesTheDialogAndTheLoopGoesOn) {
    choose(kSettingsMenuItem);
    ASSERT_TRUE(runFrame(*shell));
    ASSERT_TRUE(settingsShown());
    shell->events.push({UiEventKind::controlActivation, kSettingsWindowNumber, kSaveButton});
    EXPECT_TRUE(runFrame(*shell));
    EXPECT_FALSE(settingsShown());
}

TEST_F(MainLoop, ClosingTheSettingsWindowOnlyHidesIt) {
    choose(kSettingsMenuItem);
    ASSERT_TRUE(runFrame(*shell));
    shell->events.push({UiEventKind::closeRequest, kSettingsWindowNumber, 0});
    EXPECT_TRUE(runFrame(*shell));
    EXPECT_FALSE(settingsShown());
    EXPECT_TRUE(shell->mainWindow->isVisible());
}

TEST_F(MainLoop, EachFramePresentsTheFinishedBackBuffer) {
    ASSERT_TRUE(runFrame(*shell));
    const QImage& shown = shell->mainWindow->surface()->lastFrame();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              shell->surface.backBuffer.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(shell->frames.presents, 1);
}

TEST_F(MainLoop, ARepaintShowsTheLastFrameWithoutAFrameStage) {
    ASSERT_TRUE(runFrame(*shell));
    const VehicleState before = shell->state;
    SurfaceWidget& surface = *shell->mainWindow->surface();
    const QImage expected = surface.lastFrame().convertToFormat(QImage::Format_RGB32);
    surface.repaint();
    EXPECT_EQ(surface.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(shell->frames.presents, 1);
    EXPECT_EQ(shell->state.rpm, before.rpm);
}

// What the window system shows of the drawing surface: the window's backing store, cut to the
// surface's place in it.
QImage surfaceOnScreen(Shell& shell) {
    SurfaceWidget& surface = *shell.mainWindow->surface();
    const QImage window = surface.screen()
                              ->grabWindow(shell.mainWindow->winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    return window.copy(QRect(surface.mapTo(shell.mainWindow.get(), QPoint(0, 0)), surface.size()));
}

struct ScreenCase {
    const char* name;
    void (*change)(VehicleState&);
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class FramesOnScreen : public MainLoop, public testing::WithParamInterface<ScreenCase> {};

// Presenting repaints only where a frame differs from the one before; what the window shows
// must still be the whole of each frame.
TEST_P(FramesOnScreen, ShowTheWholeBackBufferEveryFrame) {
    for (int frame = 0; frame < 4; ++frame) {
        GetParam().change(shell->state);
        ASSERT_TRUE(runFrame(*shell));
        ASSERT_EQ(surfaceOnScreen(*shell), shell->surface.backBuffer) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramesOnScreen,
    testing::Values(ScreenCase{"Idling", [](VehicleState&) {}},
                    ScreenCase{"Revving", [](VehicleState& s) { s.rpm += 1500; }},
                    ScreenCase{"ShiftingAndSpeeding",
                               [](VehicleState& s) {
                                   s.gear = static_cast<int8_t>((s.gear + 1) % 7);
                                   s.speedKmh += 37.5f;
                               }},
                    ScreenCase{"BurningNitro", [](VehicleState& s) { s.nitroReserve /= 3; }},
                    ScreenCase{"Stalled",
                               [](VehicleState& s) {
                                   s.engineOff = 1;
                                   s.rpm = 0;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame equal to the one on screen still reaches the window system, as the least present
// there is; a changed frame presents more, and the window shows the whole of it.
TEST_F(MainLoop, AFrameLikeTheOneOnScreenIsPresentedAsOnePixel) {
    shell->state.engineOff = 1;
    shell->state.rpm = 0;
    ASSERT_TRUE(runFrame(*shell));
    SurfaceWidget& surface = *shell->mainWindow->surface();
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_EQ(surface.lastPresentedPart(), QRegion(0, 0, 1, 1));
    EXPECT_EQ(shell->frames.presents, 2);
    shell->state.nitroReserve = 10;
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_GT(surface.lastPresentedPart().boundingRect().width(), 1);
    EXPECT_EQ(surfaceOnScreen(*shell), shell->surface.backBuffer);
}

// --- Pace while the window cannot be seen -----------------------------------------------------

// Stands still while a frame is worked on and jumps to each present's due time, so that the pace
// shows without being waited for.
struct SteppedClock {
    FramePacer::Clock::time_point time = FramePacer::Clock::time_point{} + std::chrono::hours(1);
    std::vector<FramePacer::Clock::time_point> presents;

    // Makes `shell` pace its frames by this clock.
    void drive(Shell& shell) {
        shell.platform.now = [this] { return time; };
        shell.platform.waitUntil = [this](FramePacer::Clock::time_point due) {
            presents.push_back(due);
            time = std::max(time, due);
        };
    }
};

struct VisibilityCase {
    const char* name;
    void (*change)(Shell&);
    friend void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }
};

class PaceOfAWindow : public ShellFixture, public testing::WithParamInterface<VisibilityCase> {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell = &makeShell();
        clock.drive(*shell);
        ASSERT_TRUE(startUp(*shell));
    }

    SteppedClock clock;
    Shell* shell = nullptr;
};

// A compositor sends a hidden or minimised window no frame callbacks; the loop neither waits for
// them nor runs ahead without them: one step per refresh, on the refresh grid.
TEST_P(PaceOfAWindow, KeepsOneSimulationStepPerRefresh) {
    constexpr int kFrames = 120;
    constexpr float kStartSpeed = 100.0f;
    const auto work = std::chrono::milliseconds(3);
    GetParam().change(*shell);
    // Coasting in neutral loses a fixed amount each step, active window or not.
    shell->state.speedKmh = kStartSpeed;
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(runFrame(*shell));
        clock.time += work;
    }
    ASSERT_EQ(clock.presents.size(), static_cast<size_t>(kFrames));
    const std::chrono::nanoseconds period = shell->pacer->period();
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_EQ(clock.presents[frame], clock.presents[0] + period * frame) << "frame " << frame;
    }
    EXPECT_EQ(shell->frames.presents, kFrames);
    EXPECT_NEAR(shell->state.speedKmh, kStartSpeed - 0.1f * kFrames, 1e-3);
}

// The pause before drawing lasts at least 2 ms even when the refresh is nearer than that: a
// frame whose work leaves less than 2 ms to the next refresh waits for the one after it.
TEST_F(MainLoop, ThePauseLastsAtLeastTwoMillisecondsBeforeTheRefresh) {
    SteppedClock clock;
    clock.drive(*shell);
    const std::chrono::nanoseconds period = shell->pacer->period();
    const auto work = period - std::chrono::milliseconds(1);
    for (int frame = 0; frame < 6; ++frame) {
        const FramePacer::Clock::time_point ready = clock.time;
        ASSERT_TRUE(runFrame(*shell));
        ASSERT_GE(clock.presents.back() - ready, std::chrono::milliseconds(2)) << frame;
        clock.time += work;
    }
    for (size_t frame = 1; frame < clock.presents.size(); ++frame) {
        EXPECT_EQ(clock.presents[frame] - clock.presents[frame - 1], 2 * period) << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaceOfAWindow,
    testing::Values(VisibilityCase{"Shown", [](Shell&) {}},
                    VisibilityCase{"Hidden", [](Shell& s) { s.mainWindow->hide(); }},
                    VisibilityCase{"Minimised", [](Shell& s) { s.mainWindow->showMinimized(); }},
                    VisibilityCase{"CoveredBySettingsWindow",
                                   [](Shell& s) { s.settingsWindow->showSettingsDialog(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Pace on screens of other refresh rates ----------------------------------------------------

class PaceOnAScreen : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell = &makeShell();
        clock.drive(*shell);
        shell->platform.refreshRate = [this] { return hz; };
        shell->platform.afterStep = [this](const Shell&) { ++steps; };
        ASSERT_TRUE(startUp(*shell));
    }

    // Runs frames, each taking 1 ms of work, for `duration` of the clock; returns how many.
    int runFor(std::chrono::nanoseconds duration) {
        const FramePacer::Clock::time_point end = clock.time + duration;
        int frames = 0;
        while (clock.time < end) {
            EXPECT_TRUE(runFrame(*shell));
            clock.time += std::chrono::milliseconds(1);
            ++frames;
        }
        return frames;
    }

    SteppedClock clock;
    double hz = 144.0;
    int steps = 0;
    Shell* shell = nullptr;
};

TEST_F(PaceOnAScreen, OfHundredFortyFourHertzPresentsEveryRefreshButStepsSixtyTimesASecond) {
    constexpr float kStartSpeed = 100.0f;
    shell->state.speedKmh = kStartSpeed;
    const int frames = runFor(std::chrono::seconds(2));
    EXPECT_NEAR(frames, 288, 1);
    EXPECT_NEAR(steps, 120, 1);
    EXPECT_EQ(shell->frames.presents, frames);
    // Coasting in neutral loses the same speed in every step, and only in a step.
    EXPECT_NEAR(shell->state.speedKmh, kStartSpeed - 0.1f * steps, 1e-3);
}

// A frame without a step shows the picture of the frame before, and costs the least present.
TEST_F(PaceOnAScreen, AFrameWithoutAStepPresentsTheSamePictureAgain) {
    shell->state.nitroReserve = 10;
    runFor(std::chrono::milliseconds(100));
    SurfaceWidget& surface = *shell->mainWindow->surface();
    int framesWithoutAStep = 0;
    for (int frame = 0; frame < 12; ++frame) {
        const int stepsBefore = steps;
        ASSERT_TRUE(runFrame(*shell));
        clock.time += std::chrono::milliseconds(1);
        if (steps == stepsBefore) {
            ++framesWithoutAStep;
            EXPECT_EQ(surface.lastPresentedPart(), QRegion(0, 0, 1, 1)) << frame;
        }
    }
    EXPECT_GT(framesWithoutAStep, 0);
}

TEST_F(PaceOnAScreen, FollowsTheScreensRateFromTheNextFrameOn) {
    runFor(std::chrono::seconds(1));
    for (const double rate : {60.0, 75.0, 165.0}) {
        hz = rate;
        const int stepsBefore = steps;
        const int frames = runFor(std::chrono::seconds(2));
        EXPECT_NEAR(frames, 2 * rate, 2) << rate;
        EXPECT_NEAR(steps - stepsBefore, 120, 1) << rate;
        const auto period = clock.presents.back() - clock.presents[clock.presents.size() - 2];
        EXPECT_EQ(period, FramePacer(rate).period()) << rate;
    }
}

}  // namespace
}  // namespace zendrov
