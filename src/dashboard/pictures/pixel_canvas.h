#pragma once

// A picture drawn pixel by pixel in logical pixels at any device ratio: each logical pixel fills
// the device pixels between its edges, so that a picture drawn at ratio 2 is the ratio-1 picture
// with every edge in the same logical place and nothing smoothed. At ratio 1 a logical pixel is
// one device pixel.

#include <QColor>
#include <QImage>
#include <QPointF>

#include <algorithm>
#include <cstdint>

#include "dashboard/device_pixels.h"

namespace zendrov::pictures {

class PixelCanvas {
  public:
    /// A canvas of `logicalWidth` x `logicalHeight` logical pixels, filled with `background`.
    PixelCanvas(int logicalWidth, int logicalHeight, double ratio, const QColor& background)
        : image_(static_cast<int>(deviceEdge(logicalWidth, ratio)),
                 static_cast<int>(deviceEdge(logicalHeight, ratio)), QImage::Format_RGB32),
          ratio_(ratio) {
        image_.fill(background);
    }

    /// Logical columns `first` to `last` of logical row `row`, inclusive.
    void fillRun(int row, int first, int last, const QColor& colour) {
        fillDevice(deviceEdge(first, ratio_), deviceEdge(last + 1, ratio_), deviceEdge(row, ratio_),
                   deviceEdge(row + 1, ratio_), colour);
    }

    void fillPixel(int x, int y, const QColor& colour) { fillRun(y, x, x, colour); }

    /// Calls `colourAt` with the centre of every device pixel of the logical pixels from
    /// (`left`, `top`) to (`right`, `bottom`), inclusive, in logical coordinates; a pixel is
    /// filled when it returns a colour.
    template <typename ColourAt>
    void fillWhere(int left, int top, int right, int bottom, ColourAt colourAt) {
        const int64_t x0 = deviceEdge(left, ratio_);
        const int64_t x1 = deviceEdge(right + 1, ratio_);
        const int64_t y0 = deviceEdge(top, ratio_);
        const int64_t y1 = deviceEdge(bottom + 1, ratio_);
        for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, image_.height());
             ++y) {
            for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, image_.width());
                 ++x) {
                const QPointF centre((static_cast<double>(x) + 0.5) / ratio_,
                                     (static_cast<double>(y) + 0.5) / ratio_);
                if (const QColor* colour = colourAt(centre)) {
                    image_.setPixelColor(static_cast<int>(x), static_cast<int>(y), *colour);
                }
            }
        }
    }

    double ratio() const { return ratio_; }
    QImage& image() { return image_; }

  private:
    void fillDevice(int64_t x0, int64_t x1, int64_t y0, int64_t y1, const QColor& colour) {
        for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, image_.height());
             ++y) {
            for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, image_.width());
                 ++x) {
                image_.setPixelColor(static_cast<int>(x), static_cast<int>(y), colour);
            }
        }
    }

    QImage image_;
    double ratio_;
};

}  // namespace zendrov::pictures
