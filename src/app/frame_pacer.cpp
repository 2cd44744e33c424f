/*
 * Turns a refresh rate into a fixed grid of present times counted from the first present, and
 * hands out the next slot that is not yet past.
 */
#include "app/frame_pacer.h"

#include <cmath>

namespace zendrov {
namespace {

constexpr double kFallbackRefreshHz = 60.0;
constexpr double kLowestRefreshHz = 1.0;
constexpr double kHighestRefreshHz = 1000.0;
constexpr double kNanosecondsPerSecond = 1e9;

}  // namespace

double usableRefreshRate(double hz) {
    return std::isfinite(hz) && hz >= kLowestRefreshHz && hz <= kHighestRefreshHz
               ? hz
               : kFallbackRefreshHz;
}

FramePacer::FramePacer(double refreshRateHz)
    : period_(std::llround(kNanosecondsPerSecond / usableRefreshRate(refreshRateHz))) {}

FramePacer::Clock::time_point FramePacer::slotTime(int64_t slot) const {
    return origin_ + period_ * slot;
}

FramePacer::Clock::time_point FramePacer::nextPresentTime(Clock::time_point now) {
    if (lastSlot_ < 0) {
        origin_ = now;
        lastSlot_ = 0;
        return now;
    }
    int64_t slot = lastSlot_ + 1;
    if (slotTime(slot) < now) {
        // Missed that refresh: take the first one still ahead (or exactly now).
        const int64_t elapsed = (now - origin_).count();
        // Rounding up gives the first slot at or after now: at 60 Hz the period is 16666667 ns, so
        // 40 ms after the origin gives slot 3, about 50 ms.
        slot = (elapsed + period_.count() - 1) / period_.count();
    }
    lastSlot_ = slot;
    return slotTime(slot);
}

}  // namespace zendrov
