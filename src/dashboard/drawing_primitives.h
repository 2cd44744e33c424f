#pragma once

// The drawing primitives of the back buffer. Whatever falls outside the surface is not drawn.
// Pictures and needles are drawn outside the 2D drawing context; boxes, circles and texts only
// inside it, between a successful beginShapes and endShapes (elsewhere they draw nothing).
// Shapes are drawn without smoothing. While a frame is being recorded (see frame_drawing.h), each
// primitive records its step at once and draws at the frame's end.

#include <QFont>

#include <span>
#include <string_view>

#include "dashboard/drawing_surface.h"
#include "dashboard/surface_image.h"

namespace zendrov {

/// Every pixel of the back buffer becomes `colour`.
void clearSurface(DrawingSurface& surface, Colour colour);

/// clearSurface, then drawImage of each picture in turn, with the same pixels and the same
/// steps; pixels that a picture covers are written once.
void clearWithPictures(DrawingSurface& surface, Colour colour,
                       std::span<const PlacedPicture> pictures);

/// Copies the picture 1:1 with its top-left pixel on (x, y); every pixel opaque, key ignored.
void drawImage(DrawingSurface& surface, const SurfaceImage& image, int x, int y);

/// As drawImage, but pixels equal to the picture's colourKey leave the destination untouched.
void drawImageKeyed(DrawingSurface& surface, const SurfaceImage& image, int x, int y);

/// Obtains the 2D drawing context, fresh each time: the default font, no colour chosen. False
/// when it cannot be had, e.g. while another painter holds the back buffer.
bool beginShapes(DrawingSurface& surface);

/// Releases the 2D drawing context; later primitives draw over what it drew.
void endShapes(DrawingSurface& surface);

/// A rectangle with rounded corners covering columns x to x + w - 1 and rows y to y + h - 1,
/// each corner a quarter of an ellipse 2 rx wide and 2 ry high. Negative sizes flip the box to
/// the other side of (x, y); a radius over half the size shrinks to half of it; a size of 0
/// draws nothing. Outlined draws a 1-pixel outline and leaves the inside as it is.
void drawRoundBox(DrawingSurface& surface, int x, int y, int w, int h, int rx, int ry,
                  Colour colour, bool filled);

/// The filled rectangle of columns x to x + w - 1 and rows y to y + h - 1; negative sizes flip
/// it as for drawRoundBox.
void drawBox(DrawingSurface& surface, int x, int y, int w, int h, Colour colour);

/// A filled disc 2r + 1 pixels across, centred on pixel (x, y); a negative radius draws nothing.
void drawCircle(DrawingSurface& surface, int x, int y, int r, Colour colour);

/// The surface's default font: the one a fresh 2D drawing context starts with.
QFont surfaceDefaultFont();

/// One line of single-byte text, its first character cell's top-left corner at (x, y), glyphs
/// in `colour` and nothing behind them. A null font means the default font.
void drawText(DrawingSurface& surface, int x, int y, std::string_view text, Colour colour,
              const QFont* font);

/// The needle's quad, its top-left at (x, y) before rotation, rotated by the needle's angle
/// about its centre, filtered bilinearly and blended over the back buffer.
void drawNeedle(DrawingSurface& surface, const Needle& needle, int x, int y);

}  // namespace zendrov
