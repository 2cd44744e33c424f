#pragma once

#include <array>
#include <cstdint>

namespace zendrov {

/// The fixed tuning numbers of the drivetrain step and the engine audio. Single-precision entries
/// are widened exactly as stored wherever a formula uses them.
struct SimulationConstants {
    /// Simulation steps per second of wall-clock time, on any display; every per-step quantity
    /// below is tuned for this pace.
    static constexpr int stepsPerSecond = 60;
    /// `activeRatio` in neutral; nitro in neutral adds 10 x nitroStrength per frame.
    static constexpr float neutralRatio = 10.0f;
    /// Initial engine speed is startRpmBase + random 0..startRpmSpread, rpm.
    static constexpr int32_t startRpmBase = 970;
    static constexpr int32_t startRpmSpread = 50;
    /// Idle speed after engine start or first gear from standstill, and the decay threshold:
    /// idleRpmBase + random 0..idleRpmSpread, rpm, drawn afresh for every use.
    static constexpr int32_t idleRpmBase = 980;
    static constexpr int32_t idleRpmSpread = 40;
    /// The idle raise adds idleRaiseStep rpm per frame while rpm < idleRaiseBelowRpm.
    static constexpr int32_t idleRaiseBelowRpm = 990;
    static constexpr int32_t idleRaiseStep = 10;
    /// rpm below this at the end of the step stalls the engine.
    static constexpr int32_t stallRpm = 350;
    /// rpm removed per braking frame in gear.
    static constexpr int32_t brakeRpmDrop = 18;
    /// Decay in gear per frame: trunc(trunc(rpm / gearDecayDivisor) / gear).
    static constexpr int32_t gearDecayDivisor = 150;
    /// Decay in neutral per frame, rpm.
    static constexpr int32_t neutralDecay = 50;
    /// Throttle in neutral adds trunc(rpm / neutralRevDivisor) + neutralRevStep per frame.
    static constexpr int32_t neutralRevDivisor = 70;
    static constexpr int32_t neutralRevStep = 40;
    /// Throttle in gear g adds gearRatio[g] x gearRevGain[g] + rpm / gearRevDivisor[g].
    static constexpr std::array<float, 6> gearRevGain = {6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f};
    static constexpr std::array<float, 6> gearRevDivisor = {200.0f, 300.0f, 400.0f,
                                                            500.0f, 600.0f, 700.0f};
    /// Part throttle rises by the full-throttle rise times min(1, position x partThrottleRiseGain)
    /// until the speed it holds: from half the travel on as fast as full throttle, below that
    /// more gently, so that every position settles within a few seconds even in a high gear.
    static constexpr float partThrottleRiseGain = 2.0f;
    /// Half-width of the limiter band around rpmLimit, rpm.
    static constexpr int32_t limiterHalfBand = 200;
    /// A limiter cut sets rpm to rpmLimit - limiterCutDrop.
    static constexpr int32_t limiterCutDrop = 500;
    /// First gear from neutral drops to idle only above this rpm ...
    static constexpr int32_t firstGearIdleRpm = 800;
    /// ... and below this road speed, km/h.
    static constexpr float firstGearIdleSpeedKmh = 5.0f;
    /// Road speed = tyreCircumferenceMm x speedFactor x wheel rpm / speedDivisor, km/h.
    static constexpr float speedFactor = 3.6f;
    static constexpr float speedDivisor = 60000.0f;
    /// km/h added per frame while the engine is off in gear.
    static constexpr float coastStepInGear = -1.0f;
    /// km/h added per frame in neutral, engine running or off.
    static constexpr float coastStepNeutral = -0.1f;
    /// Initial nitro reserve; regeneration applies only below it. Firing frames.
    static constexpr int32_t nitroReserveFull = 300;
    /// Reserve added per frame in which nitro does not fire.
    static constexpr int32_t nitroRegenStep = 2;
    /// Reserve used per firing frame.
    static constexpr int32_t nitroUseStep = 1;
    /// Engine sound playback rate = rpm x enginePitchHzPerRpm, Hz.
    static constexpr int32_t enginePitchHzPerRpm = 6;
    /// The engine sound stops in a frame that ends with rpm below this.
    static constexpr int32_t engineSilentBelowRpm = 10;
    /// Engine sound playback rate set at start-up, before the first frame, Hz.
    static constexpr int32_t startupEngineFrequencyHz = 3000;
};

}  // namespace zendrov
