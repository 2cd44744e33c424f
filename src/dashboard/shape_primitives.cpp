// The 2D drawing context and what is drawn inside it: boxes, circles and texts. Shapes are laid
// out here row by row in device pixels, so that which pixels they cover is exact and does not
// depend on how the rasteriser treats outlines; the context's QPainter fills the rows and draws
// the texts. A shape's logical edges fall on the device edges deviceEdge gives, its corners are
// rounded at device resolution, and its outline is one logical pixel wide.

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dashboard/device_pixels.h"
#include "dashboard/drawing_primitives.h"
#include "dashboard/step_drawing.h"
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

    // Whatever of the run's rectangle lies on the surface. The painter takes logical
    // coordinates; a device rectangle given in them comes back to the same device pixels.
    void fill(Run run) const {
        const int64_t left = std::max<int64_t>(run.left, 0);
        const int64_t right = std::min<int64_t>(run.right, surface_.backBuffer.width() - 1);
        const int64_t top = std::max<int64_t>(top_, 0);
        const int64_t bottom =
            std::min<int64_t>(top_ + height_ - 1, surface_.backBuffer.height() - 1);
        if (left > right || top > bottom) {
            return;
        }
        const QRect rect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                         QPoint(static_cast<int>(right), static_cast<int>(bottom)));
        const double ratio = surfaceRatio(surface_);
        if (ratio == 1.0) {
            // An opaque colour over whole pixels: the painter would store the colour in each, and
            // asking it to cost more than the few pixels of a run.
            const QRgb argb = colour_.rgb();
            for (int row = rect.top(); row <= rect.bottom(); ++row) {
                auto* pixels = reinterpret_cast<QRgb*>(surface_.backBuffer.scanLine(row));
                std::fill_n(pixels + rect.left(), rect.width(), argb);
            }
        } else {
            surface_.shapes->fillRect(QRectF(rect.x() / ratio, rect.y() / ratio,
                                             rect.width() / ratio, rect.height() / ratio),
                                      colour_);
        }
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

// A logical box's device pixels, and how many device pixels wide the logical pixels along each
// of its sides are: the width of its outline there.
struct DeviceBox {
    Box box;
    int64_t left = 1;
    int64_t right = 1;
    int64_t top = 1;
    int64_t bottom = 1;
};

DeviceBox deviceBox(const DrawingSurface& surface, const Box& logical) {
    const double ratio = surfaceRatio(surface);
    const auto edge = [ratio](int64_t v) { return deviceEdge(v, ratio); };
    const int64_t x0 = edge(logical.x);
    const int64_t x1 = edge(logical.x + logical.w);
    const int64_t y0 = edge(logical.y);
    const int64_t y1 = edge(logical.y + logical.h);
    return {Box{x0, y0, x1 - x0, y1 - y0}, std::max<int64_t>(1, edge(logical.x + 1) - x0),
            std::max<int64_t>(1, x1 - edge(logical.x + logical.w - 1)),
            std::max<int64_t>(1, edge(logical.y + 1) - y0),
            std::max<int64_t>(1, y1 - edge(logical.y + logical.h - 1))};
}

QRect boxReach(const DrawingSurface& surface, const Box& box) {
    return reachOnSurface(box.x, box.y, box.w, box.h, surface.backBuffer.rect());
}

RowRange visibleRows(const Box& box, int surfaceHeight) {
    const int64_t first = std::max<int64_t>(0, -box.y);
    const int64_t end = std::min<int64_t>(box.h, surfaceHeight - box.y);
    return {first, std::max(first, end)};
}

// How many pixels of row `row` (0 at the top) a corner cuts off on each side: a pixel is part of
// the box when its centre lies within the quarter ellipse of radii rx and ry (device pixels).
int64_t cornerInset(int64_t row, int64_t h, double rx, double ry) {
    const int64_t fromEdge = std::min(row, h - 1 - row);
    if (rx <= 0.0 || static_cast<double>(fromEdge) >= ry) {
        return 0;
    }
    const double dy = (ry - (static_cast<double>(fromEdge) + 0.5)) / ry;
    const double halfWidth = rx * std::sqrt(1.0 - dy * dy);
    const double cut = std::ceil(rx - halfWidth - 0.5);
    return cut > 0.0 ? roundToInt32(cut) : 0;
}

