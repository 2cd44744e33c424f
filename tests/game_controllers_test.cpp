// Game controllers on SDL's virtual pads: SDL's own controller code runs as with a real pad,
// without hardware and without a display (SDL's video is never started).

#include <SDL.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <ostream>

#include "app/input/controller_keys.h"
#include "app/input/game_controllers.h"
#include "app/input/keyboard_with_controllers.h"
#include "app/input/window_keyboard.h"
#include "app/window/main_window.h"
#include "drivetrain_rig.h"
#include "shell_fixture.h"
#include "shell_qt_application.h"
#include "virtual_joystick.h"

namespace zendrov {
namespace {

using testrig::caseName;
using testrig::keysDown;
using testrig::RecordingCueSink;
using testrig::ScriptedRandom;

// A virtual pad's trigger axes run from -32768 to 32767; its controller reads them as 0 to 32767.
constexpr Sint16 kTriggerAtRest = -32768;
// The axis's top, which the controller reads as 32767; kTriggerAtRest is its bottom and reads as
// 0.
constexpr Sint16 kTriggerPulled = 32767;
// This value and the next one straddle kTriggerPressed; TriggersPressTheirKeysOnlyPastHalfTravel
// checks both against SDL's own mapping.
constexpr Sint16 kTriggerJustBelowHalf = 0;  // reads as 16383
constexpr Sint16 kTriggerJustPastHalf = 1;   // reads as 16384

/// A game controller that exists only inside SDL: plugged in when made, unplugged by unplug() or
/// at its end. Its buttons and axes are numbered as the game-controller API names them.
class VirtualPad {
  public:
    // Gives the virtual joystick one axis per controller axis and one button per controller
    // button, so the SDL_CONTROLLER_AXIS_* and SDL_CONTROLLER_BUTTON_* values serve directly as
    // its indices.
    VirtualPad()
        : joystick_(testrig::plugVirtualJoystick(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                 SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX,
                                                 "Zendrov test pad")) {}
    // Unplugs the pad at the end of its scope, so no pad and none of its held buttons outlive the
    // test that made it.
    ~VirtualPad() { unplug(); }
    // No copies: each copy's destructor would unplug the same joystick.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void press(SDL_GameControllerButton button) { setButton(button, true); }
    void release(SDL_GameControllerButton button) { setButton(button, false); }
    void setAxis(SDL_GameControllerAxis axis, Sint16 value) {
        // A failed set is reported with SDL's error text, and the test carries on.
        EXPECT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0) << SDL_GetError();
    }

    void unplug() { EXPECT_TRUE(testrig::unplugVirtualJoystick(joystick_)) << SDL_GetError(); }

    // The instance id, used to find this pad among SDL's device indices.
    SDL_JoystickID id() const { return SDL_JoystickInstanceID(joystick_); }

  private:
    void setButton(SDL_GameControllerButton button, bool down) {
        EXPECT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0), 0)
            << SDL_GetError();
    }

    SDL_Joystick* joystick_ = nullptr;
};

/// The tests' own hold on SDL's joysticks, for making virtual pads.
struct SdlJoysticks {
    // SDL counts the initialisations of each subsystem, so the quit in the destructor ends only
    // this hold and leaves the one started by GameControllers in place.
    SdlJoysticks() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
    ~SdlJoysticks() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
};

/// The keyboard of an offscreen main window together with the game controllers, read by the
/// drivetrain frame by frame.
class Controllers : public testing::Test {
  protected:
    void SetUp() override {
        // ASSERT, so that no test body runs with controllers that failed to start.
        ASSERT_TRUE(controllers.started()) << SDL_GetError();
        mainWindow.setWindowTitle(QStringLiteral("main"));
        otherWindow.setWindowTitle(QStringLiteral("other"));
        // Names the window whose activation decides whether keys and pads count; the foreground
        // tests take activation away by activating otherWindow.
        windowKeyboard.setForegroundWindow(&mainWindow);
        otherWindow.show();
        mainWindow.show();
        activate(mainWindow);
        // Starting values the tests compare against: 1000 rpm, and 300 nitro, so one frame of
        // nitro shows as 299.
        state.rpm = 1000;
        state.nitroReserve = 300;
    }

