#pragma once
namespace zendrov {
/// Where the throttle and the brake stand for one simulation step, each from 0 (released)
/// to 1 (fully pressed).
struct PedalPositions {
    float throttle = 0.0f;  ///< share of full throttle, 0 to 1
    float brake = 0.0f;     ///< share of full braking, 0 to 1
};
}  // namespace zendrov
