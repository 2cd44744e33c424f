#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "app/input/key_mapping.h"
#include "app/input/physical_key_state.h"
#include "app/input/window_keyboard.h"
#include "shell_qt_application.h"
#include "sim/keyboard_input.h"

namespace zendrov {
namespace {

// --- Key codes ------------------------------------------------------------------------------

struct EvdevCase {
    const char* name;
    uint32_t evdev;
    std::optional<uint8_t> pc;
    friend void PrintTo(const EvdevCase& c, std::ostream* os) { *os << c.name; }
};

class EvdevKeys : public testing::TestWithParam<EvdevCase> {};

TEST_P(EvdevKeys, MapToPcScanCodes) {
    EXPECT_EQ(pcKeyFromEvdev(GetParam().evdev), GetParam().pc);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, EvdevKeys,
    testing::Values(
        EvdevCase{"WIsThrottle", 17, KeyCode::W}, EvdevCase{"EIsEngineSwitch", 18, KeyCode::E},
        EvdevCase{"SIsBrake", 31, KeyCode::S}, EvdevCase{"SpaceIsNitro", 57, KeyCode::Space},
        EvdevCase{"Keypad0IsNitro", 82, KeyCode::Keypad0},
        EvdevCase{"UpArrowIsShiftUp", 103, KeyCode::Up},
        EvdevCase{"DownArrowIsShiftDown", 108, KeyCode::Down},
        EvdevCase{"F12IsTheLastSharedCode", 88, 0x58}, EvdevCase{"DeleteIsExtended", 111, 0xD3},
        EvdevCase{"ZeroIsNoKey", 0, std::nullopt},
        EvdevCase{"AnUnlistedEvdevOnlyKeyIsDropped", 95, std::nullopt},
        EvdevCase{"CodesBeyondThePcRangeAreDropped", 240, std::nullopt}),
    [](const testing::TestParamInfo<EvdevCase>& info) { return info.param.name; });

struct QtKeyCase {
    const char* name;
    int key;
    bool keypad;
    std::optional<uint8_t> pc;
    friend void PrintTo(const QtKeyCase& c, std::ostream* os) { *os << c.name; }
};

class QtKeys : public testing::TestWithParam<QtKeyCase> {};

TEST_P(QtKeys, MapToPcScanCodesWhereNoNativeCodeIsGiven) {
    EXPECT_EQ(pcKeyFromQtKey(GetParam().key, GetParam().keypad), GetParam().pc);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, QtKeys,
    testing::Values(QtKeyCase{"W", Qt::Key_W, false, KeyCode::W},
                    QtKeyCase{"S", Qt::Key_S, false, KeyCode::S},
                    QtKeyCase{"E", Qt::Key_E, false, KeyCode::E},
                    QtKeyCase{"Space", Qt::Key_Space, false, KeyCode::Space},
                    QtKeyCase{"Up", Qt::Key_Up, false, KeyCode::Up},
                    QtKeyCase{"Down", Qt::Key_Down, false, KeyCode::Down},
                    QtKeyCase{"KeypadZero", Qt::Key_0, true, KeyCode::Keypad0},
                    QtKeyCase{"MainRowZeroIsNotNitro", Qt::Key_0, false, std::nullopt},
                    QtKeyCase{"KeypadEightIsNotAnArrow", Qt::Key_Up, true, std::nullopt},
                    QtKeyCase{"UnknownKeyIsDropped", Qt::Key_unknown, false, std::nullopt}),
    [](const testing::TestParamInfo<QtKeyCase>& info) { return info.param.name; });

// --- The device on real windows -------------------------------------------------------------

class ForegroundKeyboard : public testing::Test {
  protected:
    void SetUp() override {
        mainWindow.setWindowTitle(QStringLiteral("main"));
        otherWindow.setWindowTitle(QStringLiteral("other"));
        keyboard.device = &device;
        device.setForegroundWindow(&mainWindow);
        otherWindow.show();
        mainWindow.show();
        activate(mainWindow);
    }

