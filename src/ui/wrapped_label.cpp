// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wrapped_label.h"

namespace {
constexpr std::size_t kWidthsKept = 4;
}  // namespace

// heightForWidth() compares this snapshot as a whole: a property that alters the height but is
// left out here would let outdated heights be returned.
WrappedLabel::Looks WrappedLabel::looks() const {
    Looks l;
    l.text = text();
    l.font = font();
    l.dpi = logicalDpiY();
    l.pixelRatio = devicePixelRatioF();
    l.margin = margin();
    l.indent = indent();
    l.frameWidth = frameWidth();
    l.alignment = static_cast<int>(alignment());
    l.interaction = static_cast<int>(textInteractionFlags());
    l.wordWrap = wordWrap();
    l.buddy = buddy() != nullptr;
    l.format = textFormat();
    l.direction = layoutDirection();
    l.contents = contentsMargins();
    l.minimum = minimumSize();
    l.maximum = maximumSize();
    return l;
}

int WrappedLabel::heightForWidth(int width) const {
    // Plain wrapped text only: pictures, rich text and the like are asked to the label itself.
    if (!wordWrap() || textFormat() != Qt::PlainText || !pixmap().isNull())
        return QLabel::heightForWidth(width);
    Looks now = looks();
    // Changes are noticed here, at the next call, rather than in the setters; one difference drops
    // the heights of all widths.
    if (!(now == looks_)) {
        looks_ = std::move(now);
        heights_.clear();
    }
    for (const auto& [w, h] : heights_)
        if (w == width) return h;
    const int height = QLabel::heightForWidth(width);
    // The front is the oldest added, as a hit does not move its entry: with 200, 210, 220 and 230
    // kept, 240 pushes out 200.
    if (heights_.size() == kWidthsKept) heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
}
