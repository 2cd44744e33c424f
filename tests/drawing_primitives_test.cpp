/*
 * Checks the drawing primitives on a real DrawingSurface. Before each test the fixture initialises
 * the surface and clears it to kBlank; each test then draws with kInk or a small in-memory picture
 * and reads the back buffer pixel by pixel. Shape and text calls only take effect between
 * beginShapes and endShapes, which inShapes wraps, while picture copies and needles are drawn
 * outside that context. Expected results come from coordinates worked out by hand, from the same
 * call repeated with equivalent arguments, or from QPainter drawing the same thing into a second
 * image.
 */
#include "dashboard/drawing_primitives.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "dashboard_test_support.h"

namespace zendrov {
namespace {

using dashboard_testing::boundsWhere;
using dashboard_testing::countWhere;
using dashboard_testing::near;

// A blank colour no primitive below draws with: 0x00BBGGRR.
constexpr Colour kBlank = 0x102030;
// The 0x00BBGGRR Colour 0x102030 has red 0x30, green 0x20 and blue 0x10, so the buffer reads it
// back as opaque 0xFF302010; kInk, red 0xEC alone, reads back as 0xFFEC0000.
constexpr QRgb kBlankRgb = 0xFF302010;
constexpr Colour kInk = 0x0000EC;
constexpr QRgb kInkRgb = 0xFFEC0000;

class Primitives : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(initDrawingSurface(surface_));
        clearSurface(surface_, kBlank);
    }

    QRgb at(int x, int y) const { return surface_.backBuffer.pixel(x, y); }
    QRect inkBounds() const {
        return boundsWhere(surface_.backBuffer, [](QRgb p) { return p == kInkRgb; });
    }
    int inkCount() const {
        return countWhere(surface_.backBuffer, [](QRgb p) { return p == kInkRgb; });
    }
    // changedCount counts every pixel that is not kBlank, so it also catches blended or off-colour
    // pixels that inkCount misses.
    int changedCount() const {
        return countWhere(surface_.backBuffer, [](QRgb p) { return p != kBlankRgb; });
    }
    // Runs `draw` inside a 2D drawing context.
    template <typename Draw>
    void inShapes(Draw draw) {
        ASSERT_TRUE(beginShapes(surface_));
        draw();
        endShapes(surface_);
    }

    DrawingSurface surface_;
};

QImage pictureOf(std::initializer_list<QRgb> pixels) {
    // Builds a one-row RGB32 picture holding the given pixels left to right, so its width is the
    // length of the list.
    QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (const QRgb pixel : pixels) {
        image.setPixel(x++, 0, pixel);
    }
    return image;
}

// --- Clearing and copying --------------------------------------------------------------------

TEST_F(Primitives, ClearPaintsEveryPixelWithRedInTheLowByte) {
    clearSurface(surface_, kInk);
    // Covering all of kSurfaceWidth x kSurfaceHeight confirms that clearSurface leaves no margin.
    EXPECT_EQ(inkCount(), kSurfaceWidth * kSurfaceHeight);
}

// A presenting window keeps the last frame it showed, sharing its pixels; a frame drawn after it,
// and the one after that while the window still shows the one before, must leave it alone.
TEST_F(Primitives, PresentedFramesKeepTheirPixelsWhileTheNextAreDrawn) {
    const auto image = makeSurfaceImage(pictureOf({0xFF000000, 0xFFFFFFFF}), false);
    drawImage(surface_, *image, 3, 4);
    // copy() takes the pixels deep, while plain assignment shares the buffer's data through Qt's
    // implicit sharing, as a window showing the frame would. After two more frames, both shared
    // images must still equal their deep copies.
    const QImage firstPixels = surface_.backBuffer.copy();
    const QImage first = surface_.backBuffer;

    clearSurface(surface_, kInk);
    drawImage(surface_, *image, 5, 6);
    const QImage secondPixels = surface_.backBuffer.copy();
    const QImage second = surface_.backBuffer;

    clearSurface(surface_, kBlank);
    drawImage(surface_, *image, 7, 8);
    EXPECT_EQ(first, firstPixels);
    EXPECT_EQ(second, secondPixels);
    // After the third clear, only the two-pixel picture at (7, 8) differs from kBlank; its black
    // pixel is copied because drawImage ignores the key.
    EXPECT_EQ(changedCount(), 2);
    EXPECT_EQ(at(7, 8), 0xFF000000);
}

