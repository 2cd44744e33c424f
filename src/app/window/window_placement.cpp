/*
 * Centres a window on a screen. For example, an 800×600 window on a 1920×1080 screen at the origin
 * starts at (560, 240).
 */
#include "app/window/window_placement.h"

#include <algorithm>

namespace zendrov {

QPoint centredTopLeft(QSize outerSize, QRect screen) {
    const int width = std::min(outerSize.width(), screen.width());
    const int height = std::min(outerSize.height(), screen.height());
    return {screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2};
}

}  // namespace zendrov
