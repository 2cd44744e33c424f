// Pedals learned on SDL's virtual joysticks through the pedal window, on the offscreen platform:
// SDL's joystick code runs as with a real wheel, without hardware and without SDL's video.

#include <SDL.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>

#include <memory>

#include "app/input/game_controllers.h"
#include "app/input/learned_pedals.h"
#include "app/input/pedal_window.h"
#include "drivetrain_rig.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"
#include "shell_qt_application.h"
#include "virtual_joystick.h"

namespace zendrov {
namespace {

constexpr int kSteering = 0;
constexpr int kThrottle = 1;
constexpr int kBrake = 2;
constexpr int kWheelAxes = 3;
constexpr int kWheelButtons = 4;
constexpr Sint16 kAxisLow = -32768;
constexpr Sint16 kAxisHigh = 32767;

/// A wheel without a game-controller mapping that exists only inside SDL: steering, a throttle
/// that rests at the top of its range and reads lower the deeper it is pressed, and a brake that
/// rests in the middle and reads higher. Plugged in when made; unplug() and plug() as a user
/// would pull the cable and put it back.
class VirtualWheel {
  public:
    VirtualWheel() { plug(); }
    ~VirtualWheel() { unplug(); }
    VirtualWheel(const VirtualWheel&) = delete;
    VirtualWheel& operator=(const VirtualWheel&) = delete;

    void plug() {
        joystick_ = testrig::plugVirtualJoystick(SDL_JOYSTICK_TYPE_WHEEL, kWheelAxes, kWheelButtons,
                                                 "Zendrov test wheel");
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        setAxis(kThrottle, kAxisHigh);
        setAxis(kBrake, 0);
    }

    void unplug() { EXPECT_TRUE(testrig::unplugVirtualJoystick(joystick_)) << SDL_GetError(); }

    void setAxis(int axis, Sint16 value) {
        EXPECT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0) << SDL_GetError();
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
};

QPushButton* button(QWidget& window, const QString& text) {
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

bool showsText(QWidget& window, const QString& text) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window) && label->text() == text) {
            return true;
        }
    }
    return false;
}

/// The pedals with their window, as "Extras" > "Pedale..." makes them, and a wheel plugged in.
/// The pedals come before the wheel: they start SDL's joystick subsystem.
class LearnedPedalsTest : public ::testing::Test {
  protected:
    /// The window reads once per step; a step here is one refresh.
    void press(int axis, std::initializer_list<Sint16> values) {
        for (const Sint16 value : values) {
            wheel->setAxis(axis, value);
            window->refresh();
        }
    }

    void learnBoth() {
        window->open();
        window->refresh();
        button(*window, QStringLiteral("&Gaspedal lernen"))->click();
        EXPECT_TRUE(showsText(*window, QStringLiteral("Gaspedal ganz durchtreten und loslassen")));
        // The steering wobbles a little while the foot works.
        wheel->setAxis(kSteering, 3000);
        press(kThrottle, {kAxisHigh, 20000, 0, -20000, kAxisLow, kAxisLow, 0, kAxisHigh});
        EXPECT_FALSE(pedals->learning().has_value());
        button(*window, QStringLiteral("&Bremspedal lernen"))->click();
        EXPECT_TRUE(
            showsText(*window, QStringLiteral("Bremspedal ganz durchtreten und loslassen")));
        wheel->setAxis(kSteering, -2000);
        press(kBrake, {0, 10000, kAxisHigh, kAxisHigh, 5000, 0});
        EXPECT_FALSE(pedals->learning().has_value());
        window->hide();
    }

    /// The positions once the wheel's axes stand at `throttle` and `brake`.
    PedalPositions readAt(LearnedPedals& from, Sint16 throttle, Sint16 brake) {
        wheel->setAxis(kThrottle, throttle);
        wheel->setAxis(kBrake, brake);
        // A device plugged back is looked for in every kReadsBetweenLooks reads at least.
        PedalPositions positions;
        for (int read = 0; read <= LearnedPedals::kReadsBetweenLooks; ++read) {
            positions = from.read();
        }
        return positions;
    }

    void expectLearned(LearnedPedals& from) {
        const PedalPositions rest = readAt(from, kAxisHigh, 0);
        EXPECT_EQ(rest.throttle, 0.0f);
        EXPECT_EQ(rest.brake, 0.0f);
        const PedalPositions half = readAt(from, 0, 16384);
        EXPECT_FLOAT_EQ(half.throttle, 0.49999237f);  // 32767 of 65535
        EXPECT_FLOAT_EQ(half.brake, 0.50001526f);     // 16384 of 32767
        const PedalPositions full = readAt(from, kAxisLow, kAxisHigh);
        EXPECT_EQ(full.throttle, 1.0f);
        EXPECT_EQ(full.brake, 1.0f);
    }

    /// As the program quits and starts again, with the wheel left plugged in. The last pedals
    /// end SDL's joystick subsystem, and with it the virtual wheel.
    void restart() {
        window.reset();
        wheel->unplug();
        pedals = std::make_unique<LearnedPedals>(nullptr);
        wheel->plug();
    }

