#pragma once

// Texts laid out once and drawn again from frame to frame. The captions never change and the
// read-outs seldom do, while laying a line out (shaping it into positioned glyphs) and measuring
// its font cost more than drawing it; a small store of the latest layouts saves that work in most
// frames. A kept layout draws exactly what QPainter::drawText draws for the same text and font.

#include <QFont>
#include <QPaintDevice>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <vector>

namespace zendrov {

/// One text laid out as one line, the line's top at 0, with its font's measures on the device, in
/// logical pixels: on a device of a higher pixel ratio the glyphs are drawn finer, in the same
/// place.
struct KeptText {
    std::unique_ptr<QTextLayout> layout;
    /// Whole pixels, as QFontMetrics gives them.
    int ascent = 0;
    int descent = 0;
    int maxWidth = 0;
    /// The pixels the text can cover with its cell's top-left at (0, 0): the ink of its glyphs,
    /// any underline, overline or strike-out line, and a pixel or two to spare.
    QRect reach;
    /// An underlined font's line, filled apart from the glyphs; empty for other fonts.
    QRect underline;
};

class TextLayouts {
  public:
    /// How many layouts are kept; the one used longest ago gives way to a new one. At idle the
    /// rev counter's read-out wanders over about 40 values, which all stay.
    static constexpr std::size_t kCapacity = 64;

    /// `text` in `font` as drawn on `device`: laid out now, or kept from an earlier call with the
    /// same text and font on a device of the same resolution and device pixel ratio.
    const KeptText& text(const QString& text, const QFont& font, const QPaintDevice& device);

    /// How many layouts are kept now.
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        QString text;
        QFont font;
        int dpiX = 0;
        int dpiY = 0;
        double ratio = 1.0;
        KeptText kept;
        uint64_t lastUse = 0;
    };

    std::vector<Entry> entries_;
    uint64_t uses_ = 0;
};

}  // namespace zendrov
