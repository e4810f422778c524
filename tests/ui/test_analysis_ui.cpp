// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window on a season of RR Lyr measures from the light curve's cache: the period
// found and put in the phase diagram, three maxima timed on spans picked on the curve, the O-C
// diagram and its fits, the elements adopted (and the predictions that follow them), dropped, and
// read again at start-up; the exports; both languages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <random>

#include <fmt/format.h>

#include "analysis/synthetic.h"
#include "analysis/times.h"
#include "catalogue/clock.h"
#include "catalogue/ephemeris.h"
#include "catalogue/saved_elements.h"
#include "harness.h"
#include "rrlyrae/maxima.h"
#include "ui/analysis_window.h"
#include "ui/light_curve_plot.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui_analysis_window.h"
#include "ui_light_curve_window.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

// The star's true elements (heliocentric maxima): the sample catalogue says 0.5668060 d from
// 45000.5170, which predicts today's maxima a third of a day off.
constexpr double kPeriod = 0.5668180, kEpoch = 2460700.3123;
constexpr double kRa = 19 + 25 / 60.0 + 27.9 / 3600, kDec = 42 + 47 / 60.0 + 4.0 / 3600;

// A 2025 season of V runs: nights of 40 measures over six hours, two nights in three.
std::string season2025() {
    const auto shape = taliven::test::rrabSmooth(kEpoch, kPeriod);
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> g(0, 0.01);
    std::string body = "JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName\n";
    for (double night = 2460800.3; night < 2460950; night += 1) {
        if (u(rng) > 0.67) continue;
        for (int i = 0; i < 40; ++i) {
            const double jd = night + 0.25 * i / 40;
            const double hjd = jd + analysis::heliocentricCorrection(jd, kRa, kDec);
            body += fmt::format("{:.6f}@@@{:.3f}@@@0.010@@@V@@@0@@@SMJ@@@Smith, John\n", jd,
                                shape(hjd) + g(rng));
        }
    }
    return body;
}

class AnalysisUi : public ::testing::Test {
  protected:
    void SetUp() override { setFixedClock({2026, 12, 21, 22, 0, 0, 0}); }
    void TearDown() override { clearFixedClock(); }

    // The measures in the light curve's cache, so that no source is asked.
    void writeCache() {
        const std::string header = "JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName\n";
        std::filesystem::create_directories(env.dir().path() / "courbes/RR_Lyr/aavso");
        std::filesystem::create_directories(env.dir().path() / "courbes/RR_Lyr/afoev");
        env.dir().write("courbes/RR_Lyr/aavso/2024.txt", header);
        env.dir().write("courbes/RR_Lyr/aavso/2025.txt", season2025());
        env.dir().write("courbes/RR_Lyr/aavso/2026.txt", header);
        env.dir().write("courbes/RR_Lyr/afoev/archive.txt", "");
    }

    void startWith(const char* langage = "FR") {
        writeCache();
        Settings s = test::loopbackSettings();
        s.Langage = langage;
        env.writeSettings(s);
        env.start();
        rr = env.state().catalogue.lookup("Lyr", "RR");
        ASSERT_NE(rr, 0);
    }

    void openAnalysis() {
        env.state().catalogue.CurrentStar = rr;
        env.main().showStar(rr);
        auto* b = env.find<QPushButton>("ButtonCourbeLumiere");
        b->setEnabled(true);
        b->click();
        curve().ui()->ButtonAnalyse->click();
        ASSERT_NE(curve().analysisWindow(), nullptr);
        ASSERT_TRUE(analysis().isVisible());
    }

    LightCurveWindow& curve() { return *env.program().lightCurveWindow; }
    AnalysisWindow& analysis() { return *curve().analysisWindow(); }
    Ui::AnalysisWindow& ui() { return *analysis().ui(); }

