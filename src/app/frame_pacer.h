#pragma once

// Presentation times for a display whose presents do not wait for the vertical refresh (X11 and
// Wayland raster windows, Xvfb): a grid of refresh times from the first present, as a display's
// refresh would give them. Each present takes the next grid time that is not yet past, so the loop
// never runs faster than the refresh, a late frame waits for the following refresh as it would on
// a real display, and since the grid is counted from one origin, rounding never drifts.

#include <chrono>
#include <cstdint>

namespace zendrov {

/// `hz` where it is a refresh rate a display can have (1 to 1000 Hz); 60 for anything else (an
/// unknown rate, a nonsensical one).
double usableRefreshRate(double hz);

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    /// `refreshRateHz` outside 1 to 1000 (an unknown or nonsensical rate) counts as 60.
    explicit FramePacer(double refreshRateHz);

    /// When the present of a frame that is ready at `now` is due.
    Clock::time_point nextPresentTime(Clock::time_point now);

    std::chrono::nanoseconds period() const { return period_; }

  private:
    Clock::time_point slotTime(int64_t slot) const;

    std::chrono::nanoseconds period_;
    Clock::time_point origin_;
    int64_t lastSlot_ = -1;
};

}  // namespace zendrov
