/*
 * Builds the pictures the drawing surface holds and the needles made from them. makeSurfaceImage
 * converts the picture to RGB32, records its ratio and whether it may become a needle, then runs
 * setColourKey with the default black key. setColourKey is the one place that recomputes the keyed
 * runs and, for texture-capable pictures, the alpha texture, so changing colourKey any other way
 * leaves both stale. A needle holds the picture through a shared pointer, so a later setColourKey
 * shows in every needle made from it.
 */
#include "dashboard/surface_image.h"

#include <QRect>

#include <algorithm>
#include <utility>

#include "dashboard/device_pixels.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// Masks away the top byte: the alpha of a QRgb, the unused byte of a Colour.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kTransparent = 0x00000000u;

// RGB32 pixels carry alpha 0xFF, so only the colour bytes are compared with the key.
bool isKey(QRgb pixel, uint32_t keyRgb) {
    return (pixel & kRgbMask) == keyRgb;
}

// The smallest rectangle holding every pixel that is not the key; empty when there is none.
QRect opaqueBounds(const QImage& pixels, uint32_t keyRgb) {
    // Starts inverted (left past the last column, right at -1), so `right < 0` afterwards means no
    // pixel was found.
    int left = pixels.width();
    int right = -1;
    int top = pixels.height();
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (!isKey(row[x], keyRgb)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                // Rows are scanned top to bottom, so the latest matching row is always the lowest.
                bottom = y;
            }
        }
    }
    // QRect from two points includes both corners: one pixel at (3, 5) gives QRect(3, 5, 1, 1).
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Example: a row key, A, B, key, C gives the runs {row, 1, 2} and {row, 4, 1}; a row of key pixels
// only gives none.
std::vector<PixelRun> findOpaqueRuns(const QImage& pixels, uint32_t keyRgb) {
    std::vector<PixelRun> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            if (isKey(row[x], keyRgb)) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < pixels.width() && !isKey(row[x], keyRgb)) {
                ++x;
            }
            runs.push_back(PixelRun{y, first, x - first});
        }
    }
    return runs;
}

// Needles are drawn from the texture on every frame, so the key is turned into alpha here,
// once, and only the part of the picture that can show is kept.
void rebuildTexture(SurfaceImage& image) {
    const uint32_t keyRgb = toArgb(image.colourKey) & kRgbMask;
    const QRect bounds = opaqueBounds(image.pixels, keyRgb);
    if (bounds.isEmpty()) {
        image.texture = QImage();
        image.textureOrigin = QPoint();
        return;
    }
    // The border is clipped to the picture: ink touching the picture's edge gets no border on that
    // side.
    const QRect withBorder = bounds.adjusted(-1, -1, 1, 1).intersected(image.pixels.rect());
    QImage texture(withBorder.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < texture.height(); ++y) {
        const auto* source =
            reinterpret_cast<const QRgb*>(image.pixels.constScanLine(withBorder.top() + y)) +
            withBorder.left();
        auto* target = reinterpret_cast<QRgb*>(texture.scanLine(y));
        for (int x = 0; x < texture.width(); ++x) {
            // Key pixels become all-zero, which is fully transparent premultiplied; others get
            // alpha 0xFF, for which premultiplied and plain ARGB agree.
            target[x] = isKey(source[x], keyRgb) ? kTransparent : (source[x] | kOpaque);
        }
    }
    image.texture = std::move(texture);
    image.textureOrigin = withBorder.topLeft();
}

}  // namespace

std::shared_ptr<SurfaceImage> makeSurfaceImage(const QImage& picture, bool textureCapable,
                                               double ratio) {
    // Only ratios that usableDeviceRatio returns unchanged are accepted; a NaN ratio never
    // compares equal, so it is refused.
    if (picture.isNull() || ratio != usableDeviceRatio(ratio)) {
        return nullptr;
    }
    auto image = std::make_shared<SurfaceImage>();
    // convertToFormat can fail and give a null image, which is checked next.
    image->pixels = picture.convertToFormat(QImage::Format_RGB32);
    if (image->pixels.isNull()) {
        return nullptr;
    }
    image->ratio = ratio;
    image->textureCapable = textureCapable;
    // Builds the runs and texture for the default key; without it a new picture would have
    // neither.
    setColourKey(*image, image->colourKey);
    return image;
}

void setColourKey(SurfaceImage& image, Colour key) {
    image.colourKey = key & kRgbMask;
    image.opaqueRuns = findOpaqueRuns(image.pixels, toArgb(image.colourKey) & kRgbMask);
    if (image.textureCapable) {
        rebuildTexture(image);
    }
}

std::optional<Needle> makeNeedle(std::shared_ptr<const SurfaceImage> image) {
    if (!image || !image->textureCapable) {
        return std::nullopt;
    }
    Needle needle;
    // Device size over ratio, rounded by roundToInt32: 64 device pixels at ratio 2 give a 32-pixel
    // quad.
    needle.quadWidth = roundToInt32(image->pixels.width() / image->ratio);
    needle.quadHeight = roundToInt32(image->pixels.height() / image->ratio);
    needle.image = std::move(image);
    return needle;
}

// No check here: sizes are stored as given.
void scaleNeedle(Needle& needle, int quadWidth, int quadHeight) {
    needle.quadWidth = quadWidth;
    needle.quadHeight = quadHeight;
}

}  // namespace zendrov
