#pragma once

// The ten built-in dashboard pictures by number, and the program icon: where each lives among the
// program's resources and how large it is. Loading them is left to the caller.

namespace zendrov {

inline constexpr int kDashboardPictureCount = 10;

struct PictureInfo {
    const char* name;          ///< the picture's name, e.g. "SpeedometerDial"
    const char* fileName;      ///< file name under assets/pictures, e.g. "speedometer_dial.bmp"
    const char* resourcePath;  ///< Qt resource path, e.g. ":/pictures/speedometer_dial.bmp"
    int width;                 ///< pixels
    int height;                ///< pixels
};

/// The picture with number 0 to 9; nullptr for any other number.
const PictureInfo* dashboardPicture(int number);

/// The 32 x 32 program icon (PNG with alpha), shown by both windows.
const PictureInfo& programIcon();

}  // namespace zendrov
