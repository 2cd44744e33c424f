// The dashboard's start-up operations: the gear font, the pictures and the needles.

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <utility>

#include "dashboard/dashboard.h"
#include "dashboard/device_pixels.h"
#include "dashboard/picture_catalog.h"
#include "dashboard/pictures/dashboard_pictures.h"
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

std::array<QImage, kDashboardImageCount> builtInPictures() {
    std::array<QImage, kDashboardImageCount> pictures;
    for (int number = 0; number < kDashboardImageCount; ++number) {
        pictures[number] = QImage(QString::fromLatin1(dashboardPicture(number)->resourcePath));
    }
    return pictures;
}

// A dial drawn without its font would lack its numbers; the built-in one, smoothed up to the
// size it has at `ratio`, keeps them, if not as sharp.
QImage scaledUp(const QImage& builtIn, double ratio) {
    if (builtIn.isNull()) {
        return {};
    }
    return builtIn.scaled(static_cast<int>(deviceEdge(builtIn.width(), ratio)),
                          static_cast<int>(deviceEdge(builtIn.height(), ratio)),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The needle made afresh from the new picture, keeping what the old one had been set to; one
// that did not exist yet gets the quad it gets at start-up.
void remakeNeedle(std::optional<Needle>& needle, const std::shared_ptr<SurfaceImage>& image,
                  int startQuadSize) {
    std::optional<Needle> fresh = makeNeedle(image);
    if (fresh && needle) {
        fresh->quadWidth = needle->quadWidth;
        fresh->quadHeight = needle->quadHeight;
        fresh->angle = needle->angle;
    } else if (fresh && startQuadSize > 0) {
        scaleNeedle(*fresh, startQuadSize, startQuadSize);
    }
    needle = std::move(fresh);
}

// Picture `number` made anew from `picture`, keeping the transparent colour the old one had.
void replacePicture(Dashboard& dashboard, int number, const QImage& picture, double ratio) {
    std::shared_ptr<SurfaceImage> image = makeSurfaceImage(picture, number == NeedleImage, ratio);
    if (image && dashboard.images[number]) {
        setColourKey(*image, dashboard.images[number]->colourKey);
    }
    dashboard.images[number] = std::move(image);
}

// Dial `dial` at `ratio` (a usable one) with `badge`: the built-in bitmap at ratio 1 without a
// badge, else drawn now; without its font, the built-in one smoothed up (and "V12").
QImage dialPicture(DashboardImage dial, const pictures::OutlineFont& font, double ratio,
                   const QString& badge) {
    if (ratio == 1.0 && badge.isEmpty()) {
        return QImage(QString::fromLatin1(dashboardPicture(dial)->resourcePath));
    }
    if (!font.isValid()) {
        return scaledUp(QImage(QString::fromLatin1(dashboardPicture(dial)->resourcePath)), ratio);
    }
    return pictures::drawDashboardPicture(dial, font, ratio, badge);
}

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
    loadDashboardImages(dashboard, builtInPictures());
}

void loadDashboardImages(Dashboard& dashboard,
                         const std::array<QImage, kDashboardImageCount>& pictures, double ratio) {
    dashboard.ratio = ratio;
    for (int number = 0; number < kDashboardImageCount; ++number) {
        dashboard.images[number] = makeSurfaceImage(pictures[number], number == NeedleImage, ratio);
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

std::array<QImage, kDashboardImageCount> dashboardPicturesAt(double ratio, const QString& badge) {
    const double usable = usableDeviceRatio(ratio);
    if (usable == 1.0 && badge.isEmpty()) {
        return builtInPictures();
    }
    const pictures::OutlineFont font{QString::fromLatin1(pictures::kDialFontFile)};
    std::array<QImage, kDashboardImageCount> drawn;
    for (int number = 0; number < kDashboardImageCount; ++number) {
        drawn[number] = number == SpeedometerDial || number == TachometerDial
                            ? dialPicture(static_cast<DashboardImage>(number), font, usable, badge)
                            : pictures::drawDashboardPicture(number, font, usable, badge);
    }
    return drawn;
}

void useDeviceRatio(DrawingSurface& surface, Dashboard& dashboard, double ratio) {
    const double usable = usableDeviceRatio(ratio);
    if (surfaceRatio(surface) != usable && !setSurfaceRatio(surface, usable)) {
        return;
    }
    if (dashboard.ratio == usable) {
        return;
    }
    const std::array<QImage, kDashboardImageCount> pictures =
        dashboardPicturesAt(usable, dashboard.badge);
    for (int number = 0; number < kDashboardImageCount; ++number) {
        replacePicture(dashboard, number, pictures[number], usable);
    }
    dashboard.ratio = usable;
    remakeNeedle(dashboard.speedNeedle, dashboard.images[NeedleImage], 0);
    remakeNeedle(dashboard.rpmNeedle, dashboard.images[NeedleImage], kRpmNeedleQuadSize);
}

void useBadge(Dashboard& dashboard, const QString& badge) {
    if (dashboard.badge != badge) {
        useBadgedDials(dashboard, drawBadgedDials(dashboard.ratio, badge));
    }
}

BadgedDials drawBadgedDials(double ratio, const QString& badge) {
    const pictures::OutlineFont font{QString::fromLatin1(pictures::kDialFontFile)};
    return {badge, ratio, dialPicture(SpeedometerDial, font, ratio, badge),
            dialPicture(TachometerDial, font, ratio, badge)};
}

void useBadgedDials(Dashboard& dashboard, const BadgedDials& dials) {
    if (dashboard.badge == dials.badge) {
        return;
    }
    if (dials.ratio != dashboard.ratio) {
        useBadgedDials(dashboard, drawBadgedDials(dashboard.ratio, dials.badge));
        return;
    }
    dashboard.badge = dials.badge;
    // Only the dials carry the badge; the other pictures stay as they are.
    replacePicture(dashboard, SpeedometerDial, dials.speedometer, dials.ratio);
    replacePicture(dashboard, TachometerDial, dials.tachometer, dials.ratio);
}

}  // namespace zendrov
