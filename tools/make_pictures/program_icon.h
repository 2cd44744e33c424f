#pragma once

// The program icon: a small tachometer with its red zone and a red needle, on a transparent
// background. The windows show it at 32 x 32; the desktop's icon theme gets it in every size it
// looks for, each drawn afresh at that size rather than scaled from another.

#include <QImage>
#include <array>

namespace zendrov::pictures {

/// The sizes of the icon theme's "apps" folders, in pixels.
inline constexpr std::array<int, 7> kIconThemeSizes = {16, 24, 32, 48, 64, 128, 256};

/// The icon, `size` x `size` pixels.
QImage drawProgramIcon(int size = 32);

}  // namespace zendrov::pictures
