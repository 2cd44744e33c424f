#pragma once

// The chart as a widget: the layer that changes only with the settings, the preview or the
// engaged gear is kept in a pixmap at the screen's device pixel ratio and drawn again only when
// one of those or the widget's size changes; every repaint then adds just the operating point.

#include <QPixmap>
#include <QWidget>

#include <optional>

#include "gearing/gearing_chart.h"

namespace zendrov {

class GearingChartView final : public QWidget {
  public:
    explicit GearingChartView(QWidget* parent = nullptr);

    /// The charts to draw; asks for a repaint of the kept layer.
    void setCharts(const GearingChart& live, const std::optional<GearingChart>& preview,
                   int engagedGear);
    /// The operating point; asks for a repaint only when it moved.
    void setOperatingPoint(float speedKmh, int32_t rpm);

    /// How often the kept layer was drawn; for tests and the benchmark.
    int layersDrawn() const { return layersDrawn_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawLayer();

    GearingChart live_;
    std::optional<GearingChart> preview_;
    int engagedGear_ = 0;
    float speedKmh_ = 0.0f;
    int32_t rpm_ = 0;
    QPixmap layer_;
    bool layerStale_ = true;
    int layersDrawn_ = 0;
};

}  // namespace zendrov
