#include "app/surface_widget.h"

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

void SurfaceWidget::present(const QImage& frame) {
    // Shares the pixels; the next frame's drawing copies them on its first write.
    lastFrame_ = frame;
    repaint();
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, lastFrame_);
}

}  // namespace zendrov
