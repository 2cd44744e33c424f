#pragma once

// From the travel an analogue source reports to the positions the drivetrain steps with: the dead
// zone at both ends, and the combination of several sources.

#include "sim/pedal_positions.h"

namespace zendrov {

/// Travel under this share counts as released.
inline constexpr float kPedalRestZone = 0.05f;
/// Travel over this share counts as fully pressed.
inline constexpr float kPedalFullZone = 0.95f;

/// The position an analogue `travel` (0 to 1) stands for: under 5 % gives exactly 0, over 95 %
/// exactly 1, anything between passes unchanged. Travel outside 0..1 is clamped; NaN gives 0.
float positionFromTravel(float travel);

/// A position as the drivetrain and the telemetry use it: clamped to 0..1, NaN as released.
float clampedPosition(float position);

/// positionFromTravel for both pedals of one source.
PedalPositions positionsFromTravel(PedalPositions travel);

/// Several sources pressing the same pedals: each pedal stands where the deepest source puts it.
PedalPositions deepestOf(PedalPositions a, PedalPositions b);

}  // namespace zendrov