    QApplication& application = shellTestApplication();
    std::unique_ptr<PreferenceWriter> writer = std::make_unique<PreferenceWriter>();
    std::unique_ptr<LearnedPedals> pedals = std::make_unique<LearnedPedals>(writer.get());
    std::unique_ptr<PedalWindow> window = std::make_unique<PedalWindow>(*pedals);
    std::unique_ptr<VirtualWheel> wheel = std::make_unique<VirtualWheel>();
};

TEST_F(LearnedPedalsTest, NothingLearnedReadsReleased) {
    EXPECT_EQ(readAt(*pedals, kAxisLow, kAxisHigh).throttle, 0.0f);
    EXPECT_EQ(readAt(*pedals, kAxisLow, kAxisHigh).brake, 0.0f);
}

TEST_F(LearnedPedalsTest, TheWindowListsTheWheel) {
    window->open();
    window->refresh();
    ASSERT_EQ(pedals->joysticks().size(), 1u);
    EXPECT_EQ(pedals->joysticks().front().name, "Zendrov test wheel");
    EXPECT_EQ(pedals->joysticks().front().guid.size(), 32u);
}

TEST_F(LearnedPedalsTest, AnInvertedThrottleAndACentredBrakeReadFromRestToFull) {
    learnBoth();
    expectLearned(*pedals);
}

TEST_F(LearnedPedalsTest, TheBarsShowThePositionsRead) {
    learnBoth();
    window->open();
    press(kThrottle, {kAxisLow});
    press(kBrake, {0});
    const auto bars = window->findChildren<QProgressBar*>();
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0]->value(), bars[0]->maximum());
    EXPECT_EQ(bars[1]->value(), bars[1]->minimum());
}

TEST_F(LearnedPedalsTest, AWheelUnpluggedReadsReleasedAndWorksAgainWhenPluggedBack) {
    learnBoth();
    wheel->unplug();
    const PedalPositions gone = pedals->read();
    EXPECT_EQ(gone.throttle, 0.0f);
    EXPECT_EQ(gone.brake, 0.0f);
    wheel->plug();
    expectLearned(*pedals);
}

TEST_F(LearnedPedalsTest, TheNextStartKnowsThePedals) {
    learnBoth();
    writer->finish();
    restart();
    expectLearned(*pedals);
}

TEST_F(LearnedPedalsTest, ResettingForgetsThePedalsForThisRunAndTheNext) {
    learnBoth();
    window->open();
    button(*window, QStringLiteral("&Zurücksetzen"))->click();
    EXPECT_EQ(readAt(*pedals, kAxisLow, kAxisHigh).throttle, 0.0f);
    EXPECT_EQ(readAt(*pedals, kAxisLow, kAxisHigh).brake, 0.0f);
    writer->finish();
    restart();
    EXPECT_EQ(readAt(*pedals, kAxisLow, kAxisHigh).throttle, 0.0f);
    EXPECT_EQ(readAt(*pedals, kAxisLow, kAxisHigh).brake, 0.0f);
}

// A pad plugged in beside the wheel, untouched while the wheel is learned: its buttons keep
// pressing keys, and its stick pushed fully leaves the wheel's pedals as they read.
TEST_F(LearnedPedalsTest, APadKeepsWorkingBesideALearnedWheel) {
    GameControllers controllers;
    ASSERT_TRUE(controllers.started());
    SDL_Joystick* pad =
        testrig::plugVirtualJoystick(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, "Zendrov test pad");
    ASSERT_NE(pad, nullptr) << SDL_GetError();

    learnBoth();
    EXPECT_EQ(pedals->joysticks().size(), 2u);
    EXPECT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1), 0);
    EXPECT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, kAxisLow), 0);
    controllers.update();
    EXPECT_EQ(controllers.held(), testrig::keysDown({KeyCode::Space}));
    expectLearned(*pedals);
    EXPECT_TRUE(testrig::unplugVirtualJoystick(pad)) << SDL_GetError();
}

TEST_F(LearnedPedalsTest, AStoredPedalThatMakesNoSenseIsIgnored) {
    window->open();
    window->refresh();
    const std::string guid = pedals->joysticks().front().guid;
    {
        const std::unique_ptr<QSettings> file = programPreferences();
        file->setValue(QStringLiteral("pedale/%1/gas").arg(QString::fromStdString(guid)),
                       QStringLiteral("1 32767"));
        file->setValue(QStringLiteral("pedale/%1/bremse").arg(QString::fromStdString(guid)),
                       QStringLiteral("2 0 32767"));
    }
    LearnedPedals restarted(nullptr);
    const PedalPositions positions = readAt(restarted, kAxisLow, kAxisHigh);
    EXPECT_EQ(positions.throttle, 0.0f);
    EXPECT_EQ(positions.brake, 1.0f);
}

}  // namespace
}  // namespace zendrov
