/*
 * Keeps the chart's slow-changing layer in a pixmap and paints only the operating point over it on
 * each repaint. setCharts stores the charts and marks the layer stale, and setOperatingPoint asks
 * for a repaint only when the point moved. paintEvent calls drawLayer when the layer is stale or
 * no longer matches the widget's size or pixel ratio, then draws the pixmap and the point.
 */
#include "gearing/gearing_chart_view.h"

#include <QPaintEvent>
#include <QPainter>

#include "gearing/gearing_chart_painter.h"

namespace zendrov {

GearingChartView::GearingChartView(QWidget* parent) : QWidget(parent) {
    // Each paint covers the whole widget, with a fill or with a pixmap already filled with the
    // window colour, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 180);
}

void GearingChartView::setCharts(const GearingChart& live,
                                 const std::optional<GearingChart>& preview, int engagedGear) {
    live_ = live;
    preview_ = preview;
    engagedGear_ = engagedGear;
    layerStale_ = true;
    update();
}

void GearingChartView::setOperatingPoint(float speedKmh, int32_t rpm) {
    // Not != on the speed: a speed that is not a number would always differ from itself.
    if (rpm == rpm_ &&
        (speedKmh == speedKmh_ || (speedKmh != speedKmh && speedKmh_ != speedKmh_))) {
        return;
    }
    speedKmh_ = speedKmh;
    rpm_ = rpm;
    update();
}

void GearingChartView::drawLayer() {
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 400×200 widget at ratio 2 gives an 800×400 pixmap; the ratio set
    // on it lets the painter keep using the logical rect().
    layer_ = QPixmap(size() * ratio);
    layer_.setDevicePixelRatio(ratio);
    layer_.fill(palette().color(QPalette::Window));
    QPainter painter(&layer_);
    painter.setFont(font());
    paintGearingChart(painter, QRectF(rect()), live_, preview_ ? &*preview_ : nullptr,
                      engagedGear_);
    layerStale_ = false;
    ++layersDrawn_;
}

void GearingChartView::paintEvent(QPaintEvent*) {
    // A default chart's axes end at zero and fail this test, as does a NaN end, since any
    // comparison with NaN is false.
    if (!(live_.axes.speedEndKmh > 0.0 && live_.axes.rpmEnd > 0.0)) {
        // Shown before its first chart: nothing to place on axes yet.
        QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    // A resize or a move to a screen with another pixel ratio makes the kept pixmap wrong even
    // when no setting changed.
    if (layerStale_ || layer_.size() != size() * devicePixelRatioF() ||
        layer_.devicePixelRatio() != devicePixelRatioF()) {
        drawLayer();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, layer_);
    // The same axes the layer was drawn on, so the point lines up with the gear lines.
    const ChartAxes axes = preview_ ? sharedAxes(live_.axes, preview_->axes) : live_.axes;
    paintOperatingPoint(painter, QRectF(rect()), axes, speedKmh_, rpm_);
}

}  // namespace zendrov
