#include <QApplication>

#include <cstdio>
#include <optional>
#include <utility>

#include "app/command_line.h"
#include "app/settings_location.h"
#include "app/shell.h"
#include "app/shell_sound_sets.h"
#include "app/shell_telemetry.h"
#include "app/sound_set_switch.h"
#include "app/step_report.h"
#include "app/termination_signals.h"
#include "app/window/display_probe.h"
#include "app/window/platform_failure.h"
#include "audio/mixer_period.h"
#include "audio/sound_mixer.h"

int main(int argc, char* argv[]) {
    using namespace zendrov;
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (answerCommandLine(commandLine, stdout, stderr)) {
        return 0;
    }
    // Needs no window and no sound: the files come from the program's own resources.
    if (commandLine.motorExportFolder) {
        return exportBuiltInMotor(commandLine.motorExportFolder->toStdString(), stdout, stderr) ? 0
                                                                                                : 1;
    }
    if (!displayAvailable(processEnvironment)) {
        std::fputs(
            "zendrov: kein Bildschirm, auf dem sich ein Fenster öffnen ließe (DISPLAY und "
            "WAYLAND_DISPLAY nennen keinen)\n",
            stderr);
        return 0;
    }
    // Every frame presents the part of the surface that changed. Through shared memory the X11
    // backing store must wait for the X server to finish reading one present before it paints
    // the next (a round trip, and a wake-up of Qt's event thread, in every frame); sent with the
    // request instead, the few kilobytes of a present cost less than that wait.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    // Before any thread of Qt's or OpenAL's could read the environment, which these change.
    requestShortMixerPeriod();
    quietOpenAlLog();
    // Qt sees the program's name alone: none of its own options may change what the program does.
    int qtArgc = 1;
    PlatformFailureGuard platformFailure;
    QApplication app(qtArgc, argv);
    platformFailure.end();
    // Windows are hidden and shown, never closed; the loop alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    ShellPlatform platform;
    platform.settingsPath =
        settingsFilePath(commandLine.settingsInConfigFolder, processEnvironment);
    // For measuring the simulation's pace end to end (tests/e2e/pace_e2e.sh): one line per step.
    if (!processEnvironment("ZENDROV_REPORT_STEPS").empty()) {
        platform.afterStep = [](const Shell& shell) {
            std::fputs(stepReport(shell).c_str(), stderr);
        };
    }
    // A set to start with plays once it is decoded, with silence until then: never the built-in
    // V12 first.
    const SoundSetOptions soundSets = soundSetOptions(commandLine, processEnvironment);
    if (startsWithASet(soundSets)) {
        platform.startSoundBank = silentSoundBank();
    }
    Shell shell(std::move(platform));
    if (startUp(shell)) {
        attachSoundSets(shell, soundSets);
        // Streams and records every step from here on; gone before the shutdown, so that a
        // recording is finished whichever way the program ends.
        std::optional<ShellTelemetry> telemetry;
        telemetry.emplace(shell, telemetryOptions(commandLine));
        catchTerminationSignals();
        while (!terminationRequested() && runFrame(shell)) {
        }
        telemetry.reset();
        shutDown(shell);
    }
    // For measuring the frame rate (scripts/measure-frame-rate); nothing is printed otherwise.
    if (!processEnvironment("ZENDROV_REPORT_FRAME_RATE").empty()) {
        std::fprintf(stderr, "%s\n%s\n%s\n", frameRateReport(shell.frames).c_str(),
                     stepRateReport(shell.frames).c_str(),
                     firstPresentReport(shell.frames).c_str());
    }
    return 0;
}
