#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/input/window_keyboard.h"
#include "app/window/main_window.h"
#include "gearing/gearing_chart_view.h"
#include "gearing/gearing_window.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"
#include "settings/settings_window.h"
#include "shell_fixture.h"

namespace zendrov {
namespace {

constexpr int kSecondGearField = 4;

std::optional<float> ratioOfLine(const GearingChart& chart, int gear) {
    for (const GearLine& line : chart.lines) {
        if (line.gear == gear) {
            return line.ratio;
        }
    }
    return std::nullopt;
}

class GearingWindowOfTheShell : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell = &startedShell();
        openFromTheMenu();
        ASSERT_TRUE(shell->gearingWindow->isVisible());
        ASSERT_TRUE(runFrame(*shell));
    }

    void openFromTheMenu() {
        QMenu* extras = shell->mainWindow->menuBar()->actions().at(1)->menu();
        for (QAction* item : extras->actions()) {
            if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Getriebediagramm")) {
                item->trigger();
            }
        }
    }

    void openSettingsDialog() {
        shell->mainWindow->menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
        ASSERT_TRUE(runFrame(*shell));
        ASSERT_TRUE(shell->settingsWindow->isVisible());
    }

    void typeInto(int field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(shell->settingsWindow->control(field));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    GearingWindow& window() { return *shell->gearingWindow; }

    Shell* shell = nullptr;
};

TEST_F(GearingWindowOfTheShell, ShowsTheLiveSettingsSolidAndNoPreviewWithoutTheDialog) {
    EXPECT_EQ(ratioOfLine(window().liveChart(), 2), 2.3f);
    EXPECT_FALSE(window().previewChart());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Getriebe"));
    EXPECT_EQ(window().table()->item(0, 1)->text(), QStringLiteral("2,30"));
    // First gear peaks at 7322 U/min: 7322 / (3,0 x 3,5) x 2000 mm x 3,6 / 60000 = 83,68 km/h;
    // an up-shift there lands second gear at 7322 / 3,0 x 2,3 = 5613,5 U/min.
    EXPECT_EQ(window().table()->item(1, 0)->text(), QStringLiteral("83,7 km/h"));
    EXPECT_EQ(window().table()->item(2, 0)->text(), QStringLiteral("5614 U/min"));
    EXPECT_EQ(window().table()->item(2, 5)->text(), QStringLiteral("–"));
    EXPECT_EQ(window().table()->verticalHeaderItem(2)->text(),
              QStringLiteral("Nach dem Hochschalten"));
}

// The last run's and the best times stand in columns, each mark's two times one above the other,
// whatever the font: a grid, not spaces.
TEST_F(GearingWindowOfTheShell, ShowsTheTimesInColumnsUnderTheirMarks) {
    shell->acceleration.last[0] = 207;  // 3,45 s
    shell->acceleration.best[0] = 195;  // 3,25 s
    ASSERT_TRUE(runFrame(*shell));
    const auto labelWithText = [this](const QString& text) -> QLabel* {
        for (QLabel* label : window().findChildren<QLabel*>()) {
            if (label->text() == text) {
                return label;
            }
        }
        return nullptr;
    };
    QLabel* lastTitle = labelWithText(QStringLiteral("Letzter Lauf:"));
    QLabel* bestTitle = labelWithText(QStringLiteral("Bestzeiten:"));
    QLabel* last50 = labelWithText(QStringLiteral("0–50 km/h: 3,45 s"));
    QLabel* best50 = labelWithText(QStringLiteral("0–50 km/h: 3,25 s"));
    QLabel* last150 = labelWithText(QStringLiteral("0–150 km/h: –"));
    ASSERT_TRUE(lastTitle && bestTitle && last50 && best50 && last150);
    EXPECT_EQ(lastTitle->x(), bestTitle->x());
    EXPECT_EQ(last50->x(), best50->x());
    EXPECT_LT(last50->y(), best50->y());
    EXPECT_GT(last50->x(),
              std::max(lastTitle->x() + lastTitle->width(), bestTitle->x() + bestTitle->width()));
    EXPECT_GT(last150->x(), last50->x() + last50->width());
}

