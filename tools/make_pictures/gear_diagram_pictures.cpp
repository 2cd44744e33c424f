#include "gear_diagram_pictures.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zendrov::pictures {
namespace {

constexpr int kSize = 101;

const QColor kOutside(255, 255, 255);
const QColor kPlateBorder(120, 120, 120);
const QColor kPlateFace(70, 70, 70);
const QColor kGate(0, 0, 0);
const QColor kKnobFace(220, 220, 220);
const QColor kKnobRim(180, 180, 180);
const QColor kMarker(237, 28, 36);
const QColor& kEngraving = kGate;

// Plate: pixels 3 to 97 with a 3-pixel border.
constexpr int kPlateFirst = 3;
constexpr int kPlateEnd = 98;  // one past the last pixel
constexpr int kBorderWidth = 3;

// Gate: three vertical slots joined by one horizontal slot.
constexpr int kSlotLeftColumns[] = {23, 48, 73};
constexpr int kSlotWidth = 5;
constexpr int kSlotTop = 20;
constexpr int kSlotBottom = 80;
constexpr int kCrossTop = 48;
constexpr int kCrossBottom = 52;

// Knob: a disc 21 pixels across with a rim about 2 pixels wide.
constexpr double kKnobRadius = 10.5;
constexpr double kKnobFaceRadius = 8.7;

/// One row of pixels, columns first to last inclusive.
struct Run {
    int row, first, last;
};

struct GearLayout {
    int knobLeft, knobTop;  ///< top-left pixel of the knob's 21 x 21 box
    int cornerRadius;       ///< of the plate
    std::vector<Run> marker;
};

void fillRun(QImage& image, const Run& run, const QColor& colour) {
    for (int x = run.first; x <= run.last; ++x) {
        image.setPixelColor(x, run.row, colour);
    }
}

// Whether the centre of pixel (x, y) lies in the square from `first` to `end` with corners
// rounded by `radius`.
bool insideRoundedSquare(int x, int y, int first, int end, double radius) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    if (px < first || px > end || py < first || py > end) {
        return false;
    }
    const double dx = px - std::clamp(px, first + radius, end - radius);
    const double dy = py - std::clamp(py, first + radius, end - radius);
    return dx * dx + dy * dy <= radius * radius;
}

void drawPlate(QImage& image, int cornerRadius) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (insideRoundedSquare(x, y, kPlateFirst + kBorderWidth, kPlateEnd - kBorderWidth,
                                    cornerRadius - kBorderWidth)) {
                image.setPixelColor(x, y, kPlateFace);
            } else if (insideRoundedSquare(x, y, kPlateFirst, kPlateEnd, cornerRadius)) {
                image.setPixelColor(x, y, kPlateBorder);
            }
        }
    }
}

void drawGate(QImage& image) {
    for (int left : kSlotLeftColumns) {
        const int right = left + kSlotWidth - 1;
        for (int row = kSlotTop; row <= kSlotBottom; ++row) {
            fillRun(image, {row, left, right}, kGate);
        }
        // Rounded ends: one row narrower by a pixel on each side.
        fillRun(image, {kSlotTop - 1, left + 1, right - 1}, kGate);
        fillRun(image, {kSlotBottom + 1, left + 1, right - 1}, kGate);
    }
    for (int row = kCrossTop; row <= kCrossBottom; ++row) {
        fillRun(image, {row, kSlotLeftColumns[0], kSlotLeftColumns[2] + kSlotWidth - 1}, kGate);
    }
}