    static void activate(QWidget& window) {
        window.activateWindow();
        // A fatal failure here leaves only this helper, but the test is still marked as failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    /// The keys the drivetrain sees in this frame.
    KeySnapshot heldNow() {
        // Fills keyboard.held with the window's keys merged with every pad's keys; a failed poll
        // is reported, and held is returned all the same.
        EXPECT_TRUE(pollKeyboard(keyboard));
        return keyboard.held;
    }

    /// The drivetrain's stages of one frame, in the main loop's order.
    void runFrame() {
        selectActiveRatio(state, settings);
        updateRoadSpeed(state, settings);
        // applyControls gets the random source and the cue sink, so key releases show up as gear
        // changes and as recorded cues.
        applyControls(state, settings, keyboard, random, cues);
        applyStallRule(state);
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            runFrame();
        }
    }

    // Members are built in the order declared here and destroyed in reverse; the notes on this
    // line and on controllers rely on that order.
    QApplication& app = shellTestApplication();  // before the widgets
    QWidget mainWindow;
    QWidget otherWindow;
    WindowKeyboard windowKeyboard;
    GameControllers controllers;  // sets SDL's hints before the tests' own hold starts SDL
    SdlJoysticks sdl;
    // Takes the window keyboard and the controllers, which are declared above it and so are built
    // before it.
    KeyboardWithControllers device{windowKeyboard, controllers};
    // The reader the tests poll and the drivetrain reads each frame; .device points it at the
    // merged device.
    KeyboardInput keyboard{.device = &device};

    VehicleState state;
    DriveSettings settings = defaultDriveSettings();
    ScriptedRandom random;
    // Records each AudioCue that applyControls emits, for the tests to compare.
    RecordingCueSink cues;
};

// --- What each part of a pad presses ----------------------------------------------------------

struct PadCase {
    const char* name;
    SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: none
    SDL_GameControllerAxis axis;      // SDL_CONTROLLER_AXIS_INVALID: none
    Sint16 axisValue;
    KeySnapshot keys;
    friend void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }
};

constexpr SDL_GameControllerButton kNoButton = SDL_CONTROLLER_BUTTON_INVALID;
constexpr SDL_GameControllerAxis kNoAxis = SDL_CONTROLLER_AXIS_INVALID;

// A row that sets a button and no axis; moving() builds the opposite kind, so each table row stays
// short.
PadCase pressing(const char* name, SDL_GameControllerButton button, KeySnapshot keys) {
    return {name, button, kNoAxis, 0, keys};
}

PadCase moving(const char* name, SDL_GameControllerAxis axis, Sint16 value, KeySnapshot keys) {
    return {name, kNoButton, axis, value, keys};
}

class PadKeys : public Controllers, public testing::WithParamInterface<PadCase> {};

TEST_P(PadKeys, PressTheKeyboardsKeys) {
    const PadCase& c = GetParam();
    VirtualPad pad;  // plugged in now: it counts in the very next frame
    if (c.button != kNoButton) {
        pad.press(c.button);
    }
    if (c.axis != kNoAxis) {
        pad.setAxis(c.axis, c.axisValue);
    }
    // One poll right after setting the pad: exactly the expected keys must be held, so unmapped
    // buttons and sticks must give an empty snapshot.
    EXPECT_EQ(heldNow(), c.keys);
}