// The widest inset of the rows from `row` - `above` to `row` + `below`, leaving out `row`.
int64_t widestNeighbourInset(int64_t row, int64_t above, int64_t below, int64_t h, double rx,
                             double ry) {
    int64_t widest = 0;
    for (int64_t k = 1; k <= std::max(above, below); ++k) {
        if (k <= above) {
            widest = std::max(widest, cornerInset(row - k, h, rx, ry));
        }
        if (k <= below) {
            widest = std::max(widest, cornerInset(row + k, h, rx, ry));
        }
    }
    return widest;
}

void fillRoundBox(DrawingSurface& surface, const Box& logical, const DeviceBox& device, int rx,
                  int ry, Colour colour, bool filled) {
    const Box& box = device.box;
    const double ratio = surfaceRatio(surface);
    const double radiusX = static_cast<double>(std::clamp<int64_t>(rx, 0, logical.w / 2)) * ratio;
    const double radiusY = static_cast<double>(std::clamp<int64_t>(ry, 0, logical.h / 2)) * ratio;
    RunFiller filler(surface, colour);
    const RowRange rows = visibleRows(box, surface.backBuffer.height());
    for (int64_t row = rows.first; row < rows.end; ++row) {
        const int64_t inset = cornerInset(row, box.h, radiusX, radiusY);
        const Run whole{box.x + inset, box.x + box.w - 1 - inset};
        const int64_t surfaceRow = box.y + row;
        if (filled || row < device.top || row >= box.h - device.bottom) {
            filler.add(surfaceRow, whole);
            continue;
        }
        // The outline is every pixel of the box with a pixel outside it within the outline's
        // width to its left, right, top or bottom: the row's ends and whatever the rows above and
        // below do not cover.
        const int64_t neighbourInset =
            widestNeighbourInset(row, device.top, device.bottom, box.h, radiusX, radiusY);
        const int64_t leftEnd = box.x + std::max(inset + device.left - 1, neighbourInset - 1);
        const int64_t rightStart =
            box.x + box.w - 1 - std::max(inset + device.right - 1, neighbourInset - 1);
        if (leftEnd >= rightStart - 1) {
            filler.add(surfaceRow, whole);
        } else {
            filler.add(surfaceRow, Run{whole.left, leftEnd}, Run{rightStart, whole.right});
        }
    }
}

// The disc of `radius` logical pixels about logical pixel (x, y), whose device bounds are
// `bounds`.
void fillDisc(DrawingSurface& surface, int x, int y, int64_t radius, const Box& bounds,
              Colour colour) {
    const double ratio = surfaceRatio(surface);
    RunFiller filler(surface, colour);
    const RowRange rows = visibleRows(bounds, surface.backBuffer.height());
    if (ratio == 1.0) {
        // Pixel centres within r + 1/2 of the centre pixel's centre; in whole numbers,
        // dx^2 + dy^2 <= r^2 + r.
        const int64_t limit = radius * radius + radius;
        for (int64_t row = rows.first; row < rows.end; ++row) {
            const int64_t dy = row - radius;
            const int64_t halfWidth =
                roundToInt32(std::floor(std::sqrt(static_cast<double>(limit - dy * dy))));
            filler.add(bounds.y + row, Run{x - halfWidth, x + halfWidth});
        }
        return;
    }
    // The same disc at device resolution: device pixel centres within (r + 1/2) logical pixels of
    // the centre of logical pixel (x, y).
    const double centreX = (static_cast<double>(x) + 0.5) * ratio;
    const double centreY = (static_cast<double>(y) + 0.5) * ratio;
    const double reach = (static_cast<double>(radius) + 0.5) * ratio;
    for (int64_t row = rows.first; row < rows.end; ++row) {
        const double dy = static_cast<double>(bounds.y + row) + 0.5 - centreY;
        if (std::fabs(dy) > reach) {
            continue;
        }
        const double halfWidth = std::sqrt(reach * reach - dy * dy);
        const double left = std::ceil(centreX - halfWidth - 0.5);
        const double right = std::floor(centreX + halfWidth - 0.5);
        if (left <= right) {
            filler.add(bounds.y + row,
                       Run{static_cast<int64_t>(left), static_cast<int64_t>(right)});
        }
    }
}

constexpr std::size_t kResolvedFontsKept = 8;

