// The picture primitives: clearing, 1:1 copies and needles. Copies work on the pixels directly;
// needles go through a QPainter of their own for the rotation and the bilinear filtering.
// Positions are logical; a picture is copied device pixel for device pixel, as it was drawn for
// the surface's ratio, with its top-left on the device edge of its logical place.

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dashboard/device_pixels.h"
#include "dashboard/drawing_primitives.h"
#include "dashboard/step_drawing.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// The half-open range of surface columns (or rows) that [start, start + length) covers.
struct Span {
    int begin;
    int end;
};

// See drawNeedle.
constexpr int kRowsQtSharesOut = 96;
constexpr int kNeedleBandRows = 64;
constexpr double kFilterMargin = 2.0;

Span clipSpan(int64_t start, int64_t length, int limit) {
    const int64_t begin = std::clamp<int64_t>(start, 0, limit);
    const int64_t end = std::clamp<int64_t>(start + length, 0, limit);
    return {static_cast<int>(begin), static_cast<int>(std::max(begin, end))};
}

// The copies below address pixels as 32-bit words, which the back buffer's own format is.
bool prepareBackBuffer(DrawingSurface& surface) {
    if (surface.backBuffer.isNull()) {
        return false;
    }
    if (surface.backBuffer.format() != QImage::Format_RGB32) {
        surface.backBuffer.convertTo(QImage::Format_RGB32);
        surface.steps.forget();
    }
    return true;
}

// Where a picture at logical (x, y) has its top-left pixel on the back buffer.
struct DevicePlace {
    int64_t x;
    int64_t y;
};

DevicePlace devicePlace(const DrawingSurface& surface, int x, int y) {
    const double ratio = surfaceRatio(surface);
    return {deviceEdge(x, ratio), deviceEdge(y, ratio)};
}

QRect pictureReach(const DrawingSurface& surface, const SurfaceImage& image, DevicePlace at) {
    return reachOnSurface(at.x, at.y, image.pixels.width(), image.pixels.height(),
                          surface.backBuffer.rect());
}

DrawStep pictureStep(const DrawingSurface& surface, const SurfaceImage& image, int x, int y) {
    return {.kind = StepKind::picture,
            .inputs = {x, y, image.pixels.cacheKey()},
            .reach = pictureReach(surface, image, devicePlace(surface, x, y))};
}

// Copies the part of the picture with its top-left pixel at `at` that lies within `within`, a
// part of the back buffer.
void copyPicture(DrawingSurface& surface, const SurfaceImage& image, DevicePlace at,
                 const QRect& within) {
    const Span columns = clipSpan(at.x, image.pixels.width(), surface.backBuffer.width());
    const Span rows = clipSpan(at.y, image.pixels.height(), surface.backBuffer.height());
    const int left = std::max(columns.begin, within.left());
    const int right = std::min(columns.end, within.right() + 1);
    const int top = std::max(rows.begin, within.top());
    const int bottom = std::min(rows.end, within.bottom() + 1);
    if (left >= right) {
        return;
    }
    const size_t rowBytes = sizeof(QRgb) * static_cast<size_t>(right - left);
    uchar* target = surface.backBuffer.bits();
    const qsizetype targetStride = surface.backBuffer.bytesPerLine();
    for (int row = top; row < bottom; ++row) {
        const auto* sourceRow =
            reinterpret_cast<const QRgb*>(image.pixels.constScanLine(static_cast<int>(row - at.y)));
        auto* targetRow = reinterpret_cast<QRgb*>(target + row * targetStride);
        std::memcpy(targetRow + left, sourceRow + (left - at.x), rowBytes);
    }
}

// Where a buffer drawn by `held` can differ from what the steps `fresh` draw, when `fresh` are
// only the first steps of a frame: all of it, unless `held` began with the same steps, and then
// wherever its later steps reached. As rectangles that may overlap: restoring a pixel twice leaves
// it as restoring it once, and merging them into a region cost more than the pixels they share.
std::vector<QRect> staleRects(const DrawingSteps& held, const DrawingSteps& fresh,
                              const QRect& surfaceRect) {
    if (!held.complete || !fresh.complete || held.steps.size() < fresh.steps.size()) {
        return {surfaceRect};
    }
    for (std::size_t i = 0; i < fresh.steps.size(); ++i) {
        if (!held.steps[i].drawsLike(fresh.steps[i])) {
            return {surfaceRect};
        }
    }
    std::vector<QRect> stale;
    for (std::size_t i = fresh.steps.size(); i < held.steps.size(); ++i) {
        const QRect reach = held.steps[i].reach & surfaceRect;
        if (!reach.isEmpty()) {
            stale.push_back(reach);
        }
    }
    return stale;
}

