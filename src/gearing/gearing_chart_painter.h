#pragma once

// Draws a gearing chart with QPainter, in vector form, so that it is sharp at any device pixel
// ratio: the grid with its ticks, numbers and units, the limiter band, one line per gear with its
// top speed at its end, the up-shift drops, a preview's lines dashed over the live ones, and the
// operating point. The chart is drawn in two layers: everything but the operating point changes
// only with the settings, the preview or the engaged gear, and can be kept between frames.

#include <QRectF>

#include <cstdint>

#include "gearing/gearing_chart.h"

class QPainter;

namespace zendrov {

/// The plot area inside `bounds`, leaving room for the numbers and units along the axes.
PlotArea plotAreaIn(const QRectF& bounds);

/// Everything but the operating point: `live` solid, with `engagedGear`'s line (0 for none)
/// stressed, and `preview`'s lines, if any, dashed, all on the axes of both.
void paintGearingChart(QPainter& painter, const QRectF& bounds, const GearingChart& live,
                       const GearingChart* preview, int engagedGear);

/// The operating point, the engine speed and road speed of the latest step, on the same axes;
/// nothing for a speed that is not a number.
void paintOperatingPoint(QPainter& painter, const QRectF& bounds, const ChartAxes& axes,
                         float speedKmh, int32_t rpm);

}  // namespace zendrov
