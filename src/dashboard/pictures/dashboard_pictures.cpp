/*
 * Maps a catalog picture number to the routine that draws it, passing the device ratio through in
 * every case and the font and badge only to the two dials. An empty badge is replaced by the
 * built-in one before dispatch.
 */
#include "dashboard_pictures.h"

#include "dial_pictures.h"
#include "gear_diagram_pictures.h"
#include "needle_picture.h"

namespace zendrov::pictures {
namespace {

constexpr int kSpeedometerDial = 0;
constexpr int kTachometerDial = 1;
constexpr int kNeedle = 2;
constexpr int kFirstGearDiagram = 3;  // picture numbers 3 to 8 are gears 1 to 6
constexpr int kLastGearDiagram = 8;
constexpr int kNeutralDiagram = 9;

}  // namespace

QImage drawDashboardPicture(int number, const OutlineFont& font, double ratio,
                            const QString& badge) {
    const QString shown = badge.isEmpty() ? QString::fromLatin1(kBuiltInBadge) : badge;
    switch (number) {
        case kSpeedometerDial:
            return drawSpeedometerDial(font, ratio, shown);
        case kTachometerDial:
            return drawTachometerDial(font, ratio, shown);
        case kNeedle:
            return drawNeedlePicture(ratio);
        case kNeutralDiagram:
            return drawGearDiagram(0, ratio);
        default:
            // Numbers 3 to 8 become gears 1 to 6; number 5, for example, draws gear 5 - 3 + 1 = 3.
            // Neutral, number 9, was handled above as gear 0.
            if (number >= kFirstGearDiagram && number <= kLastGearDiagram) {
                return drawGearDiagram(number - kFirstGearDiagram + 1, ratio);
            }
            return QImage();
    }
}

}  // namespace zendrov::pictures