    static void activate(QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QApplication& app = shellTestApplication();  // before the widgets
    QWidget mainWindow;
    QWidget otherWindow;
    WindowKeyboard device;
    KeyboardInput keyboard;
};

TEST_F(ForegroundKeyboard, SeesHeldKeysWhileTheMainWindowIsActive) {
    QTest::keyPress(&mainWindow, Qt::Key_W);
    QTest::keyPress(&mainWindow, Qt::Key_0, Qt::KeypadModifier);
    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_TRUE(keyHeld(keyboard, KeyCode::W));
    EXPECT_TRUE(keyHeld(keyboard, KeyCode::Keypad0));
    EXPECT_FALSE(keyHeld(keyboard, KeyCode::S));

    QTest::keyRelease(&mainWindow, Qt::Key_W);
    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_FALSE(keyHeld(keyboard, KeyCode::W));
    EXPECT_TRUE(keyHeld(keyboard, KeyCode::Keypad0));
}

TEST_F(ForegroundKeyboard, IgnoresAutoRepeatedReleases) {
    QTest::keyPress(&mainWindow, Qt::Key_S);
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&mainWindow, &repeatedRelease);
    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_TRUE(keyHeld(keyboard, KeyCode::S));
}

TEST_F(ForegroundKeyboard, CannotBeReadWhileAnotherWindowIsActive) {
    activate(otherWindow);
    EXPECT_FALSE(pollKeyboard(keyboard));
    activate(mainWindow);
    EXPECT_TRUE(pollKeyboard(keyboard));
}

TEST_F(ForegroundKeyboard, AReleaseMissedWhileInactiveIsReportedInTheFirstFrameBack) {
    QTest::keyPress(&mainWindow, Qt::Key_Up);
    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_FALSE(keyReleased(keyboard, KeyCode::Up));  // seen down: the latch is set

    activate(otherWindow);  // the key comes up while another program has the keyboard
    EXPECT_FALSE(pollKeyboard(keyboard));
    activate(mainWindow);

    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_TRUE(keyReleased(keyboard, KeyCode::Up));
    EXPECT_FALSE(keyReleased(keyboard, KeyCode::Up));
}

// --- The window system's record of the keys -------------------------------------------------

// The keys down as a test sets them, standing in for the X server's keymap or the compositor's
// record.
class ScriptedKeyState final : public PhysicalKeyState {
  public:
    explicit ScriptedKeyState(const KeySnapshot& keys) : keys_(keys) {}
    std::optional<KeySnapshot> pressedKeys() override { return keys_; }

  private:
    const KeySnapshot& keys_;
};

// Like the X server's keymap as its reader asks for it: a round trip only after being told that
// the keys may have changed, the last answer otherwise.
class KeyStateReadAfterAChange final : public PhysicalKeyState {
  public:
    explicit KeyStateReadAfterAChange(const KeySnapshot& keys) : keys_(keys) {}
    std::optional<KeySnapshot> pressedKeys() override {
        if (!known_) {
            known_ = keys_;
        }
        return known_;
    }
    void keysMayHaveChanged() override { known_.reset(); }