// Triggers press W and S once past half travel, the shoulders and d-pad up and down press the
// arrows, Y presses E and A presses Space. B, X, start, d-pad left and both sticks press nothing.
INSTANTIATE_TEST_SUITE_P(
    Controllers, PadKeys,
    testing::Values(
        moving("right trigger pulled is W", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled,
               keysDown({KeyCode::W})),
        moving("right trigger just past half travel is W", SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
               kTriggerJustPastHalf, keysDown({KeyCode::W})),
        moving("right trigger just below half travel is nothing", SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
               kTriggerJustBelowHalf, {}),
        moving("left trigger pulled is S", SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerPulled,
               keysDown({KeyCode::S})),
        moving("left trigger just past half travel is S", SDL_CONTROLLER_AXIS_TRIGGERLEFT,
               kTriggerJustPastHalf, keysDown({KeyCode::S})),
        moving("left trigger just below half travel is nothing", SDL_CONTROLLER_AXIS_TRIGGERLEFT,
               kTriggerJustBelowHalf, {}),
        pressing("right shoulder is the Up arrow", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                 keysDown({KeyCode::Up})),
        pressing("d-pad up is the Up arrow", SDL_CONTROLLER_BUTTON_DPAD_UP,
                 keysDown({KeyCode::Up})),
        pressing("left shoulder is the Down arrow", SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                 keysDown({KeyCode::Down})),
        pressing("d-pad down is the Down arrow", SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                 keysDown({KeyCode::Down})),
        pressing("north button Y is E", SDL_CONTROLLER_BUTTON_Y, keysDown({KeyCode::E})),
        pressing("south button A is Space", SDL_CONTROLLER_BUTTON_A, keysDown({KeyCode::Space})),
        pressing("east button B is nothing", SDL_CONTROLLER_BUTTON_B, {}),
        pressing("west button X is nothing", SDL_CONTROLLER_BUTTON_X, {}),
        pressing("start is nothing", SDL_CONTROLLER_BUTTON_START, {}),
        pressing("d-pad left is nothing", SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}),
        moving("left stick pushed up is nothing", SDL_CONTROLLER_AXIS_LEFTY, -32768, {}),
        moving("right stick pushed right is nothing", SDL_CONTROLLER_AXIS_RIGHTX, 32767, {})),
    caseName<PadCase>);

TEST_F(Controllers, TriggersPressTheirKeysOnlyPastHalfTravel) {
    // What the table's trigger values read as, through SDL's own mapping of the virtual pad.
    VirtualPad pad;
    SDL_GameController* controller = nullptr;
    // SDL_GameControllerOpen takes a device index, so the pad's index is found by matching its
    // instance id.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == pad.id()) {
            controller = SDL_GameControllerOpen(index);
        }
    }
    ASSERT_NE(controller, nullptr) << SDL_GetError();
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerJustBelowHalf);
    // Updates SDL's controller state so that the new virtual axis value is read.
    SDL_GameControllerUpdate();
    // Together with the next check, this pins kTriggerPressed to 16384, with 0 read just below it
    // and 1 read exactly on it.
    EXPECT_EQ(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
              kTriggerPressed - 1);
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerJustPastHalf);
    SDL_GameControllerUpdate();
    EXPECT_EQ(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
              kTriggerPressed);
    SDL_GameControllerClose(controller);

    // Half travel of 0 to 32767 lies between 16383 and 16384.
    EXPECT_TRUE(keysOfController({.rightTrigger = kTriggerPressed - 1}).none());
    // keysOfController maps a controller state to keys without SDL, which puts the threshold
    // exactly at kTriggerPressed.
    EXPECT_EQ(keysOfController({.rightTrigger = kTriggerPressed}), keysDown({KeyCode::W}));
    EXPECT_TRUE(keysOfController({.leftTrigger = kTriggerPressed - 1}).none());
    EXPECT_EQ(keysOfController({.leftTrigger = kTriggerPressed}), keysDown({KeyCode::S}));
}

// --- Releases ---------------------------------------------------------------------------------

