#pragma once

// The drawing surface's back buffer: 566 x 220 logical pixels that the frame stages draw into and
// the shell presents. It keeps its contents after a present. On a screen that shows a logical
// pixel as several device pixels, the buffer has the screen's resolution and carries its device
// pixel ratio; the primitives take logical coordinates and draw at that resolution.

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

#include "dashboard/drawing_steps.h"
#include "dashboard/recorded_frame.h"
#include "dashboard/text_layouts.h"

namespace zendrov {

inline constexpr int kSurfaceWidth = 566;
inline constexpr int kSurfaceHeight = 220;

/// A font as a painter on a buffer of the given resolution has it once it is set.
struct ResolvedFont {
    /// The font asked for; unused for the default font.
    QFont requested;
    bool isDefault = false;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    double ratio = 1.0;
    QFont resolved;
};

struct DrawingSurface {
    /// The frame being built, Format_RGB32, in device pixels; its devicePixelRatio is the ratio
    /// the frame is drawn at.
    QImage backBuffer;
    /// The buffer of an earlier frame, taken up again by clearSurface once whoever presented it
    /// has let it go, so that a frame neither copies nor allocates its pixels.
    QImage spareBuffer;
    /// The 2D drawing context, held only between beginShapes and endShapes.
    std::unique_ptr<QPainter> shapes;
    /// What has been drawn since the last clear: tells where the frame can differ from another,
    /// and where a frame drawn over it has to draw anew. Only the primitives write into the
    /// buffers; whatever else writes into one must forget its record.
    DrawingSteps steps;
    /// What the spare buffer holds, as it was drawn: where the frame drawn into it next has to
    /// draw anew.
    DrawingSteps spareSteps;
    /// The texts drawn lately, laid out, so that a text drawn again is not laid out again.
    TextLayouts textLayouts;
    /// The fonts of the texts drawn lately, as a painter resolves them.
    std::vector<ResolvedFont> resolvedFonts;
    /// The frame being recorded between beginFrame and finishFrame.
    FrameInProgress frame;
    /// The room of a record no longer needed, for the next one.
    DrawingSteps spareRecord;
};

/// Creates the back buffer for `ratio` device pixels per logical pixel, cleared to black; false
/// when it cannot be had.
bool initDrawingSurface(DrawingSurface& surface, double ratio = 1.0);

/// The device pixels per logical pixel that the back buffer is drawn at.
double surfaceRatio(const DrawingSurface& surface);

/// Makes the back buffer one for `ratio` (see usableDeviceRatio), black, unless it is one
/// already. What it held is gone, so the next frame is presented whole. False when the new
/// buffer cannot be had; the old one then stays.
bool setSurfaceRatio(DrawingSurface& surface, double ratio);

}  // namespace zendrov
