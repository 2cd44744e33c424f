#include "needle_picture.h"

#include <QColor>

#include "pixel_canvas.h"

namespace zendrov::pictures {
namespace {

constexpr int kSize = 220;
// Rows 105 to 109 of the upper half; rows 110 to 114 mirror them about the centre line.
constexpr int kFirstRow = 105;
constexpr int kMirrorSum = 219;  // row + mirror row

const QColor kRed(237, 28, 36);
const QColor kGrey(120, 120, 120);

struct Run {
    int first;  ///< column
    int last;   ///< column, inclusive
    const QColor* colour;
};

// Left to right along each row: the grey point and step edges, the red shaft, the grey tail.
struct NeedleRow {
    Run runs[3];
    int runCount;
};

const NeedleRow kRows[] = {
    {{{94, 118, &kGrey}}, 1},                                       // row 105
    {{{68, 93, &kGrey}, {94, 118, &kRed}, {119, 119, &kGrey}}, 3},  // row 106
    {{{43, 67, &kGrey}, {68, 119, &kRed}, {120, 120, &kGrey}}, 3},  // row 107
    {{{17, 43, &kGrey}, {44, 119, &kRed}, {120, 120, &kGrey}}, 3},  // row 108
    {{{4, 17, &kGrey}, {18, 120, &kRed}, {121, 121, &kGrey}}, 3},   // row 109
};

}  // namespace

QImage drawNeedlePicture(double ratio) {
    PixelCanvas canvas(kSize, kSize, ratio, Qt::black);
    int row = kFirstRow;
    for (const NeedleRow& needleRow : kRows) {
        for (int r = 0; r < needleRow.runCount; ++r) {
            const Run& run = needleRow.runs[r];
            canvas.fillRun(row, run.first, run.last, *run.colour);
            canvas.fillRun(kMirrorSum - row, run.first, run.last, *run.colour);
        }
        ++row;
    }
    return canvas.image();
}

}  // namespace zendrov::pictures