  private:
    const KeySnapshot& keys_;
    std::optional<KeySnapshot> known_;
};

struct ScriptCase {
    const char* name;
    // Steps, one word each, all about the Up arrow:
    //   down, up      the key goes down or up: the record changes and the active window gets the
    //                 key event;
    //   repeat-up     half of an auto-repeat pair the event does not flag as one: a release
    //   repeat-down   event, or the press after it, while the key stays down;
    //   other, main   that window becomes the active window;
    //   poll=0 poll=1 a frame reads the keyboard and asks for the release of Up: none, or one;
    //   poll=-        a frame cannot read the keyboard.
    const char* script;
    friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicalKeys : public ForegroundKeyboard, public testing::WithParamInterface<ScriptCase> {
  protected:
    void SetUp() override {
        ForegroundKeyboard::SetUp();
        physicalDevice = std::make_unique<WindowKeyboard>(makeReader());
        keyboard.device = physicalDevice.get();
        physicalDevice->setForegroundWindow(&mainWindow);
    }

    virtual std::unique_ptr<PhysicalKeyState> makeReader() {
        return std::make_unique<ScriptedKeyState>(record);
    }

    void runScript();

    void sendUp(QEvent::Type type, bool flaggedAsRepeat) {
        QWidget* target =
            QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : &mainWindow;
        QKeyEvent event(type, Qt::Key_Up, Qt::NoModifier, QString(), flaggedAsRepeat);
        QApplication::sendEvent(target, &event);
    }

    KeySnapshot record;
    std::unique_ptr<WindowKeyboard> physicalDevice;
};

// The same scripts with a reader that answers anew only after a key event or a change of
// activation: those must be all the moments at which the keys can change.
class PhysicalKeysReadAfterAChange : public PhysicalKeys {
  protected:
    std::unique_ptr<PhysicalKeyState> makeReader() override {
        return std::make_unique<KeyStateReadAfterAChange>(record);
    }
};

void PhysicalKeys::runScript() {
    std::istringstream steps(GetParam().script);
    std::string step;
    int poll = 0;
    while (steps >> step) {
        SCOPED_TRACE(step + " (poll " + std::to_string(poll) + ")");
        if (step == "down" || step == "up") {
            record.set(KeyCode::Up, step == "down");
            sendUp(step == "down" ? QEvent::KeyPress : QEvent::KeyRelease, false);
        } else if (step == "repeat-up") {
            sendUp(QEvent::KeyRelease, false);
        } else if (step == "repeat-down") {
            sendUp(QEvent::KeyPress, false);
        } else if (step == "other") {
            activate(otherWindow);
        } else if (step == "main") {
            activate(mainWindow);
        } else if (step == "poll=-") {
            EXPECT_FALSE(pollKeyboard(keyboard));
            ++poll;
        } else {
            ASSERT_TRUE(step == "poll=0" || step == "poll=1") << "unknown step";
            ASSERT_TRUE(pollKeyboard(keyboard));
            EXPECT_EQ(keyHeld(keyboard, KeyCode::Up), record.test(KeyCode::Up));
            EXPECT_EQ(keyReleased(keyboard, KeyCode::Up), step == "poll=1");
            ++poll;
        }
    }
}

TEST_P(PhysicalKeys, ReleaseIsReportedOnceWhenTheKeyReallyComesUp) {
    runScript();
}

TEST_P(PhysicalKeysReadAfterAChange, ReleaseIsReportedOnceWhenTheKeyReallyComesUp) {
    runScript();
}

const ScriptCase kKeyScripts[] = {
    ScriptCase{"HeldAcrossAChangeOfWindowShiftsOnceAtTheRelease",
               "down poll=0 other poll=- main poll=0 repeat-up repeat-down poll=0 "
               "repeat-up repeat-down poll=0 up poll=1 poll=0"},
    ScriptCase{"ReleasedWhileInactiveReportsInTheFirstFrameBack",
               "down poll=0 other up poll=- main poll=1 poll=0"},
    ScriptCase{"AutoRepeatSplitAcrossFramesIsNoRelease",
               "down poll=0 repeat-up poll=0 repeat-down poll=0 repeat-up poll=0 "
               "repeat-down poll=0 up poll=1 poll=0"},
    ScriptCase{"PressedWhileInactiveIsHeldInTheFirstFrameBack",
               "other down poll=- main poll=0 up poll=1"}};

std::string scriptName(const testing::TestParamInfo<ScriptCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Shell, PhysicalKeys, testing::ValuesIn(kKeyScripts), scriptName);
INSTANTIATE_TEST_SUITE_P(Shell, PhysicalKeysReadAfterAChange, testing::ValuesIn(kKeyScripts),
                         scriptName);

// The X server's keymap: bit k of the 32 bytes is X key code k, the evdev code plus 8.
TEST(X11Keymap, BitsBecomePcScanCodes) {
    std::array<uint8_t, 32> keymap{};
    const auto press = [&keymap](uint32_t xCode) {
        keymap[xCode / 8] |= uint8_t(1U << (xCode % 8));
    };
    press(103 + 8);  // Up
    press(17 + 8);   // W
    press(82 + 8);   // keypad 0
    press(95 + 8);   // no PC scan code: left out
    press(3);        // below every key code
    const KeySnapshot keys = snapshotFromX11Keymap(keymap);
    KeySnapshot expected;
    expected.set(KeyCode::Up);
    expected.set(KeyCode::W);
    expected.set(KeyCode::Keypad0);
    EXPECT_EQ(keys, expected);
}

// Wayland's keyboard focus event names the keys already down by their evdev codes.
TEST(WaylandFocusKeys, EvdevCodesBecomePcScanCodes) {
    const std::array<uint32_t, 4> codes{103, 18, 57, 95};  // Up, E, Space, one without a PC code
    KeySnapshot expected;
    expected.set(KeyCode::Up);
    expected.set(KeyCode::E);
    expected.set(KeyCode::Space);
    EXPECT_EQ(snapshotFromEvdevKeys(codes), expected);
}

TEST_F(ForegroundKeyboard, FailsUntilItKnowsItsWindow) {
    WindowKeyboard unattached;
    KeySnapshot held;
    EXPECT_FALSE(unattached.read(held));
}

}  // namespace
}  // namespace zendrov
