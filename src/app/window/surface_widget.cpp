#include "app/window/surface_widget.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <cstring>

#include "dashboard/drawing_surface.h"

namespace zendrov {
namespace {

// The least a present can hand to the window system: one pixel of the frame, painted as it is.
const QRect kUnchangedFramePart{0, 0, 1, 1};

// Copies `rect` of `from` into the same place of `to`; both have the same size and format.
void copyPixels(const QImage& from, const QRect& rect, QImage& to) {
    const qsizetype offset = qsizetype{rect.x()} * (from.depth() / 8);
    const size_t length = size_t(rect.width()) * size_t(from.depth() / 8);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        std::memcpy(to.scanLine(y) + offset, from.constScanLine(y) + offset, length);
    }
}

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
    if (frame.size() != lastFrame_.size() || frame.format() != lastFrame_.format() ||
        frame.devicePixelRatio() != lastFrame_.devicePixelRatio() || frame.depth() % 8 != 0) {
        lastFrame_ = frame.copy();
        lastPresentedPart_ = rect();
        repaint();
        return;
    }
    // A frame like the one on screen is still presented, as one unchanged pixel. The window
    // system sees a present in every frame, as from a display that shows each refresh: a Wayland
    // compositor takes a surface that stops committing for a frozen one.
    const QRegion part = changed.isEmpty() ? QRegion(kUnchangedFramePart) : changed & frame.rect();
    // The widget keeps a copy of its own: sharing the back buffer's pixels instead would have the
    // next frame's first drawing copy the whole of them.
    for (const QRect& rect : part) {
        copyPixels(frame, rect, lastFrame_);
    }
    paintIntoWindow(part);
}

void SurfaceWidget::paintIntoWindow(const QRegion& part) {
    lastPresentedPart_ = part;
    const QRegion logical = logicalRegion(part, lastFrame_.devicePixelRatio());
    QWidget* topLevel = window();
    QBackingStore* store = backingStore();
    QWindow* handle = topLevel->windowHandle();
    if (store == nullptr || handle == nullptr || !handle->isExposed() || !isVisible() ||
        store->size() != topLevel->size()) {
        // Not on screen (or about to change): the widget's own repaint decides what to do.
        repaint(logical);
        return;
    }
    // Straight into the window's backing store and out to the window system: a present needs
    // none of the widget machinery's dirty tracking and events in between.
    const QPoint offset = mapTo(topLevel, QPoint(0, 0));
    const QRegion area = logical.translated(offset);
    // Buffers the compositor gave back since the last present are free again: where it has given
    // back the one drawn last, the paint goes into that one again, and Qt need not copy the whole
    // window into another buffer first.
    receivedEvents_.dispatch();
    store->beginPaint(area);
    {
        QPainter painter(store->paintDevice());
        painter.translate(offset);
        for (const QRect& rect : logical) {
            drawFramePart(painter, lastFrame_, rect);
        }
    }
    store->endPaint();
    store->flush(area, handle);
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
