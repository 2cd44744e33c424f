#include "app/shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <chrono>
#include <thread>

#include "app/event_dispatch.h"
#include "app/input/game_controllers.h"
#include "app/input/keyboard_with_controllers.h"
#include "app/input/window_keyboard.h"
#include "app/window/failure_box.h"
#include "app/window/main_window.h"
#include "app/window/surface_widget.h"
#include "dashboard/frame_drawing.h"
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

void openMainWindow(Shell& shell) {
    shell.mainWindow = std::make_unique<MainWindow>(shell.events);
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

void createSettingsWindow(Shell& shell) {
    UiEventQueue& events = shell.events;
    shell.settingsWindow = std::make_unique<SettingsWindow>(
        [&events](int control) {
            events.push({UiEventKind::controlActivation, kSettingsWindowNumber, control});
        },
        [&events] {
            events.push({UiEventKind::closeRequest, kSettingsWindowNumber, 0});
        },
        shell.platform.settingsPath);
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
    shell.keyboardAndControllers =
        std::make_unique<KeyboardWithControllers>(*shell.keyboardDevice, *shell.controllers);
    shell.keyboard.device = shell.keyboardAndControllers.get();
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
    openMainWindow(shell);
    shell.audio->loadSounds();
    loadDashboardImages(*shell.dashboard);
    createSettingsWindow(shell);
    shell.audio->startEngineSound();
    keyGearDiagrams(*shell.dashboard);

    shell.pacer.emplace(shell.mainWindow->screen()->refreshRate());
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

void pauseUntilRefresh(Shell& shell) {
    if (!shell.pacer) {
        std::this_thread::sleep_for(kFramePause);
        return;
    }
    // The 2 ms pause lasts until the refresh the frame is to be presented at: the frame is drawn
    // right before it, and the loop sleeps once per frame instead of twice. A clock, not the
    // window system, sets the pace: a compositor sends a hidden or minimised window no frame
    // callbacks, and the simulation must neither stall nor hurry then.
    const FramePacer::Clock::time_point now = shell.platform.now();
    shell.platform.waitUntil(shell.pacer->nextPresentTime(now + kFramePause));
}

void presentFrame(Shell& shell) {
    if (!shell.pacer) {
        return;
    }
    if (shell.mainWindow && shell.mainWindow->surface()) {
        const QRegion changed =
            changedRegion(shell.shownSteps, shell.surface.steps, shell.surface.backBuffer.rect());
        shell.mainWindow->surface()->present(shell.surface.backBuffer, changed);
        shell.shownSteps = shell.surface.steps;
    }
    shell.frames.notePresent(shell.platform.now());
}

bool runFrame(Shell& shell) {
    VehicleState& state = shell.state;
    const DriveSettings& settings = shell.settings;
    if (!dispatchEvent(shell)) {
        return false;
    }
    pauseUntilRefresh(shell);
    selectActiveRatio(state, settings);
    followScreenRatio(shell);
    beginFrame(shell.surface);
    drawBackground(shell.surface, *shell.dashboard, state);
    updateRoadSpeed(state, settings);
    applyControls(state, settings, shell.keyboard, *shell.platform.random, *shell.audio);
    applyStallRule(state);
    shell.audio->updateEngineSound(state, settings);
    drawOverlay(shell.surface, *shell.dashboard, state);
    drawNeedles(shell.surface, *shell.dashboard, state);
    finishFrame(shell.surface);
    presentFrame(shell);
    return true;
}

void shutDown(Shell& shell) {
    // 1. Sounds, then the sound device.
    shell.audio.reset();
    shell.mixer.reset();
    // 2. The settings storage holds no open file between loads and saves: nothing to finish.
    // 3. The keyboard.
    shell.keyboard.device = nullptr;
    shell.keyboardAndControllers.reset();
    shell.controllers.reset();
    shell.keyboardDevice.reset();
    // 4. and 5. Pictures, needles and the gear font all live in the dashboard; then the surface.
    shell.dashboard.reset();
    shell.surface.backBuffer = QImage();
    shell.pacer.reset();
    // 6. The controls go with their window; 7. the windows.
    shell.settingsWindow.reset();
    shell.mainWindow.reset();
}

}  // namespace zendrov
