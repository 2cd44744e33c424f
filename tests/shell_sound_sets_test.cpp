// The sound sets in a started shell: the "Motor" menu by Qt Test, the switch between two steps
// with the engine's state untouched, the choice kept in the preferences, --motor, and a set that
// stops being readable while it is chosen.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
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

std::string fileText(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    return text;
}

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

    // The shell with its sets attached, once the start's looking and decoding are done.
    Shell& attached(std::optional<std::string> commandLineFolder = std::nullopt) {
        Shell& shell = startedShell();
        attachSoundSets(shell, {{place_.path()}, std::move(commandLineFolder)}, errors_);
        shell.soundSets->finishNow();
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
    std::string errorText() { return fileText(errors_); }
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
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Motor"));  // Alt+M opens it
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

TEST_F(ShellSoundSetsTest, NamesShowAsWrittenAndALoopTooLongToPlayIsGreyed) {
    fs::copy(place_.path() / "v8", place_.path() / "acdc");
    writeText(place_.path() / "acdc" / "Motor.ini",
              "Name = AC&DC\nZylinder = 8\nTakte = 4\nSchicht = a.flac, 2000, Last\n");
    fs::create_directories(place_.path() / "lang");
    ASSERT_TRUE(writeRecording(place_.path() / "lang" / "lang.wav",
                               SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 40.0, test::sine(100.0)));
    writeText(place_.path() / "lang" / "Motor.ini",
              "Name = Lang\nZylinder = 8\nTakte = 4\nSchicht = lang.wav, 900, Schub\n");
    attached();

    // An '&' in a menu item's text marks its Alt key; the name's own is shown as written.
    ASSERT_NE(item("AC&&DC"), nullptr);
    EXPECT_EQ(item("AC&&DC")->iconText(), QStringLiteral("AC&DC"));
    EXPECT_TRUE(item("AC&&DC")->isEnabled());
    ASSERT_NE(item("Lang"), nullptr);
    EXPECT_FALSE(item("Lang")->isEnabled());
    EXPECT_EQ(item("Lang")->toolTip(), QStringLiteral("„lang.wav“: länger als 30 Sekunden"));
}

// The remembered set is looked for and decoded away from the frames: the first frames come at
// once, with the silence the engine starts with, and the set's sound follows once decoded; the
// built-in V12 is never heard in between.
TEST_F(ShellSoundSetsTest, TheRememberedSetFollowsTheFirstFramesWithSilenceUntilThen) {
    programPreferences()->setValue(QString::fromLatin1(kMotorPreference), QStringLiteral("v8"));
    const SoundSetOptions options{{place_.path()}, std::nullopt};
    ASSERT_TRUE(startsWithASet(options));
    Shell& shell = makeShell();
    shell.platform.startSoundBank = silentSoundBank();
    ASSERT_TRUE(startUp(shell));
    attachSoundSets(shell, options, errors_);
    EXPECT_TRUE(shell.soundSets->loading());
    EXPECT_EQ(shell.audio->soundBank(), silentSoundBank());
    for (int frame = 0; frame < 1000 && shell.soundSets->loading(); ++frame) {
        ASSERT_TRUE(runFrame(shell));
        ASSERT_NE(shell.audio->soundBank(), builtInSoundBank()) << "frame " << frame;
    }
    EXPECT_FALSE(shell.soundSets->loading());
    EXPECT_EQ(shell.soundSets->chosen(), "v8");
    EXPECT_EQ(shell.audio->soundBank()->voice.loops.size(), 2u);
    EXPECT_EQ(shell.dashboard->badge, QStringLiteral("V8"));
    EXPECT_TRUE(item("Acht")->isChecked());
    EXPECT_EQ(errorText(), "");

    // The voice that played the silence goes on with the set's loops: one of them moves on.
    const auto positions = [&shell] {
        std::vector<std::optional<int32_t>> at;
        for (const VoiceLoop& loop : shell.audio->soundBank()->voice.loops) {
            at.push_back(shell.mixer->mainPosition(loop.sound));
        }
        return at;
    };
    const std::vector<std::optional<int32_t>> before = positions();
    bool moved = false;
    for (int frame = 0; frame < 300 && !moved; ++frame) {
        ASSERT_TRUE(runFrame(shell));
        moved = positions() != before;
    }
    EXPECT_TRUE(moved);
}

TEST_F(ShellSoundSetsTest, ARememberedSetThatIsGoneGivesTheBuiltInAfterTheSilence) {
    programPreferences()->setValue(QString::fromLatin1(kMotorPreference), QStringLiteral("weg"));
    Shell& shell = makeShell();
    shell.platform.startSoundBank = silentSoundBank();
    ASSERT_TRUE(startUp(shell));
    attachSoundSets(shell, {{place_.path()}, std::nullopt}, errors_);
    shell.soundSets->finishNow();
    EXPECT_EQ(shell.audio->soundBank(), builtInSoundBank());
    EXPECT_EQ(errorText(), fallBackLine("weg", "der Ordner fehlt"));
    EXPECT_EQ(remembered(), QStringLiteral("weg"));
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

// The set was listed as playable, and its recording spoilt before it was chosen: what played
// before goes on playing, and the window says why.
struct FailedDecodingCase {
    const char* name;
    /// The folder of the set playing before ("" for the built-in V12).
    std::string before;
    std::string line;
    std::string message;
    friend void PrintTo(const FailedDecodingCase& c, std::ostream* os) { *os << c.name; }
};

class AChosenSetThatFailsToDecode : public ShellSoundSetsTest,
                                    public testing::WithParamInterface<FailedDecodingCase> {};

TEST_P(AChosenSetThatFailsToDecode, KeepsTheSoundThatPlayedAndSaysSoInTheWindow) {
    fs::copy(place_.path() / "v8", place_.path() / "zwei");
    writeText(place_.path() / "zwei" / "Motor.ini",
              "Name = Zwei\nAbzeichen = Z2\nZylinder = 2\nTakte = 4\n"
              "Schicht = a.flac, 2000, Last\n");
    Shell& shell = attached();
    if (!GetParam().before.empty()) {
        ASSERT_TRUE(shell.soundSets->choose(GetParam().before));
        untilSwitched(shell);
    }
    const std::shared_ptr<const SoundBank> playing = shell.audio->soundBank();
    const QString badge = shell.dashboard->badge;
    writeText(place_.path() / "v8" / "a.flac", "kein Klang mehr");

    item("Acht")->trigger();
    untilSwitched(shell);
    QCoreApplication::processEvents();  // the box is shown from the event loop
    EXPECT_EQ(shell.audio->soundBank(), playing);
    EXPECT_EQ(shell.dashboard->badge, badge);
    EXPECT_EQ(shell.soundSets->chosen(), GetParam().before);
    EXPECT_EQ(errorText(), GetParam().line);
    EXPECT_EQ(failures_, std::vector<std::string>{GetParam().message});
    QCoreApplication::processEvents();  // the menu is made anew
    EXPECT_FALSE(item("Acht")->isChecked());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(runFrame(shell));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SoundSets, AChosenSetThatFailsToDecode,
    testing::Values(
        FailedDecodingCase{"WhileTheBuiltInPlays", "",
                           "zendrov: der Motor „Acht“ lässt sich nicht abspielen („a.flac“: keine "
                           "Aufnahme, die sich lesen lässt); es klingt der eingebaute V12\n",
                           "Der Motor „Acht“ lässt sich nicht abspielen:\n„a.flac“: keine "
                           "Aufnahme, die sich lesen lässt\nEs klingt der eingebaute V12."},
        FailedDecodingCase{"WhileAnotherSetPlays", "zwei",
                           "zendrov: der Motor „Acht“ lässt sich nicht abspielen („a.flac“: keine "
                           "Aufnahme, die sich lesen lässt); es klingt weiter „Zwei“\n",
                           "Der Motor „Acht“ lässt sich nicht abspielen:\n„a.flac“: keine "
                           "Aufnahme, die sich lesen lässt\nEs klingt weiter „Zwei“."}));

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

// --- the switch alone, with decodings the test holds up ---

// Sets "a" to "e"; each decoding runs until it is asked to stop, or until the test lets it
// finish, and counts how many run at once.
class SoundSetSwitchAlone : public testing::Test {
  protected:
    void SetUp() override {
        shellTestApplication();
        mixer_ = createOpenAlMixer();
        audio_ = std::make_unique<EngineAudio>(*mixer_, settings_);
        errors_ = std::tmpfile();
    }
    void TearDown() override {
        sets_.reset();
        std::fclose(errors_);
    }

    SoundSetSwitch& makeSwitch() {
        const auto entry = [](const char* folder) {
            SoundSetEntry set;
            set.folderName = folder;
            set.folder = folder;
            set.name = folder;
            return set;
        };
        sets_ = std::make_unique<SoundSetSwitch>(
            *audio_, nullptr,
            [=](const std::stop_token&) {
                return std::vector<SoundSetEntry>{entry("a"), entry("b"), entry("c"), entry("d"),
                                                  entry("e")};
            },
            [this](const fs::path& folder,
                   const std::stop_token& stop) -> SoundSetSwitch::LoadResult {
                const int running = ++running_;
                mostAtOnce_ = std::max(mostAtOnce_.load(), running);
                while (!stop.stop_requested() && !released_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                --running_;
                if (stop.stop_requested()) {
                    ++stopped_;
                    return std::string("abgebrochen");
                }
                if (folder == "a") {
                    return std::string("nie fertig");
                }
                return std::shared_ptr<const SoundBank>(bank_);
            },
            errors_);
        sets_->finishNow();
        return *sets_;
    }

    std::unique_ptr<SoundMixer> mixer_;
    DriveSettings settings_;
    std::unique_ptr<EngineAudio> audio_;
    std::shared_ptr<const SoundBank> bank_ = std::make_shared<SoundBank>(*builtInSoundBank());
    std::atomic<bool> released_ = false;
    std::atomic<int> running_ = 0;
    std::atomic<int> mostAtOnce_ = 0;
    std::atomic<int> stopped_ = 0;
    std::FILE* errors_ = nullptr;
    std::unique_ptr<SoundSetSwitch> sets_;
};

TEST_F(SoundSetSwitchAlone, DecodesOnlyTheLatestChoiceAndNeverWaitsForIt) {
    SoundSetSwitch& sets = makeSwitch();
    for (const char* folder : {"a", "b", "c", "d", "e", "b"}) {
        ASSERT_TRUE(sets.choose(folder));
        sets.takeFinished();
        EXPECT_TRUE(sets.loading());
        EXPECT_EQ(audio_->soundBank(), builtInSoundBank());
    }
    released_ = true;
    sets.finishNow();
    EXPECT_EQ(audio_->soundBank(), bank_);
    EXPECT_EQ(sets.chosen(), "b");
    EXPECT_EQ(mostAtOnce_.load(), 1);
    EXPECT_FALSE(sets.choose("f"));
    EXPECT_EQ(sets.chosen(), "b");
    // "a" failed, but it had been chosen away: it never speaks up.
    EXPECT_EQ(std::ftell(errors_), 0);
}

// The decoding here ends only when asked to stop: a switch that waited for it would never go.
TEST_F(SoundSetSwitchAlone, GoingAwayAsksTheDecodingToStopWithoutWaitingForIt) {
    SoundSetSwitch& sets = makeSwitch();
    ASSERT_TRUE(sets.choose("c"));
    while (running_ == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sets_.reset();
    for (int i = 0; i < 5000 && stopped_ == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(stopped_.load(), 1);
    EXPECT_EQ(running_.load(), 0);
}

TEST_F(SoundSetSwitchAlone, ChoosingTheBuiltInStopsTheDecoding) {
    SoundSetSwitch& sets = makeSwitch();
    ASSERT_TRUE(sets.choose("d"));
    while (running_ == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(sets.choose(""));
    EXPECT_FALSE(sets.loading());
    while (stopped_ == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(audio_->soundBank(), builtInSoundBank());
}

// Exporting the built-in V12: once into a new folder, then never again over what it wrote.
TEST(ExportingTheBuiltInMotor, WritesANewFolderAndThenRefusesWithOneLine) {
    test::TemporaryFolder folder;
    const fs::path target = folder.path() / "vorlage";
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    EXPECT_TRUE(exportBuiltInMotor(target.string(), output, errors));
    EXPECT_EQ(fileText(output), "zendrov: der eingebaute V12 wurde als Motor nach „" +
                                    target.string() + "“ geschrieben\n");
    EXPECT_FALSE(exportBuiltInMotor(target.string(), output, errors));
    EXPECT_EQ(fileText(errors), "zendrov: der Ordner „" + target.string() +
                                    "“ ist nicht leer; es wurde nichts geschrieben\n");
    std::fclose(output);
    std::fclose(errors);
}

}  // namespace
}  // namespace zendrov