// The miniature shift pattern engraved on the knob: "135" over an H over "246", in 3 x 5 digits.
void engraveKnob(QImage& image, int centreX, int centreY) {
    struct Glyph {
        char digit;
        const char* rows[5];
    };
    static const Glyph kGlyphs[] = {
        {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
        {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
        {'5', {"###", "#..", "##.", "..#", "##."}}, {'6', {".##", "#..", "###", "#.#", "###"}},
    };
    const auto engraveDigit = [&](char digit, int left, int top) {
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.digit != digit) {
                continue;
            }
            for (int r = 0; r < 5; ++r) {
                for (int c = 0; c < 3; ++c) {
                    if (glyph.rows[r][c] == '#') {
                        image.setPixelColor(left + c, top + r, kEngraving);
                    }
                }
            }
        }
    };
    constexpr int kColumnOffsets[] = {-4, 0, 4};  // the three slots of the miniature gate
    const char* const kTop = "135";
    const char* const kBottom = "246";
    for (int i = 0; i < 3; ++i) {
        const int column = centreX + kColumnOffsets[i];
        engraveDigit(kTop[i], column - 1, centreY - 7);
        engraveDigit(kBottom[i], column - 1, centreY + 3);
        for (int row = centreY - 1; row <= centreY + 1; ++row) {
            image.setPixelColor(column, row, kEngraving);
        }
    }
    fillRun(image, {centreY, centreX + kColumnOffsets[0], centreX + kColumnOffsets[2]}, kEngraving);
}

void drawKnob(QImage& image, int left, int top) {
    const int centreX = left + 10;
    const int centreY = top + 10;
    for (int y = top; y < top + 21; ++y) {
        for (int x = left; x < left + 21; ++x) {
            const double dx = x - centreX;
            const double dy = y - centreY;
            const double squared = dx * dx + dy * dy;
            if (squared <= kKnobFaceRadius * kKnobFaceRadius) {
                image.setPixelColor(x, y, kKnobFace);
            } else if (squared <= kKnobRadius * kKnobRadius) {
                image.setPixelColor(x, y, kKnobRim);
            }
        }
    }
    engraveKnob(image, centreX, centreY);
}

// A wedge on a side slot: 5 pixels wide in `widestRow`, one pixel narrower per row above and
// below, every row ending at `apexColumn` (the slot's inner edge); `towardsRight` says on which
// side of the apex the wedge grows.
std::vector<Run> wedgeMarker(int widestRow, int apexColumn, bool towardsRight) {
    std::vector<Run> runs;
    for (int row = widestRow - 4; row <= widestRow + 4; ++row) {
        const int width = kSlotWidth - std::abs(row - widestRow);
        runs.push_back(towardsRight ? Run{row, apexColumn, apexColumn + width - 1}
                                    : Run{row, apexColumn - width + 1, apexColumn});
    }
    return runs;
}

// A stretch of the middle slot, full width except for one row narrowed like the slot's ends.
std::vector<Run> middleMarker(int firstRow, int lastRow, int narrowRow) {
    std::vector<Run> runs;
    const int left = kSlotLeftColumns[1];
    const int right = left + kSlotWidth - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        runs.push_back(row == narrowRow ? Run{row, left + 1, right - 1} : Run{row, left, right});
    }
    return runs;
}

GearLayout layoutFor(int gear) {
    constexpr int kCorner = 8;
    constexpr int kWideCorner = 10;
    switch (gear) {
        case 1:
            return {8, 8, kCorner, wedgeMarker(28, 27, false)};
        case 2:
            return {8, 72, kCorner, wedgeMarker(72, 27, false)};
        case 3:
            return {40, 7, kCorner, middleMarker(28, 32, 32)};
        case 4:
            return {40, 73, kCorner, middleMarker(68, 72, 68)};
        case 5:
            return {72, 8, kWideCorner, wedgeMarker(28, 73, true)};
        case 6:
            return {72, 72, kCorner, wedgeMarker(72, 73, true)};
        default:
            return {40, 40, kWideCorner, {}};
    }
}

}  // namespace

QImage drawGearDiagram(int gear) {
    const GearLayout layout = layoutFor(gear);
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kOutside);
    drawPlate(image, layout.cornerRadius);
    drawGate(image);
    for (const Run& run : layout.marker) {
        fillRun(image, run, kMarker);
    }
    drawKnob(image, layout.knobLeft, layout.knobTop);
    return image;
}

}  // namespace zendrov::pictures
