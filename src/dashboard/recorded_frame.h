#pragma once

// A frame whose drawing waits until all of it is known. Between beginFrame and finishFrame the
// primitives record their steps and keep their pixel work here; finishFrame then draws only the
// steps whose pixels can have changed since the back buffer last held a frame.

#include <functional>
#include <vector>

#include "dashboard/drawing_steps.h"
#include "dashboard/surface_image.h"

namespace zendrov {

struct DrawingSurface;

/// A picture and the logical place of its top-left pixel.
struct PlacedPicture {
    const SurfaceImage* image;
    int x;
    int y;
};

/// One primitive's pixel work, kept for the end of the frame.
struct KeptDrawing {
    /// True for the shapes and texts, which draw through the 2D drawing context.
    bool throughShapes = false;
    /// Empty when the step draws nothing.
    std::function<void(DrawingSurface&)> draw;
};

struct FrameInProgress {
    /// Between beginFrame and finishFrame. The rest is kept from frame to frame, so that a frame
    /// reuses the room the one before it took.
    bool recording = false;
    /// Whether the frame has cleared the surface, and with what.
    bool cleared = false;
    Colour clearColour = 0;
    std::vector<PlacedPicture> clearPictures;
    /// What the back buffer held when the frame cleared it: where the pixels already are the
    /// frame's.
    DrawingSteps held;
    /// Between beginShapes and endShapes.
    bool shapesOpen = false;
    /// One for each step recorded after the clear and its pictures, in order; before a clear,
    /// one for each primitive drawn.
    std::vector<KeptDrawing> drawings;
};

}  // namespace zendrov
