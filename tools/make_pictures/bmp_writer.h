#pragma once

// Writes a picture as a complete Windows bitmap file: 24 bits per pixel in blue, green, red order,
// a 40-byte information header, rows bottom-up and padded to a multiple of 4 bytes, no palette and
// no alpha. Written byte by byte so that the layout never depends on an image library's choices.

#include <QByteArray>
#include <QImage>

namespace zendrov::pictures {

/// The bitmap file's bytes for `image`; alpha, if any, is dropped.
QByteArray encodeBmp(const QImage& image);

}  // namespace zendrov::pictures
