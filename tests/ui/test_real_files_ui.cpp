// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on files as the real world writes them: a busy year of the AAVSO International
// Database in its 27 columns (the light-curve window, against a loopback server), lines of the
// current GCVS edition (the Variable sheet and the list), and AAVSO report files written by other
// programs (the report sheet).
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/light_curve_plot.h"
#include "ui/light_curve_window.h"
#include "ui_light_curve_window.h"

using namespace taliven;
using taliven::test::LocalHttpServer;
using taliven::test::UiEnv;

namespace {

// The 27 columns of the database's answer, in its order.
const char* const kAidColumns[] = {
    "JD",        "mag",         "uncert",   "band",        "by",      "comCode",   "compStar1",
    "compStar2", "charts",      "comment",  "transformed", "airmass", "val",       "cmag",
    "kmag",      "starName",    "obsAffil", "mtype",       "adsRef",  "digitizer", "credit",
    "obsID",     "fainterThan", "obsType",  "software",    "obsName", "obsCountry"};

// A year of SS Cyg as busy as the real ones (100,000 measures, over 16 MB), the last three
// flagged discrepant, every tenth observer known by code only.
std::string busyYear(int measures) {
    std::string body;
    for (const char* c : kAidColumns) {
        if (!body.empty()) body += "@@@";
        body += c;
    }
    body += "\n";
    body.reserve(static_cast<std::size_t>(measures) * 220);
    for (int i = 0; i < measures; ++i) {
        const bool discrepant = i >= measures - 3;
        const double jd = 2460677.0 + i * (360.0 / measures);
        const double mag = discrepant ? 4.0 : 8.0 + (i % 40) / 10.0;
        body += fmt::format(
            "{:.5f}@@@{:.1f}@@@@@@Vis.@@@{}@@@{}@@@110@@@113@@@X28224JBK@@@moon, haze@@@0@@@"
            "@@@{}@@@@@@@@@SS CYG@@@AAVSO@@@STD@@@@@@@@@@@@{}@@@0@@@Visual@@@@@@{}@@@France\n",
            jd, mag, i % 10 ? "OBS" : "XYZ", i % 7 ? "" : "Z", discrepant ? "T" : "V",
            100000000 + i, i % 10 ? "Observer, Busy" : "");
    }
    return body;
}

std::vector<std::string> fixtureLines(const std::string& name) {
    return splitLines(readFile(test::sourcePath("tests/catalogue/data/" + name)).value());
}

// The real R And line of the current edition with some columns written over.
std::string rAnd(std::initializer_list<std::pair<std::size_t, std::string>> over) {
    std::string l = fixtureLines("gcvs51-five-stars.txt")[0];
    for (const auto& [column, text] : over) l.replace(column - 1, text.size(), text);
    return l;
}

}  // namespace

// A busy year fits the database's answer limit, its discrepant measures are counted in the
// source line, left out of the curve until the toggle shows them grey, and each observer is named
// (by the code of "by" when the name is empty).
TEST(RealAavsoAnswers, BusyYearWithDiscrepantMeasures) {
    setFixedClock({2026, 12, 21, 22, 0, 0, 0});
    constexpr int kMeasures = 100000;
    const std::string year = busyYear(kMeasures);
    ASSERT_GT(year.size(), std::size_t{16} << 20);
    LocalHttpServer http;
    http.server().Get("/index.php", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("ident") != "SS Cyg") return;
        res.set_content(req.get_param_value("fromjd") == "2460676.5" ? year : "JD@@@mag\n",
                        "text/plain");
    });
    http.start();
    UiEnv env;
    Settings s = test::loopbackSettings();
    s.URLAID = http.url("/index.php");
    env.writeSettings(s);
    env.start();
    const int ssCyg = env.state().catalogue.lookup("Cyg", "SS");
    ASSERT_GT(ssCyg, 0);
    LightCurveWindow& w = *env.program().lightCurveWindow;
    w.ui()->CheckAFOEV->setChecked(false);
    w.showStar(ssCyg);
    EXPECT_EQ(w.ui()->LabelSources->text().toStdString(),
              "AAVSO : 100000 mesures (3 discordantes)");
    ASSERT_EQ(w.data().set.measures.size(), std::size_t{kMeasures});
    EXPECT_EQ(w.shown().measures.size(), std::size_t{kMeasures - 3});
    EXPECT_FALSE(w.ui()->CheckDiscordantes->isChecked());
    for (const Measure& m : w.shown().measures) ASSERT_FALSE(m.discrepant);
    const MeasureSet& set = w.data().set;
    EXPECT_EQ(set.observerOf(set.measures[0]), "XYZ");
    EXPECT_EQ(set.observerOf(set.measures[1]), "Observer, Busy");
    EXPECT_TRUE(set.measures[0].uncertain);  // comment code Z
    EXPECT_FALSE(set.measures[1].uncertain);

    w.ui()->CheckDiscordantes->setChecked(true);
    ASSERT_EQ(w.shown().measures.size(), std::size_t{kMeasures});
    const int last = kMeasures - 1;
    ASSERT_TRUE(w.shown().measures[last].discrepant);
    LightCurvePlot& plot = *w.plot();
    plot.resize(800, 500);
    const QImage picture = plot.picture(plot.size());
    EXPECT_EQ(QColor(picture.pixel(plot.pixelOf(last))), QColor(0xb0, 0xb0, 0xb0));
    EXPECT_NE(QColor(picture.pixel(plot.pixelOf(0))), QColor(0xb0, 0xb0, 0xb0));
    clearFixedClock();
}