void fillPixels(QImage& buffer, const QRect& rect, QRgb argb) {
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(buffer.scanLine(row));
        std::fill_n(pixels + rect.left(), rect.width(), argb);
    }
}

// Clips the painter, which takes logical coordinates, to a band of whole device rows.
void clipToDeviceRows(QPainter& painter, const DrawingSurface& surface, const QRect& band) {
    const double ratio = surfaceRatio(surface);
    if (ratio == 1.0) {
        painter.setClipRect(band);
    } else {
        painter.setClipRect(QRectF(band.x() / ratio, band.y() / ratio, band.width() / ratio,
                                   band.height() / ratio));
    }
}

// Copies the picture's runs of pixels that are not its key, its top-left pixel at `at`.
void copyOpaqueRuns(DrawingSurface& surface, const SurfaceImage& image, DevicePlace at) {
    const int width = surface.backBuffer.width();
    const int height = surface.backBuffer.height();
    uchar* target = surface.backBuffer.bits();
    const qsizetype targetStride = surface.backBuffer.bytesPerLine();
    for (const PixelRun& run : image.opaqueRuns) {
        const int64_t row = at.y + run.row;
        if (row < 0 || row >= height) {
            continue;
        }
        const Span columns = clipSpan(at.x + run.column, run.length, width);
        if (columns.begin == columns.end) {
            continue;
        }
        const auto* sourceRow = reinterpret_cast<const QRgb*>(image.pixels.constScanLine(run.row));
        auto* targetRow = reinterpret_cast<QRgb*>(target + row * targetStride);
        std::memcpy(targetRow + columns.begin, sourceRow + (columns.begin - at.x),
                    sizeof(QRgb) * static_cast<size_t>(columns.end - columns.begin));
    }
}

// Where and how a needle lands on the back buffer.
struct NeedlePlacement {
    /// From the picture's pixels to the surface's logical pixels.
    QTransform toSurface;
    /// Device pixels.
    QRect reach;
    int firstRow = 0;
    int endRow = 0;
};

// None when the needle draws nothing.
std::optional<NeedlePlacement> placeNeedle(const DrawingSurface& surface, const Needle& needle,
                                           int x, int y) {
    if (!needle.image || needle.image->texture.isNull() || needle.quadWidth < 1 ||
        needle.quadHeight < 1 || !std::isfinite(needle.angle)) {
        return std::nullopt;
    }
    // A quad that cannot reach the surface is skipped before its coordinates go anywhere near
    // the rasteriser. Everything up to the reach is in logical pixels.
    const QSizeF logicalSize = surface.backBuffer.deviceIndependentSize();
    const double centreX = x + needle.quadWidth / 2.0;
    const double centreY = y + needle.quadHeight / 2.0;
    const double radians = needle.angle * std::numbers::pi / 180.0;
    const double cosine = std::fabs(std::cos(radians));
    const double sine = std::fabs(std::sin(radians));
    const double reachX = (needle.quadWidth * cosine + needle.quadHeight * sine) / 2.0;
    const double reachY = (needle.quadWidth * sine + needle.quadHeight * cosine) / 2.0;
    if (centreX + reachX < 0 || centreY + reachY < 0 || centreX - reachX > logicalSize.width() ||
        centreY - reachY > logicalSize.height()) {
        return std::nullopt;
    }
    const SurfaceImage& image = *needle.image;
    // The picture's size in logical pixels: it was drawn at image.ratio device pixels per
    // logical pixel, so that the needle's texels come out 1:1 on a surface of the same ratio.
    const double imageWidth = image.pixels.width() / image.ratio;
    const double imageHeight = image.pixels.height() / image.ratio;
    NeedlePlacement placed;
    QTransform& toSurface = placed.toSurface;
    toSurface.translate(centreX, centreY);
    toSurface.rotate(needle.angle);
    toSurface.scale(needle.quadWidth / imageWidth, needle.quadHeight / imageHeight);
    toSurface.translate(-imageWidth / 2.0, -imageHeight / 2.0);
    if (image.ratio != 1.0) {
        toSurface.scale(1.0 / image.ratio, 1.0 / image.ratio);
    }
    // Everything outside the texture is transparent, so drawing it alone looks the same as
    // drawing the whole quad. From here on in device pixels.
    const double ratio = surfaceRatio(surface);
    const QRectF reach = (toSurface * QTransform::fromScale(ratio, ratio))
                             .mapRect(QRectF(image.textureOrigin, image.texture.size()));
    if (!std::isfinite(reach.top()) || !std::isfinite(reach.bottom())) {
        return std::nullopt;
    }
    // Filtering may tint the pixels just outside the texture's outline.
    const double margin = kFilterMargin * std::max(1.0, ratio);
    placed.reach =
        reachOnSurface(reach.adjusted(-margin, -margin, margin, margin), surface.backBuffer.rect());
    const double height = surface.backBuffer.height();
    placed.firstRow = roundToInt32(std::clamp(std::floor(reach.top()), 0.0, height));
    placed.endRow = roundToInt32(std::clamp(std::ceil(reach.bottom()) + 1.0, 0.0, height));
    return placed;
}