TEST_F(Controllers, AShoulderReleaseShiftsOnce) {
    VirtualPad pad;
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // Holding a shoulder for three frames shifts nothing.
    runFrames(3);
    EXPECT_EQ(state.gear, 0);

    pad.release(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // The release shifts once, not once per frame, with a single ShiftUpCue.
    runFrames(3);
    EXPECT_EQ(state.gear, 1);
    EXPECT_EQ(cues.cues, std::vector<AudioCue>{AudioCue::ShiftUpCue});
}

TEST_F(Controllers, APadPluggedInWhileRunningCountsWithinTheLookInterval) {
    runFrames(2);  // no pad yet: the controllers have been looked for
    // The loop runs twice, so a pad plugged in after another was unplugged is found as well.
    for (int replug = 0; replug < 2; ++replug) {
        SCOPED_TRACE(::testing::Message() << "plugged in " << replug + 1 << " times");
        VirtualPad pad;
        pad.press(SDL_CONTROLLER_BUTTON_Y);
        int frames = 1;
        // The poll in the condition is a frame, and the first one counts as frame 1, so the loop
        // makes at most kFramesBetweenLooks polls.
        while (!heldNow().test(KeyCode::E) && frames < GameControllers::kFramesBetweenLooks) {
            ++frames;
        }
        // keyboard.held holds the last poll's result, so this fails if the loop ran out of frames
        // before E appeared.
        EXPECT_TRUE(keyboard.held.test(KeyCode::E));
        EXPECT_LE(frames, GameControllers::kFramesBetweenLooks);
        pad.unplug();
        EXPECT_TRUE(heldNow().none());  // a connected pad is read in every frame, its loss too
    }
}

// --- With the keyboard ------------------------------------------------------------------------

TEST_F(Controllers, KeysHeldOnTheKeyboardAndOnAPadCountTogether) {
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_W);
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerPulled);
    EXPECT_EQ(heldNow(), keysDown({KeyCode::W, KeyCode::S}));

    // The throttle stays held on the keyboard when the pad lets go of its own.
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled);
    // The held set is the union of both sources: the pad's own throttle, pulled and then let go,
    // leaves W held because the keyboard holds it.
    EXPECT_EQ(heldNow(), keysDown({KeyCode::W, KeyCode::S}));
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerAtRest);
    EXPECT_EQ(heldNow(), keysDown({KeyCode::W, KeyCode::S}));
    QTest::keyRelease(&mainWindow, Qt::Key_W);
}

TEST_F(Controllers, AShiftHeldOnKeyboardAndPadActsWhenTheLastOfThemLetsGo) {
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_Up);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    runFrame();
    // The pad lets go while the key is still held, so no shift happens yet; the shift needs both
    // sources released.
    pad.release(SDL_CONTROLLER_BUTTON_DPAD_UP);
    runFrames(2);
    EXPECT_EQ(state.gear, 0);

    QTest::keyRelease(&mainWindow, Qt::Key_Up);
    runFrames(2);
    EXPECT_EQ(state.gear, 1);
    EXPECT_EQ(cues.cues, std::vector<AudioCue>{AudioCue::ShiftUpCue});
}

TEST_F(Controllers, SpaceAndTheSouthButtonAreOneNitroKey) {
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_Space);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    runFrame();
    // Space and pad A are one key in the merged snapshot, so nitro fires once: one unit is spent
    // and one NitroCue is recorded.
    EXPECT_EQ(state.nitroReserve, 299);
    EXPECT_EQ(cues.cues, std::vector<AudioCue>{AudioCue::NitroCue});
    QTest::keyRelease(&mainWindow, Qt::Key_Space);
}

TEST_F(Controllers, KeypadZeroAndTheSouthButtonAreTwoNitroKeysAndFireNothing) {
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_0, Qt::KeypadModifier);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    runFrame();
    // With keypad 0 and pad A held in the same frame, nothing fires: nitro stays at 300 and no cue
    // is recorded, unlike Space with A.
    EXPECT_EQ(state.nitroReserve, 300);
    EXPECT_TRUE(cues.cues.empty());
    QTest::keyRelease(&mainWindow, Qt::Key_0, Qt::KeypadModifier);
}

// --- The foreground rule ----------------------------------------------------------------------

TEST_F(Controllers, APadCountsOnlyWhileTheMainWindowIsActive) {
    VirtualPad pad;
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    // While the other window is active, the pad's throttle and nitro do nothing for three frames.
    activate(otherWindow);
    runFrames(3);
    EXPECT_EQ(state.rpm, 1000);
    EXPECT_EQ(state.nitroReserve, 300);

    // Back in the main window, both act in the first frame.
    activate(mainWindow);
    runFrame();
    EXPECT_GT(state.rpm, 1000);
    EXPECT_EQ(state.nitroReserve, 299);
}

