#include "dashboard/text_layouts.h"

#include <QFontMetrics>
#include <QTextLine>

#include <algorithm>
#include <utility>

namespace zendrov {
namespace {

KeptText laidOut(const QString& text, const QFont& font, const QPaintDevice& device) {
    KeptText kept;
    kept.layout = std::make_unique<QTextLayout>(text, font, &device);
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
    kept.height = metrics.height();
    kept.maxWidth = metrics.maxWidth();
    return kept;
}

}  // namespace

const KeptText& TextLayouts::text(const QString& text, const QFont& font,
                                  const QPaintDevice& device) {
    ++uses_;
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    for (Entry& entry : entries_) {
        if (entry.text == text && entry.font == font && entry.dpiX == dpiX && entry.dpiY == dpiY) {
            entry.lastUse = uses_;
            return entry.kept;
        }
    }
    Entry fresh{text, font, dpiX, dpiY, laidOut(text, font, device), uses_};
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