void paintNeedle(DrawingSurface& surface, const SurfaceImage& image,
                 const NeedlePlacement& placed) {
    QPainter painter;
    if (!painter.begin(&surface.backBuffer)) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Qt hands a turned picture that covers kRowsQtSharesOut rows or more to worker threads in
    // slices, and waking them costs more than the few thousand pixels of a needle. Drawn in bands
    // of fewer rows it stays on this thread; the bands meet without a seam, though a pixel here
    // and there may blend one step of 255 apart from a single draw.
    if (placed.endRow - placed.firstRow < kRowsQtSharesOut) {
        painter.setTransform(placed.toSurface);
        painter.drawImage(image.textureOrigin, image.texture);
    } else {
        for (int top = placed.firstRow; top < placed.endRow; top += kNeedleBandRows) {
            painter.resetTransform();
            clipToDeviceRows(painter, surface,
                             QRect(0, top, surface.backBuffer.width(),
                                   std::min(kNeedleBandRows, placed.endRow - top)));
            painter.setTransform(placed.toSurface);
            painter.drawImage(image.textureOrigin, image.texture);
        }
    }
    painter.end();
}

}  // namespace

void clearSurface(DrawingSurface& surface, Colour colour) {
    clearWithPictures(surface, colour, {});
}

void restoreBackground(DrawingSurface& surface, Colour colour,
                       std::span<const PlacedPicture> pictures, std::span<const QRect> rects) {
    if (rects.empty()) {
        return;
    }
    const QRect surfaceRect = surface.backBuffer.rect();
    QRegion uncovered(surfaceRect);
    for (const PlacedPicture& placed : pictures) {
        uncovered -= pictureReach(surface, *placed.image, devicePlace(surface, placed.x, placed.y));
    }
    const QRgb argb = toArgb(colour);
    if (rects.size() == 1 && rects.front() == surfaceRect && uncovered.rectCount() == 1 &&
        uncovered.boundingRect() == surfaceRect) {
        surface.backBuffer.fill(argb);
        return;
    }
    for (const QRect& rect : rects) {
        for (const QRect& free : uncovered) {
            if (const QRect part = rect & free; !part.isEmpty()) {
                fillPixels(surface.backBuffer, part, argb);
            }
        }
        for (const PlacedPicture& placed : pictures) {
            copyPicture(surface, *placed.image, devicePlace(surface, placed.x, placed.y), rect);
        }
    }
}

