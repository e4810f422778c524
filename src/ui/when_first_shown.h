// SPDX-License-Identifier: GPL-3.0-or-later
// Work on a widget that can wait until the widget is first shown: what costs milliseconds at the
// start (loading a font to measure with) is done when the sheet that needs it is first seen.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

class WhenFirstShown : public QObject {
  public:
    // Runs `work` once, when `widget` is first shown (owned by the widget).
    static void run(QWidget* widget, std::function<void()> work) {
        widget->installEventFilter(new WhenFirstShown(widget, std::move(work)));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && work_) {
            const std::function<void()> work = std::move(work_);
            work_ = nullptr;
            work();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    WhenFirstShown(QWidget* widget, std::function<void()> work)
        : QObject(widget), work_(std::move(work)) {}

    std::function<void()> work_;
};
