#include "dashboard/text_layouts.h"

#include <QTextLine>

#include <algorithm>
#include <utility>

namespace zendrov {
namespace {

std::unique_ptr<QTextLayout> singleLine(const QString& text, const QFont& font) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    // As QPainter::drawText lays a line out: left to right, never wrapped.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

}  // namespace

const QTextLayout& TextLayouts::layout(const QString& text, const QFont& font) {
    ++uses_;
    for (Entry& entry : entries_) {
        if (entry.text == text && entry.font == font) {
            entry.lastUse = uses_;
            return *entry.layout;
        }
    }
    Entry fresh{text, font, singleLine(text, font), uses_};
    if (entries_.size() < kCapacity) {
        entries_.push_back(std::move(fresh));
        return *entries_.back().layout;
    }
    Entry& oldest =
        *std::min_element(entries_.begin(), entries_.end(),
                          [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    oldest = std::move(fresh);
    return *oldest.layout;
}

}  // namespace zendrov
