// The gearing chart as drawn: pixels of a rendered image where the operating point, the engaged
// gear's bold line and a preview's dashed lines must stand. The places are worked out by hand
// from the default settings, so that the drawing is checked against the numbers, not against
// itself.
//
// The default chart: a speed axis of 0 to 400 km/h and an engine speed axis of 0 to 10 000 U/min
// (the fastest line ends at 313,2 km/h and the limiter band at 7700 U/min; with 8 % room, ticks
// of 100 km/h and 2000 U/min round them up). In a 640 x 320 image the plot area has 58 pixels on
// its left, 22 above, 64 on its right and 36 below: it is 518 x 262 pixels, its origin (0 km/h,
// 0 U/min) at (58, 284).

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <ostream>
#include <string>

#include "gearing/gearing_chart.h"
#include "gearing/gearing_chart_painter.h"
#include "sim/drive_settings.h"

namespace zendrov {
namespace {

const QRectF kBounds(0, 0, 640, 320);

// x of a road speed and y of an engine speed in the image, on the default chart's axes.
double xOf(double kmh) {
    return 58.0 + 518.0 * kmh / 400.0;
}
double yOf(double rpm) {
    return 22.0 + 262.0 * (1.0 - rpm / 10000.0);
}

// Each gear's line ends at its limiter peak: first gear climbs from the cut at 7000 U/min by
// 3,0 x 6 + rpm / 200 a step, 7053, 7106, 7160, 7214, 7268, 7322; its road speed there is
// 7322 / (3,0 x 3,5) x 2000 mm x 3,6 / 60000 = 83,68 km/h. Third gear the same way: 7321 U/min
// at 147,65 km/h.
constexpr double kFirstTopKmh = 83.68;
constexpr double kFirstTopRpm = 7322.0;
constexpr double kThirdTopKmh = 147.65;
constexpr double kThirdTopRpm = 7321.0;

QImage drawn(const GearingChart& live, const GearingChart* preview, int engagedGear) {
    QImage image(kBounds.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintGearingChart(painter, kBounds, live, preview, engagedGear);
    return image;
}

// Pixels in which one channel stands well above the others: a gear's colour, not the grid's
// greys or the white ground.
bool blueish(QRgb pixel) {
    return qBlue(pixel) > qRed(pixel) + 60;
}
bool greenish(QRgb pixel) {
    return qGreen(pixel) > qRed(pixel) + 30 && qGreen(pixel) > qBlue(pixel) + 30;
}

// Samples first gear's line every half pixel from 90 to 160 pixels right of the image's edge,
// where no other gear's line comes near it; returns the share of the samples in its blue.
double blueShareAlongFirstGear(const QImage& image) {
    const double slope = (yOf(kFirstTopRpm) - yOf(0)) / (xOf(kFirstTopKmh) - xOf(0));
    int blue = 0;
    int samples = 0;
    for (double x = 90.0; x <= 160.0; x += 0.5) {
        const double y = yOf(0) + slope * (x - xOf(0));
        blue += blueish(image.pixel(static_cast<int>(x), static_cast<int>(y))) ? 1 : 0;
        ++samples;
    }
    return static_cast<double>(blue) / samples;
}

TEST(GearingChartDrawing, LiveLinesAreSolidAndAPreviewsAreDashed) {
    const GearingChart live = gearingChart(defaultDriveSettings());
    EXPECT_EQ(blueShareAlongFirstGear(drawn(live, nullptr, 0)), 1.0);

    // A live chart without lines (an axle ratio of 0) under the default preview: the preview's
    // lines alone, on the same axes, dashed: dashes of four pen widths, gaps of two, so about two
    // thirds of the line is drawn.
    DriveSettings noLines = defaultDriveSettings();
    noLines.axleRatio = 0.0f;
    const GearingChart none = gearingChart(noLines);
    const double share = blueShareAlongFirstGear(drawn(none, &live, 0));
    EXPECT_GT(share, 0.4);
    EXPECT_LT(share, 0.85);
}

// The number of pixels in the column 100 pixels right of the origin that are third gear's green,
// within 10 rows of where its line crosses: slope -1,003, so at y = 284 - 100,3 = 183,7.
int thirdGearThickness(const QImage& image) {
    const int x = static_cast<int>(xOf(0) + 100.0);
    const double slope = (yOf(kThirdTopRpm) - yOf(0)) / (xOf(kThirdTopKmh) - xOf(0));
    const int middle = static_cast<int>(yOf(0) + slope * 100.0);
    int green = 0;
    for (int y = middle - 10; y <= middle + 10; ++y) {
        green += greenish(image.pixel(x, y)) ? 1 : 0;
    }
    return green;
}

struct EngagedCase {
    const char* name;
    int engagedGear;
    int fewestPixels;
    int mostPixels;
    friend void PrintTo(const EngagedCase& c, std::ostream* os) { *os << c.name; }
};

class ThirdGearLine : public testing::TestWithParam<EngagedCase> {};

// A line 3,2 pixels wide crossing a column at 45 degrees covers 3,2 x 1,41 = 4,5 rows; one of 1,6
// pixels 2,3 rows.
TEST_P(ThirdGearLine, IsBoldWhileItsGearIsEngaged) {
    const QImage image =
        drawn(gearingChart(defaultDriveSettings()), nullptr, GetParam().engagedGear);
    const int thickness = thirdGearThickness(image);
    EXPECT_GE(thickness, GetParam().fewestPixels);
    EXPECT_LE(thickness, GetParam().mostPixels);
}

INSTANTIATE_TEST_SUITE_P(Table, ThirdGearLine,
                         testing::Values(EngagedCase{"Engaged", 3, 4, 6},
                                         EngagedCase{"AnotherGearEngaged", 1, 1, 3},
                                         EngagedCase{"Neutral", 0, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// 100 km/h at 5000 U/min: a quarter along the speed axis, half way up: (187,5, 153).
TEST(GearingChartDrawing, TheOperatingPointIsARedDotWhereTheCarIs) {
    const GearingChart chart = gearingChart(defaultDriveSettings());
    QImage image = drawn(chart, nullptr, 0);
    const QRgb before = image.pixel(187, 153);
    {
        QPainter painter(&image);
        paintOperatingPoint(painter, kBounds, chart.axes, 100.0f, 5000);
    }
    const QRgb dot = image.pixel(187, 153);
    EXPECT_NE(dot, before);
    EXPECT_GT(qRed(dot), 180);
    EXPECT_LT(qGreen(dot), 60);
    EXPECT_LT(qBlue(dot), 60);
    // A dot of radius 4,5 with a white rim: nothing red 7 pixels off its centre.
    for (const auto& [dx, dy] : {std::pair{7, 0}, {-7, 0}, {0, 7}, {0, -7}}) {
        const QRgb beside = image.pixel(187 + dx, 153 + dy);
        EXPECT_FALSE(qRed(beside) > 180 && qGreen(beside) < 60) << dx << "," << dy;
    }
}

}  // namespace
}  // namespace zendrov
