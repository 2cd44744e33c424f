#pragma once

// How many frames the loop presented and over how long; for measuring the frame rate.

#include <chrono>
#include <cstdint>
#include <string>

namespace zendrov {

struct FrameStatistics {
    using Clock = std::chrono::steady_clock;

    int64_t presents = 0;
    Clock::time_point firstPresent;
    Clock::time_point lastPresent;

    void notePresent(Clock::time_point now);
    /// Presents per second between the first and the last present; 0 with fewer than two.
    double perSecond() const;
};

/// One line such as "zendrov: 601 frames in 10.000 s, 60.00 per second".
std::string frameRateReport(const FrameStatistics& statistics);

}  // namespace zendrov
