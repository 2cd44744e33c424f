/*
 * Owns the back buffer's allocation at a given device ratio. Both setup paths clamp the ratio and
 * build a black buffer of deviceEdge-rounded size. Changing the ratio drops the spare buffer and
 * both step records, so the next frame draws whole.
 */
#include "dashboard/drawing_surface.h"

#include "dashboard/device_pixels.h"

namespace zendrov {
namespace {

QImage blackBuffer(double ratio) {
    // At ratio 1.5 the buffer is 849 x 330 device pixels.
    QImage buffer(static_cast<int>(deviceEdge(kSurfaceWidth, ratio)),
                  static_cast<int>(deviceEdge(kSurfaceHeight, ratio)), QImage::Format_RGB32);
    if (!buffer.isNull()) {
        buffer.setDevicePixelRatio(ratio);
        buffer.fill(Qt::black);
    }
    return buffer;
}

}  // namespace

bool initDrawingSurface(DrawingSurface& surface, double ratio) {
    surface.backBuffer = blackBuffer(usableDeviceRatio(ratio));
    return !surface.backBuffer.isNull();
}

double surfaceRatio(const DrawingSurface& surface) {
    return surface.backBuffer.isNull() ? 1.0 : surface.backBuffer.devicePixelRatio();
}

bool setSurfaceRatio(DrawingSurface& surface, double ratio) {
    const double usable = usableDeviceRatio(ratio);
    // Compared after clamping, so a ratio of 20 matches a buffer already at 8.
    if (!surface.backBuffer.isNull() && surface.backBuffer.devicePixelRatio() == usable) {
        return true;
    }
    QImage buffer = blackBuffer(usable);
    if (buffer.isNull()) {
        return false;
    }
    surface.backBuffer = std::move(buffer);
    surface.spareBuffer = QImage();
    // The new buffer matches no recorded step, so both records are forgotten.
    surface.steps.forget();
    surface.spareSteps.forget();
    return true;
}

}  // namespace zendrov