// Typed values move the dashed lines within one frame, read as "Speichern" reads them (a comma
// does not separate decimals); only "Speichern" moves the solid ones.
TEST_F(GearingWindowOfTheShell, PreviewFollowsTheDialogsFieldsAndSavingMakesThemLive) {
    openSettingsDialog();
    ASSERT_TRUE(window().previewChart());
    EXPECT_EQ(ratioOfLine(*window().previewChart(), 2), 2.3f);
    const int layersBefore = window().chartView()->layersDrawn();

    typeInto(kSecondGearField, QStringLiteral("1,9"));
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_EQ(ratioOfLine(*window().previewChart(), 2), 1.0f);
    EXPECT_EQ(ratioOfLine(window().liveChart(), 2), 2.3f);
    window().chartView()->repaint();
    EXPECT_GT(window().chartView()->layersDrawn(), layersBefore);

    qobject_cast<QAbstractButton*>(shell->settingsWindow->control(kSaveButton))->click();
    // The typing queued its own events before the click; one event is handled per frame.
    for (int frame = 0; frame < 50 && shell->settingsWindow->isVisible(); ++frame) {
        ASSERT_TRUE(runFrame(*shell));
    }
    ASSERT_FALSE(shell->settingsWindow->isVisible());
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_EQ(ratioOfLine(window().liveChart(), 2), 1.0f);
    EXPECT_FALSE(window().previewChart());
}

TEST_F(GearingWindowOfTheShell, ARatioOfZeroGivesANoteAndNoLine) {
    openSettingsDialog();
    typeInto(kSecondGearField, QStringLiteral("0"));
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_FALSE(ratioOfLine(*window().previewChart(), 2));
    EXPECT_TRUE(ratioOfLine(*window().previewChart(), 3));
    EXPECT_TRUE(window().notesText().contains(QStringLiteral("Vorschau: 2. Gang")))
        << window().notesText().toStdString();
    // The live chart and its table are untouched.
    EXPECT_TRUE(ratioOfLine(window().liveChart(), 2));
}

TEST_F(GearingWindowOfTheShell, MeasuresALaunchOnTheSimulationsSteps) {
    shell->acceleration.best[1] = 488;  // 8.13 s
    ASSERT_TRUE(runFrame(*shell));
    EXPECT_EQ(window().statusText(), QStringLiteral("Beste Zeit 0–100 km/h: 8,13 s"));
}

TEST_F(GearingWindowOfTheShell, KeepsItsSizeInTheProgramsOwnPreferences) {
    window().resize(700, 450);
    window().hide();
    shell->preferences->finish();  // written away from the frames
    GearingWindow again;
    EXPECT_EQ(again.size(), QSize(700, 450));
    EXPECT_TRUE(programPreferences()->contains(QStringLiteral("getriebe/geometry")));
    // Never in the settings file.
    EXPECT_FALSE(std::filesystem::exists(settingsPath_));
}

// Clicked, the window keeps the keys working as the main window does; the settings dialog still
// stops them. (That opening it leaves the main window active is checked on X11 end to end: the
// offscreen platform activates every window it shows.)
TEST_F(GearingWindowOfTheShell, CountsAsPartOfTheDashboardForTheKeys) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    const int32_t before = shell->state.rpm;
    QTest::keyPress(&window(), Qt::Key_W);
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_TRUE(runFrame(*shell));
    }
    QTest::keyRelease(&window(), Qt::Key_W);
    EXPECT_GT(shell->state.rpm, before + 500);

    shell->settingsWindow->showSettingsDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell->settingsWindow.get()));
    KeySnapshot held;
    EXPECT_FALSE(shell->keyboardDevice->read(held));
}

}  // namespace
}  // namespace zendrov
