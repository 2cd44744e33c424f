#include "app/shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>

#include <chrono>
#include <thread>

#include "app/event_dispatch.h"
#include "app/input/game_controllers.h"
#include "app/input/keyboard_with_controllers.h"
#include "app/input/learned_pedals.h"
#include "app/input/pedal_window.h"
#include "app/input/window_keyboard.h"
#include "app/sound_set_switch.h"
#include "app/window/failure_box.h"
#include "app/window/frame_decision.h"
#include "app/window/main_window.h"
#include "app/window/surface_widget.h"
#include "app/window/window_frame.h"
#include "dashboard/frame_drawing.h"
#include "gearing/gearing_window.h"
#include "settings/preference_writer.h"
#include "settings/settings_window.h"
#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

constexpr char kSurfaceFailure[] = "Konnte Sprite nicht initialisieren";
constexpr char kNeedleFailure[] = "Konnte Sprite3d nicht initialisieren";
constexpr char kKeyboardFailure[] = "Konnte Keyboard nicht initialisieren";
constexpr char kSoundFailure[] = "Konnte Sound nicht initialisieren";

constexpr char kProgramIcon[] = ":/pictures/zendrov_icon.png";

constexpr std::chrono::milliseconds kFramePause{2};

// The dialog operations on the real settings window and the live parameters.
class LiveSettingsDialog final : public SettingsDialogOperations {
  public:
    explicit LiveSettingsDialog(Shell& shell) : shell_(shell) {}

    void showSettingsDialog() override {
        if (shell_.settingsWindow) {
            shell_.settingsWindow->showSettingsDialog();
        }
    }
    void hideSettingsDialog() override {
        if (shell_.settingsWindow) {
            shell_.settingsWindow->hideSettingsDialog();
        }
    }
    bool saveSettingsDialog() override {
        return shell_.settingsWindow && shell_.settingsWindow->saveSettingsDialog(shell_.settings);
    }

  private:
    Shell& shell_;
};

void useProgramIcon() {
    // Both windows take the application's icon.
    if (QFile::exists(QLatin1String(kProgramIcon))) {
        QGuiApplication::setWindowIcon(QIcon(QLatin1String(kProgramIcon)));
    }
}

bool drawingSurfaceReady(DrawingSurface& surface) {
    return QGuiApplication::primaryScreen() != nullptr && initDrawingSurface(surface);
}

void openMainWindow(Shell& shell, bool drawOwnFrames) {
    shell.mainWindow = std::make_unique<MainWindow>(shell.events, drawOwnFrames);
    shell.mainWindow->attachMenuBar();
    shell.mainWindow->attachDrawingSurface();
    // Shown once menu bar and surface are in place, so that it maps at its final size and place.
    shell.mainWindow->showCentred();
    shell.keyboardDevice->setForegroundWindow(shell.mainWindow.get());
}

// The frame is drawn at the device pixel ratio of the screen the surface is on now, so that a
// window moved to a screen of another ratio draws at that ratio from its next frame on.
void followScreenRatio(Shell& shell) {
    if (shell.mainWindow && shell.mainWindow->surface() && shell.dashboard) {
        useDeviceRatio(shell.surface, *shell.dashboard,
                       shell.mainWindow->surface()->devicePixelRatio());
    }
}

// The pace follows the screen the main window is on: moved to another screen, or given another
// mode, the window presents at the new rate from this frame on.
void followRefreshRate(Shell& shell) {
    double hz = 0.0;
    if (shell.platform.refreshRate) {
        hz = shell.platform.refreshRate();
    } else if (shell.mainWindow && shell.mainWindow->screen()) {
        hz = shell.mainWindow->screen()->refreshRate();
    }
    hz = usableRefreshRate(hz);
    if (!shell.pacer || hz != shell.refreshRateHz) {
        shell.refreshRateHz = hz;
        shell.pacer.emplace(hz);
        shell.stepScheduler.setRefreshRate(hz);
    }
}

// "Extras" > "Getriebediagramm". The window is made when it is first opened, so that it costs
// nothing, memory included, in a run that never opens it. It counts as part of the dashboard for
// the keys: they act while it or the main window is active.
void addGearingMenuItem(Shell& shell) {
    QAction* open = shell.mainWindow->extrasMenu()->addAction(QStringLiteral("&Getriebediagramm"));
    QObject::connect(open, &QAction::triggered, shell.mainWindow.get(), [&shell] {
        if (!shell.gearingWindow) {
            shell.gearingWindow = std::make_unique<GearingWindow>(nullptr, shell.preferences.get());
            shell.keyboardDevice->addCompanionWindow(shell.gearingWindow.get());
        }
        shell.gearingWindow->open();
    });
}

