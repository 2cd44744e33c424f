#pragma once

// The dashboard: the gear font, the ten pictures and two needles it is drawn from, and the three
// drawing stages of a frame. It only reads VehicleState.

#include "dashboard/drawing_surface.h"
#include "sim/vehicle_state.h"

namespace zendrov {

/// Everything the stages draw with, made once at start-up.
struct Dashboard {};

/// Makes the gear-number font for a display with `dotsPerInchY` vertical dots per inch.
void loadGearFont(Dashboard& dashboard, double dotsPerInchY);
/// Makes the ten pictures from the built-in bitmaps, then both needles.
void loadDashboardImages(Dashboard& dashboard);
/// White becomes the transparent colour of the seven gear-lever diagrams.
void keyGearDiagrams(Dashboard& dashboard);

/// Frame stage 3: background, both dials, the gear-lever diagram.
void drawBackground(DrawingSurface& surface, const Dashboard& dashboard, const VehicleState& state);
/// Frame stage 8: frames, nitro gauge, captions, read-outs and the gear number.
void drawOverlay(DrawingSurface& surface, const Dashboard& dashboard, const VehicleState& state);
/// Frame stage 9: both needles.
void drawNeedles(DrawingSurface& surface, Dashboard& dashboard, const VehicleState& state);

}  // namespace zendrov