    // Times three maxima (first, middle and last covered ones of the season) on spans picked
    // on the light curve; returns the true times.
    std::vector<double> timeThreeMaxima() {
        const MeasureSet& set = curve().data().set;
        std::vector<double> covered;
        for (double t = kEpoch; t < 2460951; t += kPeriod) {
            int before = 0, after = 0;
            for (const Measure& m : set.measures) {
                before += m.jd.jd() > t - 0.07 && m.jd.jd() < t - 0.01;
                after += m.jd.jd() > t + 0.01 && m.jd.jd() < t + 0.07;
            }
            if (before >= 8 && after >= 8) covered.push_back(t);
        }
        EXPECT_GE(covered.size(), 3u);
        if (covered.size() < 3) return {};
        const std::vector<double> chosen{covered.front(), covered[covered.size() / 2],
                                         covered.back()};
        for (double t : chosen) {
            emit curve().plot()->spanPicked(t - 0.07, t + 0.07);
            EXPECT_EQ(ui().PagesAnalyse->currentWidget(), ui().PageInstants);
            ui().ButtonMesurer->click();
            const analysis::Timing& r = analysis().lastTiming();
            EXPECT_TRUE(r.ok()) << ui().LabelResultat->text().toStdString();
            EXPECT_NEAR(r.time, t, std::max(4 * r.error, 1e-4));
            EXPECT_EQ(ui().LabelResultat->text().toStdString().substr(0, 14), "Maximum : HJD ");
            EXPECT_TRUE(ui().ButtonAjouterInstant->isEnabled());
            ui().ButtonAjouterInstant->click();
        }
        return chosen;
    }

    UiEnv env;
    int rr = 0;
};

}  // namespace

TEST_F(AnalysisUi, FromThePeriodToAdoptedElementsAndTonightsMaximum) {
    startWith();
    openAnalysis();
    EXPECT_EQ(analysis().windowTitle().toStdString(), "Analyse de la courbe de lumière");
    EXPECT_EQ(ui().ListeBandes->count(), 1);

    // The period.
    ui().EditPeriodeMin->setText("0.3");
    ui().EditPeriodeMax->setText("1.0");
    ui().ButtonChercher->click();
    EXPECT_TRUE(analysis().computing());
    analysis().waitForComputation();
    ASSERT_FALSE(analysis().peaks().empty());
    // Within its stated error (a season gives the period to a few 1e-5 d).
    const double found = analysis().peaks()[0].period;
    EXPECT_NEAR(found, kPeriod, 3 * analysis().peaks()[0].periodError);
    EXPECT_EQ(ui().ListePics->item(0)->text().toStdString().substr(0, 13), " 1  P = 0.566");
    EXPECT_FALSE(ui().ProgressCalcul->isVisible());
    EXPECT_EQ(ui().ButtonUtiliserPeriode->text().toStdString(), "Utiliser cette période");
    ui().ButtonUtiliserPeriode->click();
    EXPECT_EQ(curve().ui()->EditPeriode->text().toStdString(), fmt::format("{:.7f}", found));
    EXPECT_TRUE(curve().ui()->CheckPhase->isChecked());
    // The epoch given is a maximum: a whole number of periods from the true one.
    const double epoch = curve().ui()->EditEpoque->text().toDouble() + 2400000;
    const double cycles = (epoch - kEpoch) / kPeriod;
    EXPECT_NEAR(cycles, std::round(cycles), 0.04);
    curve().ui()->CheckPhase->setChecked(false);

    // Three maxima, kept in the star's file and shown on the O-C diagram.
    timeThreeMaxima();
    ASSERT_EQ(analysis().timings().size(), 3u);
    EXPECT_TRUE(env.dir().exists("instants/RR_Lyr.txt"));
    EXPECT_EQ(ui().ListeInstants->count(), 3);
    EXPECT_EQ(ui().LabelAjustementLineaire->text().toStdString().substr(0, 25),
              "Linéaire (3 instants) : ");
    ASSERT_EQ(ui().PlotOC->curves().size(), 4u);  // kept, left out, linear, quadratic
    EXPECT_EQ(ui().PlotOC->curves()[0].x.size(), 3u);

    // Adopting: the catalogue star predicts from the fit, and says so.
    const double T = 2461031.5;  // 2026-12-21 0 h UT
    const double before = predictMaximum(env.state().catalogue[rr], UtcJd(T)).tmax.jd();
    EXPECT_EQ(ui().ButtonAdopter->text().toStdString(), "Adopter ces éléments");
    ui().ButtonAdopter->click();
    // Three timings over 255 cycles, each to about a minute and a half: the period to 1e-5 d.
    EXPECT_NEAR(env.state().catalogue[rr].Period, kPeriod, 2e-5);
    EXPECT_EQ(env.dir().read("Elements_adoptes.data").substr(0, 7), "RR;Lyr;");
    auto* note = env.find<QLabel>("LabelElementsAdoptes");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text().toStdString(), "Éléments adoptés");
    EXPECT_EQ(curve().ui()->EditPeriode->text().toStdString(),
              fmt::format("{:.7f}", env.state().catalogue[rr].Period));
    const double after = predictMaximum(env.state().catalogue[rr], UtcJd(T)).tmax.jd();
    double trueNext = kEpoch + std::ceil((T - kEpoch) / kPeriod) * kPeriod;
    EXPECT_NEAR(after, trueNext, 0.01);  // minutes, the heliocentric correction included
    EXPECT_GT(std::abs(before - trueNext), 0.1);
    EXPECT_TRUE(ui().ButtonAbandonner->isEnabled());
    // The fit's errors are kept with the elements and are the predictions' uncertainty: each
    // timing is good to about 0.001 d, so the epoch to under 0.002 d and the period, over 255
    // cycles, to under 2e-5 d.
    {
        const std::string line = env.dir().read("Elements_adoptes.data");
        std::vector<std::string> f;
        for (std::size_t from = 0;;) {
            const std::size_t at = line.find_first_of(";\r", from);
            f.push_back(line.substr(from, at - from));
            if (at == std::string::npos || line[at] == '\r') break;
            from = at + 1;
        }
        ASSERT_EQ(f.size(), 9u);
        const double se = std::stod(f[7]), sp = std::stod(f[8]);
        EXPECT_GT(se, 0);
        EXPECT_LT(se, 0.002);
        EXPECT_GT(sp, 0);
        EXPECT_LT(sp, 2e-5);
        const Ephemeris e = Ephemeris::of(env.state().catalogue, rr);
        EXPECT_NEAR(e.plusMinus(1000), std::sqrt(se * se + 1e6 * sp * sp), 1e-12);
    }

    // Dropping gives the catalogue's back.
    ui().ButtonAbandonner->click();
    EXPECT_EQ(env.state().catalogue[rr].Period, 0.5668060);
    EXPECT_EQ(env.state().catalogue[rr].Epoch, 45000.5170);
    EXPECT_EQ(note->text().toStdString(), "");
    EXPECT_EQ(env.dir().read("Elements_adoptes.data"), "");

    // A timing left out of the fits, kept in the file as such.
    ui().ListeInstants->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(analysis().timings()[1].excluded);
    EXPECT_EQ(ui().LabelAjustementLineaire->text().toStdString().substr(0, 25),
              "Linéaire (2 instants) : ");
    EXPECT_NE(env.dir().read("instants/RR_Lyr.txt").find(";1\r\n"), std::string::npos);
}

