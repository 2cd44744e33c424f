#pragma once

// The drawing surface on screen: shows the last presented back buffer at 566 x 220 logical pixels,
// unscaled: a frame drawn at the screen's device pixel ratio is shown device pixel for device
// pixel. A present repaints only the part in which the new frame differs from the one on screen,
// and at least one pixel, so that every frame reaches the window system; a repaint or expose from
// the window system shows the last frame again without a new one.

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "app/window/wayland_received_events.h"

namespace zendrov {

class SurfaceWidget final : public QWidget {
  public:
    explicit SurfaceWidget(QWidget* parent);

    /// Shows `frame` now, from a copy of the widget's own. Outside `changed` (in the frame's
    /// device pixels) it must equal the frame shown before; only `changed` (one pixel when it is
    /// empty) is painted and flushed, before this returns (all of it when the size, format or
    /// device pixel ratio differs).
    void present(const QImage& frame, const QRegion& changed);

    const QImage& lastFrame() const { return lastFrame_; }
    /// The part of the frame, in its device pixels, that the last present painted and handed to the
    /// window system.
    const QRegion& lastPresentedPart() const { return lastPresentedPart_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void paintIntoWindow(const QRegion& part);

    QImage lastFrame_;
    QRegion lastPresentedPart_;
    WaylandReceivedEvents receivedEvents_;
};

}  // namespace zendrov