TEST_F(Controllers, AShoulderLetGoWhileInactiveShiftsInTheFirstFrameBack) {
    VirtualPad pad;
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    runFrame();
    activate(otherWindow);
    // The release happens while the window is inactive; the shift waits for the first active frame
    // and comes in that frame.
    pad.release(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    runFrames(2);
    EXPECT_EQ(state.gear, 0);

    activate(mainWindow);
    runFrame();
    EXPECT_EQ(state.gear, 1);
}

// --- Unplugging -------------------------------------------------------------------------------

TEST_F(Controllers, UnpluggingAPadWithButtonsHeldLetsGoWithoutAnyAction) {
    // Gear 3 at 3000 rpm lets a shift in either direction show in the gear. Releasing Y sets
    // engineOff, as the two-pad tests show, so an unwanted stop would show there.
    state.gear = 3;
    state.rpm = 3000;
    VirtualPad pad;
    for (const SDL_GameControllerButton button :
         {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
          SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_A}) {
        pad.press(button);
    }
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled);
    runFrame();
    // Drops the cues of the pressing frame, so only cues after the unplug are checked.
    cues.cues.clear();

    // An unplug is not a release: every key the pad held drops without a shift, an engine stop or
    // a cue.
    pad.unplug();
    runFrames(3);
    EXPECT_TRUE(keyboard.held.none());
    EXPECT_EQ(state.gear, 3);
    EXPECT_EQ(state.engineOff, 0);
    EXPECT_TRUE(cues.cues.empty());
}

TEST_F(Controllers, UnpluggingWhileTheMainWindowIsInactiveLetsGoWithoutAnyAction) {
    VirtualPad pad;
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.press(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    activate(otherWindow);
    pad.unplug();
    // One inactive frame and two active ones after the unplug, and still no shift, engine stop or
    // cue.
    runFrame();
    activate(mainWindow);
    runFrames(2);
    EXPECT_EQ(state.gear, 0);
    EXPECT_EQ(state.engineOff, 0);
    EXPECT_TRUE(cues.cues.empty());
}

TEST_F(Controllers, AKeyAlsoHeldOnTheKeyboardActsWhenTheKeyboardLetsGoAfterAnUnplug) {
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_Up);
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    runFrame();
    pad.unplug();
    // The keyboard still holds Up after the unplug, so the gear stays 0 until the keyboard lets
    // go; that release then shifts.
    runFrame();
    EXPECT_EQ(state.gear, 0);

    QTest::keyRelease(&mainWindow, Qt::Key_Up);
    runFrame();
    EXPECT_EQ(state.gear, 1);
}

TEST_F(Controllers, AKeyboardReleaseInTheFrameOfAnUnplugActs) {
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_Up);
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    runFrame();
    QTest::keyRelease(&mainWindow, Qt::Key_Up);
    // The keyboard release and the unplug come in the same frame; the unplug doesn't cancel the
    // release.
    pad.unplug();
    runFrame();
    EXPECT_EQ(state.gear, 1);
}

TEST_F(Controllers, AKeyboardKeyHeldWithAPadUnpluggedWhileInactiveActsAsTheKeyboardAlone) {
    // The keyboard forgets its keys when the main window loses activation, so a key held then
    // reports its release in the first frame back, also when a pad that held it was unplugged.
    VirtualPad pad;
    QTest::keyPress(&mainWindow, Qt::Key_Up);
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    runFrame();
    activate(otherWindow);
    pad.unplug();
    runFrame();
    activate(mainWindow);
    runFrame();
    // The shift comes in the first frame back, as for the keyboard alone.
    EXPECT_EQ(state.gear, 1);
}

// --- Two pads ---------------------------------------------------------------------------------

TEST_F(Controllers, TwoPadsHoldEveryKeyEitherHolds) {
    VirtualPad first;
    VirtualPad second;
    first.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled);
    second.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    second.press(SDL_CONTROLLER_BUTTON_A);
    // Each pad adds its own keys: W from the first pad's trigger, Down and Space from the second
    // pad's buttons.
    EXPECT_EQ(heldNow(), keysDown({KeyCode::W, KeyCode::Down, KeyCode::Space}));
}

