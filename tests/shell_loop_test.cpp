#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <ostream>
#include <string>

#include "app/main_window.h"
#include "app/surface_widget.h"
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

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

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

TEST_F(MainLoop, AFrameLikeTheOneOnScreenIsNotPaintedAgain) {
    shell->state.engineOff = 1;
    shell->state.rpm = 0;
    ASSERT_TRUE(runFrame(*shell));
    PaintCounter counter;
    shell->mainWindow->surface()->installEventFilter(&counter);
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_EQ(counter.paints, 0);
    shell->state.nitroReserve = 10;
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(surfaceOnScreen(*shell), shell->surface.backBuffer);
}

}  // namespace
}  // namespace zendrov
