/*
 * Paints a gearing chart with QPainter into a rectangle: plotAreaIn cuts the margins off, then the
 * grid and its labels, the limiter band, the live gear lines and an optional preview chart are
 * drawn in that order. With a preview, both charts use sharedAxes so their lines are on one scale.
 * paintOperatingPoint maps through the same plotAreaIn and plot functions, so its point lands on
 * the lines only when given the same bounds and the same axes the chart was painted with. Every
 * step saves and restores the painter, leaving its pen, brush, hints and clip as they were.
 */
#include "gearing/gearing_chart_painter.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

// Room around the plot for the numbers and units, logical pixels.
constexpr double kLeftMargin = 58.0;
// The right margin holds the top speed labels at the lines' ends, the top margin the unit and
// limiter labels.
constexpr double kRightMargin = 64.0;
constexpr double kTopMargin = 22.0;
constexpr double kBottomMargin = 36.0;
constexpr double kTickLength = 4.0;
constexpr double kLabelGap = 3.0;

const QColor kBackground(252, 252, 250);
const QColor kGrid(222, 222, 218);
const QColor kAxis(70, 70, 70);
const QColor kText(40, 40, 40);
// Alpha 40, so the grid and lines show through the band.
const QColor kLimiterBand(220, 40, 30, 40);
const QColor kLimiterText(170, 30, 20);
const QColor kDrop(120, 120, 120);
const QColor kOperatingPoint(200, 20, 20);
const QColor kOperatingPointRim(255, 255, 255);
// One colour per gear, told apart also in grey.
const std::array<QColor, kGearCount> kGearColours = {QColor(31, 92, 170), QColor(214, 120, 20),
                                                     QColor(40, 140, 60), QColor(150, 50, 150),
                                                     QColor(0, 140, 150), QColor(120, 90, 40)};
// Used for the live lines of gears not engaged while some gear is engaged.
constexpr int kQuietLineAlpha = 150;

constexpr double kLineWidth = 1.6;
constexpr double kEngagedLineWidth = 3.2;
constexpr double kPreviewLineWidth = 1.6;
constexpr double kDropWidth = 1.0;
constexpr double kOperatingPointRadius = 4.5;

// Gears outside 1 to kGearCount take the first or last colour.
QColor gearColour(int gear) {
    return kGearColours[static_cast<std::size_t>(std::clamp(gear, 1, kGearCount) - 1)];
}

QString tickText(double value) {
    return QString::fromStdString(germanNumber(value, 0));
}

// Ticks from 0 to `end`, both included; none for an axis without a usable tick.
int ticksOn(double end, double tick) {
    // Caps the loops for a tick far smaller than its axis.
    constexpr int kMostTicks = 100;
    // Negated comparisons also refuse NaN ends and ticks.
    if (!(tick > 0.0) || !(end >= 0.0) || !std::isfinite(end / tick)) {
        return 0;
    }
    // Example: end 200, tick 50 gives 5 ticks: 0, 50, 100, 150 and 200.
    return std::min(kMostTicks, static_cast<int>(std::llround(end / tick)) + 1);
}

QPointF pointAt(const PlotArea& area, const ChartAxes& axes, double speedKmh, double rpm) {
    return {plotX(area, axes, speedKmh), plotY(area, axes, rpm)};
}

void paintGrid(QPainter& painter, const PlotArea& area, const ChartAxes& axes) {
    painter.save();
    const QFontMetricsF metrics(painter.font());
    const QRectF plot(area.left, area.top, area.width, area.height);
    // The plot's own background: the margins are left to the caller.
    painter.fillRect(plot, kBackground);
    for (int tick = 0; tick < ticksOn(axes.speedEndKmh, axes.speedTickKmh); ++tick) {
        const double speed = tick * axes.speedTickKmh;
        const double x = plotX(area, axes, speed);
        // Width 0 is a cosmetic pen, one device pixel wide whatever the transform.
        painter.setPen(QPen(kGrid, 0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(QPen(kAxis, 0));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
        const QString text = tickText(speed);
        painter.setPen(kText);
        // Speed labels are centred under their tick, their baseline one ascent below the tick and
        // gap.
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2,
                                 plot.bottom() + kTickLength + kLabelGap + metrics.ascent()),
                         text);
    }
    for (int tick = 0; tick < ticksOn(axes.rpmEnd, axes.rpmTick); ++tick) {
        const double rpm = tick * axes.rpmTick;
        const double y = plotY(area, axes, rpm);
        painter.setPen(QPen(kGrid, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(QPen(kAxis, 0));
        painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left(), y));
        const QString text = tickText(rpm);
        painter.setPen(kText);
        // Rpm labels end at the tick's left, their baseline about half an ascent below the grid
        // line so the digits sit centred on it.
        painter.drawText(
            QPointF(plot.left() - kTickLength - kLabelGap - metrics.horizontalAdvance(text),
                    y + metrics.ascent() / 2 - 1),
            text);
    }
    painter.setPen(QPen(kAxis, 0));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.setPen(kText);
    const QString rpmUnit = QStringLiteral("U/min");
    // The engine speed unit sits above the top of the rpm axis, centred on it.
    painter.drawText(QPointF(plot.left() - metrics.horizontalAdvance(rpmUnit) / 2,
                             plot.top() - kLabelGap - metrics.descent()),
                     rpmUnit);
    const QString speedUnit = QStringLiteral("km/h");
    // The speed unit goes one text line below the speed labels, ending at the plot's right edge.
    painter.drawText(
        QPointF(plot.right() - metrics.horizontalAdvance(speedUnit),
                plot.bottom() + kTickLength + kLabelGap + metrics.ascent() + metrics.height()),
        speedUnit);
    painter.restore();
}

