/*
 * Draws the dashboard at ratio 1 and checks its pixels: dials, gear-lever diagrams with their
 * white keyed out, the nitro bar and icon, the read-outs, the gear number, the needles, the
 * stacking of layers and the gear font. The DashboardFrame fixture loads the pictures as start-up
 * does (gear font at 96 dots per inch, then pictures, then keying) and draws a frame as
 * background, overlay and needles, in that order; tests then read surface_.backBuffer. Where the
 * expected picture is text, textAlone draws a reference on a separate surface with the same
 * primitives, and the two crops must match pixel for pixel.
 */
#include "dashboard/dashboard.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "dashboard/drawing_primitives.h"
#include "dashboard_test_support.h"

namespace zendrov {
namespace {

using dashboard_testing::boundsWhere;
using dashboard_testing::near;
using dashboard_testing::stateWith;

// The colour the surface shows where nothing is drawn; most checks treat a pixel of exactly this
// colour as untouched.
constexpr QRgb kBackground = 0xFF3C3C3C;
constexpr QRgb kReadoutFrame = 0xFF545454;
constexpr QRgb kNitroFrame = 0xFF565656;
constexpr QRgb kNitroBar = 0xFFEC0000;
// The exact colour of read-out text; SpeedReadout requires at least one pixel of it so that two
// blank read-outs cannot pass as equal.
constexpr QRgb kReadout = 0xFFFF0000;
constexpr QRgb kGearColour = 0xFF0103EB;

// The diagram's 101 x 101 square with its top-left at (236, 70); gearKnobCentre offsets and
// picture pixel coordinates are added to this corner.
const QRect kDiagramArea(236, 70, 101, 101);
// Below the caption "Gang:", above the diagram: only the gear number.
const QRect kGearNumberArea(236, 21, 101, 49);
const QRect kSpeedReadoutFrame(420, 154, 70, 20);
const QRect kRpmReadoutFrame(80, 160, 80, 20);
const QPointF kSpeedHub(452, 114);
const QPointF kTachometerHub(117, 115);

// Each test starts from a fresh surface and a fully loaded dashboard; load can be called again to
// replace it, for example without some pictures.
class DashboardFrame : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(initDrawingSurface(surface_));
        load(dashboard_testing::allPictures());
    }

    // Loads the pictures as start-up does, leaving out those named.
    void load(std::array<QImage, kDashboardImageCount> pictures,
              std::initializer_list<DashboardImage> missing = {}) {
        // An empty QImage in a slot stands for a picture that could not be loaded.
        for (const DashboardImage number : missing) {
            pictures[number] = QImage();
        }
        // Resetting first means no picture, needle or font from an earlier load carries over into
        // this one.
        dashboard_ = Dashboard{};
        loadGearFont(dashboard_, 96.0);
        loadDashboardImages(dashboard_, pictures);
        // Keying comes after loading: DiagramsKeepBlackAsTheirKeyUntilKeyed shows that before this
        // call the diagrams' white is drawn opaque.
        keyGearDiagrams(dashboard_);
    }

    // The order gives the stacking that LayersStackBackgroundDialsOverlayNeedles checks: each
    // later step paints over the earlier ones.
    void drawFrame(const VehicleState& state) {
        drawBackground(surface_, dashboard_, state);
        drawOverlay(surface_, dashboard_, state);
        drawNeedles(surface_, dashboard_, state);
    }

    QImage frameOf(const VehicleState& state) {
        drawFrame(state);
        // A copy, because the back buffer is drawn over by the next frame.
        return surface_.backBuffer.copy();
    }

    QImage area(const QRect& rect) const { return surface_.backBuffer.copy(rect); }
    QRgb at(int x, int y) const { return surface_.backBuffer.pixel(x, y); }

    DrawingSurface surface_;
    Dashboard dashboard_;
};

// --- Background, dials and the gear-lever diagram --------------------------------------------

