#pragma once

// The drawing surface on screen: shows the last presented back buffer at 566 x 220, unscaled.
// A repaint or expose from the window system shows that frame again without a new one.

#include <QImage>
#include <QWidget>

namespace zendrov {

class SurfaceWidget final : public QWidget {
  public:
    explicit SurfaceWidget(QWidget* parent);

    /// Shows `frame` now (painted and flushed before it returns).
    void present(const QImage& frame);

    const QImage& lastFrame() const { return lastFrame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage lastFrame_;
};

}  // namespace zendrov
