#pragma once

// The seven gear-lever diagrams, 101 x 101 each: a grey plate with rounded corners carrying the
// black six-speed gate, the knob in the slot of the engaged gear and a red marker leading from the
// knob into its slot. Drawn pixel by pixel in exactly seven colours; white outside the plate is
// the transparent colour.

#include <QImage>

namespace zendrov::pictures {

/// Gear 1 to 6, or 0 for neutral (knob in the middle, no marker), at `ratio` device pixels per
/// logical pixel: every shape in the same logical place, still in exactly the seven colours.
QImage drawGearDiagram(int gear, double ratio = 1.0);

}  // namespace zendrov::pictures
