// SPDX-License-Identifier: GPL-3.0-or-later
// Windows opening within their screen, on a laptop's 1366×768 screen and a 1920×1080 one beside
// it: the designed size where it fits, a smaller one where it does not, never below what the
// layout needs.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "catalogue/clock.h"
#include "harness.h"
#include "ui/analysis_window.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui/tonight_window.h"
#include "ui/window_fit.h"
#include "ui_light_curve_window.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

const QRect kLaptop(0, 0, 1366, 768);
const QRect kDesk(1366, 0, 1920, 1080);

TEST(WindowFit, SizeWithinTheFreeArea) {
    struct Case {
        const char* name;
        QSize wanted, minimum;
        QRect available;
        QSize fitted;
    };
    const Case cases[] = {
        {"fits: designed size", {720, 640}, {300, 200}, kDesk, {720, 640}},
        {"too tall: cut to the room under the title bar",
         {1180, 760},
         {900, 662},
         kLaptop,
         {1180, 768 - kWindowFrameHeight}},
        {"too wide and tall", {2400, 1300}, {300, 200}, kDesk, {1920 - 16, 1080 - 48}},
        {"the layout's minimum wins over the room",
         {1180, 760},
         {900, 662},
         {0, 0, 800, 600},
         {900, 662}},
        {"a panel's offset does not count, only the free size",
         {1060, 720},
         {400, 572},
         {0, 28, 1366, 740},
         {1060, 740 - 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedWindowSize(c.wanted, c.minimum, c.available), c.fitted);
    }
}

class WindowFitUi : public ::testing::Test {
  protected:
    void SetUp() override {
        // The night of 21-22 December, in Paris.
        setFixedClock({2026, 12, 21, 22, 0, 0, 0});
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        for (const QRect& r : {kLaptop, kDesk}) {
            ASSERT_NE(QGuiApplication::screenAt(r.center()), nullptr);
            ASSERT_EQ(QGuiApplication::screenAt(r.center())->availableGeometry(), r);
        }
    }
    void TearDown() override { clearFixedClock(); }

    void start() {
        Settings s = test::loopbackSettings();
        s.SiteSection = true;
        s.SiteLatitude = "48.8566";
        s.SiteLongitude = "2.3522";
        s.SiteAltitude = "35";
        env.writeSettings(s, true, 1);
        env.start();
    }
    // Shown on the screen whose free area is `on`.
    static void showOn(QWidget* w, const QRect& on) {
        w->move(on.topLeft() + QPoint(10, 10));
        w->show();
        QTest::qWait(0);
    }
    static void expectWithin(QWidget* w, const QRect& on) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_LE(w->width(), on.width() - kWindowFrameWidth);
        EXPECT_LE(w->height(), on.height() - kWindowFrameHeight);
        // The whole window and its frame inside the free area.
        EXPECT_TRUE(
            on.contains(QRect(w->pos(), w->size() + QSize(kWindowFrameWidth, kWindowFrameHeight))));
    }

    UiEnv env;
};

TEST_F(WindowFitUi, OnALaptopEveryWindowFitsTheScreen) {
    start();
    MainWindow& main = env.main();
    showOn(&main, kLaptop);
    expectWithin(&main, kLaptop);
    EXPECT_EQ(main.width(), 1180);  // as wide as designed: there is room

    env.find<QPushButton>("ButtonCetteNuit")->click();
    TonightWindow* tonight = main.tonightWindow();
    ASSERT_TRUE(tonight->isVisible());
    expectWithin(tonight, kLaptop);
    EXPECT_EQ(tonight->width(), 1060);

    const int rr = env.state().catalogue.lookup("Lyr", "RR");
    env.state().catalogue.CurrentStar = rr;
    main.showStar(rr);
    auto* curveButton = env.find<QPushButton>("ButtonCourbeLumiere");
    curveButton->setEnabled(true);
    curveButton->click();
    LightCurveWindow& curve = *env.program().lightCurveWindow;
    ASSERT_TRUE(curve.isVisible());
    expectWithin(&curve, kLaptop);
    curve.ui()->ButtonAnalyse->click();
    ASSERT_NE(curve.analysisWindow(), nullptr);
    expectWithin(curve.analysisWindow(), kLaptop);

    ConfigurationDialog& dialog = *env.program().configurationDialog;
    showOn(&dialog, kLaptop);
    expectWithin(&dialog, kLaptop);
}

TEST_F(WindowFitUi, OnALargeScreenWindowsKeepTheirDesignedSize) {
    start();
    showOn(&env.main(), kDesk);
    EXPECT_EQ(env.main().size(), QSize(1180, 760));
    env.find<QPushButton>("ButtonCetteNuit")->click();
    EXPECT_EQ(env.main().tonightWindow()->size(), QSize(1060, 720));

    // The configuration dialog as tall as its fields, or as the screen when they need more:
    // it scrolls only at the screen's full height.
    ConfigurationDialog& dialog = *env.program().configurationDialog;
    showOn(&dialog, kDesk);
    expectWithin(&dialog, kDesk);
    EXPECT_GT(dialog.height(), 640);
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    if (area->verticalScrollBar()->maximum() > 0)
        EXPECT_EQ(dialog.height(), kDesk.height() - kWindowFrameHeight);
}

}  // namespace
