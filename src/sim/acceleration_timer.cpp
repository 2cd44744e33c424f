/*
 * Advances the acceleration run by one step: a brake or a stopped engine ends it, throttle at a
 * standstill restarts it, and moving steps record each mark's first arrival and any new best.
 */
#include "sim/acceleration_timer.h"

namespace zendrov {

void noteAccelerationStep(AccelerationTimes& times, const VehicleState& state, bool throttle,
                          bool brake) {
    const bool engineRunning = state.engineOff == 0;
    if (brake || !engineRunning) {
        times.running = false;
        return;
    }
    // Not greater than zero: a coast-down can end a hair below it.
    const bool standing = !(state.speedKmh > 0.0f);
    if (standing) {
        if (throttle) {
            times.running = true;
            // Restarting on every standing throttle step keeps the start at the last step at rest,
            // so revving before launch is not counted.
            times.stepsSinceStart = 0;
            times.last = {};
        }
        return;
    }
    if (!times.running) {
        return;
    }
    ++times.stepsSinceStart;
    bool allReached = true;
    for (std::size_t mark = 0; mark < kAccelerationMarksKmh.size(); ++mark) {
        if (!times.last[mark] && state.speedKmh >= kAccelerationMarksKmh[mark]) {
            times.last[mark] = times.stepsSinceStart;
            // An empty best or a larger one is replaced; an equal count keeps the older best.
            if (!times.best[mark] || *times.best[mark] > times.stepsSinceStart) {
                times.best[mark] = times.stepsSinceStart;
            }
        }
        allReached = allReached && times.last[mark].has_value();
    }
    if (allReached) {
        times.running = false;
    }
}

}  // namespace zendrov
