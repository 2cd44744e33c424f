#pragma once

// Text as filled outlines from one font file, so that the drawn shapes depend only on that file
// and not on the font configuration of the machine or on hinting.

#include <QPainterPath>
#include <QRawFont>
#include <QString>

namespace zendrov::pictures {

class OutlineFont {
  public:
    /// Loads the font file; isValid() tells whether that worked.
    explicit OutlineFont(const QString& fontFile);

    bool isValid() const { return font_.isValid(); }

    /// The outline of `text` on one line, baseline at y = 0, starting at x = 0, in pixels of the
    /// load size, with `tracking` added after every glyph but the last; callers scale it to the
    /// height they need.
    QPainterPath outline(const QString& text, qreal tracking = 0) const;

  private:
    QRawFont font_;
};

/// `path` scaled and moved so that its bounding box becomes exactly `box`.
QPainterPath fitToBox(const QPainterPath& path, const QRectF& box);

}  // namespace zendrov::pictures