TEST_F(DashboardFrame, DialsAreOpaqueTheirBlackCoveringTheBackground) {
    // Gear 0, rpm, speed and nitro all zero, so only the dials, the neutral diagram and the
    // needles at rest are drawn.
    drawBackground(surface_, dashboard_, stateWith(0, 0, 0.0f, 0));
    EXPECT_EQ(at(5, 5), 0xFF000000);      // tachometer
    // The tachometer's bottom-right corner inside the surface; the row below 219 lies outside it.
    EXPECT_EQ(at(234, 219), 0xFF000000);  // its last visible pixel
    EXPECT_EQ(at(343, 5), 0xFF000000);    // speedometer
    EXPECT_EQ(at(565, 219), 0xFF000000);  // reaches the right edge
    EXPECT_EQ(at(235, 5), kBackground);   // the gap between them
    EXPECT_EQ(at(337, 219), kBackground);
    // The hub centre is at kTachometerHub; it shows the dial's own white because no needles are
    // drawn here.
    EXPECT_EQ(at(117, 115), 0xFFFFFFFF);  // a hub centre
}

struct DiagramCase {
    const char* name;
    int gear;
    // The knob face is looked for at every gear's knob centre; only this one may show it.
    int knobOf;  // whose knob shows: the gear, or -1 for no diagram
    friend void PrintTo(const DiagramCase& c, std::ostream* os) { *os << c.name; }
};

class GearDiagram : public DashboardFrame, public testing::WithParamInterface<DiagramCase> {};

TEST_P(GearDiagram, ShowsTheKnobOfTheGearKeyedOverTheBackground) {
    const DiagramCase& c = GetParam();
    drawBackground(surface_, dashboard_, stateWith(c.gear, 0, 0.0f, 0));
    // For each gear 0 to 6 the knob centre shows the face grey exactly when that gear is knobOf;
    // with knobOf -1 none of the seven may show it.
    for (int gear = 0; gear <= 6; ++gear) {
        const QPoint knob = kDiagramArea.topLeft() + dashboard_testing::gearKnobCentre(gear);
        EXPECT_EQ(at(knob.x(), knob.y()) == qRgb(220, 220, 220), gear == c.knobOf) << gear;
    }
    // The white around the plate is transparent, the plate itself opaque.
    EXPECT_EQ(at(236, 70), kBackground);
    EXPECT_EQ(at(336, 170), kBackground);
    // A plate pixel near the top middle: covered by any drawn diagram, background only when the
    // gear has none.
    EXPECT_EQ(at(286, 74) == kBackground, c.knobOf < 0);
}

