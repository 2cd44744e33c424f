#pragma once

// The drawing surface on screen: shows the last presented back buffer at 566 x 220 logical pixels,
// unscaled: a frame drawn at the screen's device pixel ratio is shown device pixel for device
// pixel. A present repaints only the part in which the new frame differs from the one on screen; a
// repaint or expose from the window system shows the last frame again without a new one.

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace zendrov {

class SurfaceWidget final : public QWidget {
  public:
    explicit SurfaceWidget(QWidget* parent);

    /// Shows `frame` now. Outside `changed` (in the frame's device pixels) it must equal the frame
    /// shown before; only `changed` is painted and flushed, before this returns (all of it when
    /// the size differs).
    void present(const QImage& frame, const QRegion& changed);

    const QImage& lastFrame() const { return lastFrame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage lastFrame_;
};

}  // namespace zendrov
