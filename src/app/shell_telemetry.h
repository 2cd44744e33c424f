#pragma once

// The telemetry joined to a running shell: the stream's and the recorder's items in the main
// window's "Extras" menu, and one sample of every simulation step from the moment it is made,
// numbered from then on, and timed from the first step's clock at 60 steps a second.

#include <cstdint>
#include <cstdio>

#include "app/command_line.h"
#include "app/frame_pacer.h"
#include "app/telemetry/telemetry_controller.h"
#include "telemetry/step_sample.h"

namespace zendrov {

struct Shell;

/// What the telemetry needs from the command line and the desktop.
TelemetryOptions telemetryOptions(const CommandLine& commandLine);

/// The sample of the step that just ran in `shell`.
StepSample sampleOfStep(const Shell& shell, bool nitroFired, int64_t step, uint32_t timeMs);

class ShellTelemetry {
  public:
    /// Needs the shell started up, with its main window; the choices of the stream are written
    /// through the shell's preference writer unless `options` names another.
    ShellTelemetry(Shell& shell, TelemetryOptions options, std::FILE* errors = stderr);
    /// Lets the steps go and finishes a recording, before the shell shuts down.
    ~ShellTelemetry();
    ShellTelemetry(const ShellTelemetry&) = delete;
    ShellTelemetry& operator=(const ShellTelemetry&) = delete;

    TelemetryController& controller() { return controller_; }

  private:
    Shell& shell_;
    TelemetryController controller_;
    FramePacer::Clock::time_point start_;
    int64_t steps_ = 0;
    /// Milliseconds from start_ to the first step.
    uint32_t firstTimeMs_ = 0;
};

}  // namespace zendrov
