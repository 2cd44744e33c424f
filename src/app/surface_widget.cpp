#include "app/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "dashboard/drawing_surface.h"

namespace zendrov {
namespace {

// The least a present can hand to the window system: one pixel of the frame, painted as it is.
const QRect kUnchangedFramePart{0, 0, 1, 1};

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
    } else {
        // A frame like the one on screen is still presented, as one unchanged pixel. The window
        // system sees a present in every frame, as from a display that shows each refresh: a
        // Wayland compositor takes a surface that stops committing for a frozen one.
        repaint(changed.isEmpty() ? QRegion(kUnchangedFramePart) : changed);
    }
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    // A present asks for the part that changed, the window system for whatever it lost; either way
    // the pixels come from the last frame, 1:1.
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        painter.drawImage(rect.topLeft(), lastFrame_, rect);
    }
}

}  // namespace zendrov
