#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <optional>
#include <ostream>

#include "app/key_mapping.h"
#include "app/window_keyboard.h"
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

TEST_F(ForegroundKeyboard, FailsUntilItKnowsItsWindow) {
    WindowKeyboard unattached;
    KeySnapshot held;
    EXPECT_FALSE(unattached.read(held));
}

}  // namespace
}  // namespace zendrov
