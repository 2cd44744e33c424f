#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "app/shell_telemetry.h"
#include "app/window/main_window.h"
#include "drivetrain_rig.h"
#include "loopback_receiver.h"
#include "settings/preference_writer.h"
#include "shell_fixture.h"
#include "sim/drivetrain.h"
#include "telemetry/outgauge_packet.h"
#include "telemetry/recording_csv.h"

namespace zendrov {
namespace {

using testrig::keysDown;

float floatAt(const std::vector<uint8_t>& packet, std::size_t offset) {
    uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(packet[offset + i]) << (8 * i);
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        lines.push_back(line);
    }
    return lines;
}

// A name server that answers only when told to, and notes who asked: its name resolves to the
// numeric address it is given, or to nothing. The state is shared with the lookup's thread,
// which may outlive a test that never lets it answer.
class SlowNameServer {
  public:
    SenderOpening opening() {
        return [state = state_](const TelemetryAddress&, std::string& problem) {
            std::unique_lock lock(state->mutex);
            ++state->asked;
            state->askedOn = std::this_thread::get_id();
            state->changed.notify_all();
            // A limit only for a test that fails before it answers.
            state->changed.wait_for(lock, std::chrono::minutes(1),
                                    [&state] { return state->answered; });
            if (state->answer) {
                return OutGaugeSender::open(*state->answer, problem);
            }
            problem = "der Rechner ist nicht zu finden";
            return std::unique_ptr<OutGaugeSender>();
        };
    }
    /// Lets the name resolve to `address`, or to nothing.
    void answer(std::optional<std::string> address) {
        const std::lock_guard lock(state_->mutex);
        if (address) {
            state_->answer = parseTelemetryAddress(*address);
        }
        state_->answered = true;
        state_->changed.notify_all();
    }
    int asked() {
        const std::lock_guard lock(state_->mutex);
        return state_->asked;
    }
    /// The thread that asked, once one has.
    std::thread::id askedOn() {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::minutes(1),
                                 [this] { return state_->asked > 0; });
        return state_->askedOn;
    }
    ~SlowNameServer() { answer(std::nullopt); }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int asked = 0;
        std::thread::id askedOn;
        bool answered = false;
        std::optional<TelemetryAddress> answer;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class ShellTelemetryTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        errors_ = std::tmpfile();
        // The program's preferences, in this test's own folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((dir_ / "config").string()));
        preferencesFile_ = dir_ / "config" / "zendrov" / "zendrov.conf";
        options_.documentsFolder = QString::fromStdString(dir_.string());
    }
    void TearDown() override {
        telemetry_.reset();
        std::fclose(errors_);
        ShellFixture::TearDown();
    }

    Shell& startWith(std::optional<std::string> commandLineAddress) {
        Shell& shell = startedShell(20);
        shell.platform.now = [this] { return clock_; };
        options_.commandLineAddress = std::move(commandLineAddress);
        telemetry_.emplace(shell, options_, errors_);
        shell.keyboard.device = &keys_;
        return shell;
    }

    // Runs `count` steps as the loop does, and keeps the state each one left.
    void runSteps(Shell& shell, int count) {
        for (int i = 0; i < count; ++i) {
            selectActiveRatio(shell.state, shell.settings);
            runSimulationStep(shell);
            states_.push_back(shell.state);
        }
    }

    std::string errorText() {
        std::fflush(errors_);
        std::rewind(errors_);
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, errors_) != nullptr) {
            text += buffer;
        }
        return text;
    }

    QAction* extrasItem(Shell& shell, const QString& text) {
        for (QAction* action : shell.mainWindow->extrasMenu()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) {
                return action;
            }
        }
        return nullptr;
    }

    static QMessageBox* visibleFailureBox() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Fehler")) {
                return qobject_cast<QMessageBox*>(widget);
            }
        }
        return nullptr;
    }

    // Runs steps until the stream's host name has been looked up; a minute is only the limit
    // for a stalled machine.
    void waitForLookup(Shell& shell) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (telemetry_->controller().lookingUp() && std::chrono::steady_clock::now() < giveUp) {
            runSteps(shell, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runSteps(shell, 1);
    }

    // The preferences file as the writer leaves it once every write asked for is done.
    std::string preferencesText() {
        if (shell_ && shell_->preferences) {
            shell_->preferences->finish();
        }
        std::ifstream file(preferencesFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    void writePreferences(const std::string& text) {
        std::filesystem::create_directories(preferencesFile_.parent_path());
        std::ofstream(preferencesFile_, std::ios::binary) << text;
    }

    TelemetryOptions options_;
    std::filesystem::path preferencesFile_;
    std::FILE* errors_ = nullptr;
    /// What the shell's clock reads; it stands still unless a test moves it.
    FramePacer::Clock::time_point clock_ = FramePacer::Clock::time_point(std::chrono::hours(5));
    // W held for 40 steps, then W and Space for 20, then Up released into first gear.
    testrig::ScriptedKeyboardDevice keys_{[] {
        std::vector<testrig::KeyFrame> frames(40, keysDown({KeyCode::W}));
        frames.insert(frames.end(), 20, keysDown({KeyCode::W, KeyCode::Space}));
        frames.push_back(keysDown({KeyCode::Up}));
        frames.push_back(keysDown({}));
        return frames;
    }()};
    std::vector<VehicleState> states_;
    std::optional<ShellTelemetry> telemetry_;
};

TEST_F(ShellTelemetryTest, EveryStepSendsOnePacketWithWhatTheStepLeft) {
    LoopbackReceiver receiver;
    Shell& shell = startWith(receiver.address());
    ASSERT_TRUE(telemetry_->controller().sending());
    runSteps(shell, 70);

    const std::vector<std::vector<uint8_t>> packets = receiver.take();
    ASSERT_EQ(packets.size(), states_.size());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const std::vector<uint8_t>& packet = packets[i];
        const VehicleState& state = states_[i];
        ASSERT_EQ(packet.size(), kOutGaugePacketSize);
        EXPECT_EQ(floatAt(packet, offsetof(OutGaugeLayout, rpm)), static_cast<float>(state.rpm));
        EXPECT_NEAR(floatAt(packet, offsetof(OutGaugeLayout, speedMs)) * 3.6, state.speedKmh,
                    0.001);
        EXPECT_EQ(packet[offsetof(OutGaugeLayout, gear)], state.gear + 1);
        EXPECT_FLOAT_EQ(floatAt(packet, offsetof(OutGaugeLayout, fuel)),
                        std::min(state.nitroReserve / 300.0f, 1.0f));
        // W for the first 60 steps; nitro from step 41 to 60.
        EXPECT_EQ(floatAt(packet, offsetof(OutGaugeLayout, throttle)), i < 60 ? 1.0f : 0.0f);
        EXPECT_EQ(floatAt(packet, offsetof(OutGaugeLayout, turbo)),
                  i >= 40 && i < 60 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(states_.back().gear, 1);
    EXPECT_EQ(errorText(), "");
}

TEST_F(ShellTelemetryTest, ARecordingHasTheHeaderAndOneRowPerStepWhenTheProgramEnds) {
    Shell& shell = startWith(std::nullopt);
    EXPECT_FALSE(telemetry_->controller().sending());
    runSteps(shell, 5);  // before the recording: not in the file
    const std::filesystem::path file = dir_ / "fahrt.csv";
    ASSERT_TRUE(telemetry_->controller().startRecording(QString::fromStdString(file.string())));
    // While recording, the item says what choosing it does.
    EXPECT_EQ(extrasItem(shell, QStringLiteral("Fahrt aufzeichnen...")), nullptr);
    EXPECT_NE(extrasItem(shell, QStringLiteral("Aufzeichnung beenden")), nullptr);
    runSteps(shell, 65);
    telemetry_.reset();

    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0] + "\n", recordingHeader());
    for (std::size_t row = 1; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const VehicleState& state = states_[row + 4];
        std::istringstream fields(lines[row]);
        std::string time, step, rpm, speed, gear, nitro;
        std::getline(fields, time, ',');
        std::getline(fields, step, ',');
        std::getline(fields, rpm, ',');
        std::getline(fields, speed, ',');
        std::getline(fields, gear, ',');
        std::getline(fields, nitro, ',');
        EXPECT_EQ(std::stoll(step), static_cast<long long>(row + 5));
        EXPECT_EQ(std::stoi(rpm), state.rpm);
        EXPECT_NEAR(std::stod(speed), state.speedKmh, 0.0005);
        EXPECT_EQ(std::stoi(gear), state.gear);
        EXPECT_EQ(std::stoi(nitro), state.nitroReserve);
        EXPECT_EQ(lines[row].back(), '\r');
    }
}

TEST_F(ShellTelemetryTest, TheMenuItemStopsTheRecordingAndTheFileKeepsTheStepsUpToThen) {
    Shell& shell = startWith(std::nullopt);
    const std::filesystem::path file = dir_ / "fahrt.csv";
    ASSERT_TRUE(telemetry_->controller().startRecording(QString::fromStdString(file.string())));
    runSteps(shell, 10);
    QAction* item = extrasItem(shell, QStringLiteral("Aufzeichnung beenden"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_FALSE(telemetry_->controller().recording());
    EXPECT_EQ(item->text(), QStringLiteral("&Fahrt aufzeichnen..."));
    runSteps(shell, 10);
    EXPECT_EQ(visibleFailureBox(), nullptr);
    telemetry_.reset();  // waits for the writer's thread, which may still be closing the file
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back().substr(lines.back().find(',') + 1, 3), "10,");
}

TEST_F(ShellTelemetryTest, AFileThatCannotBeMadeShowsTheFehlerBoxAndRecordsNothing) {
    Shell& shell = startWith(std::nullopt);
    const QString path = QString::fromStdString((dir_ / "fehlt" / "fahrt.csv").string());
    EXPECT_FALSE(telemetry_->controller().startRecording(path));
    EXPECT_FALSE(telemetry_->controller().recording());
    EXPECT_NE(extrasItem(shell, QStringLiteral("Fahrt aufzeichnen...")), nullptr);
    QMessageBox* box = visibleFailureBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(path));
    EXPECT_TRUE(box->text().contains(QStringLiteral("Ordner")));
    box->hide();
    runSteps(shell, 3);  // the program goes on
}

TEST_F(ShellTelemetryTest, ARemovedFolderEndsTheRecordingWithTheFehlerBoxAndTheProgramGoesOn) {
    Shell& shell = startWith(std::nullopt);
    std::filesystem::create_directory(dir_ / "fahrten");
    const QString path = QString::fromStdString((dir_ / "fahrten" / "fahrt.csv").string());
    ASSERT_TRUE(telemetry_->controller().startRecording(path));
    runSteps(shell, 3);
    std::filesystem::remove_all(dir_ / "fahrten");
    // The writer looks a few times a second; a minute is only the limit for a stalled machine.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (telemetry_->controller().recording() && std::chrono::steady_clock::now() < giveUp) {
        runSteps(shell, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(telemetry_->controller().recording());
    EXPECT_NE(extrasItem(shell, QStringLiteral("Fahrt aufzeichnen...")), nullptr);
    QMessageBox* box = visibleFailureBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(path));
    EXPECT_TRUE(box->text().contains(QStringLiteral("entfernt")));
    box->hide();
}

TEST_F(ShellTelemetryTest, TheMenuHasDateiWithItsTwoItemsThenExtras) {
    Shell& shell = startWith(std::nullopt);
    const QList<QAction*> menus = shell.mainWindow->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(menus[0]->menu()->actions().size(), 2);
    EXPECT_EQ(menus[1]->text(), QStringLiteral("E&xtras"));
    EXPECT_EQ(menus[1]->menu(), shell.mainWindow->extrasMenu());
    QAction* sending = extrasItem(shell, QStringLiteral("Telemetrie senden"));
    ASSERT_NE(sending, nullptr);
    EXPECT_TRUE(sending->isCheckable());
    EXPECT_FALSE(sending->isChecked());
    // An item that starts something, and says so: no check mark.
    QAction* recording = extrasItem(shell, QStringLiteral("Fahrt aufzeichnen..."));
    ASSERT_NE(recording, nullptr);
    EXPECT_FALSE(recording->isCheckable());
}

TEST_F(ShellTelemetryTest, AnAddressOnTheCommandLineIsForItsRunOnly) {
    LoopbackReceiver receiver;
    Shell& shell = startWith(receiver.address());
    EXPECT_TRUE(telemetry_->controller().sending());
    runSteps(shell, 2);
    EXPECT_EQ(receiver.take().size(), 2u);
    EXPECT_EQ(preferencesText(), "");

    // Started again without --outgauge: off, as before the run.
    telemetry_.reset();
    shell_.reset();
    Shell& again = startWith(std::nullopt);
    EXPECT_FALSE(telemetry_->controller().sending());
    EXPECT_FALSE(extrasItem(again, QStringLiteral("Telemetrie senden"))->isChecked());
    runSteps(again, 2);
    EXPECT_TRUE(receiver.take().empty());
}

// Switched off in the menu in a run with --outgauge: off is remembered, and the address stays
// the remembered one, not the run's.
TEST_F(ShellTelemetryTest, SwitchedOffInARunWithItsOwnAddressTheRememberedAddressStays) {
    LoopbackReceiver remembered;
    LoopbackReceiver forThisRun;
    writePreferences("[telemetrie]\nadresse=" + remembered.address() + "\nsenden=true\n");
    Shell& shell = startWith(forThisRun.address());
    runSteps(shell, 1);
    EXPECT_EQ(forThisRun.take().size(), 1u);
    EXPECT_TRUE(remembered.take().empty());

    extrasItem(shell, QStringLiteral("Telemetrie senden"))->trigger();
    EXPECT_EQ(preferencesText(),
              "[telemetrie]\nadresse=" + remembered.address() + "\nsenden=false\n");
}

TEST_F(ShellTelemetryTest, TheMenuRemembersTheStreamWithTheAddressItWentTo) {
    LoopbackReceiver receiver;
    Shell& shell = startWith(receiver.address());
    QAction* item = extrasItem(shell, QStringLiteral("Telemetrie senden"));
    item->trigger();  // off
    item->trigger();  // and on again: the user's own choice, which is remembered
    EXPECT_TRUE(telemetry_->controller().sending());
    EXPECT_EQ(preferencesText(), "[telemetrie]\nadresse=" + receiver.address() + "\nsenden=true\n");

    // Started again without --outgauge: on, to the same address.
    telemetry_.reset();
    shell_.reset();
    Shell& again = startWith(std::nullopt);
    QAction* againItem = extrasItem(again, QStringLiteral("Telemetrie senden"));
    EXPECT_TRUE(againItem->isChecked());
    runSteps(again, 2);
    EXPECT_EQ(receiver.take().size(), 2u);

    againItem->trigger();
    EXPECT_FALSE(telemetry_->controller().sending());
    EXPECT_FALSE(againItem->isChecked());
    runSteps(again, 2);
    EXPECT_TRUE(receiver.take().empty());
    EXPECT_NE(preferencesText().find("senden=false"), std::string::npos) << preferencesText();
}

// The keys as the first versions wrote them still count; a change is written in today's keys.
TEST_F(ShellTelemetryTest, ThePreferencesOfEarlierVersionsAreRead) {
    LoopbackReceiver receiver;
    writePreferences("[Telemetrie]\nAdresse=" + receiver.address() + "\nSenden=true\n");
    Shell& shell = startWith(std::nullopt);
    EXPECT_TRUE(telemetry_->controller().sending());
    runSteps(shell, 1);
    EXPECT_EQ(receiver.take().size(), 1u);

    extrasItem(shell, QStringLiteral("Telemetrie senden"))->trigger();
    EXPECT_NE(
        preferencesText().find("[telemetrie]\nadresse=" + receiver.address() + "\nsenden=false\n"),
        std::string::npos)
        << preferencesText();
    telemetry_.reset();
    shell_.reset();
    startWith(std::nullopt);
    EXPECT_FALSE(telemetry_->controller().sending());
}

TEST_F(ShellTelemetryTest, ANameIsNotLookedUpWhileTheStreamIsOff) {
    SlowNameServer names;
    options_.openSender = names.opening();
    writePreferences("[telemetrie]\nadresse=empfaenger.example:4444\nsenden=false\n");
    Shell& shell = startWith(std::nullopt);
    runSteps(shell, 3);
    EXPECT_EQ(names.asked(), 0);
    EXPECT_FALSE(telemetry_->controller().sending());
}

// Remembered as on, with a name whose server does not answer: the steps go on from the first
// one, sending nothing, and the packets start once the name is found.
TEST_F(ShellTelemetryTest, ANameServerThatDoesNotAnswerHoldsUpNoStep) {
    LoopbackReceiver receiver;
    SlowNameServer names;
    options_.openSender = names.opening();
    writePreferences("[telemetrie]\nadresse=empfaenger.example:4444\nsenden=true\n");
    Shell& shell = startWith(std::nullopt);
    EXPECT_NE(names.askedOn(), std::this_thread::get_id());
    QAction* item = extrasItem(shell, QStringLiteral("Telemetrie senden"));
    EXPECT_TRUE(item->isChecked());
    runSteps(shell, 3);
    EXPECT_TRUE(telemetry_->controller().lookingUp());
    EXPECT_TRUE(receiver.take().empty());

    names.answer(receiver.address());
    waitForLookup(shell);
    EXPECT_TRUE(telemetry_->controller().sending());
    EXPECT_TRUE(item->isChecked());
    receiver.take();
    runSteps(shell, 2);
    EXPECT_EQ(receiver.take().size(), 2u);
    EXPECT_EQ(names.asked(), 1);
}

// Switched on in the menu, toward an address that cannot be used: the user sees why in the
// window, and the item goes back off.
TEST_F(ShellTelemetryTest, AnAddressChosenInTheMenuThatCannotBeUsedShowsTheFehlerBox) {
    // The .invalid top-level domain never resolves.
    writePreferences("[telemetrie]\nadresse=zendrov-empfaenger.invalid:4444\nsenden=false\n");
    Shell& shell = startWith(std::nullopt);
    QAction* item = extrasItem(shell, QStringLiteral("Telemetrie senden"));
    item->trigger();
    waitForLookup(shell);
    EXPECT_FALSE(telemetry_->controller().sending());
    EXPECT_FALSE(item->isChecked());
    QMessageBox* box = visibleFailureBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Telemetrie an „zendrov-empfaenger.invalid:4444“ ist "
                                          "nicht möglich: der Rechner „zendrov-empfaenger.invalid“ "
                                          "ist nicht zu finden."));
    box->hide();
    EXPECT_NE(errorText().find("bleibt ohne Telemetrie"), std::string::npos) << errorText();
    EXPECT_EQ(preferencesText().find("senden=true"), std::string::npos) << preferencesText();
}

