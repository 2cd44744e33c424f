#pragma once

// Texts laid out once and drawn again from frame to frame. The captions never change and the
// read-outs seldom do, while laying a line out (shaping it into positioned glyphs) costs more
// than drawing it; a small store of the latest layouts saves that work in most frames. A kept
// layout draws exactly what QPainter::drawText draws for the same text and font.

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <vector>

namespace zendrov {

class TextLayouts {
  public:
    /// How many layouts are kept; the one used longest ago gives way to a new one.
    static constexpr std::size_t kCapacity = 16;

    /// `text` laid out as one line in `font`, the line's top at 0: made now, or kept from an
    /// earlier call with the same text and font.
    const QTextLayout& layout(const QString& text, const QFont& font);

    /// How many layouts are kept now.
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        QString text;
        QFont font;
        std::unique_ptr<QTextLayout> layout;
        uint64_t lastUse = 0;
    };

    std::vector<Entry> entries_;
    uint64_t uses_ = 0;
};

}  // namespace zendrov
