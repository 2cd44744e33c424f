// The dashboard's start-up operations: the gear font, the pictures and the needles.

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <utility>

#include "dashboard/dashboard.h"
#include "dashboard/picture_catalog.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

constexpr const char* kGearFontFace = "Impact";
constexpr double kGearFontPoints = 35.0;
constexpr double kPointsPerInch = 72.0;
// Impact is rarely installed outside Windows. Its stand-in must still read as a heavy, narrow
// display face, so a bold condensed sans takes its place.
constexpr const char* kGearFontStandIns[] = {"Liberation Sans Narrow", "DejaVu Sans Condensed"};
// A gear number taller than this could not be seen on the surface; a display reporting such a
// density is taken as broken and the number keeps the default font.
constexpr int kGearFontMaxPixels = 1000;

constexpr int kRpmNeedleQuadSize = 150;
constexpr Colour kGearDiagramKey = 0xFFFFFF;
constexpr DashboardImage kGearDiagrams[] = {GearDiagram1,      GearDiagram2, GearDiagram3,
                                            GearDiagram4,      GearDiagram5, GearDiagram6,
                                            GearDiagramNeutral};

}  // namespace

void loadGearFont(Dashboard& dashboard, double dotsPerInchY) {
    dashboard.gearFont.reset();
    const int32_t pixelHeight = roundToInt32(kGearFontPoints * dotsPerInchY / kPointsPerInch);
    if (pixelHeight < 1 || pixelHeight > kGearFontMaxPixels) {
        return;
    }
    QFont font;
    const QString face = QString::fromLatin1(kGearFontFace);
    if (QFontDatabase::hasFamily(face)) {
        font.setFamily(face);
        font.setWeight(QFont::Normal);
    } else {
        QStringList standIns;
        for (const char* standIn : kGearFontStandIns) {
            standIns << QString::fromLatin1(standIn);
        }
        font.setFamilies(standIns);
        font.setWeight(QFont::Bold);
    }
    // Pixel size is the em height, the character height the font is asked for.
    font.setPixelSize(pixelHeight);
    font.setUnderline(true);
    font.setItalic(false);
    font.setStrikeOut(false);
    dashboard.gearFont = std::move(font);
}

void loadDashboardImages(Dashboard& dashboard) {
    std::array<QImage, kDashboardImageCount> pictures;
    for (int number = 0; number < kDashboardImageCount; ++number) {
        pictures[number] = QImage(QString::fromLatin1(dashboardPicture(number)->resourcePath));
    }
    loadDashboardImages(dashboard, pictures);
}

void loadDashboardImages(Dashboard& dashboard,
                         const std::array<QImage, kDashboardImageCount>& pictures) {
    for (int number = 0; number < kDashboardImageCount; ++number) {
        dashboard.images[number] = makeSurfaceImage(pictures[number], number == NeedleImage);
    }
    dashboard.speedNeedle = makeNeedle(dashboard.images[NeedleImage]);
    dashboard.rpmNeedle = makeNeedle(dashboard.images[NeedleImage]);
    if (dashboard.rpmNeedle) {
        scaleNeedle(*dashboard.rpmNeedle, kRpmNeedleQuadSize, kRpmNeedleQuadSize);
    }
}

void keyGearDiagrams(Dashboard& dashboard) {
    for (const DashboardImage number : kGearDiagrams) {
        if (dashboard.images[number]) {
            setColourKey(*dashboard.images[number], kGearDiagramKey);
        }
    }
}

}  // namespace zendrov
