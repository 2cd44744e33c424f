/*
 * Turns text into filled glyph outlines from one font file loaded unhinted at a fixed large pixel
 * size, and scales any path so it fills a given box. outline lays the glyphs along the baseline by
 * their advances, and fitToBox then maps that result into place.
 */
#include "outline_font.h"

#include <QTransform>
#include <QVector>

namespace zendrov::pictures {
namespace {

// Large enough that the outlines carry no rounding from the font engine's grid.
constexpr qreal kLoadPixelSize = 200.0;

}  // namespace

OutlineFont::OutlineFont(const QString& fontFile)
    : font_(fontFile, kLoadPixelSize, QFont::PreferNoHinting) {}

QPainterPath OutlineFont::outline(const QString& text, qreal tracking) const {
    QPainterPath path;
    const QVector<quint32> glyphs = font_.glyphIndexesForString(text);
    const QVector<QPointF> advances = font_.advancesForGlyphIndexes(glyphs);
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(font_.pathForGlyph(glyphs[i]).translated(pen));
        // The pen moves by the glyph's advance plus the tracking, so tracking after the last glyph
        // shifts the pen but adds no shape to the path.
        pen += advances[i] + QPointF(tracking, 0);
    }
    return path;
}

QPainterPath fitToBox(const QPainterPath& path, const QRectF& box) {
    const QRectF bounds = path.boundingRect();
    QTransform transform;
    transform.translate(box.left(), box.top());
    transform.scale(box.width() / bounds.width(), box.height() / bounds.height());
    // Applied last to the path: it moves the bounds to the origin, then scales, then moves to the
    // box corner. For example, bounds 400 wide fitted into a 100-wide box scale x by 0.25.
    transform.translate(-bounds.left(), -bounds.top());
    return transform.map(path);
}

}  // namespace zendrov::pictures
