#pragma once

// What one simulation step left and saw, as the telemetry stream and the drive recorder send and
// write it: one sample per step, never per frame, so that both keep 60 a second on any screen.

#include <cstdint>

#include "sim/vehicle_state.h"

namespace zendrov {

struct StepSample {
    /// Steps since the program started, the first being 1.
    int64_t step = 0;
    /// Milliseconds since the program started: the first step's on the steady clock, every later
    /// one 1/60 s per step after it (step_time.h); wraps after 49 days.
    uint32_t timeMs = 0;
    /// The vehicle as the step left it; what the dashboard shows after it.
    VehicleState state;
    /// Rev limit in effect for the step, rpm.
    int32_t rpmLimit = 0;
    /// Nitro strength in effect for the step (engine speed per firing step and unit of ratio).
    int32_t nitroStrength = 0;
    /// The throttle and brake positions the step used, 0 to 1 (W and S give 1).
    float throttle = 0.0f;
    float brake = 0.0f;
    /// The step fired the nitro (and used some of the reserve).
    bool nitroFiring = false;
};

}  // namespace zendrov
