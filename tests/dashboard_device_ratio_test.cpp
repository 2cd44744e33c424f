// The dashboard on screens that show a logical pixel as several device pixels: the frame is drawn
// at the device resolution, and every needle, mark, bar, text and marker stands where it stands at
// ratio 1, in logical coordinates, to within a device pixel.

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dashboard/dashboard.h"
#include "dashboard/dashboard_values.h"
#include "dashboard/device_pixels.h"
#include "dashboard/drawing_primitives.h"
#include "dashboard_test_support.h"

namespace zendrov {
namespace {

using dashboard_testing::boundsWhere;
using dashboard_testing::farthestInk;
using dashboard_testing::stateWith;

constexpr QRgb kBackground = 0xFF3C3C3C;
constexpr QRgb kNitroFrame = 0xFF565656;
constexpr QRgb kNitroBar = 0xFFEC0000;
constexpr QRgb kMarkerRed = 0xFFED1C24;

const QPointF kSpeedHub(452, 114);
const QPointF kTachometerHub(117, 115);
constexpr double kSpeedNeedleLength = 106.0;
constexpr double kRpmNeedleLength = 106.0 * 150.0 / 220.0;

// Starts as the program does, with the built-in pictures at ratio 1, then moves to `ratio` as the
// shell does for a screen of that ratio.
class RatioFrame : public testing::Test {
  protected:
    void start(double ratio) {
        ratio_ = ratio;
        ASSERT_TRUE(initDrawingSurface(surface_));
        loadGearFont(dashboard_, 96.0);
        loadDashboardImages(dashboard_);
        keyGearDiagrams(dashboard_);
        useDeviceRatio(surface_, dashboard_, ratio);
    }

    void drawFrame(const VehicleState& state) {
        drawBackground(surface_, dashboard_, state);
        drawOverlay(surface_, dashboard_, state);
        drawNeedles(surface_, dashboard_, state);
    }

    int64_t edge(int64_t logical) const { return deviceEdge(logical, ratio_); }
    const QImage& frame() const { return surface_.backBuffer; }
    // The device pixel whose centre lies nearest to the logical point.
    QRgb atLogical(double x, double y) const {
        return frame().pixel(static_cast<int>(std::floor(x * ratio_)),
                             static_cast<int>(std::floor(y * ratio_)));
    }
    // The logical rectangle's device pixels, each edge on its device edge.
    QRect deviceRect(const QRect& logical) const {
        return QRect(
            QPoint(static_cast<int>(edge(logical.left())), static_cast<int>(edge(logical.top()))),
            QPoint(static_cast<int>(edge(logical.right() + 1) - 1),
                   static_cast<int>(edge(logical.bottom() + 1) - 1)));
    }

    double ratio_ = 1.0;
    DrawingSurface surface_;
    Dashboard dashboard_;
};

struct RatioCase {
    const char* name;
    double ratio;
    friend void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }
};

class AtRatio : public RatioFrame, public testing::WithParamInterface<RatioCase> {
  protected:
    void SetUp() override { start(GetParam().ratio); }

