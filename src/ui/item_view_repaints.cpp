// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/item_view_repaints.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPalette>
#include <QWidget>

namespace {

// The views' own hook for a waiting layout, which runs it only when one waits.
class WaitingLayout : public QAbstractItemView {
  public:
    static void run(QAbstractItemView* view) {
        (view->*&WaitingLayout::executeDelayedItemsLayout)();
    }
};

// Sits on the viewports: a view repaints its viewport on every activation change, which the
// filter takes away when nothing would look different; the viewport's child widgets (editors)
// still get the event, as the viewport itself would pass it on.
class ActivationFilter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return false;
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* view =
            viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport) return false;
        if (!viewport->palette().isEqual(QPalette::Active, QPalette::Inactive)) return false;
        if (view->selectionModel() && view->selectionModel()->hasSelection()) return false;
        for (QObject* child : viewport->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w->isVisible() && !w->isWindow()) QCoreApplication::sendEvent(w, event);
        }
        return true;
    }
};

}  // namespace

void layOutWaitingItemViews(QWidget* root) {
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
        if (view->isVisible()) WaitingLayout::run(view);
}

void skipUnchangedActivationRepaints(QWidget* root) {
    auto* filter = new ActivationFilter(root);
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
        view->viewport()->installEventFilter(filter);
}
