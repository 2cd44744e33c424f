#pragma once

// How many simulation steps each presented frame runs, so that the simulation advances 60 steps
// per second of wall-clock time on any display. The drivetrain, the nitro and the idle jitter are
// tuned per step for 60 steps a second; a 144 Hz screen must not make the car 2.4 times as quick.
//
// On a display within 1 Hz of 60 Hz every frame runs exactly one step: the refresh is the clock,
// and no time is counted. On any other display a frame runs the steps that have come due since
// the last frame, counted on the frames' present times: 0 or 1 on a fast screen, 1 or 2 on a slow
// one. The present times lie on the refresh grid, so the count does not jitter with the moment
// the loop wakes up. When more than kMostStepsPerFrame have come due at once the loop has
// stalled (a suspended machine, a debugger); the missed steps are dropped and the frame runs one,
// as a paused game resumes instead of racing through what it missed.

#include <chrono>
#include <cstdint>

#include "sim/simulation_constants.h"

namespace zendrov {

class StepScheduler {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kStepsPerSecond = SimulationConstants::stepsPerSecond;
    /// The most steps one frame runs: enough for a 20 Hz display, small enough that a stall is
    /// never worked off in a burst.
    static constexpr int kMostStepsPerFrame = 3;

    /// The refresh rate of the display from the next frame on. Rates the pacer cannot use
    /// (outside 1 to 1000 Hz, not a number) count as 60 Hz, as they do for the pacer.
    void setRefreshRate(double hz);

    /// True while every frame runs exactly one step.
    bool oneStepPerFrame() const { return oneStepPerFrame_; }

    /// The steps the frame presented at `presentTime` runs. Present times never go back.
    int stepsForFrame(Clock::time_point presentTime);

  private:
    bool oneStepPerFrame_ = true;
    bool counting_ = false;
    /// The present time of the step counted as step 0; moved on by whole seconds so that the
    /// count never grows past one second's steps and rounding never drifts.
    Clock::time_point origin_;
    int64_t stepsSinceOrigin_ = 0;
};

}  // namespace zendrov
