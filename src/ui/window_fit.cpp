// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Watches its window for the first show, fits it, then goes.
class FirstShowFit : public QObject {
  public:
    FirstShowFit(QWidget* window, std::function<QSize()> wanted)
        : QObject(window), window_(window), wanted_(std::move(wanted)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window reaches the screen, so the fitted size is the
        // one it appears at.
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            // A window placed by the program opens on the screen it was placed on, which its
            // screen() does not follow until it is shown.
            const QScreen* screen = window_->testAttribute(Qt::WA_Moved)
                                        ? QGuiApplication::screenAt(window_->geometry().center())
                                        : nullptr;
            if (!screen) screen = window_->screen();
            if (screen)
                fitWindowWithin(window_, screen->availableGeometry(),
                                wanted_ ? wanted_() : window_->size());
            deleteLater();
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<QSize()> wanted_;
};

}  // namespace

QSize fittedWindowSize(QSize wanted, QSize minimum, const QRect& available) {
    const int width = std::min(wanted.width(), available.width() - kWindowFrameWidth);
    const int height = std::min(wanted.height(), available.height() - kWindowFrameHeight);
    return {std::max(width, minimum.width()), std::max(height, minimum.height())};
}

void fitWindowWithin(QWidget* window, const QRect& available, QSize wanted) {
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    window->resize(fittedWindowSize(wanted, minimum, available));
    if (!window->testAttribute(Qt::WA_Moved)) return;
    // Placed by the program: kept where it was put, as far as the free area allows.
    const QRect frame(window->pos(), window->size() + QSize(kWindowFrameWidth, kWindowFrameHeight));
    const int x =
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int y =
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != window->pos()) window->move(x, y);
}

void fitOnFirstShow(QWidget* window, std::function<QSize()> wanted) {
    new FirstShowFit(window, std::move(wanted));
}
