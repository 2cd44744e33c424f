#pragma once

// The per-frame drivetrain step. The frame calls, in this order: selectActiveRatio,
// updateRoadSpeed, applyControls, applyStallRule.

#include <cstdint>
#include <optional>

#include "sim/audio_cue.h"
#include "sim/drive_settings.h"
#include "sim/keyboard_input.h"
#include "sim/pedal_positions.h"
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

/// The keyboard step with the throttle and the brake as positions: W and S stand for position 1,
/// the keyboard device's analogue pedals and `analogue` (dead zone already applied) for theirs,
/// and each pedal stands where the deepest of them puts it. With nothing analogue pressed it is
/// exactly the keyboard step. The overload above is this one with `analogue` released.
void applyControls(VehicleState& state, const DriveSettings& settings, KeyboardInput& keyboard,
                   PedalPositions analogue, RandomSource& random, AudioCueSink& cues);

/// rpm below 350 switches the engine off and sets rpm to 0.
void applyStallRule(VehicleState& state);

/// Engine speed after a shift: rpm / fromRatio x toRatio, rounded to nearest, ties to even.
int32_t revMatchedRpm(int32_t rpm, float fromRatio, float toRatio);

/// Engine speed after one step of throttle below the limiter band in `gear` (0 for neutral).
int32_t revvedUpRpm(int32_t rpm, int gear, const DriveSettings& settings);

/// The engine speed a steady throttle `position` strictly between 0 and 1 holds: from the idle
/// base at 0 up to the limiter band's lower edge at 1, in proportion. Never under the idle base.
int32_t heldRpm(float position, const DriveSettings& settings);

/// Engine speed after one step of part throttle at `position` below heldRpm: the full-throttle
/// rise of revvedUpRpm scaled by min(1, 2 x position), rounded to nearest but at least 1 so that
/// any position moves the engine, stopping at the held speed. At or above the held speed the engine
/// speed stays.
int32_t partThrottleRpm(int32_t rpm, int gear, float position, const DriveSettings& settings);

/// Road speed, km/h, that engine speed `rpm` gives through the gear `ratio`, the axle and the
/// tyre, as the step derives it while a gear is engaged and the engine runs.
float roadSpeedKmh(int32_t rpm, float ratio, const DriveSettings& settings);

/// The highest engine speed that full throttle reaches in `gear` against the limiter: the
/// throttle steps from the limiter's cut until one lands in the limiter band, where the next
/// step cuts again. Nothing where the gear never gets there (a ratio of 0 or below, a limit the
/// engine stalls under).
std::optional<int32_t> limiterPeakRpm(int gear, const DriveSettings& settings);

}  // namespace zendrov
