#pragma once

// What the primitives share about recording a step and doing its pixel work: at once, or at the
// end of a frame that is being recorded.

#include <QRect>

#include <functional>
#include <span>

#include "dashboard/drawing_surface.h"

namespace zendrov {

/// Adds `step` to the surface's record and does `draw`: now, or at finishFrame while a frame is
/// being recorded. `draw` is empty when the step draws nothing.
void recordAndDraw(DrawingSurface& surface, DrawStep step, bool throughShapes,
                   std::function<void(DrawingSurface&)> draw);

/// Whether the 2D drawing context is open: between a successful beginShapes and endShapes.
bool shapesOpen(const DrawingSurface& surface);

/// Opens the 2D drawing context's painter on the back buffer: the default font, no colour
/// chosen. False when it cannot be had.
bool openShapesPainter(DrawingSurface& surface);

/// Puts back the clear with `colour` and `pictures` wherever `rects` cover; they may overlap.
void restoreBackground(DrawingSurface& surface, Colour colour,
                       std::span<const PlacedPicture> pictures, std::span<const QRect> rects);

}  // namespace zendrov