// Clearing with the pictures that follow at once leaves what a clear and the copies leave, over
// whatever the buffer held before, at ratio 1 and at a ratio whose edges fall between pixels;
// pictures overlapping each other and the surface's edges included.
TEST_F(Primitives, ClearWithPicturesLeavesWhatClearAndCopiesLeave) {
    // The 300 x 230 picture is taller than the 566 x 220 surface. At (0, 0) it runs over the
    // bottom edge, and at (400, -5) over the top, bottom and right edges. The small picture at
    // (299, 1) lies across the first copy's last column, just below its white pixel.
    QImage big(300, 230, QImage::Format_RGB32);
    big.fill(0xFF000000);
    big.setPixel(299, 0, 0xFFFFFFFF);
    const auto dial = makeSurfaceImage(big, false);
    const auto small = makeSurfaceImage(pictureOf({0xFF123456, 0xFF654321}), false);
    const PlacedPicture placed[] = {
        {dial.get(), 0, 0}, {dial.get(), 400, -5}, {small.get(), 299, 1}};
    for (const double ratio : {1.0, 1.25}) {
        DrawingSurface expected;
        // The expected surface is built the plain way at the same ratio; at 1.25 the picture edges
        // fall between device pixels.
        ASSERT_TRUE(initDrawingSurface(expected, ratio));
        clearSurface(expected, kBlank);
        for (const PlacedPicture& picture : placed) {
            drawImage(expected, *picture.image, picture.x, picture.y);
        }
        ASSERT_TRUE(setSurfaceRatio(surface_, ratio));
        // Something drawn before, everywhere.
        clearSurface(surface_, kInk);
        clearWithPictures(surface_, kBlank, placed);
        EXPECT_EQ(surface_.backBuffer, expected.backBuffer) << ratio;
        // Besides equal pixels, both surfaces must record the same number of steps, and
        // changedRegion must find no difference between them over the whole buffer.
        ASSERT_EQ(surface_.steps.steps.size(), expected.steps.steps.size());
        EXPECT_TRUE(
            changedRegion(expected.steps, surface_.steps, expected.backBuffer.rect()).isEmpty());
    }
}

TEST_F(Primitives, DrawImageCopiesEveryPixelOpaqueIgnoringTheKey) {
    const auto image = makeSurfaceImage(pictureOf({0xFF000000, 0xFFFFFFFF, 0xFF123456}), false);
    // White is set as the key, yet the white pixel is still copied, because drawImage never
    // consults the key.
    setColourKey(*image, 0xFFFFFF);
    drawImage(surface_, *image, 10, 20);
    EXPECT_EQ(at(10, 20), 0xFF000000);
    EXPECT_EQ(at(11, 20), 0xFFFFFFFF);
    EXPECT_EQ(at(12, 20), 0xFF123456);
    EXPECT_EQ(changedCount(), 3);
}

struct ClipCase {
    const char* name;
    int x;
    int y;
    QRect visible;
    friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }
};

class PictureClipping : public Primitives, public testing::WithParamInterface<ClipCase> {};

TEST_P(PictureClipping, DrawsOnlyWhatLiesOnTheSurface) {
    // An all-ink 6 x 4 picture holds no black, so the default key hides nothing and drawImageKeyed
    // covers the same pixels as drawImage; drawing with both checks that they clip alike.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(kInkRgb);
    const auto image = makeSurfaceImage(picture, false);
    drawImage(surface_, *image, GetParam().x, GetParam().y);
    drawImageKeyed(surface_, *image, GetParam().x, GetParam().y);
    EXPECT_EQ(inkBounds(), GetParam().visible);
    EXPECT_EQ(inkCount(), GetParam().visible.width() * GetParam().visible.height());
}

