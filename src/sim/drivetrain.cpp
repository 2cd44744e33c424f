#include "sim/drivetrain.h"

#include <algorithm>
#include <optional>

#include "sim/number_conversion.h"
#include "sim/pedal_travel.h"
#include "sim/simulation_constants.h"

// Arithmetic follows one set of rules throughout: formulas with a float in them are evaluated in
// double precision from the stored single-precision values, left to right as written; results go
// into `rpm` through roundToInt32 and into `speedKmh` through toSingle; integer arithmetic wraps
// in 32 bits and divides with truncation. That keeps absurd settings (zero, negative or huge
// ratios, limits near the 32-bit edges) free of undefined behaviour: they give odd engine speeds,
// never a fault.

namespace zendrov {

namespace {

using C = SimulationConstants;

double widen(float value) {
    return static_cast<double>(value);
}
double widen(int32_t value) {
    return static_cast<double>(value);
}

std::size_t gearIndex(int gear) {
    return static_cast<std::size_t>(gear - 1);
}

int32_t idleRpm(RandomSource& random) {
    return C::idleRpmBase + random.randomInt(C::idleRpmSpread);
}

/// Decay towards idle, above a threshold drawn afresh for every use.
void decay(VehicleState& state, RandomSource& random) {
    const int32_t threshold = idleRpm(random);
    if (state.rpm <= threshold) {
        return;
    }
    if (state.gear > 0) {
        const int32_t drop =
            truncatingDiv(truncatingDiv(state.rpm, C::gearDecayDivisor), state.gear);
        state.rpm = wrappingSub(state.rpm, drop);
    } else {
        state.rpm = wrappingSub(state.rpm, C::neutralDecay);
    }
}

PedalPositions usableOf(PedalPositions positions) {
    return {clampedPosition(positions.throttle), clampedPosition(positions.brake)};
}

// The limiter band edges rpmLimit +- 200 and the cut to rpmLimit - 500 wrap in 32 bits like all
// other integer arithmetic. Only limits within 500 of the 32-bit edges are affected: a limit near
// INT32_MAX wraps its upper edge to a large negative number, so the throttle only decays; a limit
// near INT32_MIN also puts every engine speed at or above the upper edge, so again it only decays.
// Either way the engine idles instead of revving, which is a quiet outcome for an absurd limit.
void applyFullThrottle(VehicleState& state, const DriveSettings& settings, RandomSource& random) {
    const int32_t limit = settings.rpmLimit;
    if (state.rpm >= wrappingAdd(limit, C::limiterHalfBand)) {
        decay(state, random);
    } else if (state.rpm >= wrappingSub(limit, C::limiterHalfBand)) {
        state.rpm = wrappingSub(limit, C::limiterCutDrop);
    } else {
        state.rpm = revvedUpRpm(state.rpm, state.gear, settings);
    }
}

// Part throttle holds the engine at heldRpm: below it the engine rises no faster than at full
// throttle, above it the engine falls as if released but stops at the held speed, so a steady
// position settles at a steady engine speed. The limiter is never reached: the held speed stays
// under its band.
void applyPartThrottle(VehicleState& state, const DriveSettings& settings, float position,
                       RandomSource& random) {
    const int32_t held = heldRpm(position, settings);
    if (state.rpm <= held) {
        state.rpm = partThrottleRpm(state.rpm, state.gear, position, settings);
        state.load = position;
        return;
    }
    decay(state, random);
    state.rpm = std::max(state.rpm, held);
    state.load = 0.0f;
}

void applyThrottleAndDecay(VehicleState& state, const DriveSettings& settings, float position,
                           RandomSource& random) {
    const float effective = state.engineOff == 0 ? position : 0.0f;
    state.throttle = effective > 0.0f ? 1 : 0;
    state.load = 1.0f;
    if (effective <= 0.0f) {
        decay(state, random);
    } else if (effective >= 1.0f) {
        applyFullThrottle(state, settings, random);
    } else {
        applyPartThrottle(state, settings, effective, random);
    }
}

void applyBrakeOrIdleRaise(VehicleState& state, float position) {
    if (position > 0.0f && state.engineOff == 0) {
        if (state.gear > 0) {
            const int32_t drop = position >= 1.0f
                                     ? C::brakeRpmDrop
                                     : roundToInt32(widen(position) * widen(C::brakeRpmDrop));
            state.rpm = wrappingSub(state.rpm, drop);
        }
        return;
    }
    if (state.rpm < C::idleRaiseBelowRpm) {
        state.rpm = wrappingAdd(state.rpm, C::idleRaiseStep);
    }
}

/// The first-gear engine speed that matches the current road speed.
int32_t firstGearRpmForRoadSpeed(const VehicleState& state, const DriveSettings& settings) {
    return roundToInt32(widen(state.speedKmh) * widen(C::speedDivisor) /
                        (widen(settings.tyreCircumferenceMm) * widen(C::speedFactor)) *
                        widen(settings.gearRatio[0]) * widen(settings.axleRatio));
}

void shiftUp(VehicleState& state, const DriveSettings& settings, KeyboardInput& keyboard,
             RandomSource& random, AudioCueSink& cues) {
    // The release is used up even when no higher gear exists.
    if (!keyReleased(keyboard, KeyCode::Up) || state.gear >= kGearCount) {
        return;
    }
    if (state.gear == 0) {
        const bool standstill =
            state.rpm > C::firstGearIdleRpm && state.speedKmh < C::firstGearIdleSpeedKmh;
        state.rpm = standstill ? idleRpm(random) : firstGearRpmForRoadSpeed(state, settings);
    }
    cues.onAudioCue(AudioCue::ShiftUpCue);
    ++state.gear;
    if (state.gear >= 2) {
        state.rpm = revMatchedRpm(state.rpm, settings.gearRatio[gearIndex(state.gear - 1)],
                                  settings.gearRatio[gearIndex(state.gear)]);
    }
}

void shiftDown(VehicleState& state, const DriveSettings& settings, KeyboardInput& keyboard,
               AudioCueSink& cues) {
    // The release is used up even in neutral.
    if (!keyReleased(keyboard, KeyCode::Down) || state.gear <= 0) {
        return;
    }
    --state.gear;
    cues.onAudioCue(AudioCue::ShiftDownCue);
    if (state.gear >= 1) {
        state.rpm = revMatchedRpm(state.rpm, settings.gearRatio[gearIndex(state.gear + 1)],
                                  settings.gearRatio[gearIndex(state.gear)]);
    }
}

void toggleEngine(VehicleState& state, KeyboardInput& keyboard, RandomSource& random,
                  AudioCueSink& cues) {
    if (!keyReleased(keyboard, KeyCode::E)) {
        return;
    }
    if (state.engineOff == 0) {
        // rpm keeps its value for this frame; the next updateRoadSpeed zeroes it.
        state.engineOff = 1;
        return;
    }
    state.engineOff = 0;
    state.rpm = idleRpm(random);
    cues.onAudioCue(AudioCue::EngineStartCue);
}

// Nitro ignores engineOff on purpose: it still fires, and the stall rule decides afterwards.
void applyNitro(VehicleState& state, const DriveSettings& settings, const KeyboardInput& keyboard,
                AudioCueSink& cues) {
    const bool firing = keyHeld(keyboard, KeyCode::Keypad0) != keyHeld(keyboard, KeyCode::Space);
    if (!firing) {
        if (state.nitroReserve < C::nitroReserveFull) {
            state.nitroReserve = wrappingAdd(state.nitroReserve, C::nitroRegenStep);
        }
        return;
    }
    if (state.nitroReserve <= 0) {
        return;
    }
    cues.onAudioCue(AudioCue::NitroCue);
    state.nitroReserve = wrappingSub(state.nitroReserve, C::nitroUseStep);
    if (state.rpm < settings.rpmLimit) {
        state.rpm = roundToInt32(widen(state.activeRatio) * widen(settings.nitroStrength) +
                                 widen(state.rpm));
    }
}

}  // namespace

void selectActiveRatio(VehicleState& state, const DriveSettings& settings) {
    state.activeRatio =
        state.gear == 0 ? C::neutralRatio : settings.gearRatio[gearIndex(state.gear)];
}

void updateRoadSpeed(VehicleState& state, const DriveSettings& settings) {
    if (state.engineOff == 0 && state.gear > 0) {
        state.speedKmh = roadSpeedKmh(state.rpm, state.activeRatio, settings);
        return;
    }
    if (state.engineOff != 0) {
        state.rpm = 0;
    }
    // A strict test, so a coast-down ends on its first value that is not positive.
    if (state.speedKmh > 0.0f) {
        const bool coastingInGear = state.engineOff != 0 && state.gear > 0;
        const float step = coastingInGear ? C::coastStepInGear : C::coastStepNeutral;
        state.speedKmh = toSingle(widen(state.speedKmh) + widen(step));
    }
}

void applyControls(VehicleState& state, const DriveSettings& settings, KeyboardInput& keyboard,
                   RandomSource& random, AudioCueSink& cues) {
    applyControls(state, settings, keyboard, PedalPositions{}, random, cues);
}

void applyControls(VehicleState& state, const DriveSettings& settings, KeyboardInput& keyboard,
                   PedalPositions analogue, RandomSource& random, AudioCueSink& cues) {
    // An unreadable keyboard skips the whole step, latches included.
    if (!pollKeyboard(keyboard)) {
        return;
    }
    const PedalPositions keys{keyHeld(keyboard, KeyCode::W) ? 1.0f : 0.0f,
                              keyHeld(keyboard, KeyCode::S) ? 1.0f : 0.0f};
    const PedalPositions usable{clampedPosition(analogue.throttle),
                                clampedPosition(analogue.brake)};
    state.pedals = deepestOf(keys, deepestOf(usable, usableOf(keyboard.analogue)));
    applyThrottleAndDecay(state, settings, state.pedals.throttle, random);
    applyBrakeOrIdleRaise(state, state.pedals.brake);
    shiftUp(state, settings, keyboard, random, cues);
    shiftDown(state, settings, keyboard, cues);
    toggleEngine(state, keyboard, random, cues);
    applyNitro(state, settings, keyboard, cues);
}

void applyStallRule(VehicleState& state) {
    if (state.rpm < C::stallRpm) {
        state.engineOff = 1;
        state.rpm = 0;
    }
}

int32_t heldRpm(float position, const DriveSettings& settings) {
    const int32_t top =
        std::max(wrappingSub(settings.rpmLimit, C::limiterHalfBand), C::idleRpmBase);
    const double span = widen(top) - widen(C::idleRpmBase);
    return roundToInt32(widen(C::idleRpmBase) + widen(clampedPosition(position)) * span);
}

int32_t partThrottleRpm(int32_t rpm, int gear, float position, const DriveSettings& settings) {
    const int32_t held = heldRpm(position, settings);
    const double fullRise = widen(revvedUpRpm(rpm, gear, settings)) - widen(rpm);
    if (!(fullRise > 0.0) || rpm >= held) {
        return rpm;
    }
    const double share =
        std::min(widen(clampedPosition(position)) * widen(C::partThrottleRiseGain), 1.0);
    // At least 1 rpm, so that the lightest foot still moves the engine in the highest gear.
    const int32_t rise = std::max(roundToInt32(share * fullRise), 1);
    return roundToInt32(std::min(widen(rpm) + widen(rise), widen(held)));
}

int32_t revvedUpRpm(int32_t rpm, int gear, const DriveSettings& settings) {
    if (gear <= 0 || gear > kGearCount) {
        return wrappingAdd(
            rpm, wrappingAdd(truncatingDiv(rpm, C::neutralRevDivisor), C::neutralRevStep));
    }
    const std::size_t g = gearIndex(gear);
    const double value = widen(rpm);
    return roundToInt32(widen(settings.gearRatio[g]) * widen(C::gearRevGain[g]) + value +
                        value / widen(C::gearRevDivisor[g]));
}

float roadSpeedKmh(int32_t rpm, float ratio, const DriveSettings& settings) {
    const float wheelRpm = toSingle(widen(rpm) / (widen(ratio) * widen(settings.axleRatio)));
    return toSingle(widen(settings.tyreCircumferenceMm) * widen(C::speedFactor) * widen(wheelRpm) /
                    widen(C::speedDivisor));
}

std::optional<int32_t> limiterPeakRpm(int gear, const DriveSettings& settings) {
    const int32_t bandStart = wrappingSub(settings.rpmLimit, C::limiterHalfBand);
    const int32_t bandEnd = wrappingAdd(settings.rpmLimit, C::limiterHalfBand);
    // Each step's idle raise follows its throttle, as in applyControls.
    const auto raised = [](int32_t rpm) {
        return rpm < C::idleRaiseBelowRpm ? wrappingAdd(rpm, C::idleRaiseStep) : rpm;
    };
    int32_t rpm = raised(wrappingSub(settings.rpmLimit, C::limiterCutDrop));
    // A sane gearbox climbs the 300 rpm from the cut to the band in a few dozen steps.
    constexpr int kMostSteps = 10000;
    for (int step = 0; step < kMostSteps; ++step) {
        if (rpm < C::stallRpm) {
            return std::nullopt;
        }
        if (rpm >= bandStart) {
            // Past the band's upper edge the throttle decays instead of cutting.
            return rpm < bandEnd ? std::optional<int32_t>(rpm) : std::nullopt;
        }
        const int32_t next = raised(revvedUpRpm(rpm, gear, settings));
        if (next <= rpm) {
            return std::nullopt;
        }
        rpm = next;
    }
    return std::nullopt;
}

int32_t revMatchedRpm(int32_t rpm, float fromRatio, float toRatio) {
    return roundToInt32(widen(rpm) / widen(fromRatio) * widen(toRatio));
}

}  // namespace zendrov
