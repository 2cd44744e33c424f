/*
 * Starts the shell through ShellFixture and checks what a fresh start leaves behind: the engine's
 * first state, the settings file read but never written, the fixed and centred main window, the
 * menus and their Alt letters, and the windows made only on demand. requireFacility is tested on a
 * hand-built shell to show that a failure reports its message and releases the main window and
 * dashboard. The sound failure runs in a death-test child process, where OpenAL Soft is given an
 * unknown backend before anything else starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>

#include "app/input/pedal_window.h"
#include "app/window/main_window.h"
#include "app/window/surface_widget.h"
#include "gearing/gearing_window.h"
#include "settings/settings_window.h"
#include "shell_fixture.h"

namespace zendrov {
namespace {

// Compares the six drive settings field by field, the ones these tests read or write.
bool sameSettings(const DriveSettings& a, const DriveSettings& b) {
    return a.gearRatio == b.gearRatio && a.axleRatio == b.axleRatio &&
           a.tyreCircumferenceMm == b.tyreCircumferenceMm && a.rpmLimit == b.rpmLimit &&
           a.nitroStrength == b.nitroStrength && a.volumePercent == b.volumePercent;
}

struct StartRpmCase {
    const char* name;
    int32_t randomDraw;
    int32_t rpm;
    friend void PrintTo(const StartRpmCase& c, std::ostream* os) { *os << c.name; }
};

class StartUpState : public ShellFixture, public testing::WithParamInterface<StartRpmCase> {};

TEST_P(StartUpState, EngineRunsInNeutralWithFullNitro) {
    // The draw is fed to the fixture's random source, and the start speed is 970 + draw: 0 gives
    // 970 and 50 gives 1020.
    Shell& shell = startedShell(GetParam().randomDraw);
    EXPECT_EQ(shell.state.rpm, GetParam().rpm);
    // Exactly one draw is made at start-up, with bound 50.
    EXPECT_EQ(random_->bounds, std::vector<int32_t>{50});
    EXPECT_EQ(shell.state.nitroReserve, 300);
    EXPECT_EQ(shell.state.gear, 0);
    EXPECT_EQ(shell.state.engineOff, 0);
    EXPECT_EQ(shell.state.speedKmh, 0.0f);
    EXPECT_EQ(shell.state.activeRatio, 0.0f);
    EXPECT_TRUE(failures_.empty());
}

// The two cases are the ends of the draw's range.
INSTANTIATE_TEST_SUITE_P(Shell, StartUpState,
                         testing::Values(StartRpmCase{"LowestDrawGives970", 0, 970},
                                         StartRpmCase{"HighestDrawGives1020", 50, 1020}),
                         [](const testing::TestParamInfo<StartRpmCase>& info) {
                             return info.param.name;
                         });

using StartUp = ShellFixture;

TEST_F(StartUp, WithoutSettingsFileUsesDefaultsAndNeverCreatesIt) {
    Shell& shell = startedShell();
    EXPECT_TRUE(sameSettings(shell.settings, defaultDriveSettings()));
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(runFrame(shell));
    }
    shutDown(shell);
    // Neither reading the defaults nor shutDown creates the settings file.
    EXPECT_FALSE(std::filesystem::exists(settingsPath_));
}

TEST_F(StartUp, ReadsTheSettingsFileAndLeavesItAsItWas) {
    const std::string text = "Reifen = 1234\r\nNos = 7\r\n";
    // The file is written in binary so its CRLF line ends reach disk unchanged. The later
    // byte-for-byte comparison and the unchanged write time show that reading never rewrites it.
    std::ofstream(settingsPath_, std::ios::binary) << text;
    const auto writtenAt = std::filesystem::last_write_time(settingsPath_);

    Shell& shell = startedShell();
    EXPECT_EQ(shell.settings.tyreCircumferenceMm, 1234);
    EXPECT_EQ(shell.settings.nitroStrength, 7);
    // A key absent from the file keeps its default value.
    EXPECT_EQ(shell.settings.rpmLimit, defaultDriveSettings().rpmLimit);
    shutDown(shell);

    EXPECT_EQ(std::filesystem::last_write_time(settingsPath_), writtenAt);
    std::ifstream in(settingsPath_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST_F(StartUp, MainWindowIsFixedAndCentredWithMenuAndWholeSurface) {
    Shell& shell = startedShell();
    MainWindow& window = *shell.mainWindow;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zendrov"));

    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "resizable";

    // The menu bar on top, then all 566 x 220 pixels of the surface, and nothing else.
    const int menuHeight = window.menuBar()->height();
    EXPECT_GT(menuHeight, 0);
    // The surface sits directly under the menu bar and fills the rest of the window exactly.
    EXPECT_EQ(window.surface()->geometry(), QRect(0, menuHeight, 566, 220));
    EXPECT_EQ(window.size(), QSize(566, menuHeight + 220));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window.frameGeometry();
    // This is centring with integer division, applied to the frame geometry including decorations,
    // as centredTopLeft computes it.
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
}

/// The item of `items` that reads `text` without its Alt letter's "&"; null when there is none.
QAction* itemNamed(const QList<QAction*>& items, const char* text) {
    for (QAction* item : items) {
        // Every '&' is removed before comparing, so callers pass the visible text; "Pedale..." is
        // written with three dots.
        if (item->text().remove(QLatin1Char('&')) == QString::fromUtf8(text)) {
            return item;
        }
    }
    return nullptr;
}

TEST_F(StartUp, ExtrasPedaleOpensThePedalWindowMadeOnlyThen) {
    Shell& shell = startedShell();
    QAction* pedals = itemNamed(shell.mainWindow->extrasMenu()->actions(), "Pedale...");
    ASSERT_NE(pedals, nullptr);
    // The pedal window does not exist until its menu item is triggered.
    EXPECT_EQ(shell.pedalWindow, nullptr);
    pedals->trigger();
    ASSERT_NE(shell.pedalWindow, nullptr);
    EXPECT_TRUE(shell.pedalWindow->isVisible());
    EXPECT_EQ(shell.pedalWindow->windowTitle(), QStringLiteral("Pedale"));
}

TEST_F(StartUp, MenuDateiHoldsEinstellungenAndBeendenAsPlainTextAndExtrasFollowsIt) {
    Shell& shell = startedShell();
    const QList<QAction*> menus = shell.mainWindow->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("E&xtras"));
    QAction* gearing = itemNamed(menus[1]->menu()->actions(), "Getriebediagramm");
    ASSERT_NE(gearing, nullptr);
    // The gearing window is made only when it is first opened.
    EXPECT_EQ(shell.gearingWindow, nullptr);
    gearing->trigger();
    ASSERT_NE(shell.gearingWindow, nullptr);
    EXPECT_TRUE(shell.gearingWindow->isVisible());
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&Einstellungen"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("&Beenden"));
    for (const QAction* item : items) {
        // The Datei items carry no shortcut, no icon and no check mark; they are only text with an
        // Alt letter.
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_TRUE(item->icon().isNull());
        EXPECT_FALSE(item->isCheckable());
    }
}

// The underlined letter of an entry: the one after its single "&" ("&&" is a plain ampersand).
std::optional<QChar> mnemonicOf(const QString& text) {
    std::optional<QChar> letter;
    // The loop stops one character before the end, so a trailing '&' marks nothing. "&&" is
    // skipped as a pair. Examples: "E&xtras" gives 'x', "AC&&DC" gives none, and "&A&b" gives none
    // because it has two marks.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            continue;
        }
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (letter) {
            return std::nullopt;  // two marks: Qt takes the first, a slip all the same
        }
        // The letter is lowercased so that "&Datei" and "&dingens" count as the same letter.
        letter = text[i + 1].toLower();
    }
    return letter;
}

// Alt and a letter opens each menu and chooses each item: every entry of the menu bar and of its
// Datei and Extras menus has a letter of its own within its menu.
TEST_F(StartUp, EveryMenuAndItemHasItsOwnAltLetter) {
    Shell& shell = startedShell();
    const auto expectOwnLetters = [](const QList<QAction*>& entries, const char* where) {
        QSet<QChar> letters;
        for (const QAction* entry : entries) {
            if (entry->isSeparator()) {
                continue;
            }
            const std::optional<QChar> letter = mnemonicOf(entry->text());
            // An ASSERT inside the lambda returns only from the lambda, so a failure ends the
            // check of that one menu.
            ASSERT_TRUE(letter) << where << ": " << entry->text().toStdString();
            EXPECT_TRUE(letter->isLetter()) << entry->text().toStdString();
            EXPECT_FALSE(letters.contains(*letter)) << where << ": " << entry->text().toStdString();
            letters.insert(*letter);
        }
    };
    const QList<QAction*> menus = shell.mainWindow->menuBar()->actions();
    expectOwnLetters(menus, "menu bar");
    // Datei is reached through the menu bar's first entry, Extras through extrasMenu().
    expectOwnLetters(menus[0]->menu()->actions(), "Datei");
    expectOwnLetters(shell.mainWindow->extrasMenu()->actions(), "Extras");
    // None takes a driving key: W, E and S.
    for (const QAction* menu : menus) {
        // An entry without a letter maps to a null QChar, which "wes" never contains. The letters
        // are already lowercase, matching the lowercase string.
        EXPECT_FALSE(QStringLiteral("wes").contains(mnemonicOf(menu->text()).value_or(QChar())))
            << menu->text().toStdString();
    }
}

TEST_F(StartUp, SettingsWindowIsMadeHiddenAndTheSurfaceShowsBlack) {
    Shell& shell = startedShell();
    ASSERT_NE(shell.settingsWindow, nullptr);
    EXPECT_FALSE(shell.settingsWindow->isVisible());
    const QImage& shown = shell.mainWindow->surface()->lastFrame();
    EXPECT_EQ(shown.size(), QSize(566, 220));
    // Only the two opposite corners are sampled to check that the surface starts black.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(565, 219), qRgb(0, 0, 0));
}

TEST_F(StartUp, AFailedFacilityShowsItsMessageAndReleasesEverything) {
    Shell& shell = makeShell();
    // The window and dashboard are made by hand, so the test can see that requireFacility releases
    // them.
    shell.mainWindow = std::make_unique<MainWindow>(shell.events, false);
    shell.dashboard = std::make_unique<Dashboard>();

    // A false facility reports its message through showFailure, collected in failures_, and
    // releases the window and dashboard. A true facility passes without showing anything.
    EXPECT_FALSE(requireFacility(shell, false, "Konnte Keyboard nicht initialisieren"));
    EXPECT_EQ(failures_, std::vector<std::string>{"Konnte Keyboard nicht initialisieren"});
    EXPECT_EQ(shell.mainWindow, nullptr);
    EXPECT_EQ(shell.dashboard, nullptr);
    EXPECT_TRUE(requireFacility(shell, true, "never shown"));
    EXPECT_EQ(failures_.size(), 1u);
}

// The sound check against OpenAL Soft itself, in a process of its own, since OpenAL reads its
// backend list once per process.
TEST(StartUpWithoutSound, ReportsTheSoundFacilityBeforeAnyWindowAndStopsThere) {
    // The threadsafe style runs the death test in a freshly executed copy of the binary, so the
    // child starts its own OpenAL and Qt state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only when startUp fails and no main window was made. The expected
    // output also requires that no top-level widget existed when the failure box was shown.
    EXPECT_EXIT(
        {
            shellTestApplication();
            setenv("ALSOFT_DRIVERS", "nosuchbackend", 1);
            ShellPlatform platform;
            platform.settingsPath = "/nonexistent-zendrov-dir/settings.ini";
            platform.showFailure = [](const QString& message) {
                // An empty top-level widget list means no window had been made when the failure
                // was reported.
                const bool windowOpen = !QApplication::topLevelWidgets().isEmpty();
                std::fprintf(stderr, "failure box: %s; window open: %d\n",
                             message.toUtf8().constData(), windowOpen);
            };
            Shell shell(std::move(platform));
            const bool started = startUp(shell);
            std::exit(started || shell.mainWindow != nullptr ? 1 : 0);
        },
        testing::ExitedWithCode(0),
        "failure box: Konnte Sound nicht initialisieren; window open: 0");
}

}  // namespace
}  // namespace zendrov
