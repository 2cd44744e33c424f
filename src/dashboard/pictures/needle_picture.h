#pragma once

// The needle picture: a red needle with grey edges pointing left from the centre of a black
// 220 x 220 square, drawn pixel by pixel without smoothing. At a device ratio other than 1 every
// logical pixel becomes the device pixels it covers.

#include <QImage>

namespace zendrov::pictures {

/// The picture at `ratio` device pixels per logical pixel.
QImage drawNeedlePicture(double ratio = 1.0);

}  // namespace zendrov::pictures
