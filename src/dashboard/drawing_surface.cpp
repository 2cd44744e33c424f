#include "dashboard/drawing_surface.h"

namespace zendrov {

bool initDrawingSurface(DrawingSurface& surface) {
    surface.backBuffer = QImage(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    if (surface.backBuffer.isNull()) {
        return false;
    }
    surface.backBuffer.fill(Qt::black);
    return true;
}

}  // namespace zendrov
