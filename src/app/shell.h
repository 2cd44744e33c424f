#pragma once

// The application shell: start-up with its facility checks, one frame of the main loop, event
// dispatch, presentation and shutdown. It owns the one VehicleState and the one DriveSettings of
// the run and every object the frame stages work with.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/frame_pacer.h"
#include "app/frame_statistics.h"
#include "app/step_scheduler.h"
#include "app/ui_event.h"
#include "audio/engine_audio.h"
#include "audio/sound_mixer.h"
#include "dashboard/dashboard.h"
#include "dashboard/drawing_surface.h"
#include "settings/settings_file.h"
#include "sim/acceleration_timer.h"
#include "sim/drive_settings.h"
#include "sim/keyboard_input.h"
#include "sim/random_source.h"
#include "sim/vehicle_state.h"

namespace zendrov {

struct Shell;
class GameControllers;
class LearnedPedals;
class PedalWindow;
class GearingWindow;
class KeyboardWithControllers;
class MainWindow;
class PreferenceWriter;
class SettingsWindow;
class SoundSetSwitch;
class WindowKeyboard;

/// What the shell takes from the outside world; tests replace parts of it.
struct ShellPlatform {
    std::function<void(const QString& message)> showFailure;  // the "Fehler" box when empty
    std::unique_ptr<RandomSource> random = std::make_unique<SystemRandomSource>();
    std::string settingsPath = kSettingsFileName;
    /// The clock that paces presents, and the wait for a present's time. The pace depends on them
    /// alone, never on whether the window is shown, so a hidden or minimised window keeps its
    /// simulation steps per second.
    std::function<FramePacer::Clock::time_point()> now = FramePacer::Clock::now;
    std::function<void(FramePacer::Clock::time_point)> waitUntil =
        [](FramePacer::Clock::time_point due) { std::this_thread::sleep_until(due); };
    /// The refresh rate, in Hz, of the screen the main window is on, asked once per frame; when
    /// empty, the main window's screen is asked.
    std::function<double()> refreshRate;
    /// Called after every simulation step, with the shell as the step left it; for tracing the
    /// simulation's pace from outside.
    std::function<void(const Shell&)> afterStep;
    /// The sounds the engine starts with, in place of the built-in V12 (a silence while the
    /// sound set to start with is decoded); the built-in V12 when null.
    std::shared_ptr<const SoundBank> startSoundBank;
};

/// Everything of one run. Needs a QApplication for as long as it lives.
struct Shell {
    explicit Shell(ShellPlatform platform = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    ShellPlatform platform;
    VehicleState state;
    DriveSettings settings;
    UiEventQueue events;

    DrawingSurface surface;
    /// How the frame on screen was drawn, to find where the next one differs from it.
    DrawingSteps shownSteps;
    std::unique_ptr<Dashboard> dashboard;
    std::unique_ptr<WindowKeyboard> keyboardDevice;
    /// Game controllers press the keyboard's keys; keyboard.device reads them all together.
    std::unique_ptr<GameControllers> controllers;
    std::unique_ptr<KeyboardWithControllers> keyboardAndControllers;
    /// Pedals learned on joysticks (wheels, pedal sets), read beside the keyboard and the pads.
    std::unique_ptr<LearnedPedals> pedals;
    KeyboardInput keyboard;
    std::unique_ptr<SoundMixer> mixer;
    std::unique_ptr<EngineAudio> audio;
    /// Writes the choices made in the menus and the windows' places to the preferences, away from
    /// the frames. Declared before the windows that write with it, so that it outlives them.
    std::unique_ptr<PreferenceWriter> preferences;
    /// The sound sets and the switch between them; none until attached (shell_sound_sets.h).
    std::unique_ptr<SoundSetSwitch> soundSets;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SettingsWindow> settingsWindow;
    /// "Extras" > "Getriebediagramm"; made when first opened, drawn only while it is shown.
    std::unique_ptr<GearingWindow> gearingWindow;
    /// "Extras" > "Pedale..."; made when first opened, reads the pedals only while it is shown.
    std::unique_ptr<PedalWindow> pedalWindow;
    /// Measured on every step, whether the gearing window is shown or not.
    AccelerationTimes acceleration;

    /// The refresh rate the pacer and the step scheduler work with.
    double refreshRateHz = 0.0;
    std::optional<FramePacer> pacer;
    StepScheduler stepScheduler;
    FrameStatistics frames;

    /// Called after every simulation step, with whether the step fired the nitro; the telemetry
    /// stream and the drive recorder take their samples here.
    std::function<void(const Shell&, bool nitroFired)> stepListener;
};

/// Runs the start-up sequence. False when a facility failed: its box has been shown and
/// everything released, and the program should end.
bool startUp(Shell& shell);

/// Returns true at once when `ok`; otherwise shows the failure box with `message`, shuts down
/// and returns false.
bool requireFacility(Shell& shell, bool ok, const char* message);

/// One turn of the main loop, the frame stages in their fixed order; false when the loop ends.
bool runFrame(Shell& shell);

/// Frame stage 1: takes at most one UiEvent and acts on it; false when it ends the program.
bool dispatchEvent(Shell& shell);

/// Frame stage 2: pauses at least 2 ms, and until the display's next refresh, which the frame
/// drawn after it is presented at. Returns how many simulation steps that frame runs: 1 on a
/// 60 Hz display; on others as many as keep the simulation at 60 steps a second.
int pauseUntilRefresh(Shell& shell);

/// One simulation step: the road speed, the keyboard step, the stall rule and the engine sound,
/// on the ratio selected for it.
void runSimulationStep(Shell& shell);

/// Frame stage 10: shows the back buffer, at the refresh that stage 2 waited for, and counts the
/// frame with the `steps` it ran.
void presentFrame(Shell& shell, int steps);

/// Releases everything in a fixed order; does nothing for what was never set up, and nothing
/// when called again.
void shutDown(Shell& shell);

/// Lets the window system deliver what it has, without waiting, and hands out the oldest pending
/// UiEvent (kind none when there is none).
UiEvent pollEvent(Shell& shell);

}  // namespace zendrov
