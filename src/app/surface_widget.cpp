#include "app/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "dashboard/drawing_surface.h"

namespace zendrov {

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
        repaint(changed);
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
