#pragma once

#include <cstdint>

#include "sim/pedal_positions.h"

namespace zendrov {

/// The simulated engine, gearbox and car. One instance lives for the whole run; the drivetrain
/// step changes it every frame, the dashboard and the engine audio only read it.
struct VehicleState {
    /// Engine speed, revolutions per minute. 0 or at least 350 at the end of every frame.
    int32_t rpm = 0;
    /// Road speed, km/h, single precision. Not clamped: a coast-down may end slightly below zero.
    float speedKmh = 0.0f;
    /// 0 for neutral, 1 to 6 for the forward gears.
    int8_t gear = 0;
    /// 0 while the engine runs, 1 while it is off or stalled.
    uint8_t engineOff = 0;
    /// Remaining nitro, in firing frames: 0 to 301.
    int32_t nitroReserve = 0;
    /// Ratio of the gear engaged when the frame began: 10.0 in neutral, else that gear's ratio.
    float activeRatio = 0.0f;
    /// 1 while the last keyboard step that could read the keys saw the throttle held with the
    /// engine running (the limiter cutting in included), else 0. Only the engine sound reads it.
    uint8_t throttle = 0;
    /// The throttle and brake positions the last readable step combined from all its sources,
    /// 0 to 1 each, as read (the engine running or not).
    PedalPositions pedals{};
    /// How much of full load the open throttle (`throttle` 1) worked against in the last
    /// readable step, 0 to 1: the position while part throttle raised or held the engine speed,
    /// 0 while the engine fell above the speed it holds (on the overrun); 1 at full throttle and
    /// whenever the throttle is closed, so that `throttle` alone tells load at the two ends.
    float load = 1.0f;
};

}  // namespace zendrov