    // Where the middle of a needle's point is, in logical coordinates: the centre of the ink
    // within a logical pixel of the farthest ink from the hub. The point is two logical pixels
    // wide, so the farthest ink alone would lie on one of its corners.
    QPointF tipOf(QPointF hub, double length) const {
        const QPointF pivot = hub * ratio_;
        const QPointF farthest = farthestInk(frame(), pivot, (length + 3.0) * ratio_, kBackground);
        const double reach = std::hypot(farthest.x() - pivot.x(), farthest.y() - pivot.y());
        QPointF sum;
        int count = 0;
        for (int y = 0; y < frame().height(); ++y) {
            for (int x = 0; x < frame().width(); ++x) {
                const QPointF centre(x + 0.5, y + 0.5);
                const double distance = std::hypot(centre.x() - pivot.x(), centre.y() - pivot.y());
                if (distance <= reach && distance > reach - ratio_ &&
                    !dashboard_testing::near(frame().pixel(x, y), kBackground, 8)) {
                    sum += centre;
                    ++count;
                }
            }
        }
        return sum / std::max(count, 1) / ratio_;
    }
};

TEST_P(AtRatio, BackBufferHasTheDeviceResolution) {
    drawFrame(stateWith(0, 1000, 0.0f, 300));
    EXPECT_EQ(frame().width(), edge(566));
    EXPECT_EQ(frame().height(), edge(220));
    EXPECT_EQ(frame().devicePixelRatio(), ratio_);
    EXPECT_EQ(dashboard_.images[TachometerDial]->pixels.width(), edge(235));
}

struct NeedleCase {
    const char* name;
    VehicleState state;
    VehicleState opposite;  // turns the same needle half a turn further
    QPointF hub;
    double length;
    double angle;
};

const NeedleCase kNeedles[] = {
    {"TachometerLeftAndRight", stateWith(0, 1015, 0.0f, 0), stateWith(0, 6235, 0.0f, 0),
     kTachometerHub, kRpmNeedleLength, 0.0},
    {"TachometerUpAndDown", stateWith(0, 3625, 0.0f, 0), stateWith(0, 8845, 0.0f, 0),
     kTachometerHub, kRpmNeedleLength, 90.0},
    {"SpeedometerAt160And320", stateWith(0, 0, 160.0f, 0), stateWith(0, 0, 320.0f, 0), kSpeedHub,
     kSpeedNeedleLength, 123.0},
};

TEST_P(AtRatio, NeedleTipsAndPivotsStayInPlace) {
    for (const NeedleCase& c : kNeedles) {
        // Only the needles on the background, so that no mark of a dial counts as the point.
        const auto tipFor = [&](const VehicleState& state) {
            clearSurface(surface_, 0x3C3C3C);
            drawNeedles(surface_, dashboard_, state);
            return tipOf(c.hub, c.length);
        };
        const QPointF tip = tipFor(c.state);
        // The middle of the point's last logical pixel.
        const QPointF expected = dashboard_testing::expectedTip(c.hub, c.length, c.angle);
        EXPECT_LE(std::hypot(tip.x() - expected.x(), tip.y() - expected.y()), 1.0 / ratio_)
            << c.name << ": " << tip.x() << "," << tip.y() << " expected " << expected.x() << ","
            << expected.y();
        // Half a turn further the point lies as far on the other side of the pivot.
        const QPointF other = tipFor(c.opposite);
        const QPointF pivot = (tip + other) / 2.0;
        EXPECT_LE(std::hypot(pivot.x() - c.hub.x(), pivot.y() - c.hub.y()), 1.0 / ratio_)
            << c.name << ": pivot " << pivot.x() << "," << pivot.y();
    }
}

// The angle, in degrees, at which the white of a dial's mark near `expected` is centred: the
// whiteness along arcs through the ring of marks, weighted.
double markAngle(const QImage& image, QPointF hubDevice, double ratio, double expected) {
    constexpr double kWindowDegrees = 4.0;
    constexpr double kStepDegrees = 0.01;
    // Inside the surface also where a dial's bottom rows are cut off.
    constexpr double kRadii[] = {96.0, 100.0, 104.0};
    double weighted = 0.0;
    double total = 0.0;
    for (const double radius : kRadii) {
        for (double offset = -kWindowDegrees; offset <= kWindowDegrees; offset += kStepDegrees) {
            const double radians = (expected + offset) * std::numbers::pi / 180.0;
            const QPointF at =
                hubDevice - radius * ratio * QPointF(std::cos(radians), std::sin(radians));
            const QRgb pixel = image.pixel(static_cast<int>(std::floor(at.x())),
                                           static_cast<int>(std::floor(at.y())));
            // White only: the red zone under some marks weighs nothing.
            const double whiteness = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            weighted += offset * whiteness;
            total += whiteness;
        }
    }
    return total > 0.0 ? expected + weighted / total : 1000.0;
}

TEST_P(AtRatio, MarksOfTheDialsStandAtTheirAngles) {
    drawBackground(surface_, dashboard_, stateWith(-1, 0, 0.0f, 0));
    struct Mark {
        QPointF hub;
        double angle;
    };
    const Mark marks[] = {
        {kTachometerHub, 329.5}, {kTachometerHub, 356.5}, {kTachometerHub, 31.5},
        {kTachometerHub, 67.5},  {kTachometerHub, 103.5}, {kTachometerHub, 139.5},
        {kTachometerHub, 175.0}, {kTachometerHub, 210.0}, {kSpeedHub, 323.5},
        {kSpeedHub, 53.0},       {kSpeedHub, 123.5},      {kSpeedHub, 215.0},
        {kSpeedHub, 283.0},
    };
    // A device pixel, seen from the middle of the ring of marks.
    const double tolerance = 180.0 / std::numbers::pi / (100.0 * ratio_);
    for (const Mark& mark : marks) {
        EXPECT_NEAR(markAngle(frame(), mark.hub * ratio_, ratio_, mark.angle), mark.angle,
                    tolerance)
            << "mark at " << mark.angle;
    }
}

TEST_P(AtRatio, FullNitroBarLeavesOneFreeLogicalPixelInsideItsFrame) {
    drawFrame(stateWith(0, 0, 0.0f, 301));
    // Around the gauge: the red read-outs may have pixels of the bar's colour too.
    const QRect around = deviceRect(QRect(238, 186, 88, 33));
    const QRect bar = boundsWhere(frame().copy(around), [](QRgb p) {
                          return p == kNitroBar;
                      }).translated(around.topLeft());
    // Columns 244 to 319, rows 192 to 212, each edge within a device pixel.
    EXPECT_NEAR(bar.left() / ratio_, 244.0, 1.0 / ratio_);
    EXPECT_NEAR((bar.right() + 1) / ratio_, 320.0, 1.0 / ratio_);
    EXPECT_NEAR(bar.top() / ratio_, 192.0, 1.0 / ratio_);
    EXPECT_NEAR((bar.bottom() + 1) / ratio_, 213.0, 1.0 / ratio_);
    // Along a row below the caption: frame, one free logical pixel, bar ... bar, free, frame.
    const double row = 208.5;
    EXPECT_EQ(atLogical(242.5, row), kNitroFrame);
    EXPECT_EQ(atLogical(243.5, row), kBackground);
    EXPECT_EQ(atLogical(244.5, row), kNitroBar);
    EXPECT_EQ(atLogical(319.5, row), kNitroBar);
    EXPECT_EQ(atLogical(320.5, row), kBackground);
    EXPECT_EQ(atLogical(321.5, row), kNitroFrame);
}

TEST_P(AtRatio, ReadoutsStayInsideTheirFrames) {
    // No dials, so that only the read-outs are red; the widest texts they show.
    dashboard_.images[TachometerDial].reset();
    dashboard_.images[SpeedometerDial].reset();
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, stateWith(0, 10000, 888.0f, 0));
    const auto isText = [](QRgb p) { return qRed(p) > qGreen(p) + 30; };
    for (const QRect& logicalFrame : {QRect(80, 160, 80, 20), QRect(420, 154, 70, 20)}) {
        const QRect around = deviceRect(logicalFrame.adjusted(-8, -8, 8, 8));
        const QRect ink = boundsWhere(frame().copy(around), isText).translated(around.topLeft());
        const QRect inside = deviceRect(logicalFrame.adjusted(1, 1, -1, -1));
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(inside.contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " not in "
            << inside.x() << "," << inside.y() << " " << inside.width() << "x" << inside.height();
    }
}

TEST_P(AtRatio, GearDiagramMarkerAndKnobStayInPlace) {
    drawBackground(surface_, dashboard_, stateWith(1, 0, 0.0f, 0));
    // In first gear the marker covers columns 23 to 27 and rows 24 to 32 of the diagram at
    // (236, 70).
    const QRect marker = boundsWhere(frame(), [](QRgb p) { return p == kMarkerRed; });
    EXPECT_NEAR(marker.left() / ratio_, 259.0, 1.0 / ratio_);
    EXPECT_NEAR((marker.right() + 1) / ratio_, 264.0, 1.0 / ratio_);
    EXPECT_NEAR(marker.top() / ratio_, 94.0, 1.0 / ratio_);
    EXPECT_NEAR((marker.bottom() + 1) / ratio_, 103.0, 1.0 / ratio_);
    // The knob (columns and rows 8 to 28): its rim in its top row, its face two rows further
    // down, above the engraving; the white around the plate stays transparent.
    EXPECT_EQ(atLogical(236 + 18.5, 70 + 8.5), qRgb(180, 180, 180));
    EXPECT_EQ(atLogical(236 + 18.5, 70 + 10.5), qRgb(220, 220, 220));
    EXPECT_EQ(atLogical(236.5, 70.5), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Table, AtRatio,
                         testing::Values(RatioCase{"Ratio125", 1.25}, RatioCase{"Ratio150", 1.5},
                                         RatioCase{"Ratio200", 2.0}, RatioCase{"Ratio300", 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Sharpness -------------------------------------------------------------------------------

// The most device pixels between white and black on either long side of the tachometer's "3"
// mark (67.5 degrees), row by row along its middle: a grey pixel is neither nearly white nor
// nearly black.
int widestEdge(const QImage& image, double ratio) {
    constexpr double kAngle = 67.5;
    constexpr int kNearlyWhite = 250;
    constexpr int kNearlyBlack = 5;
    const double radians = kAngle * std::numbers::pi / 180.0;
    const QPointF along(-std::cos(radians), -std::sin(radians));
    const auto grey = [&](int x, int y) {
        const int value = qGray(image.pixel(x, y));
        return value > kNearlyBlack && value < kNearlyWhite;
    };
    int widest = 0;
    const QPointF inner = (kTachometerHub + 98.0 * along) * ratio;
    const QPointF outer = (kTachometerHub + 110.0 * along) * ratio;
    for (int y = static_cast<int>(std::ceil(outer.y())); y <= static_cast<int>(inner.y()); ++y) {
        // Where the mark's middle line crosses this row.
        const double t = (y + 0.5 - inner.y()) / (outer.y() - inner.y());
        const int middle = static_cast<int>(std::floor(inner.x() + t * (outer.x() - inner.x())));
        for (const int step : {-1, 1}) {
            int x = middle;
            while (qGray(image.pixel(x, y)) >= kNearlyWhite) {
                x += step;
            }
            int greys = 0;
            while (grey(x, y)) {
                ++greys;
                x += step;
            }
            widest = std::max(widest, greys);
        }
    }
    return widest;
}

TEST_F(RatioFrame, AtRatioTwoTheTachometerIsAsSharpAsAPictureOfThatSize) {
    start(2.0);
    drawBackground(surface_, dashboard_, stateWith(-1, 0, 0.0f, 0));
    EXPECT_LE(widestEdge(frame(), 2.0), 2);

    // The same dial drawn at ratio 1 and blown up, each pixel a 2 x 2 block, is not.
    DrawingSurface small;
    ASSERT_TRUE(initDrawingSurface(small));
    Dashboard builtIn;
    loadDashboardImages(builtIn);
    drawBackground(small, builtIn, stateWith(-1, 0, 0.0f, 0));
    const QImage blownUp = small.backBuffer.scaled(small.backBuffer.size() * 2,
                                                   Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_GT(widestEdge(blownUp, 2.0), 2);
}

// --- Moving to a screen of another ratio -----------------------------------------------------

TEST_F(RatioFrame, AnotherRatioTakesEffectAtTheNextFrameAndRatioOneComesBackUnchanged) {
    start(1.0);
    const VehicleState state = stateWith(3, 4200, 87.0f, 150);
    drawFrame(state);
    const QImage atOne = frame().copy();
    const DrawingSteps stepsAtOne = surface_.steps;

    useDeviceRatio(surface_, dashboard_, 2.0);
    drawFrame(state);
    EXPECT_EQ(frame().size(), QSize(1132, 440));
    // The diagrams keep white as their transparent colour, the tachometer needle its size.
    EXPECT_EQ(frame().pixel(472, 140), kBackground);
    ASSERT_TRUE(dashboard_.rpmNeedle);
    EXPECT_EQ(dashboard_.rpmNeedle->quadWidth, 150);
    // Nothing of a frame at ratio 1 can stand for one at ratio 2.
    EXPECT_EQ(changedRegion(stepsAtOne, surface_.steps, frame().rect()), QRegion(frame().rect()));

    useDeviceRatio(surface_, dashboard_, 1.0);
    drawFrame(state);
    EXPECT_EQ(frame(), atOne);
}

TEST_F(RatioFrame, UnusableRatiosDrawAtTheNearestUsableOne) {
    for (const double ratio : {0.0, -2.0, std::nan("")}) {
        start(ratio);
        drawFrame(stateWith(0, 1000, 0.0f, 0));
        EXPECT_EQ(frame().size(), QSize(566, 220)) << ratio;
    }
    EXPECT_EQ(usableDeviceRatio(100.0), kMaxDeviceRatio);
    EXPECT_EQ(usableDeviceRatio(0.1), kMinDeviceRatio);
}

}  // namespace
}  // namespace zendrov

namespace zendrov {
namespace {

// --- A sound set's badge ----------------------------------------------------------------------

// Where "V12" stands on the surface, logical pixels, as the dials place it.
const QRect kTachometerBadge(93, 68, 43, 14);
const QRect kSpeedometerBadge(338 + 91, 67, 44, 15);

struct BadgeInk {
    QRect bounds;      ///< device pixels with any ink
    double greyShare;  ///< pixels between nearly black and nearly white, over those with ink
};

// The ink in a logical box widened by two pixels, at `ratio`.
BadgeInk badgeInk(const QImage& frame, const QRect& logical, double ratio) {
    constexpr int kNearlyWhite = 250;
    constexpr int kNearlyBlack = 5;
    const QRect area(static_cast<int>((logical.left() - 2) * ratio),
                     static_cast<int>((logical.top() - 2) * ratio),
                     static_cast<int>((logical.width() + 4) * ratio),
                     static_cast<int>((logical.height() + 4) * ratio));
    int ink = 0;
    int grey = 0;
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int value = qGray(frame.pixel(x, y));
            if (value > kNearlyBlack) {
                ++ink;
                grey += value < kNearlyWhite ? 1 : 0;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return {bounds, ink > 0 ? static_cast<double>(grey) / ink : 1.0};
}

class BadgeFrame : public RatioFrame {
  protected:
    QImage background() {
        drawBackground(surface_, dashboard_, stateWith(-1, 0, 0.0f, 0));
        return frame().copy();
    }
};

class BadgeAtRatio : public BadgeFrame, public testing::WithParamInterface<RatioCase> {};

TEST_P(BadgeAtRatio, StandsOnBothDialsInTheBoxOfV12AsSharpAsV12) {
    start(GetParam().ratio);
    const QImage withV12 = background();
    useBadge(dashboard_, QStringLiteral("V8"));
    const QImage withV8 = background();
    for (const QRect& box : {kTachometerBadge, kSpeedometerBadge}) {
        const BadgeInk v12 = badgeInk(withV12, box, ratio_);
        const BadgeInk v8 = badgeInk(withV8, box, ratio_);
        // The box's height, centred in it, narrower than the three characters of V12.
        EXPECT_NEAR(v8.bounds.top(), v12.bounds.top(), ratio_);
        EXPECT_NEAR(v8.bounds.bottom(), v12.bounds.bottom(), ratio_);
        EXPECT_LT(v8.bounds.width(), v12.bounds.width() * 0.7);
        EXPECT_NEAR(v8.bounds.center().x(), v12.bounds.center().x(), 2.0 * ratio_);
        // Drawn at the screen's resolution: edges no softer than V12's own.
        EXPECT_LE(v8.greyShare, v12.greyShare * 1.5)
            << "V8 " << v8.greyShare << ", V12 " << v12.greyShare;
    }
    // The rest of the frame is as it was.
    const QRect tachometer(0, 0, static_cast<int>(235 * ratio_), static_cast<int>(60 * ratio_));
    EXPECT_EQ(withV8.copy(tachometer), withV12.copy(tachometer));

    // Back to V12 without a badge: at ratio 1 the built-in bitmap again, pixel for pixel.
    useBadge(dashboard_, QString());
    EXPECT_EQ(background(), withV12);
}

INSTANTIATE_TEST_SUITE_P(Table, BadgeAtRatio,
                         testing::Values(RatioCase{"One", 1.0}, RatioCase{"Two", 2.0}),
                         [](const testing::TestParamInfo<RatioCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RatioFrame, ABadgeBlownUpFromRatioOneIsNotSharpAtRatioTwo) {
    start(2.0);
    useBadge(dashboard_, QStringLiteral("V8"));
    drawBackground(surface_, dashboard_, stateWith(-1, 0, 0.0f, 0));
    const double native = badgeInk(frame(), kTachometerBadge, 2.0).greyShare;
    DrawingSurface small;
    ASSERT_TRUE(initDrawingSurface(small));
    Dashboard atOne;
    loadDashboardImages(atOne);
    useBadge(atOne, QStringLiteral("V8"));
    drawBackground(small, atOne, stateWith(-1, 0, 0.0f, 0));
    const QImage blownUp = small.backBuffer.scaled(small.backBuffer.size() * 2,
                                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(badgeInk(blownUp, kTachometerBadge, 2.0).greyShare, native * 1.3);
}

// The window moves to a screen of another ratio while a set's badge stands on the dials: the
// badge stays, drawn afresh at the new ratio, and comes back as it was on the first screen.
TEST_F(BadgeFrame, IsKeptWhenTheWindowMovesToAScreenOfAnotherRatio) {
    start(2.0);
    useBadge(dashboard_, QStringLiteral("V8"));
    const QImage startedAtTwo = background();
    dashboard_ = Dashboard{};
    surface_ = DrawingSurface{};
    start(1.0);
    useBadge(dashboard_, QStringLiteral("V8"));
    const QImage startedAtOne = background();

    useDeviceRatio(surface_, dashboard_, 2.0);
    ratio_ = 2.0;
    EXPECT_EQ(dashboard_.badge, QStringLiteral("V8"));
    const QImage movedToTwo = background();
    EXPECT_EQ(movedToTwo.size(), QSize(1132, 440));
    EXPECT_EQ(movedToTwo, startedAtTwo);
    // "V8" is two characters in the box of the three of "V12": well under 43 logical pixels wide.
    EXPECT_LT(badgeInk(movedToTwo, kTachometerBadge, 2.0).bounds.width(), 0.7 * 43 * 2);

    useDeviceRatio(surface_, dashboard_, 1.0);
    ratio_ = 1.0;
    EXPECT_EQ(background(), startedAtOne);
}

// A sound set's dials are drawn on the thread that decodes the set, and handed over later.
TEST_F(BadgeFrame, DialsDrawnAheadOnAnotherThreadShowAsUseBadgeDrawsThem) {
    start(2.0);
    useBadge(dashboard_, QStringLiteral("V8"));
    const QImage drawnNow = background();
    useBadge(dashboard_, QString());

    BadgedDials ahead;
    std::thread([&ahead] { ahead = drawBadgedDials(2.0, QStringLiteral("V8")); }).join();
    useBadgedDials(dashboard_, ahead);
    EXPECT_EQ(dashboard_.badge, QStringLiteral("V8"));
    EXPECT_EQ(background(), drawnNow);
}

TEST_F(BadgeFrame, DialsDrawnAheadForAnotherRatioAreDrawnAgainAtTheDashboardsRatio) {
    // Drawn while the window stood on a screen of ratio 1; it is on one of ratio 2 when they come.
    const BadgedDials stale = drawBadgedDials(1.0, QStringLiteral("V8"));
    start(2.0);
    useBadge(dashboard_, QStringLiteral("V8"));
    const QImage atTwo = background();
    useBadge(dashboard_, QString());

    useBadgedDials(dashboard_, stale);
    EXPECT_EQ(background(), atTwo);
}

}  // namespace
}  // namespace zendrov
