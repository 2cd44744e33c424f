#pragma once

// The needle picture: a red needle with grey edges pointing left from the centre of a black
// 220 x 220 square, drawn pixel by pixel without smoothing.

#include <QImage>

namespace zendrov::pictures {

QImage drawNeedlePicture();

}  // namespace zendrov::pictures