// "Extras" > "Pedale...". Made when first opened, like the gearing window.
void addPedalMenuItem(Shell& shell) {
    QAction* open = shell.mainWindow->extrasMenu()->addAction(QStringLiteral("&Pedale..."));
    QObject::connect(open, &QAction::triggered, shell.mainWindow.get(), [&shell] {
        if (!shell.pedalWindow) {
            shell.pedalWindow = std::make_unique<PedalWindow>(*shell.pedals);
        }
        shell.pedalWindow->open();
    });
}

// The gearing window follows the latest step, and the settings dialog's fields while it is
// open; nothing of it runs while the window is closed.
void followGearingWindow(Shell& shell) {
    if (!shell.gearingWindow || !shell.gearingWindow->isVisible()) {
        return;
    }
    std::optional<DriveSettings> preview;
    if (shell.settingsWindow && shell.settingsWindow->isVisible()) {
        preview = shell.settingsWindow->settingsFromFields();
    }
    shell.gearingWindow->follow(shell.state, shell.settings, preview, shell.acceleration);
}

void createSettingsWindow(Shell& shell, bool drawOwnFrames) {
    UiEventQueue& events = shell.events;
    shell.settingsWindow = std::make_unique<SettingsWindow>(
        [&events](int control) {
            events.push({UiEventKind::controlActivation, kSettingsWindowNumber, control});
        },
        [&events] {
            events.push({UiEventKind::closeRequest, kSettingsWindowNumber, 0});
        },
        shell.platform.settingsPath,
        [drawOwnFrames](QWidget& window) { frameFixedSizeWindow(window, drawOwnFrames); });
}

}  // namespace

Shell::Shell(ShellPlatform platformParts) : platform(std::move(platformParts)) {}

Shell::~Shell() {
    shutDown(*this);
}

bool requireFacility(Shell& shell, bool ok, const char* message) {
    if (ok) {
        return true;
    }
    const QString text = QString::fromUtf8(message);
    if (shell.platform.showFailure) {
        shell.platform.showFailure(text);
    } else {
        showFailureBox(text);
    }
    shutDown(shell);
    return false;
}

bool startUp(Shell& shell) {
    shell.state = VehicleState{};
    shell.settings = DriveSettings{};
    shell.preferences = std::make_unique<PreferenceWriter>();
    // The facilities that cannot fail came up with the QApplication.
    useProgramIcon();

    if (!requireFacility(shell, drawingSurfaceReady(shell.surface), kSurfaceFailure)) {
        return false;
    }
    // The needles are plain pictures drawn rotated; there is nothing to set up that could fail.
    shell.dashboard = std::make_unique<Dashboard>();
    if (!requireFacility(shell, true, kNeedleFailure)) {
        return false;
    }
    shell.keyboardDevice = std::make_unique<WindowKeyboard>();
    shell.keyboard.device = shell.keyboardDevice.get();
    if (!requireFacility(shell, QCoreApplication::instance() != nullptr, kKeyboardFailure)) {
        return false;
    }
    // Controllers are an addition to the keyboard: without any, or without SDL, nothing changes.
    shell.controllers = std::make_unique<GameControllers>();
    // The triggers are the throttle and brake pedals by their travel; the pedals learned on a
    // wheel join them, the deepest of all counting.
    shell.keyboardAndControllers = std::make_unique<KeyboardWithControllers>(
        *shell.keyboardDevice, *shell.controllers, TriggerUse::AsPedals);
    shell.keyboard.device = shell.keyboardAndControllers.get();
    shell.pedals = std::make_unique<LearnedPedals>(shell.preferences.get());
    shell.keyboardAndControllers->setExtraPedalTravel([&shell] {
        return shell.pedals ? shell.pedals->read() : PedalPositions{};
    });
    shell.mixer = createOpenAlMixer();
    shell.audio = std::make_unique<EngineAudio>(*shell.mixer, shell.settings);
    if (!requireFacility(shell, shell.audio->initAudio(), kSoundFailure)) {
        return false;
    }

    QScreen* screen = QGuiApplication::primaryScreen();
    loadGearFont(*shell.dashboard, screen->logicalDotsPerInchY());
    shell.state.rpm = SimulationConstants::startRpmBase +
                      shell.platform.random->randomInt(SimulationConstants::startRpmSpread);
    shell.state.nitroReserve = SimulationConstants::nitroReserveFull;
    shell.settings = loadDriveSettings(shell.platform.settingsPath);
    const bool drawOwnFrames = windowsDrawOwnFrames();
    openMainWindow(shell, drawOwnFrames);
    if (shell.platform.startSoundBank) {
        shell.audio->useSoundBank(shell.platform.startSoundBank);
    }
    shell.audio->loadSounds();
    loadDashboardImages(*shell.dashboard);
    createSettingsWindow(shell, drawOwnFrames);
    addGearingMenuItem(shell);
    addPedalMenuItem(shell);
    shell.audio->startEngineSound();
    keyGearDiagrams(*shell.dashboard);

    followRefreshRate(shell);
    return true;
}

