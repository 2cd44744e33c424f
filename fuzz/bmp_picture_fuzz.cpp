// Any bytes as a built-in picture: decoding, keying, turning it into a needle and drawing it in
// every way the dashboard does, at once and in recorded frames, must never fault, wherever it lands
// on the surface.

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <span>

#include "dashboard/drawing_primitives.h"
#include "dashboard/drawing_surface.h"
#include "dashboard/frame_drawing.h"
#include "dashboard/surface_image.h"

namespace {

// Decoding is Qt's; pictures far larger than the dashboard's only make runs slow.
constexpr int kLargestSide = 1024;

int signedByte(const uint8_t* data, size_t size, size_t index) {
    return index < size ? static_cast<int8_t>(data[index]) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zendrov;
    static DrawingSurface surface = [] {
        DrawingSurface s;
        initDrawingSurface(s);
        return s;
    }();

    const QImage picture = QImage::fromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size)),
        "BMP");
    if (picture.isNull() || picture.width() > kLargestSide || picture.height() > kLargestSide) {
        return 0;
    }
    // A few bytes of the image also choose where it lands and how the needle turns, so that
    // clipping at every edge is reached.
    const int x = signedByte(data, size, 18) * 5;
    const int y = signedByte(data, size, 22) * 3;
    const Colour key = size > 60 ? (data[54] | data[55] << 8 | data[56] << 16) : 0;

    const auto image = makeSurfaceImage(picture, true);
    if (!image) {
        return 0;
    }
    drawImage(surface, *image, x, y);
    drawImageKeyed(surface, *image, x, y);
    setColourKey(*image, key);
    drawImageKeyed(surface, *image, -x, -y);

    if (auto needle = makeNeedle(image)) {
        needle->angle = static_cast<float>(signedByte(data, size, 10) * 7);
        drawNeedle(surface, *needle, x, y);
        scaleNeedle(*needle, 1 + (data[size / 2] % 300), 1 + (data[size / 2] % 300));
        drawNeedle(surface, *needle, y, x);
    }

    // The same in two recorded frames, the second drawn only where it differs from the first.
    for (int frame = 0; frame < 2; ++frame) {
        beginFrame(surface);
        const PlacedPicture placed{image.get(), x, y};
        clearWithPictures(surface, key, std::span(&placed, 1));
        drawImageKeyed(surface, *image, frame - x, -y);
        if (auto needle = makeNeedle(image)) {
            needle->angle = static_cast<float>(signedByte(data, size, 10) * 7 + frame);
            drawNeedle(surface, *needle, y, x);
        }
        finishFrame(surface);
    }
    return 0;
}
