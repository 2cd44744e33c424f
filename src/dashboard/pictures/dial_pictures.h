#pragma once

// The two dials: white scale marks, numbers, "V12" and hub on black, drawn smoothly. Angles are
// degrees clockwise from the direction pointing left from the dial's centre, the direction of the
// needle picture at angle 0. At a device ratio other than 1 the same dial is drawn at that many
// device pixels per logical pixel, every mark in the same logical place.

#include <QImage>

#include "outline_font.h"

namespace zendrov::pictures {

/// Speedometer, 228 x 226, centre (114, 114), 10 to 300 km/h.
QImage drawSpeedometerDial(const OutlineFont& font, double ratio = 1.0);

/// Tachometer, 235 x 228, centre (117, 115), 0 to 7 thousand rpm with its red zone.
QImage drawTachometerDial(const OutlineFont& font, double ratio = 1.0);

}  // namespace zendrov::pictures