TEST_F(Controllers, AButtonHeldOnTwoPadsActsWhenTheLastOfThemLetsGo) {
    VirtualPad first;
    VirtualPad second;
    first.press(SDL_CONTROLLER_BUTTON_Y);
    second.press(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    first.release(SDL_CONTROLLER_BUTTON_Y);
    // Y is still held on the second pad, so the first pad's release doesn't stop the engine.
    runFrames(2);
    EXPECT_EQ(state.engineOff, 0);

    second.release(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    EXPECT_EQ(state.engineOff, 1);
}

TEST_F(Controllers, UnpluggingOneOfTwoPadsLeavesTheOtherHolding) {
    VirtualPad first;
    VirtualPad second;
    first.press(SDL_CONTROLLER_BUTTON_Y);
    second.press(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    first.unplug();
    runFrames(2);
    // The pad left plugged in still holds E after the other is unplugged.
    EXPECT_TRUE(keyboard.held.test(KeyCode::E));
    EXPECT_EQ(state.engineOff, 0);

    second.release(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    EXPECT_EQ(state.engineOff, 1);
}

TEST_F(Controllers, APadReleaseInTheFrameOfAnotherPadsUnplugActs) {
    VirtualPad first;
    VirtualPad second;
    first.press(SDL_CONTROLLER_BUTTON_Y);
    second.press(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    first.unplug();
    // The second pad's release, in the same frame as the first pad's unplug, still stops the
    // engine.
    second.release(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    EXPECT_EQ(state.engineOff, 1);
}

TEST_F(Controllers, UnpluggingBothPadsInOneFrameLetsGoWithoutAnyAction) {
    VirtualPad first;
    VirtualPad second;
    first.press(SDL_CONTROLLER_BUTTON_Y);
    second.press(SDL_CONTROLLER_BUTTON_Y);
    runFrame();
    first.unplug();
    // Both pads leave in one frame and no pad releases Y, so engineOff stays 0.
    second.unplug();
    runFrames(2);
    EXPECT_EQ(state.engineOff, 0);
}

// --- Triggers as pedals -----------------------------------------------------------------------

/// The same controllers with their triggers as the throttle and brake pedals, as the program
/// reads them.
class PedalTriggers : public Controllers {
  protected:
    /// The positions the drivetrain sees in this frame.
    PedalPositions pedalsNow() {
        EXPECT_TRUE(pollKeyboard(pedalKeyboard));
        // analogue holds the trigger positions, from 0 to 1.
        return pedalKeyboard.analogue;
    }

    // The same stages as runFrame, with pedalKeyboard in place of keyboard.
    void runPedalFrames(int count) {
        for (int i = 0; i < count; ++i) {
            selectActiveRatio(state, settings);
            updateRoadSpeed(state, settings);
            applyControls(state, settings, pedalKeyboard, random, cues);
            applyStallRule(state);
        }
    }

    // A second device on the same window keyboard and controllers, whose triggers give analogue
    // pedal positions.
    KeyboardWithControllers pedalDevice{windowKeyboard, controllers, TriggerUse::AsPedals};
    KeyboardInput pedalKeyboard{.device = &pedalDevice};
};

struct TriggerCase {
    const char* name;
    Sint16 axisValue;        // the virtual pad's axis, -32768 to 32767
    float expectedPosition;  // worked out from SDL's reading of (value + 32768) / 2 of 32767
};

class TriggerTravel : public PedalTriggers, public testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTravel, GivesThePositionAndPressesNoKey) {
    const TriggerCase& c = GetParam();
    VirtualPad pad;
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.axisValue);
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.axisValue);
    const PedalPositions positions = pedalsNow();
    EXPECT_NEAR(positions.throttle, c.expectedPosition, 0.0001f);
    EXPECT_NEAR(positions.brake, c.expectedPosition, 0.0001f);
    // As pedals, the triggers press no W or S key.
    EXPECT_TRUE(pedalKeyboard.held.none());
}

// The ends have dead zones: -30000, about 4 % of the travel, reads as released, and 30000, about
// 96 %, reads as full. Between them the expected position is SDL's reading over 32767, so 0 gives
// 16383/32767.
INSTANTIATE_TEST_SUITE_P(
    Controllers, TriggerTravel,
    testing::Values(TriggerCase{"at rest is released", kTriggerAtRest, 0.0f},
                    TriggerCase{"resting 4 percent open is released", -30000, 0.0f},
                    TriggerCase{"a quarter of the travel is 0.25", -16384, 8192.0f / 32767.0f},
                    TriggerCase{"half of the travel is 0.5", 0, 16383.0f / 32767.0f},
                    TriggerCase{"three quarters is 0.75", 16384, 24575.0f / 32767.0f},
                    TriggerCase{"96 percent is full", 30000, 1.0f},
                    TriggerCase{"pulled is full", kTriggerPulled, 1.0f}),
    caseName<TriggerCase>);

TEST_F(PedalTriggers, TheDeepestOfTwoPadsAndTheKeyboardCounts) {
    VirtualPad first;
    VirtualPad second;
    first.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16384);  // a quarter
    second.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);      // a half
    second.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -16384);
    // Each pedal takes the deepest of all its sources: the throttle is the second pad's half, and
    // the brake is its quarter.
    const PedalPositions positions = pedalsNow();
    EXPECT_NEAR(positions.throttle, 16383.0f / 32767.0f, 0.0001f);
    EXPECT_NEAR(positions.brake, 8192.0f / 32767.0f, 0.0001f);

    QTest::keyPress(&mainWindow, Qt::Key_W);
    runPedalFrames(1);
    // A W key on the keyboard beats both pads' triggers and gives a full throttle.
    EXPECT_EQ(state.pedals.throttle, 1.0f);
    EXPECT_EQ(state.throttle, 1);
    QTest::keyRelease(&mainWindow, Qt::Key_W);
}

