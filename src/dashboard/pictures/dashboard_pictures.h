#pragma once

// The ten dashboard pictures by number (0 to 9, numbered as in the picture catalog), drawn at any
// device ratio. tools/make_pictures draws the built-in ratio-1 bitmaps with this code, and the
// program draws the pictures for a screen that shows a logical pixel as several device pixels.

#include <QImage>
#include <QString>

#include "outline_font.h"

namespace zendrov::pictures {

/// The narrow sans-serif of the dial numbers and "V12", from the fonts-liberation package.
inline constexpr char kDialFontFile[] =
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf";

/// Picture `number` at `ratio` device pixels per logical pixel; null for any other number. The
/// dials need a valid `font`, and show `badge` above their hubs ("V12" when it is empty).
QImage drawDashboardPicture(int number, const OutlineFont& font, double ratio = 1.0,
                            const QString& badge = QString());

}  // namespace zendrov::pictures
