// SPDX-License-Identifier: GPL-3.0-or-later
// Item views at a change of the window's activation: repainted only when that can change their
// look, and their editors still told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include "ui/item_view_repaints.h"

namespace {

// Counts the events of one type a widget receives.
class EventCount : public QObject {
  public:
    EventCount(QWidget* w, QEvent::Type type) : type_(type) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) ++count;
        return false;
    }
    int count = 0;

  private:
    QEvent::Type type_;
};

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

struct ActivationCase {
    const char* name;
    bool selected;         // an item is selected
    bool distinctPalette;  // inactive colours differ from the active ones
    bool repainted;
};

TEST(ItemViewRepaints, ActivationRepaintsOnlyWhatCanLookDifferent) {
    const ActivationCase cases[] = {
        {"nothing selected, same colours", false, false, false},
        {"an item selected", true, false, true},
        {"inactive colours of their own", false, true, true},
    };
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* list = new QListWidget(&window);
        list->addItems({QStringLiteral("ACV"), QStringLiteral("BCEP"), QStringLiteral("CEP")});
        list->resize(200, 100);
        // Focus has repaints of its own; only the activation is looked at here.
        list->setFocusPolicy(Qt::NoFocus);
        if (c.selected) list->item(1)->setSelected(true);
        if (c.distinctPalette) {
            QPalette p = list->palette();
            p.setColor(QPalette::Inactive, QPalette::Base, Qt::gray);
            list->setPalette(p);
        }
        skipUnchangedActivationRepaints(&window);
        QWidget other;
        other.move(300, 0);
        window.show();
        other.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();

        EventCount paints(list->viewport(), QEvent::Paint);
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        settle();
        EXPECT_EQ(paints.count > 0, c.repainted);
    }
}

TEST(ItemViewRepaints, EditorsInTheViewStillHearOfTheActivation) {
    QWidget window;
    auto* list = new QListWidget(&window);
    list->addItem(QStringLiteral("ACV"));
    list->resize(200, 100);
    auto* editor = new QLineEdit;
    list->setItemWidget(list->item(0), editor);
    skipUnchangedActivationRepaints(&window);
    EventCount activations(editor, QEvent::WindowActivate);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    EXPECT_EQ(activations.count, 1);
}

}  // namespace
