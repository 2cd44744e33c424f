#pragma once

// The two dials: white scale marks, numbers, a badge ("V12") and hub on black, drawn smoothly.
// Angles are degrees clockwise from the direction pointing left from the dial's centre, the
// direction of the needle picture at angle 0. At a device ratio other than 1 the same dial is drawn
// at that many device pixels per logical pixel, every mark in the same logical place.

#include <QImage>
#include <QString>

#include "outline_font.h"

namespace zendrov::pictures {

/// The badge above the hub unless a sound set gives its own.
inline constexpr char kBuiltInBadge[] = "V12";

/// Speedometer, 228 x 226, centre (114, 114), 10 to 300 km/h, with `badge` above the hub.
QImage drawSpeedometerDial(const OutlineFont& font, double ratio = 1.0,
                           const QString& badge = QString::fromLatin1(kBuiltInBadge));

/// Tachometer, 235 x 228, centre (117, 115), 0 to 7 thousand rpm with its red zone.
QImage drawTachometerDial(const OutlineFont& font, double ratio = 1.0,
                          const QString& badge = QString::fromLatin1(kBuiltInBadge));

}  // namespace zendrov::pictures