// A step's time is the first step's plus 1/60 s for each step since, to the millisecond, whenever
// the frames ran them: two steps of one frame carry different times, and a 144 Hz screen, which
// runs a step in every second or third frame, gives no uneven gaps.
struct StepTimeCase {
    const char* name;
    /// Microseconds after the telemetry started at which each step runs.
    std::vector<int> runAtUs;
};

std::ostream& operator<<(std::ostream& out, const StepTimeCase& c) {
    return out << c.name;
}

class StepTimes : public ShellTelemetryTest, public testing::WithParamInterface<StepTimeCase> {};

TEST_P(StepTimes, FollowTheStepsNotTheClock) {
    LoopbackReceiver receiver;
    Shell& shell = startWith(receiver.address());
    const FramePacer::Clock::time_point started = clock_;
    const std::filesystem::path file = dir_ / "fahrt.csv";
    ASSERT_TRUE(telemetry_->controller().startRecording(QString::fromStdString(file.string())));
    for (const int us : GetParam().runAtUs) {
        clock_ = started + std::chrono::microseconds(us);
        runSteps(shell, 1);
    }
    telemetry_.reset();

    // 0.1 s, then 16.67, 33.33, 50 and 66.67 ms later.
    const std::vector<uint32_t> expectedMs = {100, 117, 133, 150, 167};
    const std::vector<const char*> expectedSeconds = {"0.100", "0.117", "0.133", "0.150", "0.167"};
    const std::vector<std::vector<uint8_t>> packets = receiver.take();
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(packets.size(), expectedMs.size());
    ASSERT_EQ(lines.size(), expectedMs.size() + 1);
    for (std::size_t i = 0; i < expectedMs.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        uint32_t packetMs = 0;
        for (std::size_t byte = 0; byte < 4; ++byte) {
            packetMs |= static_cast<uint32_t>(packets[i][offsetof(OutGaugeLayout, timeMs) + byte])
                        << (8 * byte);
        }
        EXPECT_EQ(packetMs, expectedMs[i]);
        EXPECT_EQ(lines[i + 1].substr(0, lines[i + 1].find(',')), expectedSeconds[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Telemetry, StepTimes,
    testing::Values(
        // The third frame came late and ran two steps at once.
        StepTimeCase{"AFrameThatRunsTwoSteps", {100000, 116000, 150500, 150500, 166000}},
        // Frames every 6.944 ms, a step in the 1st, 3rd, 6th, 8th and 11th: gaps of 13.9 and
        // 20.8 ms by the clock.
        StepTimeCase{"AScreenOf144Hz", {100000, 113889, 134722, 148611, 169444}}),
    [](const testing::TestParamInfo<StepTimeCase>& info) { return info.param.name; });

struct BadAddressCase {
    const char* name;
    const char* address;
};

std::ostream& operator<<(std::ostream& out, const BadAddressCase& c) {
    return out << c.name;
}

class BadAddress : public ShellTelemetryTest, public testing::WithParamInterface<BadAddressCase> {};

TEST_P(BadAddress, GivesOneGermanLineAndNoTelemetry) {
    Shell& shell = startWith(GetParam().address);
    waitForLookup(shell);
    EXPECT_FALSE(telemetry_->controller().sending());
    const std::string errors = errorText();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("ohne Telemetrie"), std::string::npos) << errors;
    // Nothing was remembered.
    EXPECT_EQ(preferencesText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Telemetry, BadAddress,
    testing::Values(BadAddressCase{"WithoutAPort", "127.0.0.1"},
                    BadAddressCase{"WithoutAValue", ""}, BadAddressCase{"PortZero", "127.0.0.1:0"},
                    BadAddressCase{"Port70000", "127.0.0.1:70000"},
                    // The .invalid top-level domain never resolves.
                    BadAddressCase{"UnresolvableName", "zendrov-empfaenger.invalid:4444"}),
    [](const testing::TestParamInfo<BadAddressCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zendrov
