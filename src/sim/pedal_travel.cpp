/*
 * Maps analogue pedal travel to positions: the dead zones per pedal, both pedals of one source
 * together, then the deepest of several sources.
 */
#include "sim/pedal_travel.h"

#include <algorithm>

namespace zendrov {

float positionFromTravel(float travel) {
    // Written so that NaN fails both tests and ends released.
    if (!(travel >= kPedalRestZone)) {
        return 0.0f;
    }
    if (travel > kPedalFullZone) {
        return 1.0f;
    }
    // Exactly 0.05 or 0.95 also passes unchanged, and 0.4 stays 0.4.
    return travel;
}

float clampedPosition(float position) {
    // NaN fails the test and gives 0, and 1.3 gives 1.
    return position >= 0.0f ? std::min(position, 1.0f) : 0.0f;
}

PedalPositions positionsFromTravel(PedalPositions travel) {
    return {positionFromTravel(travel.throttle), positionFromTravel(travel.brake)};
}

PedalPositions deepestOf(PedalPositions a, PedalPositions b) {
    return {std::max(a.throttle, b.throttle), std::max(a.brake, b.brake)};
}

}  // namespace zendrov