// The font the 2D drawing context's painter draws a text in: `font`, or its default font when
// null, as a painter on the back buffer resolves it. While no painter is open, a painter on a
// one-pixel image of the buffer's resolution tells, once for each font.
QFont painterFont(DrawingSurface& surface, const QFont* font) {
    if (surface.shapes) {
        const PainterStateGuard guard(*surface.shapes);
        if (font) {
            surface.shapes->setFont(*font);
        }
        return surface.shapes->font();
    }
    const QImage& buffer = surface.backBuffer;
    const bool isDefault = font == nullptr;
    for (const ResolvedFont& known : surface.resolvedFonts) {
        if (known.isDefault == isDefault && (isDefault || known.requested == *font) &&
            known.dotsPerMeterX == buffer.dotsPerMeterX() &&
            known.dotsPerMeterY == buffer.dotsPerMeterY() &&
            known.ratio == buffer.devicePixelRatio()) {
            return known.resolved;
        }
    }
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(buffer.dotsPerMeterX());
    probe.setDotsPerMeterY(buffer.dotsPerMeterY());
    probe.setDevicePixelRatio(buffer.devicePixelRatio());
    QPainter painter(&probe);
    painter.setFont(surfaceDefaultFont());
    if (font) {
        painter.setFont(*font);
    }
    if (surface.resolvedFonts.size() >= kResolvedFontsKept) {
        surface.resolvedFonts.erase(surface.resolvedFonts.begin());
    }
    surface.resolvedFonts.push_back({isDefault ? QFont() : *font, isDefault, buffer.dotsPerMeterX(),
                                     buffer.dotsPerMeterY(), buffer.devicePixelRatio(),
                                     painter.font()});
    return painter.font();
}

void paintText(DrawingSurface& surface, const QString& line, const QFont& font, int x, int y,
               Colour colour) {
    QPainter& painter = *surface.shapes;
    const PainterStateGuard guard(painter);
    painter.setFont(font);
    const KeptText& kept = surface.textLayouts.text(line, font, surface.backBuffer);
    if (kept.layout->lineCount() == 0) {
        return;
    }
    const int64_t baseline = static_cast<int64_t>(y) + kept.ascent;
    painter.setPen(toQColor(colour));
    // The line's own ascent is exact where the metrics' is rounded: placed so, its baseline falls
    // on the same row as that of a text drawn afresh.
    const double top = static_cast<double>(baseline) - kept.layout->lineAt(0).ascent();
    kept.layout->draw(&painter, QPointF(x, top));
    if (!kept.underline.isEmpty()) {
        painter.fillRect(kept.underline.translated(x, y), toQColor(colour));
    }
}

// The default font is a bold sans, like a desktop's system font. Its size lets the read-outs,
// texts 2 pixels inside 20-pixel frames, fit: a cell of 15 pixels, and "7700 U/min" in 69 of the
// 77 free columns of its frame.
constexpr const char* kDefaultFontFamily = "Liberation Sans";
constexpr int kDefaultFontPixelSize = 13;

}  // namespace