// Gears 7 and -1 fall outside 0 to 6 and draw no diagram at all.
INSTANTIATE_TEST_SUITE_P(Table, GearDiagram,
                         testing::Values(DiagramCase{"Neutral", 0, 0}, DiagramCase{"First", 1, 1},
                                         DiagramCase{"Second", 2, 2}, DiagramCase{"Third", 3, 3},
                                         DiagramCase{"Sixth", 6, 6},
                                         DiagramCase{"BeyondSixthShowsNone", 7, -1},
                                         DiagramCase{"NegativeShowsNone", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Picture pixel (10, 10) lands at surface (246, 80), the diagram's corner being (236, 70); only
// exact white is keyed, and 254 in one channel already stays opaque.
TEST_F(DashboardFrame, OnlyPureWhiteOfADiagramIsTransparent) {
    auto pictures = dashboard_testing::allPictures();
    pictures[GearDiagram1].setPixel(10, 10, qRgb(255, 255, 255));
    pictures[GearDiagram1].setPixel(11, 10, qRgb(254, 255, 255));
    load(pictures);
    drawBackground(surface_, dashboard_, stateWith(1, 0, 0.0f, 0));
    EXPECT_EQ(at(246, 80), kBackground);
    EXPECT_EQ(at(247, 80), qRgb(254, 255, 255));
}

TEST_F(DashboardFrame, DiagramsKeepBlackAsTheirKeyUntilKeyed) {
    dashboard_ = Dashboard{};
    loadDashboardImages(dashboard_, dashboard_testing::allPictures());
    drawBackground(surface_, dashboard_, stateWith(0, 0, 0.0f, 0));
    // Unkeyed, the diagram's white corner is drawn as it is.
    EXPECT_EQ(at(236, 70), 0xFFFFFFFF);
    keyGearDiagrams(dashboard_);
    drawBackground(surface_, dashboard_, stateWith(0, 0, 0.0f, 0));
    EXPECT_EQ(at(236, 70), kBackground);
}

// --- Nitro gauge -----------------------------------------------------------------------------

struct NitroCase {
    const char* name;
    // The bar's expected width in pixels for this reserve: 150 gives 38, half of the 76 that 300
    // gives, and 301 stays at 76.
    int32_t reserve;
    int width;
    friend void PrintTo(const NitroCase& c, std::ostream* os) { *os << c.name; }
};

class NitroGauge : public DashboardFrame, public testing::WithParamInterface<NitroCase> {};

// Row 208 lies below the caption "Nitro" and below the bar's rounded corners.
TEST_P(NitroGauge, BarGrowsRightFromItsAnchorInsideTheFrame) {
    const NitroCase& c = GetParam();
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, stateWith(0, 0, 0.0f, c.reserve));
    // Column 243 is the free pixel left of the bar, 244 its first column, and at the full width of
    // 76 its last is 319, leaving 320 free.
    for (int x = 243; x <= 320; ++x) {
        const bool inBar = x >= 244 && x < 244 + c.width;
        EXPECT_EQ(at(x, 208), inBar ? kNitroBar : kBackground) << x;
    }
    EXPECT_EQ(at(242, 208), kNitroFrame);
    EXPECT_EQ(at(321, 208), kNitroFrame);
    // One free pixel between the frame and the bar, above and below.
    const bool reachesColumn260 = c.width > 16;
    // Down column 260: frame at 190, free 191, bar 192 to 212, free 213, frame 214.
    EXPECT_EQ(at(260, 190), kNitroFrame);
    EXPECT_EQ(at(260, 191), kBackground);
    EXPECT_EQ(at(260, 192), reachesColumn260 ? kNitroBar : kBackground);
    EXPECT_EQ(at(260, 212), reachesColumn260 ? kNitroBar : kBackground);
    EXPECT_EQ(at(260, 213), kBackground);
    EXPECT_EQ(at(260, 214), kNitroFrame);
    // The bar is 21 rows high wherever it is.
    const int middle = 244 + c.width / 2;
    EXPECT_EQ(at(middle, 192), c.width > 0 ? kNitroBar : kBackground);
    EXPECT_EQ(at(middle, 212), c.width > 0 ? kNitroBar : kBackground);
}

INSTANTIATE_TEST_SUITE_P(Table, NitroGauge,
                         testing::Values(NitroCase{"Full", 301, 76},
                                         NitroCase{"Reserve300", 300, 76},
                                         NitroCase{"Half", 150, 38}, NitroCase{"Narrowest", 2, 1},
                                         NitroCase{"OneUnit", 1, 0}, NitroCase{"Empty", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DashboardFrame, NarrowBarRoundsItsCornersWithHalfItsWidth) {
    drawBackground(surface_, dashboard_, VehicleState{});
    // Reserve 20 gives width 5, and half of it rounded down gives the corner radius 2.
    drawOverlay(surface_, dashboard_, stateWith(0, 0, 0.0f, 20));  // width 5: radius 2, not 4
    auto row = [&](int y) {
        std::string cells;
        for (int x = 243; x <= 249; ++x) {
            cells += at(x, y) == kNitroBar ? '#' : '.';
        }
        return cells;
    };
    // The top and bottom rows lose one pixel at each side to the rounded corners; the rows between
    // are full width.
    EXPECT_EQ(row(192), "..###..");
    EXPECT_EQ(row(193), ".#####.");
    EXPECT_EQ(row(208), ".#####.");
    EXPECT_EQ(row(211), ".#####.");
    EXPECT_EQ(row(212), "..###..");
}

TEST_F(DashboardFrame, NitroIconStandsRightOfTheFrame) {
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, VehicleState{});
    // The icon's extent is taken from pixels of the frame colour only, then moved from crop to
    // surface coordinates.
    const QRect icon = boundsWhere(area(QRect(322, 185, 20, 30)), [](QRgb p) {
                           return p == kNitroFrame;
                       }).translated(322, 185);
    EXPECT_EQ(icon, QRect(QPoint(322, 191), QPoint(333, 210)));
    EXPECT_EQ(at(328, 196), kNitroFrame);  // disc
    EXPECT_EQ(at(327, 210), kNitroFrame);  // stem
    EXPECT_EQ(at(323, 210), kBackground);
}

// --- Read-outs and the gear number -----------------------------------------------------------

struct ReadoutCase {
    const char* name;
    float speed;
    // The test only compares pixels, so readsAs and not_ pin down the rounding: same image for
    // readsAs, different for not_.
    float readsAs;  // a speed whose read-out must look the same
    float not_;     // and one whose read-out must differ
    friend void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }
};

class SpeedReadout : public DashboardFrame, public testing::WithParamInterface<ReadoutCase> {};

// Half to even: 2.5 reads as 2 and 3.5 as 4; -0.5 reads as 0, not as -1 or a minus zero, while
// -0.7 reads as -1.
TEST_P(SpeedReadout, ShowsTheSpeedRoundedHalfToEven) {
    const ReadoutCase& c = GetParam();
    auto readout = [&](float speed) {
        drawBackground(surface_, dashboard_, VehicleState{});
        drawOverlay(surface_, dashboard_, stateWith(0, 0, speed, 0));
        return area(kSpeedReadoutFrame);
    };
    const QImage shown = readout(c.speed);
    EXPECT_EQ(shown, readout(c.readsAs));
    EXPECT_NE(shown, readout(c.not_));
    EXPECT_TRUE(boundsWhere(shown, [](QRgb p) { return p == kReadout; }).isValid());
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedReadout,
                         testing::Values(ReadoutCase{"TwoAndAHalfReadsTwo", 2.5f, 2.0f, 3.0f},
                                         ReadoutCase{"ThreeAndAHalfReadsFour", 3.5f, 4.0f, 3.0f},
                                         ReadoutCase{"CoastDownReadsMinusOne", -0.7f, -1.0f, 0.0f},
                                         ReadoutCase{"MinusHalfReadsZero", -0.5f, 0.0f, -1.0f},
                                         ReadoutCase{"FractionReadsDown", 123.4f, 123.0f, 124.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rearranges a QRgb into the Colour layout the drawing primitives take: red in the low byte, then
// green, then blue, and no alpha.
Colour packed(QRgb colour) {
    return (qBlue(colour) << 16) | (qGreen(colour) << 8) | qRed(colour);
}

// Draws `text` as the overlay would, alone on the background (within `frame`, when given), and
// returns `where`.
QImage textAlone(int x, int y, const std::string& text, const QFont* font, QRgb colour,
                 const QRect& where, const QRect& frame = QRect()) {
    // A surface of its own, cleared to the background, so the reference holds nothing but the
    // frame and the text.
    DrawingSurface reference;
    initDrawingSurface(reference);
    clearSurface(reference, packed(kBackground));
    beginShapes(reference);
    // The frame goes on first so that the text lies over it, as in the overlay.
    if (frame.isValid()) {
        drawRoundBox(reference, frame.x(), frame.y(), frame.width(), frame.height(), 5, 5,
                     packed(kReadoutFrame), false);
    }
    drawText(reference, x, y, text, packed(colour), font);
    endShapes(reference);
    // Only `where` is returned, so the caller compares the same crop of both surfaces.
    return reference.backBuffer.copy(where);
}

TEST_F(DashboardFrame, RpmReadoutShowsTheEngineSpeed) {
    // Without the dials the read-out area holds nothing that the reference, drawn on plain
    // background, lacks.
    load(dashboard_testing::allPictures(), {TachometerDial, SpeedometerDial});
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, stateWith(0, 1000, 0.0f, 0));
    // The text starts two pixels in from the frame's top-left corner (80, 160), in the default
    // font since no font is passed.
    EXPECT_EQ(area(kRpmReadoutFrame), textAlone(82, 162, "1000 U/min", nullptr, kReadout,
                                                kRpmReadoutFrame, kRpmReadoutFrame));
}

struct GearNumberCase {
    const char* name;
    int gear;
    const char* text;
    friend void PrintTo(const GearNumberCase& c, std::ostream* os) { *os << c.name; }
};

class GearNumber : public DashboardFrame, public testing::WithParamInterface<GearNumberCase> {};

TEST_P(GearNumber, StandsUnderTheCaptionInTheGearFont) {
    const GearNumberCase& c = GetParam();
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, stateWith(c.gear, 0, 0.0f, 0));
    ASSERT_TRUE(dashboard_.gearFont);
    // The number is drawn from (275, 10), but only rows from 21 down are compared, so the caption
    // above the area stays out of the comparison.
    EXPECT_EQ(area(kGearNumberArea),
              textAlone(275, 10, c.text, &*dashboard_.gearFont, kGearColour, kGearNumberArea));
}

// Read from the pixels: the lowest inked rows are the underline, each covering the same columns;
// above them at least one row without any ink, and above that the number itself.
TEST_P(GearNumber, UnderlineKeepsAClearRowBelowTheNumber) {
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, stateWith(GetParam().gear, 0, 0.0f, 0));
    const QImage number = area(kGearNumberArea);
    const auto inkedColumns = [&number](int row) {
        std::vector<bool> columns(static_cast<std::size_t>(number.width()));
        for (int x = 0; x < number.width(); ++x) {
            columns[static_cast<std::size_t>(x)] = number.pixel(x, row) != kBackground;
        }
        return columns;
    };
    const auto blank = [](const std::vector<bool>& columns) {
        return std::none_of(columns.begin(), columns.end(), [](bool inked) { return inked; });
    };

    // Climbs from the bottom of the area to the lowest row with any ink; -1 would mean the area is
    // empty.
    int lowest = number.height() - 1;
    while (lowest >= 0 && blank(inkedColumns(lowest))) {
        --lowest;
    }
    ASSERT_GE(lowest, 0) << "nothing drawn";
    const std::vector<bool> line = inkedColumns(lowest);
    // Ten inked columns or more in one row, so a glyph's narrow foot is not taken for the
    // underline.
    EXPECT_GE(std::count(line.begin(), line.end(), true), 10) << "the underline is a line";
    int top = lowest;
    // Rows identical to the lowest one belong to the underline; this finds its top row and so its
    // thickness.
    while (top > 0 && inkedColumns(top - 1) == line) {
        --top;
    }
    ASSERT_GT(top, 0);
    // The row right above the underline must hold no ink at all, or the number would touch its
    // line.
    EXPECT_TRUE(blank(inkedColumns(top - 1)))
        << "row " << top - 1 + kGearNumberArea.y() << " joins the number to its underline";
    bool numberAbove = false;
    // Any ink in the rows above that clear row counts as the number.
    for (int row = 0; row < top - 1; ++row) {
        numberAbove = numberAbove || !blank(inkedColumns(row));
    }
    EXPECT_TRUE(numberAbove);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GearNumber,
    testing::Values(GearNumberCase{"Neutral", 0, "N"}, GearNumberCase{"First", 1, "1"},
                    GearNumberCase{"Second", 2, "2"}, GearNumberCase{"Third", 3, "3"},
                    GearNumberCase{"Fourth", 4, "4"}, GearNumberCase{"Fifth", 5, "5"},
                    GearNumberCase{"Sixth", 6, "6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DashboardFrame, CaptionsAreDrawnInTheirColours) {
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, VehicleState{});
    auto holds = [&](const QRect& rect, QRgb colour) {
        return boundsWhere(area(rect), [&](QRgb p) { return p == colour; }).isValid();
    };
    EXPECT_TRUE(holds(QRect(270, 5, 40, 16), kGearColour));   // "Gang:"
    EXPECT_TRUE(holds(QRect(274, 195, 40, 16), 0xFFFFE600));  // "Nitro", over the bar
}

struct FitCase {
    const char* name;
    int32_t rpm;
    float speed;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class ReadoutFit : public DashboardFrame, public testing::WithParamInterface<FitCase> {};

TEST_P(ReadoutFit, TextStaysInsideItsFrame) {
    // Without the dials the only reddish pixels near the frames are the read-out text.
    load(dashboard_testing::allPictures(), {TachometerDial, SpeedometerDial});
    drawBackground(surface_, dashboard_, VehicleState{});
    drawOverlay(surface_, dashboard_, stateWith(0, GetParam().rpm, GetParam().speed, 0));
    // Red well above green matches the red text and its antialiased edges, while the grey frame
    // and background, equal in all three channels, fail it.
    auto isText = [](QRgb p) { return qRed(p) > qGreen(p) + 30; };
    for (const QRect& frame : {kRpmReadoutFrame, kSpeedReadoutFrame}) {
        // Searching eight pixels beyond the frame catches text that spills out of it.
        const QRect around = frame.adjusted(-8, -8, 8, 8);
        const QRect ink = boundsWhere(area(around), isText).translated(around.topLeft());
        // The ink must keep at least one pixel clear of the frame's border on every side.
        EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // The frame's left and right edges at mid height must still show frame colour, so the text
        // has not painted over them.
        EXPECT_EQ(at(frame.left(), frame.center().y()), kReadoutFrame);
        EXPECT_EQ(at(frame.right(), frame.center().y()), kReadoutFrame);
    }
}

// 888 is the widest speed and 10000 the rpm with five digits; -0.7 reads as -1 and adds a minus
// sign.
INSTANTIATE_TEST_SUITE_P(Table, ReadoutFit,
                         testing::Values(FitCase{"AtTheLimiter", 7700, 321.4f},
                                         FitCase{"FiveDigitsAndWidestSpeed", 10000, 888.0f},
                                         FitCase{"Standstill", 0, -0.7f},
                                         FitCase{"Stalled", 0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Needles ---------------------------------------------------------------------------------

struct PivotCase {
    const char* name;
    VehicleState state;
    QPointF hub;
    // From the pivot to the farthest pixel of the point.
    double length;  // point to pivot, pixels
    double angle;
    friend void PrintTo(const PivotCase& c, std::ostream* os) { *os << c.name; }
};

class NeedlePivot : public DashboardFrame, public testing::WithParamInterface<PivotCase> {};

TEST_P(NeedlePivot, TurnsAboutTheHubCentre) {
    const PivotCase& c = GetParam();
    // Without the dials the farthest non-background pixel from the hub belongs to the needle.
    load(dashboard_testing::allPictures(), {TachometerDial, SpeedometerDial});
    drawBackground(surface_, dashboard_, c.state);
    drawNeedles(surface_, dashboard_, c.state);
    const QPointF tip =
        dashboard_testing::farthestInk(surface_.backBuffer, c.hub, c.length + 3.0, kBackground);
    const QPointF expected = dashboard_testing::expectedTip(c.hub, c.length, c.angle);
    // Within a pixel and a half: the point is two pixels wide, so a corner of it may stand out.
    EXPECT_LE(std::hypot(tip.x() - expected.x(), tip.y() - expected.y()), 1.5)
        << tip.x() << "," << tip.y() << " expected " << expected.x() << "," << expected.y();
    // The shaft passes over the pivot itself.
    EXPECT_FALSE(
        near(at(static_cast<int>(c.hub.x()), static_cast<int>(c.hub.y()) - 1), kBackground, 8));
}

// The tachometer needle is the needle picture reduced from 220 to 150 pixels (see
// NeedlesComeFromTheNeedlePictureTheTachometersReduced), so its 106-pixel point shrinks in the
// same proportion, to about 72.3 pixels.
constexpr double kRpmNeedleLength = 106.0 * 150.0 / 220.0;

// The tachometer cases step a quarter turn for each 2610 rpm: 1015, 3625, 6235 and 8845 give 0,
// 90, 180 and 270 degrees.
INSTANTIATE_TEST_SUITE_P(Table, NeedlePivot,
                         testing::Values(PivotCase{"TachometerLeft", stateWith(0, 1015, 0.0f, 0),
                                                   kTachometerHub, kRpmNeedleLength, 0.0},
                                         PivotCase{"TachometerUp", stateWith(0, 3625, 0.0f, 0),
                                                   kTachometerHub, kRpmNeedleLength, 90.0},
                                         PivotCase{"TachometerRight", stateWith(0, 6235, 0.0f, 0),
                                                   kTachometerHub, kRpmNeedleLength, 180.0},
                                         PivotCase{"TachometerDown", stateWith(0, 8845, 0.0f, 0),
                                                   kTachometerHub, kRpmNeedleLength, 270.0},
                                         PivotCase{"SpeedometerAtRest", stateWith(0, 0, 0.0f, 0),
                                                   kSpeedHub, 106.0, -47.0},
                                         PivotCase{"SpeedometerAt160", stateWith(0, 0, 160.0f, 0),
                                                   kSpeedHub, 106.0, 123.0},
                                         PivotCase{"SpeedometerAt300", stateWith(0, 0, 300.0f, 0),
                                                   kSpeedHub, 106.0, 280.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Layers and frames -----------------------------------------------------------------------

TEST_F(DashboardFrame, LayersStackBackgroundDialsOverlayNeedles) {
    // 8845 rpm turns the tachometer needle straight down, across its read-out.
    drawFrame(stateWith(0, 8845, 0.0f, 0));
    // Needle pixels are strongly red with little green; the dial, frame and hub colours fail this.
    auto isNeedle = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 100; };
    EXPECT_EQ(at(5, 5), 0xFF000000);         // dial over background
    // A pixel on the read-out frame's top edge (80..159, row 160), lying over the dial.
    EXPECT_EQ(at(100, 160), kReadoutFrame);  // read-out frame over the dial
    EXPECT_TRUE(isNeedle(at(117, 160)));     // needle over the frame
    EXPECT_TRUE(isNeedle(at(117, 125)));     // needle over the hub
    EXPECT_TRUE(isNeedle(at(452, 113)));     // speed needle over its hub
}

// Reference frames with all state equal except the gear, 2 or 3.
TEST_F(DashboardFrame, ShiftFrameShowsTheOldDiagramAndTheNewNumber) {
    const QImage second = frameOf(stateWith(2, 3000, 50.0f, 301));
    const QImage third = frameOf(stateWith(3, 3000, 50.0f, 301));

    VehicleState state = stateWith(2, 3000, 50.0f, 301);
    drawBackground(surface_, dashboard_, state);
    // The background was drawn for gear 2; overlay and needles see gear 3, as when the gear
    // changes between the steps of one frame.
    state.gear = 3;  // the drivetrain step shifts up
    drawOverlay(surface_, dashboard_, state);
    drawNeedles(surface_, dashboard_, state);
    // The diagram comes from the background step, so it still shows second gear while the number
    // already shows 3.
    EXPECT_EQ(area(kDiagramArea), second.copy(kDiagramArea));
    EXPECT_EQ(area(kGearNumberArea), third.copy(kGearNumberArea));
    EXPECT_NE(area(kGearNumberArea), second.copy(kGearNumberArea));

    drawFrame(state);
    // A full frame at gear 3 overwrites the mixed one completely: nothing of it is left behind.
    EXPECT_EQ(surface_.backBuffer, third);
}

// While another QPainter holds the back buffer, drawOverlay draws nothing and leaves no shapes
// state open; the needles are still drawn.
TEST_F(DashboardFrame, WithoutTheDrawingContextOnlyDialsDiagramAndNeedlesShow) {
    const VehicleState state = stateWith(4, 5000, 120.0f, 150);
    drawBackground(surface_, dashboard_, state);
    drawNeedles(surface_, dashboard_, state);
    const QImage withoutOverlay = surface_.backBuffer.copy();

    drawBackground(surface_, dashboard_, state);
    {
        QPainter elsewhere(&surface_.backBuffer);  // holds the buffer: no context to be had
        drawOverlay(surface_, dashboard_, state);
    }
    drawNeedles(surface_, dashboard_, state);
    EXPECT_EQ(surface_.backBuffer, withoutOverlay);
    // The overlay must not leave the shapes state set once it fails.
    EXPECT_FALSE(surface_.shapes);

    // The next frame tries again.
    drawFrame(state);
    // The nitro frame at (242, 208) appears again, so a failed overlay does not stop later ones.
    EXPECT_EQ(at(242, 208), kNitroFrame);
}

TEST_F(DashboardFrame, MissingPicturesAreSimplyNotDrawn) {
    // Missing NeedleImage leaves both needles unset, and a missing diagram of the current gear
    // leaves its square blank.
    load(dashboard_testing::allPictures(),
         {SpeedometerDial, TachometerDial, NeedleImage, GearDiagram3});
    EXPECT_FALSE(dashboard_.speedNeedle);
    EXPECT_FALSE(dashboard_.rpmNeedle);
    drawFrame(stateWith(3, 7000, 200.0f, 301));
    EXPECT_EQ(at(5, 5), kBackground);
    EXPECT_EQ(at(450, 5), kBackground);
    EXPECT_FALSE(
        boundsWhere(area(kDiagramArea), [](QRgb p) { return p != kBackground; }).isValid());
    // The overlay is drawn regardless of the missing pictures.
    EXPECT_EQ(at(242, 208), kNitroFrame);
}

TEST_F(DashboardFrame, NeedlesComeFromTheNeedlePictureTheTachometersReduced) {
    ASSERT_TRUE(dashboard_.speedNeedle && dashboard_.rpmNeedle);
    // Both needles draw the one needle picture, on quads of 220 and 150 pixels.
    EXPECT_EQ(dashboard_.speedNeedle->quadWidth, 220);
    EXPECT_EQ(dashboard_.speedNeedle->quadHeight, 220);
    EXPECT_EQ(dashboard_.rpmNeedle->quadWidth, 150);
    EXPECT_EQ(dashboard_.rpmNeedle->quadHeight, 150);
    EXPECT_EQ(dashboard_.speedNeedle->image, dashboard_.images[NeedleImage]);
    EXPECT_EQ(dashboard_.rpmNeedle->image, dashboard_.images[NeedleImage]);
}

TEST_F(DashboardFrame, BuiltInPicturesHaveTheirSizes) {
    Dashboard builtIn;
    loadDashboardImages(builtIn);
    // Sizes indexed by DashboardImage number, in the enum's order; only the needle picture is
    // marked texture capable.
    const QSize sizes[kDashboardImageCount] = {{228, 226}, {235, 228}, {220, 220}, {101, 101},
                                               {101, 101}, {101, 101}, {101, 101}, {101, 101},
                                               {101, 101}, {101, 101}};
    for (int number = 0; number < kDashboardImageCount; ++number) {
        ASSERT_TRUE(builtIn.images[number]) << number;
        EXPECT_EQ(builtIn.images[number]->pixels.size(), sizes[number]) << number;
        EXPECT_EQ(builtIn.images[number]->textureCapable, number == NeedleImage) << number;
    }
    EXPECT_TRUE(builtIn.speedNeedle && builtIn.rpmNeedle);
}

// --- Gear font -------------------------------------------------------------------------------

struct FontCase {
    const char* name;
    double dotsPerInch;
    // The expected pixel size, or 0 where loadGearFont must leave no font.
    int pixelSize;  // 0: no font
    friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }
};

class GearFont : public DashboardFrame, public testing::WithParamInterface<FontCase> {};

// 35 points at the given dots per inch, rounded: 35 x 96 / 72 is 46.67, giving 47; at 120 it is
// 58.33, giving 58; at 72 exactly 35; at 144 exactly 70. Zero, negative, non-finite and absurd
// values give no font.
TEST_P(GearFont, IsThirtyFivePointsOfTheDisplay) {
    loadGearFont(dashboard_, GetParam().dotsPerInch);
    if (GetParam().pixelSize == 0) {
        EXPECT_FALSE(dashboard_.gearFont);
        return;
    }
    ASSERT_TRUE(dashboard_.gearFont);
    EXPECT_EQ(dashboard_.gearFont->pixelSize(), GetParam().pixelSize);
    EXPECT_TRUE(dashboard_.gearFont->underline());
    EXPECT_FALSE(dashboard_.gearFont->italic());
    EXPECT_FALSE(dashboard_.gearFont->strikeOut());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GearFont,
    testing::Values(FontCase{"Dpi96", 96.0, 47}, FontCase{"Dpi120", 120.0, 58},
                    FontCase{"Dpi72", 72.0, 35}, FontCase{"Dpi144", 144.0, 70},
                    FontCase{"Zero", 0.0, 0}, FontCase{"Negative", -96.0, 0},
                    FontCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0},
                    FontCase{"Infinite", std::numeric_limits<double>::infinity(), 0},
                    FontCase{"Absurd", 1e9, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DashboardFrame, GearFontIsImpactOrABoldCondensedStandIn) {
    ASSERT_TRUE(dashboard_.gearFont);
    const QFontInfo info(*dashboard_.gearFont);
    // Impact counts at its normal weight; any other family must be one of the two condensed
    // families and at least bold.
    if (info.family() == "Impact") {
        EXPECT_EQ(info.weight(), QFont::Normal);
    } else {
        EXPECT_TRUE(info.family() == "Liberation Sans Narrow" ||
                    info.family() == "DejaVu Sans Condensed")
            << info.family().toStdString();
        EXPECT_GE(info.weight(), QFont::Bold);
    }
}

TEST_F(DashboardFrame, WithoutGearFontTheNumberUsesTheDefaultFont) {
    // Without a gear font the number must look exactly as it does with the surface's default font
    // set as the gear font.
    dashboard_.gearFont.reset();
    const QImage withoutFont = frameOf(stateWith(5, 0, 0.0f, 0));
    dashboard_.gearFont = surfaceDefaultFont();
    EXPECT_EQ(frameOf(stateWith(5, 0, 0.0f, 0)), withoutFont);
}

}  // namespace
}  // namespace zendrov