TEST_F(AnalysisUi, ExportsAndAFailedWrite) {
    startWith();
    openAnalysis();
    // Nothing searched nor timed yet: nothing to use or export.
    for (QPushButton* b : {ui().ButtonUtiliserPeriode, ui().ButtonExportPeriodogramme,
                           ui().ButtonExportInstants, ui().ButtonExportOC}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->isEnabled());
    }
    timeThreeMaxima();
    EXPECT_TRUE(ui().ButtonExportInstants->isEnabled());
    EXPECT_TRUE(ui().ButtonExportOC->isEnabled());
    const std::string csv = (env.dir().path() / "instants.csv").string();
    env.prompts().files.push_back(QString::fromStdString(csv));
    ui().ButtonExportInstants->click();
    const std::string text = env.dir().read("instants.csv");
    EXPECT_EQ(text.substr(0, 36), "HJD,error,method,band,points,E,O-C\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);

    const std::string png = (env.dir().path() / "oc.png").string();
    env.prompts().files.push_back(QString::fromStdString(png));
    ui().ButtonExportOC->click();
    EXPECT_EQ(env.dir().read("oc.png").substr(1, 3), "PNG");

    ui().EditPeriodeMin->setText("0.3");
    ui().EditPeriodeMax->setText("1.0");
    ui().ButtonChercher->click();
    analysis().waitForComputation();
    ASSERT_FALSE(analysis().peaks().empty());
    EXPECT_TRUE(ui().ButtonUtiliserPeriode->isEnabled());
    ASSERT_TRUE(ui().ButtonExportPeriodogramme->isEnabled());
    const std::string bad = (env.dir().path() / "no-such-dir/p.png").string();
    env.prompts().files.push_back(QString::fromStdString(bad));
    ui().ButtonExportPeriodogramme->click();
    ASSERT_FALSE(env.prompts().messages.empty());
    EXPECT_EQ(env.prompts().messages.back().toStdString(), "Impossible d'écrire " + bad);
}

