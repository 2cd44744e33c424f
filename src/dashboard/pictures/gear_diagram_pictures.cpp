#include "gear_diagram_pictures.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pixel_canvas.h"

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

void fillRun(PixelCanvas& canvas, const Run& run, const QColor& colour) {
    canvas.fillRun(run.row, run.first, run.last, colour);
}

// Whether the point (px, py), a pixel's centre, lies in the square from `first` to `end` with
// corners rounded by `radius`.
bool insideRoundedSquare(double px, double py, int first, int end, double radius) {
    if (px < first || px > end || py < first || py > end) {
        return false;
    }
    const double dx = px - std::clamp(px, first + radius, end - radius);
    const double dy = py - std::clamp(py, first + radius, end - radius);
    return dx * dx + dy * dy <= radius * radius;
}

void drawPlate(PixelCanvas& canvas, int cornerRadius) {
    canvas.fillWhere(0, 0, kSize - 1, kSize - 1, [cornerRadius](QPointF p) -> const QColor* {
        if (insideRoundedSquare(p.x(), p.y(), kPlateFirst + kBorderWidth, kPlateEnd - kBorderWidth,
                                cornerRadius - kBorderWidth)) {
            return &kPlateFace;
        }
        if (insideRoundedSquare(p.x(), p.y(), kPlateFirst, kPlateEnd, cornerRadius)) {
            return &kPlateBorder;
        }
        return nullptr;
    });
}

void drawGate(PixelCanvas& canvas) {
    for (int left : kSlotLeftColumns) {
        const int right = left + kSlotWidth - 1;
        for (int row = kSlotTop; row <= kSlotBottom; ++row) {
            fillRun(canvas, {row, left, right}, kGate);
        }
        // Rounded ends: one row narrower by a pixel on each side.
        fillRun(canvas, {kSlotTop - 1, left + 1, right - 1}, kGate);
        fillRun(canvas, {kSlotBottom + 1, left + 1, right - 1}, kGate);
    }
    for (int row = kCrossTop; row <= kCrossBottom; ++row) {
        fillRun(canvas, {row, kSlotLeftColumns[0], kSlotLeftColumns[2] + kSlotWidth - 1}, kGate);
    }
}

// The miniature shift pattern engraved on the knob: "135" over an H over "246", in 3 x 5 digits.
void engraveKnob(PixelCanvas& canvas, int centreX, int centreY) {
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
                        canvas.fillPixel(left + c, top + r, kEngraving);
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
            canvas.fillPixel(column, row, kEngraving);
        }
    }
    fillRun(canvas, {centreY, centreX + kColumnOffsets[0], centreX + kColumnOffsets[2]},
            kEngraving);
}

void drawKnob(PixelCanvas& canvas, int left, int top) {
    const int centreX = left + 10;
    const int centreY = top + 10;
    // Distances are measured between pixel centres: the disc is centred on pixel (centreX,
    // centreY).
    const QPointF centre(centreX + 0.5, centreY + 0.5);
    canvas.fillWhere(left, top, left + 20, top + 20, [centre](QPointF p) -> const QColor* {
        const double dx = p.x() - centre.x();
        const double dy = p.y() - centre.y();
        const double squared = dx * dx + dy * dy;
        if (squared <= kKnobFaceRadius * kKnobFaceRadius) {
            return &kKnobFace;
        }
        if (squared <= kKnobRadius * kKnobRadius) {
            return &kKnobRim;
        }
        return nullptr;
    });
    engraveKnob(canvas, centreX, centreY);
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

QImage drawGearDiagram(int gear, double ratio) {
    const GearLayout layout = layoutFor(gear);
    PixelCanvas canvas(kSize, kSize, ratio, kOutside);
    drawPlate(canvas, layout.cornerRadius);
    drawGate(canvas);
    for (const Run& run : layout.marker) {
        fillRun(canvas, run, kMarker);
    }
    drawKnob(canvas, layout.knobLeft, layout.knobTop);
    return canvas.image();
}

}  // namespace zendrov::pictures
