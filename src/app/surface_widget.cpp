#include "app/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "dashboard/drawing_surface.h"

namespace zendrov {
namespace {

// A frame drawn for a screen that shows a logical pixel as several device pixels carries that
// ratio; its changes come in its device pixels and the widget repaints in logical ones.
QRectF toLogical(const QRect& device, double ratio) {
    return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                  device.height() / ratio);
}

QRegion logicalRegion(const QRegion& device, double ratio) {
    if (ratio == 1.0) {
        return device;
    }
    QRegion logical;
    for (const QRect& rect : device) {
        logical += toLogical(rect, ratio).toAlignedRect();
    }
    return logical;
}

// The frame's whole device pixels under the widget's logical `rect`, placed so that each lands
// on one device pixel of the screen when the frame has the screen's ratio.
void drawFramePart(QPainter& painter, const QImage& frame, const QRect& rect) {
    const double ratio = frame.devicePixelRatio();
    if (ratio == 1.0) {
        painter.drawImage(rect.topLeft(), frame, rect);
        return;
    }
    const QRect source =
        QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
            .toAlignedRect() &
        frame.rect();
    painter.drawImage(toLogical(source, ratio), frame, QRectF(source));
}

}  // namespace

SurfaceWidget::SurfaceWidget(QWidget* parent)
    : QWidget(parent), lastFrame_(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32) {
    lastFrame_.fill(Qt::black);
    setFixedSize(kSurfaceWidth, kSurfaceHeight);
    // Every pixel comes from the frame, so Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SurfaceWidget::present(const QImage& frame, const QRegion& changed) {
    const bool sameSize = frame.size() == lastFrame_.size();
    // Shares the pixels; the next frame is drawn into another buffer.
    lastFrame_ = frame;
    if (!sameSize) {
        repaint();
    } else if (!changed.isEmpty()) {
        repaint(logicalRegion(changed, frame.devicePixelRatio()));
    }
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    // A present asks for the part that changed, the window system for whatever it lost; either way
    // the pixels come from the last frame, 1:1 in device pixels.
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        drawFramePart(painter, lastFrame_, rect);
    }
}

}  // namespace zendrov