// On the 566 x 220 surface, a picture at (-2, -3) keeps columns 0 to 3 of row 0, and one at (563,
// 218) keeps three columns and two rows. Positions at INT_MAX and INT_MIN must clip to nothing
// without the right or bottom edge wrapping into view.
INSTANTIATE_TEST_SUITE_P(Table, PictureClipping,
                         testing::Values(ClipCase{"Inside", 100, 50, QRect(100, 50, 6, 4)},
                                         ClipCase{"OverTopLeft", -2, -3, QRect(0, 0, 4, 1)},
                                         ClipCase{"OverBottomRight", 563, 218,
                                                  QRect(563, 218, 3, 2)},
                                         ClipCase{"FarRight", INT_MAX, 0, QRect()},
                                         ClipCase{"FarLeft", INT_MIN, INT_MIN, QRect()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Primitives, KeyedCopyLeavesOnlyTheExactKeyColourTransparent) {
    // Only a pixel equal to the key in every channel is skipped; 0xFFFEFFFF and 0xFFFFFFFE each
    // differ from white by one step in one channel and must be drawn.
    const auto image = makeSurfaceImage(pictureOf({0xFFFFFFFF, 0xFFFEFFFF, 0xFFFFFFFE}), false);
    setColourKey(*image, 0xFFFFFF);
    drawImageKeyed(surface_, *image, 0, 0);
    EXPECT_EQ(at(0, 0), kBlankRgb);
    EXPECT_EQ(at(1, 0), 0xFFFEFFFF);
    EXPECT_EQ(at(2, 0), 0xFFFFFFFE);
}

TEST_F(Primitives, KeyIsBlackUntilChangedAndANewKeyTakesEffectAtOnce) {
    const auto image = makeSurfaceImage(pictureOf({0xFF000000, 0xFFFFFFFF}), false);
    // A new image keys out black: in row 0 the black pixel leaves kBlank showing and the white one
    // is drawn. After setColourKey to white, row 1 shows the reverse without the image being
    // remade.
    drawImageKeyed(surface_, *image, 0, 0);
    EXPECT_EQ(at(0, 0), kBlankRgb);
    EXPECT_EQ(at(1, 0), 0xFFFFFFFF);

    setColourKey(*image, 0xFFFFFF);
    drawImageKeyed(surface_, *image, 0, 1);
    EXPECT_EQ(at(0, 1), 0xFF000000);
    EXPECT_EQ(at(1, 1), kBlankRgb);
}

TEST_F(Primitives, NullPictureMakesNoImage) {
    EXPECT_EQ(makeSurfaceImage(QImage(), false), nullptr);
    EXPECT_EQ(makeSurfaceImage(QImage(), true), nullptr);
}

// --- The 2D drawing context ------------------------------------------------------------------

TEST_F(Primitives, ShapesAndTextsOutsideTheContextDrawNothing) {
    drawBox(surface_, 0, 0, 10, 10, kInk);
    drawRoundBox(surface_, 0, 0, 10, 10, 2, 2, kInk, true);
    drawCircle(surface_, 20, 20, 5, kInk);
    drawText(surface_, 30, 30, "Nitro", kInk, nullptr);
    EXPECT_EQ(changedCount(), 0);
}

TEST_F(Primitives, ContextCannotBeHadWhileAnotherPainterHoldsTheBuffer) {
    {
        // Qt allows only one active QPainter per paint device, so beginShapes must fail while
        // `other` exists. Once `other` is destroyed at the closing brace the context opens, a
        // second open while it is held fails, and endShapes frees it for the next one.
        QPainter other(&surface_.backBuffer);
        EXPECT_FALSE(beginShapes(surface_));
    }
    EXPECT_TRUE(beginShapes(surface_));
    EXPECT_FALSE(beginShapes(surface_));
    endShapes(surface_);
    EXPECT_TRUE(beginShapes(surface_));
    endShapes(surface_);
}

// --- Boxes -----------------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    int x, y, w, h;
    QRect covered;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class BoxCoverage : public Primitives, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxCoverage, FillsColumnsXToXPlusWMinusOne) {
    const BoxCase& c = GetParam();
    inShapes([&] { drawBox(surface_, c.x, c.y, c.w, c.h, kInk); });
    EXPECT_EQ(inkBounds(), c.covered);
    EXPECT_EQ(inkCount(), c.covered.width() * c.covered.height());
    // Equal counts mean no pixel of any other colour was drawn, so boxes are not antialiased.
    EXPECT_EQ(changedCount(), inkCount());
}

// Negative sizes flip the box so that it ends at x and y, and zero sizes cover nothing. The
// INT_MIN and INT_MAX rows check that x + w is clipped to the 566 x 220 surface rather than
// wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxCoverage,
    testing::Values(BoxCase{"NitroIcon", 322, 200, 5, 5, QRect(322, 200, 5, 5)},
                    BoxCase{"NegativeSizesFlip", 327, 205, -5, -5, QRect(322, 200, 5, 5)},
                    BoxCase{"OnePixel", 7, 9, 1, 1, QRect(7, 9, 1, 1)},
                    BoxCase{"ZeroWidth", 7, 9, 0, 5, QRect()},
                    BoxCase{"ZeroHeight", 7, 9, 5, 0, QRect()},
                    BoxCase{"ClippedAtTheCorner", -2, -2, 5, 5, QRect(0, 0, 3, 3)},
                    BoxCase{"HugeStaysOnTheSurface", INT_MIN, INT_MIN, INT_MAX, INT_MAX, QRect()},
                    BoxCase{"HugeFromInside", 560, 215, INT_MAX, INT_MAX, QRect(560, 215, 6, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundBoxArgs {
    int x, y, w, h, rx, ry;
};

void drawRoundBoxWith(DrawingSurface& surface, const RoundBoxArgs& a, bool filled) {
    drawRoundBox(surface, a.x, a.y, a.w, a.h, a.rx, a.ry, kInk, filled);
}

// Collects the positions exactly equal to kInkRgb, ordered by x then y, so that two drawings
// compare as sets and std::includes can run on them.
std::set<std::pair<int, int>> inkPixels(const QImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kInkRgb) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// Two calls that must cover the same pixels.
struct SameShapeCase {
    const char* name;
    RoundBoxArgs first;
    RoundBoxArgs second;
    friend void PrintTo(const SameShapeCase& c, std::ostream* os) { *os << c.name; }
};

class RoundBoxRules : public Primitives,
                      public testing::WithParamInterface<std::tuple<SameShapeCase, bool>> {};

TEST_P(RoundBoxRules, CoverTheSamePixels) {
    // Each pair is drawn both filled and outlined. The first result must be non-empty, so two
    // empty drawings cannot pass as equal.
    const auto& [c, filled] = GetParam();
    inShapes([&] { drawRoundBoxWith(surface_, c.first, filled); });
    const auto first = inkPixels(surface_.backBuffer);
    clearSurface(surface_, kBlank);
    inShapes([&] { drawRoundBoxWith(surface_, c.second, filled); });
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, inkPixels(surface_.backBuffer));
}

// Radii are clamped to half the size after flipping: width 5 allows rx 2 and height 7 allows ry 3.
// So (105, 60, -5, -10) with radii 9 flips to (100, 50, 5, 10) and draws with radii 2 and 5.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundBoxRules,
    testing::Combine(
        testing::Values(
            SameShapeCase{"NegativeWidthFlips", {100, 50, 30, 20, 5, 5}, {130, 50, -30, 20, 5, 5}},
            SameShapeCase{"NegativeHeightFlips", {100, 50, 30, 20, 5, 5}, {100, 70, 30, -20, 5, 5}},
            SameShapeCase{"WideRadiusShrinksToHalfTheWidth",
                          {244, 192, 5, 21, 4, 4},
                          {244, 192, 5, 21, 2, 4}},
            SameShapeCase{
                "TallRadiusShrinksToHalfTheHeight", {10, 10, 40, 7, 5, 9}, {10, 10, 40, 7, 5, 3}},
            SameShapeCase{"NegativeSizesClampAfterFlipping",
                          {105, 60, -5, -10, 9, 9},
                          {100, 50, 5, 10, 2, 5}}),
        testing::Bool()),
    [](const auto& info) {
        // Each name joins the case name with Filled or Outlined, so every combination gets a
        // distinct name.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Filled" : "Outlined");
    });

TEST_F(Primitives, ZeroSizedRoundBoxDrawsNothing) {
    inShapes([&] {
        drawRoundBox(surface_, 50, 50, 0, 20, 5, 5, kInk, true);
        drawRoundBox(surface_, 50, 50, 20, 0, 5, 5, kInk, false);
    });
    EXPECT_EQ(changedCount(), 0);
}

TEST_F(Primitives, RoundBoxWithoutRadiusIsABox) {
    inShapes([&] { drawRoundBox(surface_, 20, 30, 15, 9, 0, 0, kInk, true); });
    EXPECT_EQ(inkBounds(), QRect(20, 30, 15, 9));
    EXPECT_EQ(inkCount(), 15 * 9);
}

TEST_F(Primitives, FilledRoundBoxCoversItsBoundsWithRoundedCorners) {
    // The box spans columns 242 to 321 and rows 190 to 214. Middle row 202 and middle column 281
    // must reach both edges while the four extreme corners stay blank, and mirroring maps x to 563
    // - x and y to 404 - y.
    inShapes([&] { drawRoundBox(surface_, 242, 190, 80, 25, 5, 5, kInk, true); });
    EXPECT_EQ(inkBounds(), QRect(242, 190, 80, 25));
    // Full rows and columns between the corners, the corner pixels themselves cut away.
    EXPECT_EQ(at(242, 202), kInkRgb);
    EXPECT_EQ(at(321, 202), kInkRgb);
    EXPECT_EQ(at(281, 190), kInkRgb);
    EXPECT_EQ(at(281, 214), kInkRgb);
    for (const auto& [x, y] : {std::pair{242, 190}, {321, 190}, {242, 214}, {321, 214}}) {
        EXPECT_EQ(at(x, y), kBlankRgb) << x << "," << y;
    }
    // Symmetric in both directions.
    const auto pixels = inkPixels(surface_.backBuffer);
    for (const auto& [x, y] : pixels) {
        EXPECT_TRUE(pixels.count({242 + 321 - x, y}) && pixels.count({x, 190 + 214 - y}))
            << x << "," << y;
    }
}

TEST_F(Primitives, OutlineIsTheOnePixelBorderOfTheFilledShape) {
    const RoundBoxArgs box{80, 160, 80, 20, 5, 5};
    inShapes([&] { drawRoundBoxWith(surface_, box, true); });
    const auto filled = inkPixels(surface_.backBuffer);
    clearSurface(surface_, kBlank);
    inShapes([&] { drawRoundBoxWith(surface_, box, false); });
    const auto outline = inkPixels(surface_.backBuffer);

    // A filled pixel lies on the border when any of its four edge neighbours is unfilled; the
    // outline must be exactly those pixels and nothing outside the filled shape.
    auto onBorder = [&](int x, int y) {
        return !filled.count({x - 1, y}) || !filled.count({x + 1, y}) ||
               !filled.count({x, y - 1}) || !filled.count({x, y + 1});
    };
    for (const auto& [x, y] : filled) {
        EXPECT_EQ(outline.count({x, y}) == 1, onBorder(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(std::includes(filled.begin(), filled.end(), outline.begin(), outline.end()));
    // The inside keeps what was there.
    EXPECT_EQ(at(120, 170), kBlankRgb);
}

// --- Circles ---------------------------------------------------------------------------------

TEST_F(Primitives, CircleIsADiscTwoRPlusOneAcrossCentredOnThePixel) {
    inShapes([&] { drawCircle(surface_, 328, 196, 5, kInk); });
    // Radius 5 about (328, 196) spans 323 to 333 both ways, 2r + 1 = 11 pixels. Every pixel within
    // r² = 25 must be inked and none beyond (r + 1)² = 36, which leaves room for rounding at the
    // rim; the disc is also mirrored about its centre pixel.
    EXPECT_EQ(inkBounds(), QRect(323, 191, 11, 11));
    const auto pixels = inkPixels(surface_.backBuffer);
    for (const auto& [x, y] : pixels) {
        const int dx = x - 328;
        const int dy = y - 196;
        EXPECT_LE(dx * dx + dy * dy, 36) << x << "," << y;
        EXPECT_TRUE(pixels.count({328 - dx, y}) && pixels.count({x, 196 - dy}));
    }
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            if (dx * dx + dy * dy <= 25) {
                EXPECT_TRUE(pixels.count({328 + dx, 196 + dy})) << dx << "," << dy;
            }
        }
    }
}

TEST_F(Primitives, CircleOfRadiusZeroIsOnePixelAndNegativeIsNothing) {
    inShapes([&] {
        drawCircle(surface_, 10, 10, 0, kInk);
        drawCircle(surface_, 50, 50, -3, kInk);
        // A circle centred at (INT_MAX, INT_MIN) with radius INT_MAX must be clipped away without
        // its bounds wrapping onto the surface.
        drawCircle(surface_, INT_MAX, INT_MIN, INT_MAX, kInk);
    });
    EXPECT_EQ(inkBounds(), QRect(10, 10, 1, 1));
    EXPECT_EQ(changedCount(), 1);
}

// --- Texts -----------------------------------------------------------------------------------

TEST_F(Primitives, TextStartsAtItsCellsTopLeftWithNothingBehindTheGlyphs) {
    inShapes([&] { drawText(surface_, 100, 50, "Nitro", kInk, nullptr); });
    // Any non-blank pixel counts here, antialiased edges included. The first glyph may start up to
    // 2 pixels right of x because of its side bearing, and nothing may fall below one line height
    // or past the text's advance.
    const QRect ink = boundsWhere(surface_.backBuffer, [](QRgb p) { return p != kBlankRgb; });
    const QFontMetrics metrics(surfaceDefaultFont());
    EXPECT_GE(ink.left(), 100);
    EXPECT_LE(ink.left(), 102);
    EXPECT_GE(ink.top(), 50);
    EXPECT_LE(ink.bottom(), 50 + metrics.height() - 1);
    EXPECT_LE(ink.right(), 100 + metrics.horizontalAdvance("Nitro"));
    // Glyph cores in the colour, the space between them untouched.
    EXPECT_GT(inkCount(), 0);
    // Blank pixels inside the ink's bounds show that the glyphs are drawn without a filled
    // background box.
    EXPECT_GT(countWhere(surface_.backBuffer.copy(ink), [](QRgb p) { return p == kBlankRgb; }), 0);
}

TEST_F(Primitives, EveryContextStartsWithTheDefaultFont) {
    QFont large = surfaceDefaultFont();
    large.setPixelSize(40);
    inShapes([&] {
        drawText(surface_, 0, 0, "8", kInk, &large);
        // This text and the one in the second context both pass no font. Identical 60 x 30 regions
        // show that a null font means the default font, not the font used last.
        drawText(surface_, 200, 100, "Gang:", kInk, nullptr);
    });
    inShapes([&] { drawText(surface_, 200, 150, "Gang:", kInk, nullptr); });
    EXPECT_EQ(surface_.backBuffer.copy(200, 100, 60, 30),
              surface_.backBuffer.copy(200, 150, 60, 30));
}

TEST_F(Primitives, TextFarOffTheSurfaceDrawsNothing) {
    inShapes([&] {
        // Coordinates at the int limits must neither draw nor wrap round onto the surface.
        drawText(surface_, INT_MAX, 10, "Nitro", kInk, nullptr);
        drawText(surface_, 10, INT_MIN, "Nitro", kInk, nullptr);
        drawText(surface_, INT_MIN, INT_MAX, "Nitro", kInk, nullptr);
    });
    EXPECT_EQ(changedCount(), 0);
}

struct TextCase {
    const char* name;
    const char* text;
    int pixelSize;
    bool underlined;
    QPoint at;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class KeptText : public Primitives, public testing::WithParamInterface<TextCase> {
  protected:
    QFont fontOf(const TextCase& c) const {
        QFont font = surfaceDefaultFont();
        font.setPixelSize(c.pixelSize);
        font.setUnderline(c.underlined);
        return font;
    }

    // The text as QPainter::drawText draws it at once, top-left of its cell at `at`; without
    // the underline, which the primitive draws apart from the glyphs.
    QImage drawnAfresh(const TextCase& c) const {
        QImage image = surface_.backBuffer.copy();
        image.fill(kBlankRgb);
        QPainter painter(&image);
        QFont glyphs = fontOf(c);
        glyphs.setUnderline(false);
        painter.setFont(glyphs);
        painter.setPen(QColor::fromRgb(kInkRgb));
        // Adding the ascent turns the top of the cell at `at` into the baseline that
        // QPainter::drawText expects.
        painter.drawText(QPoint(c.at.x(), c.at.y() + painter.fontMetrics().ascent()),
                         QString::fromLatin1(c.text));
        return image;
    }
};

// Drawn the first time, again from the kept layout, and once more after other texts have
// pushed it out: always the same pixels, and the glyphs those of a text laid out afresh. An
// underline runs at least one row below the baseline, so the rows down to the baseline's hold
// the glyphs alone.
TEST_P(KeptText, DrawsWhatAFreshlyLaidOutTextDraws) {
    const TextCase& c = GetParam();
    const QFont font = fontOf(c);
    // With an underline, the comparison stops at the baseline row y + ascent, hence the + 1 for a
    // row count; without one, all rows are compared.
    const int glyphRows =
        c.underlined ? c.at.y() + QFontMetrics(font).ascent() + 1 : surface_.backBuffer.height();
    const QImage expected = drawnAfresh(c).copy(0, 0, surface_.backBuffer.width(), glyphRows);
    const auto drawOnce = [&] {
        clearSurface(surface_, kBlank);
        inShapes([&] { drawText(surface_, c.at.x(), c.at.y(), c.text, kInk, &font); });
        return surface_.backBuffer.copy();
    };
    const QImage first = drawOnce();
    EXPECT_EQ(first.copy(0, 0, first.width(), glyphRows), expected);
    EXPECT_EQ(drawOnce(), first);
    inShapes([&] {
        // Draws kCapacity + 1 distinct strings in the same font, one more than the store keeps, so
        // the case's layout is pushed out before the last draw.
        for (std::size_t i = 0; i <= TextLayouts::kCapacity; ++i) {
            drawText(surface_, 0, 0, std::to_string(i), kInk, &font);
        }
    });
    EXPECT_EQ(drawOnce(), first);
}

// The cases include partial clipping at the left and bottom edges and a string with markup
// characters, which must come out as the same literal characters QPainter draws.
INSTANTIATE_TEST_SUITE_P(
    Table, KeptText,
    testing::Values(TextCase{"ReadOut", "7700 U/min", 13, false, {82, 162}},
                    TextCase{"UnderlinedGearNumber", "N", 47, true, {275, 10}},
                    TextCase{"UnderlinedReadOut", "123 Km/h", 13, true, {425, 156}},
                    TextCase{"NegativeSpeed", "-1 Km/h", 13, false, {425, 156}},
                    TextCase{"PartlyOffTheLeftEdge", "Gang:", 20, false, {-12, 5}},
                    TextCase{"PartlyBelowTheSurface", "Nitro", 13, false, {274, 212}},
                    TextCase{"MarkupIsPlainText", "<b>&amp;</b>", 13, false, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Primitives, KeepsOneLayoutPerTextAndFontUpToItsCapacity) {
    QFont underlined = surfaceDefaultFont();
    underlined.setUnderline(true);
    inShapes([&] {
        for (int frame = 0; frame < 5; ++frame) {
            drawText(surface_, 82, 162, "1000 U/min", kInk, nullptr);
        }
    });
    // Five draws of the same text and font keep a single layout. The same text in an underlined
    // font adds a second, so the font is part of the key.
    EXPECT_EQ(surface_.textLayouts.size(), 1u);
    inShapes([&] { drawText(surface_, 82, 162, "1000 U/min", kInk, &underlined); });
    EXPECT_EQ(surface_.textLayouts.size(), 2u);
    inShapes([&] {
        for (int rpm = 0; rpm < 100; ++rpm) {
            drawText(surface_, 82, 162, std::to_string(rpm) + " U/min", kInk, nullptr);
        }
    });
    // The two earlier keys plus 100 new texts make 102 distinct keys, so this expectation holds
    // only while kCapacity is at most 102.
    EXPECT_EQ(surface_.textLayouts.size(), TextLayouts::kCapacity);
}

// --- Needles ---------------------------------------------------------------------------------

// A needle made from `picture`, scaled to `quadSize` and turned to `angle`.
Needle needleOf(const QImage& picture, int quadSize, float angle) {
    // The true flag asks for a texture-capable image, the only kind makeNeedle accepts; the needle
    // is then scaled to a square quad of quadSize.
    auto needle = makeNeedle(makeSurfaceImage(picture, true));
    EXPECT_TRUE(needle.has_value());
    scaleNeedle(*needle, quadSize, quadSize);
    needle->angle = angle;
    return *needle;
}

TEST_F(Primitives, NeedleNeedsATextureCapablePicture) {
    EXPECT_FALSE(makeNeedle(makeSurfaceImage(dashboard_testing::needlePicture(), false)));
    EXPECT_FALSE(makeNeedle(nullptr));
    const auto needle = makeNeedle(makeSurfaceImage(dashboard_testing::needlePicture(), true));
    ASSERT_TRUE(needle);
    // A fresh needle's quad takes the picture's size, 220 x 220, and its angle starts at 0.
    EXPECT_EQ(needle->quadWidth, 220);
    EXPECT_EQ(needle->quadHeight, 220);
    EXPECT_EQ(needle->angle, 0.0f);
}

TEST_F(Primitives, UnturnedNeedleShowsItsTexelsAndHidesTheKey) {
    // Drawn at (342, 4), the 220 quad's centre is (452, 114). Surface (346, 113) is picture (4,
    // 109), the grey point, and (400, 114) is picture (58, 110) in the mirrored red shaft. (345,
    // 113) and (342, 4) fall on black texels, which the default key hides.
    drawNeedle(surface_, needleOf(dashboard_testing::needlePicture(), 220, 0.0f), 342, 4);
    EXPECT_EQ(at(346, 113), qRgb(120, 120, 120));  // the point
    EXPECT_EQ(at(400, 114), qRgb(237, 28, 36));    // the shaft
    EXPECT_EQ(at(345, 113), kBlankRgb);            // just past the point
    EXPECT_EQ(at(342, 4), kBlankRgb);              // the quad's black corner
    // At angle 0 and full size each texel covers exactly one pixel, so the changed pixels match
    // the picture's non-black ones, with no black drawn and no blend spilling over.
    EXPECT_EQ(changedCount(),
              countWhere(dashboard_testing::needlePicture(), [](QRgb p) { return qGray(p) != 0; }));
}

struct TipCase {
    const char* name;
    int quadSize;
    QPoint at;
    float angle;
    QPointF pivot;
    friend void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }
};

class NeedleTip : public Primitives, public testing::WithParamInterface<TipCase> {};

// The point of the needle picture is 106 pixels left of its pivot; turned by a and scaled to the
// quad, it lies 106 x quad / 220 pixels from the pivot towards -(cos a, sin a).
TEST_P(NeedleTip, LiesOnTheTurnedAxisAtTheScaledLength) {
    const TipCase& c = GetParam();
    drawNeedle(surface_, needleOf(dashboard_testing::needlePicture(), c.quadSize, c.angle),
               c.at.x(), c.at.y());
    // A radius of 1000 covers the whole surface, so the farthest non-background pixel from the
    // pivot anywhere on it is taken as the point.
    const QPointF tip =
        dashboard_testing::farthestInk(surface_.backBuffer, c.pivot, 1000.0, kBlankRgb);
    const QPointF expected =
        dashboard_testing::expectedTip(c.pivot, 106.0 * c.quadSize / 220.0, c.angle);
    // Within a pixel and a half: the point is two pixels wide, so a corner of it may stand out.
    EXPECT_LE(std::hypot(tip.x() - expected.x(), tip.y() - expected.y()), 1.5)
        << tip.x() << "," << tip.y() << " expected " << expected.x() << "," << expected.y();
}

// The full-size cases pivot on (452, 114). Quad 150 at (42, 40) centres on (117, 115), putting the
// point 106 x 150 / 220 ≈ 72.3 pixels out; -35 is the angle rpmNeedleAngle gives for 0 rpm.
INSTANTIATE_TEST_SUITE_P(
    Table, NeedleTip,
    testing::Values(TipCase{"FullSizeLeft", 220, {342, 4}, 0.0f, {452, 114}},
                    TipCase{"FullSizeUp", 220, {342, 4}, 90.0f, {452, 114}},
                    TipCase{"FullSizeRight", 220, {342, 4}, 180.0f, {452, 114}},
                    TipCase{"FullSizeDown", 220, {342, 4}, 270.0f, {452, 114}},
                    TipCase{"ReducedLeft", 150, {42, 40}, 0.0f, {117, 115}},
                    TipCase{"ReducedUp", 150, {42, 40}, 90.0f, {117, 115}},
                    TipCase{"ReducedRight", 150, {42, 40}, 180.0f, {117, 115}},
                    TipCase{"ReducedDown", 150, {42, 40}, 270.0f, {117, 115}},
                    TipCase{"ReducedAtRest", 150, {42, 40}, -35.0f, {117, 115}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
    const char* name;
    int pictureSize;
    int redColumns;  // the picture's left columns are red, the rest blue
    int quadSize;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class NeedleFiltering : public Primitives, public testing::WithParamInterface<FilterCase> {};

TEST_P(NeedleFiltering, MixesNeighbouringTexels) {
    const FilterCase& c = GetParam();
    QImage picture(c.pictureSize, c.pictureSize, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < c.pictureSize; ++y) {
        for (int x = 0; x < c.redColumns; ++x) {
            picture.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    drawNeedle(surface_, needleOf(picture, c.quadSize, 0.0f), 100, 50);
    // This is the quad's middle row. With red columns on the left and blue on the right, a pixel
    // with both red and blue above 40 can only come from texels blended across the seam.
    const int row = 50 + c.quadSize / 2;
    int mixed = 0;
    for (int x = 100; x < 100 + c.quadSize; ++x) {
        mixed += qRed(at(x, row)) > 40 && qBlue(at(x, row)) > 40 ? 1 : 0;
    }
    EXPECT_GT(mixed, 0);
}

// Enlarged stretches 4 texels over 40 pixels and Reduced shrinks 30 over 20; the red columns put
// the seam near the middle of the picture.
INSTANTIATE_TEST_SUITE_P(Table, NeedleFiltering,
                         testing::Values(FilterCase{"Enlarged", 4, 2, 40},
                                         FilterCase{"Reduced", 30, 14, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Primitives, KeyedTexelsFadeTheNeedleIntoTheBackgroundNotIntoTheKey) {
    // One red texel beside one black (keyed) texel, enlarged: the edge between them passes from
    // red straight into the background.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(0, 1, qRgb(255, 0, 0));
    drawNeedle(surface_, needleOf(picture, 40, 0.0f), 100, 50);
    const QRgb red = qRgb(255, 0, 0);
    for (int x = 100; x < 140; ++x) {
        const QRgb p = at(x, 70);
        // p = alpha x red + (1 - alpha) x blank for some alpha.
        const double alpha = (qRed(p) - qRed(kBlankRgb)) / double(qRed(red) - qRed(kBlankRgb));
        EXPECT_NEAR(qGreen(p), (1 - alpha) * qGreen(kBlankRgb), 2.0) << x;
        EXPECT_NEAR(qBlue(p), (1 - alpha) * qBlue(kBlankRgb), 2.0) << x;
    }
    // The last column lies wholly over the keyed texel, so it keeps the background exactly.
    EXPECT_EQ(at(139, 70), kBlankRgb);
}

TEST_F(Primitives, RekeyingTheNeedlesPictureTakesEffectAtOnce) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(2, 3, qRgb(0, 0, 0));
    const auto image = makeSurfaceImage(picture, true);
    auto needle = makeNeedle(image);
    ASSERT_TRUE(needle);
    // The unscaled 8 x 8 quad maps texels one to one. Under the default black key the white texels
    // show and texel (2, 3) is hidden. Rekeying the needle's image to white swaps this on the next
    // draw, without remaking the needle.
    drawNeedle(surface_, *needle, 10, 10);
    EXPECT_EQ(at(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(at(12, 13), kBlankRgb);

    setColourKey(*image, 0xFFFFFF);
    drawNeedle(surface_, *needle, 30, 10);
    EXPECT_EQ(at(30, 10), kBlankRgb);
    EXPECT_EQ(at(32, 13), qRgb(0, 0, 0));
}

class TallNeedle : public Primitives, public testing::WithParamInterface<float> {};

// A needle turned to cover many rows is drawn in bands; together they must look like the
// picture drawn in one go: no row missing or doubled at a seam, each pixel at most a rounding
// step of the blend away.
TEST_P(TallNeedle, LooksAsIfDrawnInOneGo) {
    const Needle needle = needleOf(dashboard_testing::needlePicture(), 220, GetParam());
    drawNeedle(surface_, needle, 342, 4);

    QImage expected = surface_.backBuffer.copy();
    expected.fill(kBlankRgb);
    QPainter painter(&expected);
    // The expected image is drawn with smooth sampling: translate to the pivot (452, 114), rotate
    // by the angle, then move back by half the 220 quad so its centre lands on the pivot.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(452, 114);
    painter.rotate(GetParam());
    painter.translate(-110, -110);
    painter.drawImage(needle.image->textureOrigin, needle.image->texture);
    painter.end();

    int changed = 0;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
            // Each channel may differ by 1 for rounding in the blend, and more than 200 changed
            // pixels guards against both images being blank.
            ASSERT_TRUE(near(at(x, y), expected.pixel(x, y), 1)) << x << "," << y;
            changed += at(x, y) != kBlankRgb ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 200);
}

INSTANTIATE_TEST_SUITE_P(Table, TallNeedle, testing::Values(75.0f, 90.0f, 255.5f, 280.0f),
                         [](const auto& info) {
                             // static_cast truncates 255.5 to 255, so the parameters must differ
                             // in whole degrees for their names to stay unique.
                             return "Degrees" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(Primitives, NeedleThatCannotBeDrawnLeavesTheBufferAlone) {
    const Needle needle = needleOf(dashboard_testing::needlePicture(), 220, 0.0f);
    Needle notANumber = needle;
    notANumber.angle = NAN;
    Needle shrunk = needle;
    scaleNeedle(shrunk, 0, 0);
    Needle huge = needle;
    scaleNeedle(huge, INT_MAX, INT_MAX);

    // Each draw must leave every pixel kBlank: a NaN angle, a zero-sized quad, a position at the
    // int limits, an INT_MAX quad at INT_MIN, and a draw while the shapes context holds the
    // buffer.
    drawNeedle(surface_, notANumber, 342, 4);
    drawNeedle(surface_, shrunk, 342, 4);
    drawNeedle(surface_, needle, INT_MAX, INT_MIN);
    drawNeedle(surface_, huge, INT_MIN, INT_MIN);
    inShapes([&] { drawNeedle(surface_, needle, 342, 4); });
    EXPECT_EQ(changedCount(), 0);
}

}  // namespace
}  // namespace zendrov
