#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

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

}  // namespace
}  // namespace zendrov
