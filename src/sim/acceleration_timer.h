#pragma once

// Acceleration measured as a stopwatch would, but on the simulation's own clock: the times from
// a standstill to 50, 100 and 150 km/h, counted in simulation steps (60 a second on any screen).
// A run starts at a standstill with the throttle held and the engine running; while the car still
// stands (revving in neutral before the launch) the start moves on with it, so a run is timed
// from the last step at rest. It ends at the first brake, stall or engine-off, or once the car
// has passed every mark. The last run and the best time to each mark in this run of the program
// are kept.

#include <array>
#include <cstdint>
#include <optional>

#include "sim/simulation_constants.h"
#include "sim/vehicle_state.h"

namespace zendrov {

/// The road speeds a run is timed to, km/h.
inline constexpr std::array<float, 3> kAccelerationMarksKmh = {50.0f, 100.0f, 150.0f};

/// Steps from the start of a run to each mark; nothing for a mark not (yet) reached.
using MarkSteps = std::array<std::optional<int64_t>, kAccelerationMarksKmh.size()>;

struct AccelerationTimes {
    /// The run under way or the last one; all empty before the first run.
    MarkSteps last{};
    /// The fewest steps to each mark over all runs so far.
    MarkSteps best{};
    /// A run is under way.
    bool running = false;
    /// Steps since the run's start, while it runs.
    int64_t stepsSinceStart = 0;
};

/// Takes one simulation step into account: `state` as the step left it, `throttle` and `brake`
/// whether W and S were held as the step saw them.
void noteAccelerationStep(AccelerationTimes& times, const VehicleState& state, bool throttle,
                          bool brake);

/// Seconds that `steps` simulation steps take.
constexpr double secondsOfSteps(int64_t steps) {
    return static_cast<double>(steps) / SimulationConstants::stepsPerSecond;
}

}  // namespace zendrov
