#pragma once

// How many frames the loop presented, how many simulation steps they ran, and over how long; for
// measuring the frame rate and the pace of the simulation.

#include <chrono>
#include <cstdint>
#include <string>

namespace zendrov {

struct FrameStatistics {
    using Clock = std::chrono::steady_clock;

    int64_t presents = 0;
    /// Simulation steps run in the frames after the first present, over the same span as the
    /// presents' rate.
    int64_t stepsAfterFirstPresent = 0;
    Clock::time_point firstPresent;
    Clock::time_point lastPresent;
    /// The first present on the wall clock, so that a script can set it against the moment it
    /// started the program.
    std::chrono::system_clock::time_point firstPresentWallClock;

    /// A present at `now` of a frame that ran `steps` simulation steps.
    void notePresent(Clock::time_point now, int steps);
    /// Presents per second between the first and the last present; 0 with fewer than two.
    double perSecond() const;
    /// Simulation steps per second over the same span; 0 with fewer than two presents.
    double stepsPerSecond() const;
};

/// One line such as "zendrov: 601 frames in 10.000 s, 60.00 per second".
std::string frameRateReport(const FrameStatistics& statistics);

/// One line such as "zendrov: 600 simulation steps in 10.000 s, 60.00 per second".
std::string stepRateReport(const FrameStatistics& statistics);

/// One line such as "zendrov: first present at 1781234567123456789 ns" (since the Unix epoch).
std::string firstPresentReport(const FrameStatistics& statistics);

}  // namespace zendrov
