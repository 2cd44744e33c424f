// The 2D drawing context and what is drawn inside it: boxes, circles and texts. Shapes are laid
// out here row by row, so that which pixels they cover is exact and does not depend on how the
// rasteriser treats outlines; the context's QPainter fills the rows and draws the texts.

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dashboard/drawing_primitives.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

QColor toQColor(Colour colour) {
    return QColor::fromRgb(toArgb(colour));
}

// Keeps one drawing step's pen and font from leaking into the next.
class PainterStateGuard {
  public:
    explicit PainterStateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~PainterStateGuard() { painter_.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

  private:
    QPainter& painter_;
};

// A box after negative sizes have been flipped to the other side of its corner.
struct Box {
    int64_t x;
    int64_t y;
    int64_t w;
    int64_t h;
};

Box normalisedBox(int x, int y, int w, int h) {
    Box box{x, y, w, h};
    if (box.w < 0) {
        box.x += box.w;
        box.w = -box.w;
    }
    if (box.h < 0) {
        box.y += box.h;
        box.h = -box.h;
    }
    return box;
}

// Columns left to right of one row, inclusive; empty when left > right.
struct Run {
    int64_t left;
    int64_t right;
    bool operator==(const Run&) const = default;
};

constexpr Run kNoRun{1, 0};

// Takes a shape row by row, as one or two runs of pixels per row, and fills runs that repeat
// over consecutive rows as one rectangle: a frame's straight sides become two tall rectangles
// instead of one call per row.
class RunFiller {
  public:
    RunFiller(DrawingSurface& surface, Colour colour)
        : surface_(surface), colour_(toQColor(colour)) {}
    ~RunFiller() { flush(); }
    RunFiller(const RunFiller&) = delete;
    RunFiller& operator=(const RunFiller&) = delete;

    void add(int64_t row, Run first, Run second = kNoRun) {
        if (height_ > 0 && row == top_ + height_ && first == first_ && second == second_) {
            ++height_;
            return;
        }
        flush();
        top_ = row;
        height_ = 1;
        first_ = first;
        second_ = second;
    }

  private:
    void flush() {
        if (height_ > 0) {
            fill(first_);
            fill(second_);
        }
        height_ = 0;
    }

    // Whatever of the run's rectangle lies on the surface.
    void fill(Run run) const {
        const int64_t left = std::max<int64_t>(run.left, 0);
        const int64_t right = std::min<int64_t>(run.right, surface_.backBuffer.width() - 1);
        const int64_t top = std::max<int64_t>(top_, 0);
        const int64_t bottom =
            std::min<int64_t>(top_ + height_ - 1, surface_.backBuffer.height() - 1);
        if (left > right || top > bottom) {
            return;
        }
        surface_.shapes->fillRect(QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                                        QPoint(static_cast<int>(right), static_cast<int>(bottom))),
                                  colour_);
    }

    DrawingSurface& surface_;
    QColor colour_;
    int64_t top_ = 0;
    int64_t height_ = 0;
    Run first_ = kNoRun;
    Run second_ = kNoRun;
};

// The rows of a box that lie on the surface, relative to the box's top row: [first, end).
struct RowRange {
    int64_t first;
    int64_t end;
};

QRect boxReach(const DrawingSurface& surface, const Box& box) {
    return reachOnSurface(box.x, box.y, box.w, box.h, surface.backBuffer.rect());
}

RowRange visibleRows(const Box& box, int surfaceHeight) {
    const int64_t first = std::max<int64_t>(0, -box.y);
    const int64_t end = std::min<int64_t>(box.h, surfaceHeight - box.y);
    return {first, std::max(first, end)};
}

// How many pixels of row `row` (0 at the top) a corner cuts off on each side: a pixel is part of
// the box when its centre lies within the quarter ellipse of radii rx and ry.
int64_t cornerInset(int64_t row, int64_t h, int64_t rx, int64_t ry) {
    const int64_t fromEdge = std::min(row, h - 1 - row);
    if (rx == 0 || fromEdge >= ry) {
        return 0;
    }
    const double dy =
        (static_cast<double>(ry) - (static_cast<double>(fromEdge) + 0.5)) / static_cast<double>(ry);
    const double halfWidth = static_cast<double>(rx) * std::sqrt(1.0 - dy * dy);
    const double cut = std::ceil(static_cast<double>(rx) - halfWidth - 0.5);
    return cut > 0.0 ? roundToInt32(cut) : 0;
}

// The default font is a bold sans, like a desktop's system font. Its size lets the read-outs,
// texts 2 pixels inside 20-pixel frames, fit: a cell of 15 pixels, and "7700 U/min" in 69 of the
// 77 free columns of its frame.
constexpr const char* kDefaultFontFamily = "Liberation Sans";
constexpr int kDefaultFontPixelSize = 13;

}  // namespace

bool beginShapes(DrawingSurface& surface) {
    if (surface.shapes || surface.backBuffer.isNull()) {
        return false;
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&surface.backBuffer)) {
        return false;
    }
    painter->setFont(surfaceDefaultFont());
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::NoBrush);
    surface.shapes = std::move(painter);
    return true;
}

void endShapes(DrawingSurface& surface) {
    if (surface.shapes) {
        surface.shapes->end();
        surface.shapes.reset();
    }
}

