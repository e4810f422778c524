// SPDX-License-Identifier: GPL-3.0-or-later
// A word-wrapped label that keeps the heights it gave for the last few widths: a layout asks the
// same few widths again and again while it settles, and each answer lays the whole text out.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

class WrappedLabel : public QLabel {
  public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override;

  private:
    // Everything the label's height for a width depends on, besides the width.
    struct Looks {
        QString text;
        QFont font;
        qreal dpi = 0;
        qreal pixelRatio = 0;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        int alignment = 0;
        int interaction = 0;
        bool wordWrap = false;
        bool buddy = false;
        Qt::TextFormat format = Qt::AutoText;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QMargins contents;
        QSize minimum, maximum;
        bool operator==(const Looks&) const = default;
    };
    Looks looks() const;

    mutable Looks looks_;
    mutable std::vector<std::pair<int, int>> heights_;  // width, height; the latest last
};
