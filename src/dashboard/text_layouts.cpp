#include "dashboard/text_layouts.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace zendrov {
namespace {

// Pixels to spare around a text's reach, for smoothing that tints a neighbouring pixel.
constexpr int kSpareMargin = 2;

// The ink of the laid-out glyphs, the cell, and the band in which a decoration line can run:
// from the top of the cell down to the underline's lowest row, along the whole line.
// Clear pixel rows kept between the digits and an underline.
constexpr int kUnderlineGap = 1;
// The characters whose ink an underline stays clear of: the ones a number is made of. The line
// keeps one height whatever number it underlines.
constexpr char16_t kDigits[] = u"0123456789";

// Qt puts an underline where the face says, and some faces (a bold narrow sans among them) say
// the baseline itself: the line then runs into the foot of every digit. So the underline is drawn
// here as a band of whole rows: as thick as the face's line, at the face's position, but never
// higher than one clear row below the lowest ink of the digits and of the text itself. In cell
// coordinates, the baseline at `baseline`.
QRect underlineBand(const QString& text, const QFont& font, const QPaintDevice& device,
                    int baseline, double advance) {
    const QFontMetricsF metrics(font, &device);
    double lowestInk = 0.0;
    for (const char16_t digit : std::u16string_view(kDigits)) {
        lowestInk = std::max(lowestInk, metrics.boundingRect(QChar(digit)).bottom());
    }
    for (const QChar character : text) {
        lowestInk = std::max(lowestInk, metrics.boundingRect(character).bottom());
    }
    const int clearOfInk = static_cast<int>(std::ceil(lowestInk)) + kUnderlineGap;
    const int facePosition = static_cast<int>(std::lround(metrics.underlinePos()));
    const int thickness = std::max(1, static_cast<int>(std::lround(metrics.lineWidth())));
    const int width = static_cast<int>(std::floor(advance));
    return QRect(0, baseline + std::max(facePosition, clearOfInk), width, thickness);
}

QRect reachOf(const QFont& font, const QFontMetrics& metrics, const QTextLayout& layout) {
    const int baseline = metrics.ascent();
    const int advance = static_cast<int>(std::ceil(layout.boundingRect().width()));
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont glyphFont = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            ink |= glyphFont.boundingRect(glyphs[i]).translated(positions[i]);
        }
    }
    QRect reach = ink.toAlignedRect() | QRect(0, 0, advance, metrics.height());
    if (font.underline() || font.overline() || font.strikeOut()) {
        const int thickness = std::max(1, metrics.lineWidth());
        const int lowest =
            baseline + std::max(metrics.underlinePos(), metrics.descent()) + 2 * thickness;
        reach |= QRect(0, 0, advance, lowest + 1);
    }
    return reach.adjusted(-kSpareMargin, -kSpareMargin, kSpareMargin, kSpareMargin);
}

KeptText laidOut(const QString& text, const QFont& font, const QPaintDevice& device) {
    KeptText kept;
    // The underline is drawn apart from the glyphs (see underlineBand).
    QFont glyphFont = font;
    glyphFont.setUnderline(false);
    kept.layout = std::make_unique<QTextLayout>(text, glyphFont, &device);
    QTextOption option;
    // As QPainter::drawText lays a line out: left to right, never wrapped.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    kept.layout->setTextOption(option);
    kept.layout->setCacheEnabled(true);
    kept.layout->beginLayout();
    QTextLine line = kept.layout->createLine();
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
    }
    kept.layout->endLayout();
    const QFontMetrics metrics(font, &device);
    kept.ascent = metrics.ascent();
    kept.descent = metrics.descent();
    kept.maxWidth = metrics.maxWidth();
    kept.reach = reachOf(glyphFont, metrics, *kept.layout);
    if (font.underline() && kept.layout->lineCount() > 0) {
        kept.underline = underlineBand(text, font, device, kept.ascent,
                                       kept.layout->lineAt(0).naturalTextWidth());
        kept.reach |= kept.underline;
    }
    return kept;
}

}  // namespace

const KeptText& TextLayouts::text(const QString& text, const QFont& font,
                                  const QPaintDevice& device) {
    ++uses_;
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const double ratio = device.devicePixelRatio();
    for (Entry& entry : entries_) {
        if (entry.text == text && entry.font == font && entry.dpiX == dpiX && entry.dpiY == dpiY &&
            entry.ratio == ratio) {
            entry.lastUse = uses_;
            return entry.kept;
        }
    }
    Entry fresh{text, font, dpiX, dpiY, ratio, laidOut(text, font, device), uses_};
    if (entries_.size() < kCapacity) {
        entries_.push_back(std::move(fresh));
        return entries_.back().kept;
    }
    Entry& oldest =
        *std::min_element(entries_.begin(), entries_.end(),
                          [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    oldest = std::move(fresh);
    return oldest.kept;
}

}  // namespace zendrov
