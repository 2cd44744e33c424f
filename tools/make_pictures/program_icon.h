#pragma once

// The 32 x 32 program icon: a small tachometer with its red zone and a red needle, on a
// transparent background.

#include <QImage>

namespace zendrov::pictures {

QImage drawProgramIcon();

}  // namespace zendrov::pictures