void clearWithPictures(DrawingSurface& surface, Colour colour,
                       std::span<const PlacedPicture> pictures) {
    if (!prepareBackBuffer(surface)) {
        return;
    }
    // A presented frame may still share the buffer's pixels. Every pixel is about to change, so
    // rather than copying them, drawing moves to the spare buffer, or to a new one while the
    // spare is still shown too. Each buffer's record goes with it.
    if (!surface.backBuffer.isDetached() && !surface.shapes) {
        QImage& spare = surface.spareBuffer;
        if (!spare.isDetached() || spare.size() != surface.backBuffer.size() ||
            spare.format() != QImage::Format_RGB32) {
            spare = QImage(surface.backBuffer.size(), QImage::Format_RGB32);
            surface.spareSteps.forget();
            if (spare.isNull()) {
                return;
            }
        }
        spare.setDevicePixelRatio(surface.backBuffer.devicePixelRatio());
        std::swap(surface.backBuffer, spare);
        std::swap(surface.steps, surface.spareSteps);
    }
    DrawingSteps held = std::move(surface.steps);
    surface.steps = std::move(surface.spareRecord);
    // The ratio is an input too: a frame drawn at another ratio differs everywhere.
    surface.steps.restart({.kind = StepKind::clear,
                           .inputs = {colour, std::bit_cast<int64_t>(surfaceRatio(surface))},
                           .reach = surface.backBuffer.rect()});
    for (const PlacedPicture& placed : pictures) {
        surface.steps.add(pictureStep(surface, *placed.image, placed.x, placed.y));
    }
    if (surface.frame.recording) {
        // The pixels wait for the end of the frame; what the buffer holds is what it held before
        // the frame's first clear, as none of its drawing has been done.
        FrameInProgress& frame = surface.frame;
        if (!frame.cleared) {
            std::swap(frame.held, held);
        }
        surface.spareRecord = std::move(held);
        frame.cleared = true;
        frame.clearColour = colour;
        frame.clearPictures.assign(pictures.begin(), pictures.end());
        frame.drawings.clear();
        return;
    }
    // The buffer holds an earlier frame. Where that frame was only this clear and these pictures,
    // its pixels are already the ones wanted; at a high device ratio the frame is mostly dials,
    // and writing their pixels anew cost more than everything else drawn.
    const std::vector<QRect> stale = staleRects(held, surface.steps, surface.backBuffer.rect());
    restoreBackground(surface, colour, pictures, stale);
    surface.spareRecord = std::move(held);
}

void drawImage(DrawingSurface& surface, const SurfaceImage& image, int x, int y) {
    if (!prepareBackBuffer(surface)) {
        return;
    }
    recordAndDraw(
        surface, pictureStep(surface, image, x, y), false, [&image, x, y](DrawingSurface& target) {
            copyPicture(target, image, devicePlace(target, x, y), target.backBuffer.rect());
        });
}

void drawImageKeyed(DrawingSurface& surface, const SurfaceImage& image, int x, int y) {
    if (!prepareBackBuffer(surface)) {
        return;
    }
    recordAndDraw(surface,
                  {.kind = StepKind::keyedPicture,
                   .inputs = {x, y, image.pixels.cacheKey(), image.colourKey},
                   .reach = pictureReach(surface, image, devicePlace(surface, x, y))},
                  false, [&image, x, y](DrawingSurface& target) {
                      copyOpaqueRuns(target, image, devicePlace(target, x, y));
                  });
}

void drawNeedle(DrawingSurface& surface, const Needle& needle, int x, int y) {
    if (surface.backBuffer.isNull()) {
        return;
    }
    // Recorded also when nothing is drawn, so that the steps of two frames stay in line.
    DrawStep step{
        .kind = StepKind::needle,
        .inputs = {x, y, needle.quadWidth, needle.quadHeight, std::bit_cast<uint32_t>(needle.angle),
                   needle.image ? needle.image->pixels.cacheKey() : 0,
                   needle.image ? needle.image->texture.cacheKey() : 0}};
    std::optional<NeedlePlacement> placement;
    if (!shapesOpen(surface)) {
        placement = placeNeedle(surface, needle, x, y);
    }
    if (!placement) {
        recordAndDraw(surface, std::move(step), false, {});
        return;
    }
    step.reach = placement->reach;
    recordAndDraw(surface, std::move(step), false,
                  [image = needle.image, placed = *placement](DrawingSurface& target) {
                      paintNeedle(target, *image, placed);
                  });
}

}  // namespace zendrov