TEST_F(PedalTriggers, HalfTheRightTriggerHoldsTheEngineAtHalfItsRange) {
    VirtualPad pad;
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    // 480 frames at half of the right trigger's travel.
    runPedalFrames(8 * 60);
    // 980 + 16383/32767 of the 6320 rpm from the idle base to the limiter band's lower edge.
    EXPECT_EQ(state.rpm, 4140);
    EXPECT_EQ(state.throttle, 1);
}

TEST_F(PedalTriggers, AnUnpluggedPadLetsGoOfItsTriggers) {
    VirtualPad pad;
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled);
    EXPECT_EQ(pedalsNow().throttle, 1.0f);
    pad.unplug();
    // After the unplug, the next poll already reads the throttle as 0.
    EXPECT_EQ(pedalsNow().throttle, 0.0f);
}

TEST(ControllerTriggers, TravelOutsideTheRangeIsClamped) {
    // Readings outside the range are clamped: -5 gives a brake of 0, and 40000 gives a throttle of
    // 1.
    const PedalPositions travel = triggerTravel({.leftTrigger = -5, .rightTrigger = 40000});
    EXPECT_EQ(travel.throttle, 1.0f);
    EXPECT_EQ(travel.brake, 0.0f);
}

// --- In the shell -----------------------------------------------------------------------------

TEST_F(ShellFixture, AStartedShellReadsThePadsWithTheKeyboard) {
    Shell& shell = startedShell();
    VirtualPad pad;
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerPulled);
    // Pads count only while the main window is active, so the shell's window is activated before
    // its frame runs.
    shell.mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.mainWindow.get()));
    ASSERT_EQ(shell.state.rpm, 970);
    ASSERT_TRUE(runFrame(shell));
    // 970 / 70 is 13 in integer division, so one frame at full throttle takes the engine from 970
    // to 1023 rpm.
    EXPECT_EQ(shell.state.rpm, 970 + 970 / 70 + 40);  // the throttle in neutral
}

}  // namespace
}  // namespace zendrov
