/*
 * Joins telemetry to a started shell. The ShellTelemetry constructor builds the controller on the
 * main window's Extras menu, filling in the shell's preference writer when the options name none.
 * It then installs itself as the shell's step listener, so each later step becomes a numbered,
 * timed StepSample for the controller. The destructor removes that listener.
 */
#include "app/shell_telemetry.h"

#include <QStandardPaths>

#include <chrono>

#include "app/shell.h"
#include "app/window/main_window.h"
#include "telemetry/step_time.h"

namespace zendrov {
TelemetryOptions telemetryOptions(const CommandLine& commandLine) {
    TelemetryOptions options;
    if (commandLine.outGaugeAddress) {
        options.commandLineAddress = commandLine.outGaugeAddress->toStdString();
    }
    options.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return options;
}

namespace {

TelemetryOptions withPreferences(TelemetryOptions options, Shell& shell) {
    if (options.preferences == nullptr) {
        options.preferences = shell.preferences.get();
    }
    return options;
}

}  // namespace

StepSample sampleOfStep(const Shell& shell, bool nitroFired, int64_t step, uint32_t timeMs) {
    StepSample sample;
    sample.step = step;
    sample.timeMs = timeMs;
    sample.state = shell.state;
    sample.rpmLimit = shell.settings.rpmLimit;
    sample.nitroStrength = shell.settings.nitroStrength;
    sample.throttle = shell.state.pedals.throttle;
    sample.brake = shell.state.pedals.brake;
    sample.nitroFiring = nitroFired;
    return sample;
}

ShellTelemetry::ShellTelemetry(Shell& shell, TelemetryOptions options, std::FILE* errors)
    : shell_(shell),
      controller_(*shell.mainWindow->extrasMenu(), *shell.mainWindow,
                  withPreferences(std::move(options), shell), errors),
      start_(shell.platform.now()) {
    shell_.stepListener = [this](const Shell& stepped, bool nitroFired) {
        // steps_ numbers the samples from 1 at the first step after construction; the clock time
        // before that step is measured from start_, which is taken when the telemetry is made.
        if (++steps_ == 1) {
            // Only the first step reads the clock; the others count from it (step_time.h).
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                stepped.platform.now() - start_);
            // The packet's time is 32 bits of milliseconds: it wraps after 49 days.
            firstTimeMs_ = static_cast<uint32_t>(static_cast<uint64_t>(elapsed.count()));
        }
        // stepTimeMs counts from firstTimeMs_ at step 1, so each later time follows the step
        // count, not the clock.
        controller_.takeStep(
            sampleOfStep(stepped, nitroFired, steps_, stepTimeMs(firstTimeMs_, 1, steps_)));
    };
}

ShellTelemetry::~ShellTelemetry() {
    // The listener is cleared because the shell outlives this object and would otherwise call a
    // lambda holding a dangling this.
    shell_.stepListener = nullptr;
}

}  // namespace zendrov
