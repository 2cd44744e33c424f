#pragma once

// The numbers and texts the dashboard shows, worked out from VehicleState values. Plain C++: the
// drawing stages call these, and so can a test.

#include <cstdint>
#include <string>

namespace zendrov {

/// The speed needle rests at speedNeedleRestAngle up to and including this speed, km/h.
inline constexpr float speedNeedleRestLimitKmh = 10.0f;
/// Degrees of the resting speed needle.
inline constexpr float speedNeedleRestAngle = -47.0f;
/// speedNeedleSpanKmh turns the speed needle by speedNeedleSpanDegrees.
inline constexpr float speedNeedleSpanKmh = 160.0f;
inline constexpr float speedNeedleSpanDegrees = 180.0f;
/// Degrees added to the scaled speed.
inline constexpr float speedNeedleOffset = -57.0f;
/// Engine speed per degree of the tachometer needle, rpm.
inline constexpr float rpmNeedleRpmPerDegree = 29.0f;
/// Degrees added to the scaled engine speed.
inline constexpr float rpmNeedleOffset = -35.0f;
/// Nitro reserve units per pixel of the nitro bar.
inline constexpr double nitroBarDivisor = 3.94736;

/// Speed needle angle in degrees, clockwise from pointing left; single precision throughout.
float speedNeedleAngle(float speedKmh);

/// Tachometer needle angle in degrees, clockwise from pointing left; single precision.
float rpmNeedleAngle(int32_t rpm);

/// Width of the nitro bar in pixels: reserve / nitroBarDivisor, nearest, ties to even.
int32_t nitroBarWidth(int32_t nitroReserve);

/// "123 Km/h": the speed to the nearest whole number, ties to even.
std::string speedReadoutText(float speedKmh);

/// "1000 U/min".
std::string rpmReadoutText(int32_t rpm);

/// "N" in neutral (0 or below), else the gear's number.
std::string gearNumberText(int32_t gear);

}  // namespace zendrov