// Lines of the current edition on the Variable sheet and in the list: a maximum of 0.0 is a
// value, a star without epoch shows none, each component is found by its full name, and a former
// designation shows the star it now is.
TEST(RealGcvsLines, VariableSheetAndList) {
    UiEnv env;
    const std::string header = fixtureLines("gcvs51-edges.txt")[0];
    const std::string text =
        header + "\r\n" +
        rAnd({{1, "600001"},
              {9, "alf   Ori "},
              {54, "  0.0 "},
              {65, "  1.3 "},
              {92, "           "}}) +
        "\r\n" + rAnd({{1, "620160A"}, {9, "EQ    PegA"}, {54, "      "}, {65, " 10.38"}}) +
        "\r\n" + rAnd({{1, "620160B"}, {9, "EQ    PegB"}, {54, "      "}, {65, " 12.58"}}) +
        "\r\n" + rAnd({{1, "850005"}, {9, "V     Vel "}}) + "\r\n" +
        rAnd({{1, "170006 "},
              {9, "W     Car "},
              {21, "         "},
              {32, "        "},
              {203, "="},
              {205, "V Vel    "}}) +
        "\r\n";
    env.writeCatalogue(text);
    env.start();
    EXPECT_TRUE(env.prompts().messages.empty());
    EXPECT_EQ(env.state().catalogue.CatalogueCount(), 4);
    env.main().showSheet(2);
    auto* entry = env.find<QLineEdit>("LabeledEdit7");
    auto* search = env.find<QPushButton>("Button1");
    const auto show = [&](const char* designation) {
        entry->setText(QString::fromUtf8(designation));
        search->click();
        return env.find<QLineEdit>("LabeledEdit8")->text().toStdString();
    };
    EXPECT_EQ(show("alf Ori"), "alf Ori");
    EXPECT_EQ(env.find<QLineEdit>("LabeledEdit12")->text().toStdString(), " 0.000");
    EXPECT_EQ(env.find<QLineEdit>("LabeledEdit13")->text().toStdString(), " 1.300");
    EXPECT_EQ(env.find<QLineEdit>("LabeledEdit11")->text().toStdString(), "indéfinie");
    EXPECT_EQ(show("EQ Peg B"), "EQ Peg B");
    EXPECT_EQ(env.find<QLineEdit>("LabeledEdit13")->text().toStdString(), "12.580");
    EXPECT_EQ(env.find<QLineEdit>("LabeledEdit12")->text().toStdString(), "indéfini");
    EXPECT_EQ(show("EQ Peg A"), "EQ Peg A");
    EXPECT_EQ(show("W Car"), "V Vel");
    EXPECT_EQ(env.main().statusText().toStdString(), "W Car est désormais V Vel.");
    EXPECT_TRUE(env.prompts().messages.empty());

    for (int n = 1; n <= env.state().catalogue.CatalogueCount(); ++n)
        env.state().catalogue[n].InList = true;
    env.main().showListSheet();
    const std::vector<std::string> rows = test::rowsOf(env.find<QListView>("ListView1"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].substr(0, 40), "alf    Ori     M           0.00    1.30 ");
    EXPECT_EQ(rows[1].substr(0, 40), "EQ     Peg     M           ---    10.38 ");
    // The two components' rows read alike; each shows its own star, and removing one keeps the
    // other.
    auto* view = env.find<QListView>("ListView1");
    view->setCurrentIndex(view->model()->index(2, 0));
    env.find<QAction>("Voirdtails2")->trigger();
    EXPECT_EQ(env.find<QLineEdit>("LabeledEdit8")->text().toStdString(), "EQ Peg B");
    env.main().showListSheet();
    view->setCurrentIndex(view->model()->index(2, 0));
    env.find<QAction>("Effacer1")->trigger();
    EXPECT_TRUE(env.state().catalogue[2].InList);
    EXPECT_FALSE(env.state().catalogue[3].InList);
}
