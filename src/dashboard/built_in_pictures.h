#pragma once

// The bytes of the built-in pictures, read from the program's own resources: complete bitmap
// files for the dashboard pictures, a PNG file for the program icon.

#include <QByteArray>

namespace zendrov {

/// The bitmap file of dashboard picture 0 to 9; empty for any other number or an unreadable one.
QByteArray builtInPictureBytes(int number);

/// The PNG file of the 32 x 32 program icon; empty if it cannot be read.
QByteArray programIconBytes();

}  // namespace zendrov
