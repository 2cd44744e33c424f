#pragma once

// The per-frame drivetrain step. The frame calls, in this order: selectActiveRatio,
// updateRoadSpeed, applyControls, applyStallRule.

#include <cstdint>

#include "sim/audio_cue.h"
#include "sim/drive_settings.h"
#include "sim/keyboard_input.h"
#include "sim/random_source.h"
#include "sim/vehicle_state.h"

namespace zendrov {

/// activeRatio becomes 10.0 in neutral, else the engaged gear's ratio.
void selectActiveRatio(VehicleState& state, const DriveSettings& settings);

/// Road speed from engine speed while the engine runs; engine speed 0 and coasting while it is off.
void updateRoadSpeed(VehicleState& state, const DriveSettings& settings);

/// The keyboard step: throttle, limiter, brake, shifts, engine on/off and nitro.
void applyControls(VehicleState& state, const DriveSettings& settings, KeyboardInput& keyboard,
                   RandomSource& random, AudioCueSink& cues);

/// rpm below 350 switches the engine off and sets rpm to 0.
void applyStallRule(VehicleState& state);

/// Engine speed after a shift: rpm / fromRatio x toRatio, rounded to nearest, ties to even.
int32_t revMatchedRpm(int32_t rpm, float fromRatio, float toRatio);

}  // namespace zendrov
