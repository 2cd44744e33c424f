#pragma once

// Frames drawn as a whole. Between beginFrame and finishFrame the primitives only record what
// they draw; finishFrame then compares the frame with the one the back buffer holds and draws
// only where the two can differ: at idle, a needle and a read-out instead of every text, shape
// and needle of the dashboard. The result is the same frame, pixel for pixel.

#include "dashboard/drawing_surface.h"

namespace zendrov {

/// Starts recording a frame; a frame already being recorded is finished first. The pictures the
/// frame draws must last until it is finished.
void beginFrame(DrawingSurface& surface);

/// Draws the frame recorded since beginFrame into the back buffer; nothing when no frame is
/// being recorded.
void finishFrame(DrawingSurface& surface);

}  // namespace zendrov