bool openShapesPainter(DrawingSurface& surface) {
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

bool shapesOpen(const DrawingSurface& surface) {
    return surface.shapes || (surface.frame.recording && surface.frame.shapesOpen);
}

bool beginShapes(DrawingSurface& surface) {
    if (!surface.frame.recording) {
        return openShapesPainter(surface);
    }
    // The painter is opened at the end of the frame, and only if a shape is drawn then.
    if (shapesOpen(surface) || surface.backBuffer.isNull()) {
        return false;
    }
    surface.frame.shapesOpen = true;
    return true;
}

void endShapes(DrawingSurface& surface) {
    surface.frame.shapesOpen = false;
    if (surface.shapes) {
        surface.shapes->end();
        surface.shapes.reset();
    }
}

void drawRoundBox(DrawingSurface& surface, int x, int y, int w, int h, int rx, int ry,
                  Colour colour, bool filled) {
    if (!shapesOpen(surface)) {
        return;
    }
    const Box logical = normalisedBox(x, y, w, h);
    const DeviceBox device = deviceBox(surface, logical);
    // Recorded even when it draws nothing, so that the steps of two frames stay in line.
    DrawStep step{.kind = StepKind::roundBox,
                  .inputs = {x, y, w, h, rx, ry, colour, filled ? 1 : 0},
                  .reach = boxReach(surface, device.box)};
    if (logical.w == 0 || logical.h == 0 || device.box.w == 0 || device.box.h == 0) {
        recordAndDraw(surface, std::move(step), true, {});
        return;
    }
    recordAndDraw(surface, std::move(step), true,
                  [logical, device, rx, ry, colour, filled](DrawingSurface& target) {
                      fillRoundBox(target, logical, device, rx, ry, colour, filled);
                  });
}

void drawBox(DrawingSurface& surface, int x, int y, int w, int h, Colour colour) {
    if (!shapesOpen(surface)) {
        return;
    }
    const Box box = deviceBox(surface, normalisedBox(x, y, w, h)).box;
    recordAndDraw(
        surface,
        {.kind = StepKind::box, .inputs = {x, y, w, h, colour}, .reach = boxReach(surface, box)},
        true, [box, colour](DrawingSurface& target) {
            RunFiller filler(target, colour);
            const RowRange rows = visibleRows(box, target.backBuffer.height());
            for (int64_t row = rows.first; row < rows.end; ++row) {
                filler.add(box.y + row, Run{box.x, box.x + box.w - 1});
            }
        });
}

void drawCircle(DrawingSurface& surface, int x, int y, int r, Colour colour) {
    if (!shapesOpen(surface)) {
        return;
    }
    const int64_t radius = r;
    const Box logicalBounds{static_cast<int64_t>(x) - radius, static_cast<int64_t>(y) - radius,
                            2 * radius + 1, 2 * radius + 1};
    const Box bounds = deviceBox(surface, logicalBounds).box;
    DrawStep step{.kind = StepKind::circle,
                  .inputs = {x, y, r, colour},
                  .reach = r < 0 ? QRect() : boxReach(surface, bounds)};
    if (r < 0) {
        recordAndDraw(surface, std::move(step), true, {});
        return;
    }
    recordAndDraw(surface, std::move(step), true,
                  [x, y, radius, bounds, colour](DrawingSurface& target) {
                      fillDisc(target, x, y, radius, bounds, colour);
                  });
}

QFont surfaceDefaultFont() {
    QFont font(QString::fromLatin1(kDefaultFontFamily));
    font.setPixelSize(kDefaultFontPixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

void drawText(DrawingSurface& surface, int x, int y, std::string_view text, Colour colour,
              const QFont* font) {
    if (!shapesOpen(surface)) {
        return;
    }
    // The font as the context's painter has it, resolved for the back buffer.
    const QFont drawnFont = painterFont(surface, font);
    // The texts are single-byte; Latin-1 reads their ASCII exactly.
    const QString line = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const KeptText& kept = surface.textLayouts.text(line, drawnFont, surface.backBuffer);
    const int64_t baseline = static_cast<int64_t>(y) + kept.ascent;
    // No glyph is wider than maxWidth: how far right the text can reach at most.
    const int64_t right = static_cast<int64_t>(x) + int64_t{kept.maxWidth} * line.size();
    const int64_t bottom = baseline + kept.descent;
    // The reach is kept in logical pixels; the glyphs are drawn at the surface's resolution.
    const double ratio = surfaceRatio(surface);
    const QRectF logicalReach(static_cast<double>(int64_t{x} + kept.reach.x()),
                              static_cast<double>(int64_t{y} + kept.reach.y()), kept.reach.width(),
                              kept.reach.height());
    // Recorded even when nothing is drawn, so that the steps of two frames stay in line.
    DrawStep step{.kind = StepKind::text,
                  .inputs = {x, y, colour},
                  .text = line,
                  .font = drawnFont,
                  .reach = line.isEmpty() ? QRect()
                                          : reachOnSurface(QRectF(logicalReach.topLeft() * ratio,
                                                                  logicalReach.size() * ratio),
                                                           surface.backBuffer.rect())};
    const QSizeF logicalSize = surface.backBuffer.deviceIndependentSize();
    if (line.isEmpty() || x >= logicalSize.width() || y >= logicalSize.height() || right < 0 ||
        bottom < 0 || kept.layout->lineCount() == 0) {
        recordAndDraw(surface, std::move(step), true, {});
        return;
    }
    recordAndDraw(surface, std::move(step), true,
                  [line, drawnFont, x, y, colour](DrawingSurface& target) {
                      paintText(target, line, drawnFont, x, y, colour);
                  });
}

}  // namespace zendrov
