#pragma once

// The conversion rules of the simulation, in one place. C++ leaves out-of-range float-to-integer
// and double-to-float conversions undefined, so every formula stores through these helpers and
// never casts inline.

#include <cmath>
#include <cstdint>
#include <limits>

namespace zendrov {

/// Rounds a double to the nearest float, as IEEE narrowing does: values past the float range by
/// half a unit in the last place or more become infinite. NaN stays NaN.
inline float toSingle(double value) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // Halfway between FLT_MAX and the next power of two; the tie rounds to even, i.e. infinity.
    constexpr double kOverflowThreshold = 0x1.ffffffp127;
    if (std::fabs(value) > kFloatMax) {
        const float limit = std::fabs(value) >= kOverflowThreshold
                                ? std::numeric_limits<float>::infinity()
                                : std::numeric_limits<float>::max();
        return value < 0 ? -limit : limit;
    }
    return static_cast<float>(value);
}

/// Nearest 32-bit integer, ties to even. Non-finite values and values outside the 32-bit range
/// after rounding become INT32_MIN.
inline int32_t roundToInt32(double value) {
    if (!std::isfinite(value)) {
        return std::numeric_limits<int32_t>::min();
    }
    const double rounded = std::nearbyint(value);  // default rounding mode: to nearest, ties even
    if (rounded < -2147483648.0 || rounded > 2147483647.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

/// Two's complement wrap-around for 32-bit integer arithmetic.
inline int32_t wrapToInt32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

inline int32_t wrappingAdd(int32_t a, int32_t b) {
    return wrapToInt32(static_cast<int64_t>(a) + b);
}

inline int32_t wrappingSub(int32_t a, int32_t b) {
    return wrapToInt32(static_cast<int64_t>(a) - b);
}

/// trunc(a / b) for b != 0; INT32_MIN / -1 wraps to INT32_MIN instead of trapping.
inline int32_t truncatingDiv(int32_t a, int32_t b) {
    return wrapToInt32(static_cast<int64_t>(a) / b);
}

}  // namespace zendrov
