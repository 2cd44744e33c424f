#pragma once

// The dashboard is laid out in logical pixels: 566 x 220 of them, whatever the screen. A screen
// that Qt scales shows each logical pixel as `ratio` device pixels across (1.25, 1.5, 2, ...), and
// the dashboard is drawn at that resolution so that it stays sharp. Every place where a logical
// edge meets the device grid goes through deviceEdge, so that shapes and pictures that meet in
// logical pixels meet in device pixels too.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zendrov {

/// The ratios the dashboard draws at; a screen reporting anything outside is drawn at the nearest.
inline constexpr double kMinDeviceRatio = 0.5;
inline constexpr double kMaxDeviceRatio = 8.0;

/// `ratio` brought into the range drawn at; 1 when it is not a number or not positive.
inline double usableDeviceRatio(double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0.0) {
        return 1.0;
    }
    return std::clamp(ratio, kMinDeviceRatio, kMaxDeviceRatio);
}

/// The device edge on which the logical edge `logical` falls: the nearest, halves upwards, as Qt
/// rounds a window's size to device pixels. At ratio 1 every edge stays where it is. `ratio`
/// must be usable; `logical` stays within what two 32-bit coordinates add up to.
inline int64_t deviceEdge(int64_t logical, double ratio) {
    return static_cast<int64_t>(std::floor(static_cast<double>(logical) * ratio + 0.5));
}

}  // namespace zendrov
