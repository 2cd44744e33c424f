#pragma once

// The drawing surface's back buffer: 566 x 220 pixels that the frame stages draw into and the
// shell presents. It keeps its contents after a present.

#include <QImage>
#include <QPainter>

#include <memory>

#include "dashboard/drawing_steps.h"
#include "dashboard/text_layouts.h"

namespace zendrov {

inline constexpr int kSurfaceWidth = 566;
inline constexpr int kSurfaceHeight = 220;

struct DrawingSurface {
    /// The frame being built, Format_RGB32.
    QImage backBuffer;
    /// The buffer of an earlier frame, taken up again by clearSurface once whoever presented it
    /// has let it go, so that a frame neither copies nor allocates its pixels.
    QImage spareBuffer;
    /// The 2D drawing context, held only between beginShapes and endShapes.
    std::unique_ptr<QPainter> shapes;
    /// What has been drawn since the last clear: tells where the frame can differ from another.
    DrawingSteps steps;
    /// The texts drawn lately, laid out, so that a text drawn again is not laid out again.
    TextLayouts textLayouts;
};

/// Creates the back buffer, cleared to black; false when it cannot be had.
bool initDrawingSurface(DrawingSurface& surface);

}  // namespace zendrov