TEST_F(AnalysisUi, CancelledSearchLeavesThePeaksAsTheyWere) {
    startWith();
    openAnalysis();
    ui().EditPeriodeMin->setText("0.01");
    ui().EditPeriodeMax->setText("1000");
    ui().SpinSurechantillonnage->setValue(100);
    ui().ButtonChercher->click();
    ASSERT_TRUE(analysis().computing());
    EXPECT_TRUE(ui().ButtonAnnuler->isEnabled());
    ui().ButtonAnnuler->click();
    analysis().waitForComputation();
    EXPECT_FALSE(analysis().computing());
    EXPECT_TRUE(analysis().peaks().empty());
    EXPECT_TRUE(ui().ButtonChercher->isEnabled());
}

TEST_F(AnalysisUi, AdoptedElementsReadAtStartUpAndKeptOutOfTheSavedGeosElements) {
    // RR Lyr has GEOS elements saved and adopted ones.
    env.dir().write(kSavedElementsFile,
                    "    RRLyr" + savedElementsNumber(45000.6) + savedElementsNumber(0.56681) +
                        savedElementsNumber(7.06) + savedElementsNumber(8.12) + "\r\n");
    env.dir().write("Elements_adoptes.data",
                    "RR;Lyr;60700.312300;0.566818000;3;150.0;2026-12-20\r\n");
    startWith();
    EXPECT_EQ(env.state().catalogue[rr].Period, 0.566818);
    EXPECT_EQ(env.state().catalogue[rr].Epoch, 60700.3123);
    env.state().catalogue.CurrentStar = rr;
    env.main().showStar(rr);
    auto* note = env.find<QLabel>("LabelElementsAdoptes");
    EXPECT_EQ(note->text().toStdString(), "Éléments adoptés");
    EXPECT_EQ(note->toolTip().toStdString(),
              "Éléments adoptés : 3 instants sur 150 j, le 2026-12-20");
    env.stop();
    const std::string geos = env.dir().read(kSavedElementsFile);
    EXPECT_NE(geos.find(savedElementsNumber(0.56681)), std::string::npos);
    EXPECT_EQ(geos.find(savedElementsNumber(0.566818)), std::string::npos);
    // Its own file is written only when elements are adopted or dropped.
    EXPECT_EQ(env.dir().read("Elements_adoptes.data"),
              "RR;Lyr;60700.312300;0.566818000;3;150.0;2026-12-20\r\n");
}

TEST_F(AnalysisUi, EnglishCaptions) {
    startWith("EN");
    env.main().showSheet(2);
    env.state().catalogue.CurrentStar = rr;
    auto* b = env.find<QPushButton>("ButtonCourbeLumiere");
    b->setEnabled(true);
    b->click();
    EXPECT_EQ(curve().ui()->ButtonAnalyse->text().toStdString(), "Analysis...");
    curve().ui()->ButtonAnalyse->click();
    EXPECT_EQ(analysis().windowTitle().toStdString(), "Light curve analysis");
    EXPECT_EQ(ui().ButtonUtiliserPeriode->text().toStdString(), "Use this period");
    EXPECT_EQ(ui().ButtonAdopter->text().toStdString(), "Adopt these elements");
    EXPECT_EQ(ui().PagesAnalyse->tabText(1).toStdString(), "Timings");
    EXPECT_EQ(ui().ComboMethode->itemText(0).toStdString(), "Generalised Lomb-Scargle");
    EXPECT_EQ(ui().LabelElementsActuels->text().toStdString().substr(0, 30),
              "O-C against the catalogue elem");
}