UiEvent pollEvent(Shell& shell) {
    // Without WaitForMoreEvents this returns as soon as nothing is left to deliver.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return shell.events.take();
}

bool dispatchEvent(Shell& shell) {
    LiveSettingsDialog dialog(shell);
    return actOnEvent(pollEvent(shell), dialog);
}

int pauseUntilRefresh(Shell& shell) {
    if (!shell.pacer) {
        std::this_thread::sleep_for(kFramePause);
        return 1;
    }
    followRefreshRate(shell);
    // The 2 ms pause lasts until the refresh the frame is to be presented at: the frame is drawn
    // right before it, and the loop sleeps once per frame instead of twice. A clock, not the
    // window system, sets the pace: a compositor sends a hidden or minimised window no frame
    // callbacks, and the simulation must neither stall nor hurry then.
    const FramePacer::Clock::time_point now = shell.platform.now();
    const FramePacer::Clock::time_point due = shell.pacer->nextPresentTime(now + kFramePause);
    shell.platform.waitUntil(due);
    return shell.stepScheduler.stepsForFrame(due);
}

void runSimulationStep(Shell& shell) {
    VehicleState& state = shell.state;
    const DriveSettings& settings = shell.settings;
    const int32_t nitroReserveBefore = state.nitroReserve;
    updateRoadSpeed(state, settings);
    applyControls(state, settings, shell.keyboard, *shell.platform.random, *shell.audio);
    applyStallRule(state);
    shell.audio->updateEngineSound(state, settings);
    // A timed run counts the throttle and the brake only when fully pressed, as W and S.
    noteAccelerationStep(shell.acceleration, state, state.pedals.throttle >= 1.0f,
                         state.pedals.brake >= 1.0f);
    if (shell.platform.afterStep) {
        shell.platform.afterStep(shell);
    }
    if (shell.stepListener) {
        // Only a firing step uses up some of the reserve.
        shell.stepListener(shell, state.nitroReserve < nitroReserveBefore);
    }
}

void presentFrame(Shell& shell, int steps) {
    if (!shell.pacer) {
        return;
    }
    if (shell.mainWindow && shell.mainWindow->surface()) {
        const QRegion changed =
            changedRegion(shell.shownSteps, shell.surface.steps, shell.surface.backBuffer.rect());
        shell.mainWindow->surface()->present(shell.surface.backBuffer, changed);
        shell.shownSteps = shell.surface.steps;
    }
    shell.frames.notePresent(shell.platform.now(), steps);
}

bool runFrame(Shell& shell) {
    VehicleState& state = shell.state;
    const DriveSettings& settings = shell.settings;
    if (!dispatchEvent(shell)) {
        return false;
    }
    const int steps = pauseUntilRefresh(shell);
    // A sound set whose decoding has finished takes over here, before the frame's steps.
    if (shell.soundSets) {
        shell.soundSets->takeFinished();
    }
    // A frame that runs more than one step (a display slower than 60 Hz, a late frame) runs the
    // extra ones first; the last one, or none on a display faster than 60 Hz, takes its place
    // among the drawing stages, so that a 60 Hz frame keeps its order. The dashboard is drawn
    // once, from the latest state: a frame without a step shows the same picture again, which
    // costs next to nothing to present.
    for (int step = 1; step < steps; ++step) {
        selectActiveRatio(state, settings);
        runSimulationStep(shell);
    }
    selectActiveRatio(state, settings);
    followScreenRatio(shell);
    beginFrame(shell.surface);
    drawBackground(shell.surface, *shell.dashboard, state);
    if (steps > 0) {
        runSimulationStep(shell);
    }
    drawOverlay(shell.surface, *shell.dashboard, state);
    drawNeedles(shell.surface, *shell.dashboard, state);
    finishFrame(shell.surface);
    presentFrame(shell, steps);
    followGearingWindow(shell);
    return true;
}

void shutDown(Shell& shell) {
    // 1. Sounds, then the sound device; first the sets, whose decoding may still be running.
    shell.soundSets.reset();
    shell.audio.reset();
    shell.mixer.reset();
    // 2. The settings storage holds no open file between loads and saves: nothing to finish.
    // 3. The keyboard.
    shell.keyboard.device = nullptr;
    shell.keyboardAndControllers.reset();
    shell.pedalWindow.reset();
    shell.pedals.reset();
    shell.controllers.reset();
    shell.keyboardDevice.reset();
    // 4. and 5. Pictures, needles and the gear font all live in the dashboard; then the surface.
    shell.dashboard.reset();
    shell.surface.backBuffer = QImage();
    shell.pacer.reset();
    shell.refreshRateHz = 0.0;
    // 6. The controls go with their window; 7. the windows.
    shell.gearingWindow.reset();
    shell.settingsWindow.reset();
    shell.mainWindow.reset();
    // 8. The choices made in the menus, once written.
    shell.preferences.reset();
}

}  // namespace zendrov
