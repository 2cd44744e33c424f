#pragma once

// Stand-ins for the built-in pictures, drawn here so that the dashboard's tests and benchmark do
// not depend on the artwork: the right sizes, keys and geometry, none of the detail. Also the
// small pixel helpers the drawing tests share.

#include <QImage>
#include <QPointF>
#include <QRect>

#include <array>
#include <functional>
#include <vector>

#include "dashboard/dashboard.h"

namespace zendrov::dashboard_testing {

/// The needle picture: 220 x 220 black, a red needle pointing left from the centre (110, 110),
/// tip at column 4, rows 109 and 110 widest.
QImage needlePicture();

/// A dial: black, a white hub disc 28 pixels across on `hubCentre`, white ticks at the given
/// needle angles between 92 and 114 pixels from the hub.
QImage dialPicture(int width, int height, QPointF hubCentre, const std::vector<float>& tickAngles);

/// A gear-lever diagram, 101 x 101: white outside a grey plate with a black gate, the knob in
/// the slot of `gear` (0 for neutral).
QImage gearDiagramPicture(int gear);

/// All ten, indexed by DashboardImage.
std::array<QImage, kDashboardImageCount> allPictures();

/// Both dials' hub centres on the surface.
inline constexpr QPoint kSpeedometerHub{452, 114};
inline constexpr QPoint kTachometerHub{117, 115};
/// Where the knob of each diagram sits, relative to the diagram: index = gear, 0 neutral.
QPoint gearKnobCentre(int gear);

/// The bounding box of the pixels for which `matches` holds; empty when there are none.
QRect boundsWhere(const QImage& image, const std::function<bool(QRgb)>& matches);

/// How many pixels `matches` holds for.
int countWhere(const QImage& image, const std::function<bool(QRgb)>& matches);

/// The centre of the pixel farthest from `pivot`, within `radius` of it, whose colour differs
/// from `background` by more than a faint filtering fringe; the pivot itself when there is none.
QPointF farthestInk(const QImage& image, QPointF pivot, double radius, QRgb background);

/// Where a needle's point should be: `length` pixels from `pivot`, turned by `angle` degrees
/// clockwise from pointing left, taken to the centre of the pixel at the point.
QPointF expectedTip(QPointF pivot, double length, double angle);

/// A vehicle state with the fields the dashboard reads; the rest as they start.
VehicleState stateWith(int gear, int32_t rpm, float speedKmh, int32_t nitroReserve);

/// True when every channel of `a` is within `tolerance` of `b`.
bool near(QRgb a, QRgb b, int tolerance);

}  // namespace zendrov::dashboard_testing