void drawRoundBox(DrawingSurface& surface, int x, int y, int w, int h, int rx, int ry,
                  Colour colour, bool filled) {
    if (!surface.shapes) {
        return;
    }
    const Box box = normalisedBox(x, y, w, h);
    // Recorded even when it draws nothing, so that the steps of two frames stay in line.
    surface.steps.add({.kind = StepKind::roundBox,
                       .inputs = {x, y, w, h, rx, ry, colour, filled ? 1 : 0},
                       .reach = boxReach(surface, box)});
    if (box.w == 0 || box.h == 0) {
        return;
    }
    const int64_t radiusX = std::clamp<int64_t>(rx, 0, box.w / 2);
    const int64_t radiusY = std::clamp<int64_t>(ry, 0, box.h / 2);
    RunFiller filler(surface, colour);
    const RowRange rows = visibleRows(box, surface.backBuffer.height());
    for (int64_t row = rows.first; row < rows.end; ++row) {
        const int64_t inset = cornerInset(row, box.h, radiusX, radiusY);
        const Run whole{box.x + inset, box.x + box.w - 1 - inset};
        const int64_t surfaceRow = box.y + row;
        if (filled || row == 0 || row == box.h - 1) {
            filler.add(surfaceRow, whole);
            continue;
        }
        // The outline is every pixel of the box with a neighbour outside it: the row's ends and
        // whatever the rows above and below do not cover.
        const int64_t neighbourInset = std::max(cornerInset(row - 1, box.h, radiusX, radiusY),
                                                cornerInset(row + 1, box.h, radiusX, radiusY));
        const int64_t edge = std::max(inset, neighbourInset - 1) - inset;
        if (whole.left + edge >= whole.right - edge - 1) {
            filler.add(surfaceRow, whole);
        } else {
            filler.add(surfaceRow, Run{whole.left, whole.left + edge},
                       Run{whole.right - edge, whole.right});
        }
    }
}

void drawBox(DrawingSurface& surface, int x, int y, int w, int h, Colour colour) {
    if (!surface.shapes) {
        return;
    }
    const Box box = normalisedBox(x, y, w, h);
    surface.steps.add(
        {.kind = StepKind::box, .inputs = {x, y, w, h, colour}, .reach = boxReach(surface, box)});
    RunFiller filler(surface, colour);
    const RowRange rows = visibleRows(box, surface.backBuffer.height());
    for (int64_t row = rows.first; row < rows.end; ++row) {
        filler.add(box.y + row, Run{box.x, box.x + box.w - 1});
    }
}

void drawCircle(DrawingSurface& surface, int x, int y, int r, Colour colour) {
    if (!surface.shapes) {
        return;
    }
    // Pixel centres within r + 1/2 of the centre pixel's centre; in whole numbers,
    // dx^2 + dy^2 <= r^2 + r.
    const int64_t radius = r;
    const int64_t limit = radius * radius + radius;
    const Box bounds{static_cast<int64_t>(x) - radius, static_cast<int64_t>(y) - radius,
                     2 * radius + 1, 2 * radius + 1};
    surface.steps.add({.kind = StepKind::circle,
                       .inputs = {x, y, r, colour},
                       .reach = r < 0 ? QRect() : boxReach(surface, bounds)});
    if (r < 0) {
        return;
    }
    RunFiller filler(surface, colour);
    const RowRange rows = visibleRows(bounds, surface.backBuffer.height());
    for (int64_t row = rows.first; row < rows.end; ++row) {
        const int64_t dy = row - radius;
        const int64_t halfWidth =
            roundToInt32(std::floor(std::sqrt(static_cast<double>(limit - dy * dy))));
        filler.add(bounds.y + row, Run{x - halfWidth, x + halfWidth});
    }
}

QFont surfaceDefaultFont() {
    QFont font(QString::fromLatin1(kDefaultFontFamily));
    font.setPixelSize(kDefaultFontPixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

void drawText(DrawingSurface& surface, int x, int y, std::string_view text, Colour colour,
              const QFont* font) {
    if (!surface.shapes) {
        return;
    }
    QPainter& painter = *surface.shapes;
    const PainterStateGuard guard(painter);
    if (font) {
        painter.setFont(*font);
    }
    // The texts are single-byte; Latin-1 reads their ASCII exactly.
    const QString line = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const KeptText& kept = surface.textLayouts.text(line, painter.font(), *painter.device());
    const int64_t baseline = static_cast<int64_t>(y) + kept.ascent;
    // No glyph is wider than maxWidth: how far right the text can reach at most.
    const int64_t right = static_cast<int64_t>(x) + int64_t{kept.maxWidth} * line.size();
    const int64_t bottom = baseline + kept.descent;
    // Recorded even when nothing is drawn, so that the steps of two frames stay in line.
    surface.steps.add(
        {.kind = StepKind::text,
         .inputs = {x, y, colour},
         .text = line,
         .font = painter.font(),
         .reach = line.isEmpty() ? QRect()
                                 : reachOnSurface(int64_t{x} + kept.reach.x(),
                                                  int64_t{y} + kept.reach.y(), kept.reach.width(),
                                                  kept.reach.height(), surface.backBuffer.rect())});
    if (line.isEmpty() || x >= surface.backBuffer.width() || y >= surface.backBuffer.height() ||
        right < 0 || bottom < 0 || kept.layout->lineCount() == 0) {
        return;
    }
    painter.setPen(toQColor(colour));
    // The line's own ascent is exact where the metrics' is rounded: placed so, its baseline falls
    // on the same row as that of a text drawn afresh.
    const double top = static_cast<double>(baseline) - kept.layout->lineAt(0).ascent();
    kept.layout->draw(&painter, QPointF(x, top));
    if (!kept.underline.isEmpty()) {
        painter.fillRect(kept.underline.translated(x, y), toQColor(colour));
    }
}

}  // namespace zendrov
