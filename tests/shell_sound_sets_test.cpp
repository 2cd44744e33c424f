// The sound sets in a started shell: the "Motor" menu by Qt Test, the switch between two steps
// with the engine's state untouched, the choice kept in the preferences, --motor, and a set that
// stops being readable while it is chosen.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "app/shell_sound_sets.h"
#include "app/sound_set_switch.h"
#include "app/window/main_window.h"
#include "app/window/motor_menu.h"
#include "audio/sound_sets/sound_set_discovery.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"
#include "shell_fixture.h"
#include "sound_set_test_files.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;
using test::writeRecording;
using test::writeText;

// Three sets in a place of their own: a V8 that plays, one without a loop, one whose recording
// is missing.
class ShellSoundSetsTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        programPreferences()->remove(QString::fromLatin1(kMotorPreference));
        const fs::path v8 = place_.path() / "v8";
        fs::create_directories(v8);
        ASSERT_TRUE(writeRecording(v8 / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, 0.1,
                                   test::sine(133.0)));
        ASSERT_TRUE(writeRecording(v8 / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 0.1,
                                   test::sine(333.0)));
        writeText(v8 / "Motor.ini",
                  "Name = Acht\nAbzeichen = V8\nZylinder = 8\nTakte = 4\n"
                  "Schicht = a.flac, 2000, Last\nSchicht = b.wav, 5000, Last\n");
        fs::create_directories(place_.path() / "ohne");
        writeText(place_.path() / "ohne" / "Motor.ini", "Name = Ohne\nZylinder = 4\nTakte = 4\n");
        fs::create_directories(place_.path() / "fehlt");
        writeText(place_.path() / "fehlt" / "Motor.ini",
                  "Name = Fehlt\nZylinder = 4\nTakte = 4\nSchicht = weg.wav, 900, Schub\n");
        errors_ = std::tmpfile();
    }
    void TearDown() override {
        ShellFixture::TearDown();
        std::fclose(errors_);
    }

    Shell& attached(std::optional<std::string> commandLineFolder = std::nullopt) {
        Shell& shell = startedShell();
        attachSoundSets(shell, {{place_.path()}, std::move(commandLineFolder)}, errors_);
        return shell;
    }

    QMenu& motorMenu() { return *shell_->mainWindow->motorMenu(); }
    QAction* item(const QString& text) {
        for (QAction* action : motorMenu().actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    std::string errorText() {
        std::rewind(errors_);
        std::string text;
        for (int c = std::fgetc(errors_); c != EOF; c = std::fgetc(errors_)) {
            text += static_cast<char>(c);
        }
        return text;
    }
    // What the preferences file holds once the writes asked for are done.
    QString remembered() {
        if (shell_ && shell_->preferences) {
            shell_->preferences->finish();
        }
        return programPreferences()->value(QString::fromLatin1(kMotorPreference)).toString();
    }
    // Steps' boundaries until the chosen set has taken over, as the frames would.
    void untilSwitched(Shell& shell) {
        for (int i = 0; i < 500 && shell.soundSets->loading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            shell.soundSets->takeFinished();
        }
        ASSERT_FALSE(shell.soundSets->loading());
    }

    test::TemporaryFolder place_;
    std::FILE* errors_ = nullptr;
};

TEST_F(ShellSoundSetsTest, MotorStandsBetweenDateiAndExtrasAndListsEverySet) {
    attached();
    const QList<QAction*> menus = shell_->mainWindow->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(menus[0]->menu()->actions().size(), 2);
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Motor"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("E&xtras"));

    QStringList texts;
    for (QAction* action : motorMenu().actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // The built-in V12 first, then by name, a set that cannot play by its name all the same.
    EXPECT_EQ(texts,
              (QStringList{QString::fromLatin1(kBuiltInMotorItem), "-", "Acht", "Fehlt", "Ohne"}));
    EXPECT_TRUE(item(QString::fromLatin1(kBuiltInMotorItem))->isChecked());
    EXPECT_TRUE(item("Acht")->isEnabled());
    EXPECT_FALSE(item("Fehlt")->isEnabled());
    EXPECT_EQ(item("Fehlt")->toolTip(), QStringLiteral("„weg.wav“ fehlt"));
    EXPECT_FALSE(item("Ohne")->isEnabled());
    EXPECT_EQ(item("Ohne")->toolTip(), QStringLiteral("keine Schicht"));
    EXPECT_TRUE(motorMenu().toolTipsVisible());
    EXPECT_EQ(errorText(), "");
}

TEST_F(ShellSoundSetsTest, ChoosingASetSwitchesBetweenStepsLeavesTheEngineAndIsRemembered) {
    Shell& shell = attached();
    shell.state.rpm = 4321;
    shell.state.gear = 3;
    shell.state.speedKmh = 87.5f;
    shell.state.throttle = 1;
    const VehicleState before = shell.state;

    item("Acht")->trigger();
    EXPECT_EQ(remembered(), QStringLiteral("v8"));
    untilSwitched(shell);
    const SoundBank& bank = *shell.audio->soundBank();
    EXPECT_EQ(bank.voice.loops.size(), 2u);
    EXPECT_DOUBLE_EQ(bank.voice.firingsPerRevolution, 4.0);
    EXPECT_EQ(shell.dashboard->badge, QStringLiteral("V8"));
    EXPECT_EQ(shell.state.rpm, before.rpm);
    EXPECT_EQ(shell.state.gear, before.gear);
    EXPECT_EQ(shell.state.speedKmh, before.speedKmh);
    EXPECT_EQ(shell.state.throttle, before.throttle);
    EXPECT_TRUE(item("Acht")->isChecked());
    EXPECT_FALSE(item(QString::fromLatin1(kBuiltInMotorItem))->isChecked());

    // The frames go on with the new voice.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(runFrame(shell));
    }

    item(QString::fromLatin1(kBuiltInMotorItem))->trigger();
    EXPECT_EQ(shell.audio->soundBank(), builtInSoundBank());
    EXPECT_TRUE(shell.dashboard->badge.isEmpty());
    EXPECT_EQ(remembered(), QString());
    EXPECT_EQ(errorText(), "");
}

TEST_F(ShellSoundSetsTest, TheRememberedSetPlaysFromTheStart) {
    programPreferences()->setValue(QString::fromLatin1(kMotorPreference), QStringLiteral("v8"));
    Shell& shell = attached();
    EXPECT_EQ(shell.soundSets->chosen(), "v8");
    EXPECT_FALSE(shell.soundSets->loading());
    EXPECT_EQ(shell.audio->soundBank()->voice.loops.size(), 2u);
    EXPECT_TRUE(item("Acht")->isChecked());
}

struct CommandLineCase {
    const char* name;
    std::string folder;
    std::string chosen;
    std::string errors;
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class MotorOnTheCommandLine : public ShellSoundSetsTest,
                              public testing::WithParamInterface<CommandLineCase> {};

// The V8 is remembered; --motor starts with another set without changing that.
TEST_P(MotorOnTheCommandLine, StartsWithThatSetOrSaysWhyAndTakesTheRememberedOne) {
    programPreferences()->setValue(QString::fromLatin1(kMotorPreference), QStringLiteral("v8"));
    Shell& shell = attached(GetParam().folder);
    EXPECT_EQ(shell.soundSets->chosen(), GetParam().chosen);
    EXPECT_EQ(errorText(), GetParam().errors);
    EXPECT_EQ(remembered(), QStringLiteral("v8"));
}

INSTANTIATE_TEST_SUITE_P(SoundSets, MotorOnTheCommandLine,
                         testing::Values(CommandLineCase{"AUsableSet", "v8", "v8", ""},
                                         CommandLineCase{"AnUnknownFolder", "gibt-es-nicht", "v8",
                                                         unknownMotorLine("gibt-es-nicht")},
                                         CommandLineCase{"ASetThatCannotPlay", "ohne", "v8",
                                                         unknownMotorLine("ohne")},
                                         CommandLineCase{"StepsOutOfThePlace", "../v8", "v8",
                                                         unknownMotorLine("../v8")}));

TEST_F(ShellSoundSetsTest, ASetThatBecomesUnreadableWhileChosenGivesWayToTheBuiltIn) {
    Shell& shell = attached();
    item("Acht")->trigger();
    untilSwitched(shell);
    fs::remove(place_.path() / "v8" / "a.flac");
    // Opening the menu looks at the sets again, on a thread of its own; the frames take what it
    // found between their steps.
    emit motorMenu().aboutToShow();
    for (int i = 0; i < 500 && shell.audio->soundBank() != builtInSoundBank(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shell.soundSets->takeFinished();
    }
    EXPECT_EQ(shell.audio->soundBank(), builtInSoundBank());
    EXPECT_TRUE(shell.dashboard->badge.isEmpty());
    EXPECT_EQ(errorText(), fallBackLine("Acht", "„a.flac“ fehlt"));
    EXPECT_FALSE(item("Acht")->isEnabled());
    EXPECT_TRUE(item(QString::fromLatin1(kBuiltInMotorItem))->isChecked());
}

TEST_F(ShellSoundSetsTest, ASetCopiedInWhileRunningIsListedOnceTheMenuHasOpened) {
    Shell& shell = attached();
    fs::copy(place_.path() / "v8", place_.path() / "neu");
    writeText(place_.path() / "neu" / "Motor.ini",
              "Name = Neu\nZylinder = 8\nTakte = 4\nSchicht = a.flac, 2000, Last\n");
    EXPECT_EQ(item("Neu"), nullptr);
    emit motorMenu().aboutToShow();
    for (int i = 0; i < 500 && item("Neu") == nullptr; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shell.soundSets->takeFinished();
    }
    ASSERT_NE(item("Neu"), nullptr);
    EXPECT_TRUE(item("Neu")->isEnabled());
}

// --- the switch alone, with a decoding the test holds up ---

TEST(SoundSetSwitchAlone, NeverWaitsForADecodingAndDropsOneChosenAway) {
    shellTestApplication();
    auto mixer = createOpenAlMixer();
    DriveSettings settings;
    EngineAudio audio(*mixer, settings);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto bank = std::make_shared<SoundBank>(*builtInSoundBank());
    const auto entry = [](const char* folder) {
        SoundSetEntry set;
        set.folderName = folder;
        set.folder = folder;
        set.name = folder;
        return set;
    };
    std::FILE* errors = std::tmpfile();
    {
        SoundSetSwitch sets(
            audio, nullptr,
            [&] {
                return std::vector<SoundSetEntry>{entry("a"), entry("b")};
            },
            [&](const fs::path& folder) -> SoundSetSwitch::LoadResult {
                released.wait();
                if (folder == "a") {
                    return std::string("nie fertig");
                }
                return std::shared_ptr<const SoundBank>(bank);
            },
            errors);
        ASSERT_TRUE(sets.choose("a"));
        ASSERT_TRUE(sets.choose("b"));
        for (int i = 0; i < 3; ++i) {
            sets.takeFinished();
            EXPECT_TRUE(sets.loading());
            EXPECT_EQ(audio.soundBank(), builtInSoundBank());
        }
        release.set_value();
        sets.finishNow();
        EXPECT_EQ(audio.soundBank(), bank);
        EXPECT_EQ(sets.chosen(), "b");
        EXPECT_FALSE(sets.choose("c"));
        EXPECT_EQ(sets.chosen(), "b");
    }
    // The one chosen away never speaks up, though it failed.
    EXPECT_EQ(std::ftell(errors), 0);
    std::fclose(errors);
}

}  // namespace
}  // namespace zendrov
