// SPDX-License-Identifier: GPL-3.0-or-later
// For timing a start from outside: with TALIVEN_EXIT_WHEN_SHOWN set (to anything but empty), the
// process ends as soon as its first window has been shown and drawn, without its shutdown. The
// start-up benchmarks run the program and an empty window program so, and time the whole
// processes.
#pragma once

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

class ExitWhenShown : public QObject {
  public:
    // Watches the application's windows when the variable is set; call with the application made.
    static void installIfAsked() {
        const char* asked = std::getenv("TALIVEN_EXIT_WHEN_SHOWN");
        if (asked == nullptr || *asked == '\0') return;
        QCoreApplication::instance()->installEventFilter(new ExitWhenShown);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The expose event of a window is where it is drawn; the exit is queued behind it.
        if (event->type() == QEvent::Expose && !ending_) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isVisible()) {
                ending_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        std::fflush(nullptr);
                        ::_exit(0);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool ending_ = false;
};
