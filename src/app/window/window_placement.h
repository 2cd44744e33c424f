#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zendrov {

/// Top-left corner that centres a window of `outerSize` (frame included) on `screen`: a window
/// wider or taller than the screen counts as the screen's width or height, so that it starts at
/// the screen's edge instead of above or left of it.
QPoint centredTopLeft(QSize outerSize, QRect screen);

}  // namespace zendrov
