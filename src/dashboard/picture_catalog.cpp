/*
 * Holds the name, file name, resource path and pixel size of each of the ten numbered dashboard
 * pictures and of the program icon, in constexpr tables built by one macro. Callers look up a
 * picture by number and get a pointer into the static table or nullptr, or get the icon by
 * reference. Nothing is loaded here.
 */
#include "dashboard/picture_catalog.h"

namespace zendrov {
namespace {

// `file` must be a string literal, since the resource path is made by joining literals.
#define ZENDROV_PICTURE(name, file, width, height) \
    { name, file, ":/pictures/" file, width, height }

constexpr PictureInfo kDashboardPictures[kDashboardPictureCount] = {
    ZENDROV_PICTURE("SpeedometerDial", "speedometer_dial.bmp", 228, 226),
    ZENDROV_PICTURE("TachometerDial", "tachometer_dial.bmp", 235, 228),
    ZENDROV_PICTURE("NeedleImage", "needle.bmp", 220, 220),
    ZENDROV_PICTURE("GearDiagram1", "gear_1.bmp", 101, 101),
    ZENDROV_PICTURE("GearDiagram2", "gear_2.bmp", 101, 101),
    ZENDROV_PICTURE("GearDiagram3", "gear_3.bmp", 101, 101),
    ZENDROV_PICTURE("GearDiagram4", "gear_4.bmp", 101, 101),
    ZENDROV_PICTURE("GearDiagram5", "gear_5.bmp", 101, 101),
    ZENDROV_PICTURE("GearDiagram6", "gear_6.bmp", 101, 101),
    ZENDROV_PICTURE("GearDiagramNeutral", "gear_neutral.bmp", 101, 101),
};

constexpr PictureInfo kProgramIcon = ZENDROV_PICTURE("ProgramIcon", "zendrov_icon.png", 32, 32);

#undef ZENDROV_PICTURE

}  // namespace

const PictureInfo* dashboardPicture(int number) {
    // Out-of-range numbers, such as -1 or 10, give nullptr rather than reading past the table.
    if (number < 0 || number >= kDashboardPictureCount) {
        return nullptr;
    }
    return &kDashboardPictures[number];
}

const PictureInfo& programIcon() {
    return kProgramIcon;
}

}  // namespace zendrov