void paintLimiterBand(QPainter& painter, const PlotArea& area, const ChartAxes& axes,
                      int32_t rpmLimit) {
    const double low = static_cast<double>(rpmLimit) - SimulationConstants::limiterHalfBand;
    const double high = static_cast<double>(rpmLimit) + SimulationConstants::limiterHalfBand;
    // The high end maps to the smaller y; both ends are kept inside the plot.
    const double top = std::max(plotY(area, axes, high), area.top);
    const double bottom = std::min(plotY(area, axes, low), area.top + area.height);
    // A band wholly outside the engine speed axis draws nothing, not even its label.
    if (bottom <= top) {
        return;
    }
    painter.save();
    painter.fillRect(QRectF(area.left, top, area.width, bottom - top), kLimiterBand);
    painter.setPen(kLimiterText);
    const QFontMetricsF metrics(painter.font());
    // The label sits just above the band's upper edge.
    painter.drawText(QPointF(area.left + kLabelGap, top - kLabelGap - metrics.descent()),
                     QStringLiteral("Begrenzer"));
    painter.restore();
}

void paintLines(QPainter& painter, const PlotArea& area, const ChartAxes& axes,
                const GearingChart& chart, int engagedGear, bool preview) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(painter.font());
    for (const GearLine& line : chart.lines) {
        const QPointF top = pointAt(area, axes, line.topSpeedKmh, line.topRpm);
        // Drops are for the live chart only: a dotted vertical at the gear's top speed, down to
        // the engine speed after the up-shift.
        if (!preview && line.rpmAfterUpShift) {
            QPen drop(kDrop, kDropWidth, Qt::DotLine);
            painter.setPen(drop);
            painter.drawLine(top, pointAt(area, axes, line.topSpeedKmh, *line.rpmAfterUpShift));
        }
        QColor colour = gearColour(line.gear);
        const bool engaged = !preview && line.gear == engagedGear;
        // With no gear engaged (0 or less) every live line stays opaque; the preview keeps its
        // full colour.
        if (!engaged && !preview) {
            colour.setAlpha(engagedGear > 0 ? kQuietLineAlpha : 255);
        }
        QPen pen(colour, engaged ? kEngagedLineWidth : (preview ? kPreviewLineWidth : kLineWidth));
        pen.setStyle(preview ? Qt::DashLine : Qt::SolidLine);
        // A flat cap ends the line at the top point instead of half a width past it.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // Engine speed grows in proportion to road speed in a gear, so each line starts at the
        // origin.
        painter.drawLine(pointAt(area, axes, 0.0, 0.0), top);
        if (!preview) {
            // The label uses the opaque gear colour even when the line is faded.
            painter.setPen(gearColour(line.gear));
            const QString text =
                QString::fromStdString(germanNumber(line.topSpeedKmh, 0) + " km/h");
            // Neighbouring gears end close together: every other label one line higher.
            const double raise = line.gear % 2 == 0 ? metrics.height() : 0.0;
            painter.drawText(QPointF(top.x() + kLabelGap, top.y() - kLabelGap - raise), text);
        }
    }
    painter.restore();
}

}  // namespace

// Width and height never fall below 1, however small the bounds.
PlotArea plotAreaIn(const QRectF& bounds) {
    return PlotArea{bounds.left() + kLeftMargin, bounds.top() + kTopMargin,
                    std::max(1.0, bounds.width() - kLeftMargin - kRightMargin),
                    std::max(1.0, bounds.height() - kTopMargin - kBottomMargin)};
}

void paintGearingChart(QPainter& painter, const QRectF& bounds, const GearingChart& live,
                       const GearingChart* preview, int engagedGear) {
    // Without a preview the live chart's own axes are kept.
    const ChartAxes axes = preview ? sharedAxes(live.axes, preview->axes) : live.axes;
    const PlotArea area = plotAreaIn(bounds);
    // Drawn before the clip: its labels lie in the left and bottom margins.
    paintGrid(painter, area, axes);
    painter.save();
    // Lets the top speed labels and the limiter label run into the top and right margins, while
    // nothing drawn after it reaches the left or bottom margin.
    painter.setClipRect(QRectF(area.left, area.top - kTopMargin, area.width + kRightMargin,
                               area.height + kTopMargin));
    paintLimiterBand(painter, area, axes, live.rpmLimit);
    paintLines(painter, area, axes, live, engagedGear, false);
    if (preview) {
        // Painted after the live chart so its dashed lines lie on top; engaged gear 0 as the
        // preview is never engaged.
        paintLines(painter, area, axes, *preview, 0, true);
    }
    painter.restore();
}

void paintOperatingPoint(QPainter& painter, const QRectF& bounds, const ChartAxes& axes,
                         float speedKmh, int32_t rpm) {
    // An infinite or NaN speed is not drawn; an int rpm is always finite.
    if (!std::isfinite(speedKmh)) {
        return;
    }
    const PlotArea area = plotAreaIn(bounds);
    // Values beyond an axis end sit on the plot's border: 250 km/h on an axis ending at 200 lands
    // on the right edge.
    const double x = std::clamp(plotX(area, axes, speedKmh), area.left, area.left + area.width);
    const double y = std::clamp(plotY(area, axes, rpm), area.top, area.top + area.height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kOperatingPointRim, 1.5));
    painter.setBrush(kOperatingPoint);
    painter.drawEllipse(QPointF(x, y), kOperatingPointRadius, kOperatingPointRadius);
    painter.restore();
}

}  // namespace zendrov
