#pragma once

// The dashboard: the gear font, the ten pictures and two needles it is drawn from, and the three
// drawing stages of a frame. It only reads VehicleState.

#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "dashboard/drawing_surface.h"
#include "dashboard/surface_image.h"
#include "sim/vehicle_state.h"

namespace zendrov {

/// The numbers of the ten built-in pictures.
enum DashboardImage : int {
    SpeedometerDial = 0,
    TachometerDial = 1,
    NeedleImage = 2,
    GearDiagram1 = 3,
    GearDiagram2 = 4,
    GearDiagram3 = 5,
    GearDiagram4 = 6,
    GearDiagram5 = 7,
    GearDiagram6 = 8,
    GearDiagramNeutral = 9,
};
inline constexpr int kDashboardImageCount = 10;

/// Everything the stages draw with, made once at start-up. A picture, needle or font that could
/// not be made is empty and simply not drawn.
struct Dashboard {
    /// The device pixels per logical pixel the pictures are drawn for.
    double ratio = 1.0;
    /// The badge on both dials in place of "V12"; empty for "V12" itself.
    QString badge;
    /// The gear number's font; empty until made, and when it could not be made.
    std::optional<QFont> gearFont;
    /// Indexed by DashboardImage.
    std::array<std::shared_ptr<SurfaceImage>, kDashboardImageCount> images;
    std::optional<Needle> speedNeedle;
    std::optional<Needle> rpmNeedle;
};

/// Makes the gear-number font for a display with `dotsPerInchY` vertical dots per inch.
void loadGearFont(Dashboard& dashboard, double dotsPerInchY);
/// Makes the ten pictures from the built-in bitmaps, then both needles.
void loadDashboardImages(Dashboard& dashboard);
/// As loadDashboardImages, from the given pictures (indexed by DashboardImage) drawn for `ratio`
/// device pixels per logical pixel; a null picture is left out.
void loadDashboardImages(Dashboard& dashboard,
                         const std::array<QImage, kDashboardImageCount>& pictures,
                         double ratio = 1.0);
/// The ten pictures for `ratio` device pixels per logical pixel, indexed by DashboardImage, the
/// dials with `badge` (empty for "V12"): the built-in bitmaps at ratio 1 without a badge, drawn
/// now from the same drawing code at any other ratio or with a badge. A picture that cannot be
/// had is null.
std::array<QImage, kDashboardImageCount> dashboardPicturesAt(double ratio,
                                                             const QString& badge = QString());
/// Brings the back buffer and the pictures to `ratio` (see usableDeviceRatio) for the frames
/// from now on, when either is at another ratio. The pictures keep their transparent colours,
/// the needles their quad sizes and angles.
void useDeviceRatio(DrawingSurface& surface, Dashboard& dashboard, double ratio);
/// Both dials with `badge` above their hubs (empty for "V12"), at the dashboard's ratio, from the
/// next frame on.
void useBadge(Dashboard& dashboard, const QString& badge);
/// Both dials with a badge, drawn ahead for useBadgedDials: drawing them takes milliseconds, so a
/// sound set's are drawn on the thread that decodes the set. Any thread may draw them.
struct BadgedDials {
    QString badge;
    double ratio = 1.0;
    QImage speedometer;
    QImage tachometer;
};
BadgedDials drawBadgedDials(double ratio, const QString& badge);
/// As useBadge, with dials drawn ahead; dials drawn for another ratio than the dashboard's (the
/// window moved to another screen meanwhile) are drawn again.
void useBadgedDials(Dashboard& dashboard, const BadgedDials& dials);
/// White becomes the transparent colour of the seven gear-lever diagrams.
void keyGearDiagrams(Dashboard& dashboard);

/// Frame stage 3: background, both dials, the gear-lever diagram.
void drawBackground(DrawingSurface& surface, const Dashboard& dashboard, const VehicleState& state);
/// Frame stage 8: frames, nitro gauge, captions, read-outs and the gear number.
void drawOverlay(DrawingSurface& surface, const Dashboard& dashboard, const VehicleState& state);
/// Frame stage 9: both needles.
void drawNeedles(DrawingSurface& surface, Dashboard& dashboard, const VehicleState& state);

}  // namespace zendrov
