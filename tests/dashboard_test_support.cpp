/*
 * Draws small dashboard pictures in memory, with QPainter or pixel by pixel, and gives the drawing
 * tests pixel queries to measure what a primitive left behind. allPictures fills one slot per
 * DashboardImage and takes the dial tick angles from speedNeedleAngle and rpmNeedleAngle, so each
 * tick lies where the needle points at that value. boundsWhere, countWhere and farthestInk scan
 * every pixel row by row. farthestInk uses near to tell ink from background, and expectedTip gives
 * the point it should find for a turned needle.
 */
#include "dashboard_test_support.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "dashboard/dashboard_values.h"

namespace zendrov::dashboard_testing {
namespace {

const QColor kNeedleRed(237, 28, 36);
const QColor kNeedleGrey(120, 120, 120);

// One row of the needle: grey, red and grey column ranges (inclusive; empty when first > last).
struct NeedleRow {
    int row;
    int greyFirst, greyLast;
    int redFirst, redLast;
    int tailFirst, tailLast;
};

// Only rows 105 to 109 are listed; needlePicture mirrors each onto 219 - row, so 109 pairs with
// 110 and 105 with 114. An empty range is written 0, -1, which the fill loop skips. Row 109 starts
// furthest left, at column 4, and that grey pixel is the needle's point.
constexpr NeedleRow kNeedleRows[] = {
    {105, 94, 118, 0, -1, 0, -1},     {106, 68, 93, 94, 118, 119, 119},
    {107, 43, 67, 68, 119, 120, 120}, {108, 17, 43, 44, 119, 120, 120},
    {109, 4, 17, 18, 120, 121, 121},
};

void fillColumns(QImage& image, int row, int first, int last, const QColor& colour) {
    for (int x = first; x <= last; ++x) {
        image.setPixelColor(x, row, colour);
    }
}

}  // namespace

QImage needlePicture() {
    QImage image(220, 220, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (const NeedleRow& r : kNeedleRows) {
        // Drawing each row together with its mirror makes the picture symmetric about y = 110, so
        // the needle's axis runs through the picture's centre (110, 110).
        for (const int row : {r.row, 219 - r.row}) {
            fillColumns(image, row, r.greyFirst, r.greyLast, kNeedleGrey);
            fillColumns(image, row, r.redFirst, r.redLast, kNeedleRed);
            fillColumns(image, row, r.tailFirst, r.tailLast, kNeedleGrey);
        }
    }
    return image;
}

QImage dialPicture(int width, int height, QPointF hubCentre, const std::vector<float>& tickAngles) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    for (const float angle : tickAngles) {
        const double radians = angle * std::numbers::pi / 180.0;
        // Angle 0 points left and 90 points up, because y grows downward; expectedTip uses the
        // same convention. Ticks run from 92 to 114 pixels out, so a tick at 0 on the (114, 114)
        // hub spans x 22 down to 0.
        const QPointF direction(-std::cos(radians), -std::sin(radians));
        painter.drawLine(hubCentre + 92 * direction, hubCentre + 114 * direction);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(hubCentre, 14, 14);
    return image;
}

QPoint gearKnobCentre(int gear) {
    static constexpr QPoint kKnobs[] = {{50, 50}, {18, 18}, {18, 82}, {50, 17},
                                        {50, 83}, {82, 18}, {82, 82}};
    // gear must lie in 0 to 6, with 0 for neutral.
    return kKnobs[gear];
}

QImage gearDiagramPicture(int gear) {
    QImage image(101, 101, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 120));
    painter.drawRoundedRect(QRect(3, 3, 95, 95), 8, 8);
    painter.setBrush(QColor(70, 70, 70));
    painter.drawRoundedRect(QRect(6, 6, 89, 89), 6, 6);
    painter.setBrush(Qt::black);
    // The gate is three vertical slots at x 23, 48 and 73 on rows 20 to 80, joined by a bar on
    // rows 48 to 52; the knob is painted over it last.
    for (const int left : {23, 48, 73}) {
        painter.drawRect(left, 20, 5, 61);
    }
    painter.drawRect(23, 48, 55, 5);
    painter.setBrush(QColor(180, 180, 180));
    painter.drawEllipse(gearKnobCentre(gear), 10, 10);
    painter.setBrush(QColor(220, 220, 220));
    painter.drawEllipse(gearKnobCentre(gear), 8, 8);
    return image;
}

std::array<QImage, kDashboardImageCount> allPictures() {
    std::vector<float> speedTicks;
    for (int kmh = 10; kmh <= 300; kmh += 10) {
        speedTicks.push_back(speedNeedleAngle(static_cast<float>(kmh)));
    }
    std::vector<float> rpmTicks;
    for (int rpm = 0; rpm <= 7000; rpm += 500) {
        rpmTicks.push_back(rpmNeedleAngle(rpm));
    }
    std::array<QImage, kDashboardImageCount> pictures;
    pictures[SpeedometerDial] = dialPicture(228, 226, QPointF(114, 114), speedTicks);
    pictures[TachometerDial] = dialPicture(235, 228, QPointF(117, 115), rpmTicks);
    pictures[NeedleImage] = needlePicture();
    for (int gear = 1; gear <= 6; ++gear) {
        // Relies on GearDiagram1 to GearDiagram6 being consecutive, so gear n goes to GearDiagram1
        // + n - 1.
        pictures[GearDiagram1 + gear - 1] = gearDiagramPicture(gear);
    }
    pictures[GearDiagramNeutral] = gearDiagramPicture(0);
    return pictures;
}

QRect boundsWhere(const QImage& image, const std::function<bool(QRgb)>& matches) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixel(x, y))) {
                // Uniting a null QRect with a pixel's rect gives that rect, so the first match
                // starts the box and later matches widen it.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

int countWhere(const QImage& image, const std::function<bool(QRgb)>& matches) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += matches(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

QPointF farthestInk(const QImage& image, QPointF pivot, double radius, QRgb background) {
    constexpr int kFringe = 8;
    QPointF farthest = pivot;
    double farthestDistance = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            const double distance = std::hypot(centre.x() - pivot.x(), centre.y() - pivot.y());
            // Distances run to pixel centres. The strict > keeps the first pixel in row-major
            // order on a tie, and kFringe counts colours within 8 per channel of the background as
            // background.
            if (distance <= radius && distance > farthestDistance &&
                !near(image.pixel(x, y), background, kFringe)) {
                farthestDistance = distance;
                farthest = centre;
            }
        }
    }
    return farthest;
}

QPointF expectedTip(QPointF pivot, double length, double angle) {
    const double radians = angle * std::numbers::pi / 180.0;
    // Using length - 0.5 aims at the centre of the last pixel rather than its outer edge: pivot
    // (452, 114), length 106 and angle 0 give (346.5, 114).
    return pivot - (length - 0.5) * QPointF(std::cos(radians), std::sin(radians));
}

VehicleState stateWith(int gear, int32_t rpm, float speedKmh, int32_t nitroReserve) {
    VehicleState state;
    state.gear = static_cast<int8_t>(gear);
    state.rpm = rpm;
    state.speedKmh = speedKmh;
    state.nitroReserve = nitroReserve;
    return state;
}

bool near(QRgb a, QRgb b, int tolerance) {
    // Alpha is not compared, and a tolerance of 0 demands equal channels.
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace zendrov::dashboard_testing
