// SPDX-License-Identifier: GPL-3.0-or-later
// The light-curve window against loopback servers serving both sources: the AFOEV archive (FTP)
// and the AAVSO International Database (HTTP), with zoom, pan, tooltip, phase diagram, exports,
// the cache and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "rrlyrae/maxima.h"
#include "sky/sky.h"
#include "support/servers.h"
#include "ui/light_curve_plot.h"
#include "ui/light_curve_window.h"
#include "ui/row_list_model.h"
#include "ui_light_curve_window.h"

using namespace taliven;
using taliven::test::LocalFtpServer;
using taliven::test::LocalHttpServer;
using taliven::test::UiEnv;

namespace {

// RR Lyr of the sample catalogue: epoch 45000.5170, period 0.5668060. The AAVSO measure of
// "Smith, John" lies half a period after a maximum.
constexpr double kHalfPhaseJd = 2460760.274427;

// Three lines that read and a last one cut short in its date, which gives the "3 mesures, 1 ligne
// illisible" the tests expect. The other lines differ on purpose: one is a fainter-than limit
// ("<9.5") and one an uncertain estimate ("8.0:").
const char* kArchive =
    "ABC2460700.50 8.1\r\n"
    "ABC2460800.40N<9.5\r\n"
    "DEF2460900.30 8.0:\r\n"
    "ABC24609\r\n";

// Each test calls startWith() first, then opens the window by the button or the menu, and reads
// the results from the window's own widgets, its data and its plot. The window exists only once
// env has started, so window() and plot() must not be used before that.
class LightCurveUi : public ::testing::Test {
  protected:
    // The default date range ends today and starts two years earlier, so the expected dates, the
    // yearly pieces and the number of requests all hang on this clock.
    void SetUp() override { setFixedClock({2026, 12, 21, 22, 0, 0, 0}); }
    void TearDown() override { clearFixedClock(); }

    // The order matters: the archive file is in place before the FTP server opens on its
    // directory, and both servers run before the settings are written, since their ports go into
    // them. The program starts last and reads settings and observers that are already there. With
    // database false, URLAID keeps its loopback default, where the connection is refused.
    void startWith(const char* langage = "FR", bool database = true) {
        std::filesystem::create_directories(env.dir().path() / "ftp/pub/afoev/lyr");
        env.dir().write("ftp/pub/afoev/lyr/rr", kArchive);
        ftp = std::make_unique<LocalFtpServer>((env.dir().path() / "ftp").string());
        ASSERT_TRUE(ftp->running());
        // The handler runs on a thread of the HTTP server, not on the test's, hence the lock
        // around asked.
        http.server().Get("/index.php", [this](const httplib::Request& req,
                                               httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                asked.push_back(req.get_param_value("ident") + " " + req.get_param_value("fromjd") +
                                " " + req.get_param_value("delimiter"));
            }
            // A known star without measures still gets the header line. Only an answer with no
            // text at all makes the window say that the star is unknown to the database.
            if (req.get_param_value("ident") != "RR Lyr") return;  // unknown star: empty answer
            std::string body = "JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName\n";
            if (req.get_param_value("fromjd") == "2460676.5")  // 2025
                body +=
                    "2460760.274427@@@8.3@@@0.01@@@V@@@0@@@SMJ@@@Smith, John\n"
                    "2460761.5@@@7.9@@@@@@Vis.@@@0@@@XYZ@@@Observer Example\n"
                    "2460762.5@@@12.5@@@@@@Vis.@@@1@@@XYZ@@@Observer Example\n";
            // The second line has no fields and counts as the one unreadable line of this source.
            // With the three measures of 2025 and none for 2024, the source totals 3 + 1 = 4.
            if (req.get_param_value("fromjd") == "2461041.5")  // 2026
                body += "2461100.5@@@8.4@@@@@@TG@@@0@@@QQ@@@Q. Q.\nnot a measure\n";
            res.set_content(body, "text/plain");
        });
        http.start();
        Settings s = test::loopbackSettings();
        s.FTPCDS = ftp->hostPort();
        s.FTPEmail = "observer@example.org";
        s.Langage = langage;
        if (database) s.URLAID = http.url("/index.php");
        env.writeSettings(s);
        // Maps the observer codes of the archive to names: "ABC" in the first archive line comes
        // out as "Dupont, Jean".
        env.writeObservers("ABC     Dupont, Jean\r\nDEF     Martin, Claire\r\n");
        env.start();
    }

    // Takes the constellation first, then the star's name within it. The callers treat 0 as not
    // found.
    int star(const char* abbrev, const char* name) {
        return env.state().catalogue.lookup(abbrev, name);
    }
    LightCurveWindow& window() { return *env.program().lightCurveWindow; }
    LightCurvePlot& plot() { return *window().plot(); }
    std::string sources() { return window().ui()->LabelSources->text().toStdString(); }
    std::size_t requests() {
        std::lock_guard lock(mutex);
        return asked.size();
    }
    // Sets the current star directly instead of selecting it on the sheet, so the button is
    // enabled by hand: click() does nothing on a disabled button. The tests look at the sources
    // and measures as soon as this returns, so the click has to carry the whole fetch through.
    void clickLightCurve(int n) {
        env.main().showSheet(2);  // the Variable sheet, where the button is
        env.state().catalogue.CurrentStar = n;
        auto* b = env.find<QPushButton>("ButtonCourbeLumiere");
        ASSERT_NE(b, nullptr);
        b->setEnabled(true);
        b->click();
    }
    // The index is the one pixelOf() takes on the plot. It holds only as long as the window keeps
    // the same set; -1 means that the observer has no measure.
    int measureOf(const std::string& observer) {
        const MeasureSet& set = window().data().set;
        for (std::size_t i = 0; i < set.measures.size(); ++i)
            if (set.observerOf(set.measures[i]) == observer) return static_cast<int>(i);
        return -1;
    }
    // A delta of 120 is one notch of an ordinary wheel. sendEvent() delivers at once, so the view
    // can be read on the next line.
    void wheel(QPoint at, int delta) {
        QWheelEvent e(QPointF(at), QPointF(plot().mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot(), &e);
    }

    UiEnv env;
    std::unique_ptr<LocalFtpServer> ftp;
    LocalHttpServer http;
    // Guards asked, which the server's thread fills while the test's thread counts it.
    std::mutex mutex;
    std::vector<std::string> asked;
};

}  // namespace

// One long session: each step starts from the view, the elements and the files left by the one
// before, so moving a block changes what the later ones see.
TEST_F(LightCurveUi, CurveAndPhaseDiagramFromBothSources) {
    startWith();
    const int rr = star("Lyr", "RR");
    ASSERT_NE(rr, 0);
    clickLightCurve(rr);
    ASSERT_TRUE(window().isVisible());
    EXPECT_FALSE(window().isModal());
    EXPECT_EQ(window().windowTitle().toStdString(), "Courbe de lumière");
    EXPECT_EQ(window().ui()->LabelEtoile->text().toStdString().substr(0, 6), "RR Lyr");
    EXPECT_EQ(window().ui()->DateDebut->date(), QDate(2024, 12, 21));
    EXPECT_EQ(window().ui()->DateFin->date(), QDate(2026, 12, 21));
    EXPECT_EQ(sources(),
              "AFOEV : 3 mesures, 1 ligne illisible\nAAVSO : 4 mesures, 1 ligne illisible");
    // The range is asked for by whole calendar years, so 21 December 2024 still brings a request
    // from 1 January 2024 (2460310.5). The next ones start 366 days later (2460676.5) and 365 days
    // after that (2461041.5).
    EXPECT_EQ(asked, (std::vector<std::string>{"RR Lyr 2460310.5 @@@", "RR Lyr 2460676.5 @@@",
                                               "RR Lyr 2461041.5 @@@"}));
    const MeasureSet& set = window().data().set;
    ASSERT_EQ(set.measures.size(), 7u);
    EXPECT_EQ(set.observerOf(set.measures[0]), "Dupont, Jean");
    // The dates of the two sources interleave: 2460760.27 from the AAVSO falls between 2460700.50
    // and 2460800.40 from the AFOEV. The merged set must therefore be sorted as a whole, not
    // source after source.
    EXPECT_TRUE(std::is_sorted(set.measures.begin(), set.measures.end(),
                               [](const Measure& a, const Measure& b) { return a.jd < b.jd; }));

    // The predicted maxima hold the one the RR Lyrae sheet lists, drawn at its geocentric
    // instant on the geocentric axis.
    const variable& rrLyr = env.state().catalogue[rr];
    const PredictedMaximum listed = predictMaximum(rrLyr, UtcJd(2460755.0));
    const UtcJd geocentric = sky::geocentric(listed.tmax, rrLyr.RA, rrLyr.Dec);
    const std::vector<double>& marks = plot().predicted();
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                            [&](double t) { return std::fabs(t - geocentric.jd()) < 1e-6; }));

    // Tooltip on a point: date, band, magnitude, observer.
    const int smith = measureOf("Smith, John");
    // Fatal on purpose: the index is used below on the plot and to subscript the measures, where
    // -1 would be out of range.
    ASSERT_GE(smith, 0);
    const std::string tip = plot().toolTipAt(plot().pixelOf(smith)).toStdString();
    EXPECT_NE(tip.find("2025-03-2"), std::string::npos) << tip;
    EXPECT_NE(tip.find("V  8.3 ± 0.01"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Smith, John (AAVSO)"), std::string::npos) << tip;
    EXPECT_TRUE(plot().toolTipAt(plot().plotArea().topLeft() + QPoint(1, 1)).isEmpty());
    // Drawn at the screen's pixels: on a screen of ratio 2 the mark is where its point is, twice
    // as far in pixels.
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage picture = plot().picture(plot().size(), ratio);
        EXPECT_EQ(picture.size(), plot().size() * ratio);
        // pixelOf() answers in the widget's coordinates, so the point is scaled by the ratio to
        // find it in the picture.
        const QPoint at = plot().pixelOf(smith) * ratio;
        EXPECT_NE(picture.pixel(at), qRgb(255, 255, 255)) << ratio;
    }

    // Wheel zoom about the pointer, rubber band, pan, whole view.
    const LightCurvePlot::View whole = plot().view();
    const QPoint centre = plot().plotArea().center();
    wheel(centre, 120);
    const LightCurvePlot::View zoomed = plot().view();
    EXPECT_NEAR(zoomed.x1 - zoomed.x0, 0.8 * (whole.x1 - whole.x0), 1e-6);
    EXPECT_NEAR(zoomed.yBottom - zoomed.yTop, 0.8 * (whole.yBottom - whole.yTop), 1e-9);
    // The band is 80 pixels wide, so the check below that the range falls under half needs a plot
    // area wider than 160 pixels.
    const QPoint a = centre - QPoint(50, 40), b = centre + QPoint(30, 20);
    QTest::mousePress(&plot(), Qt::LeftButton, {}, a);
    QTest::mouseMove(&plot(), b);
    QTest::mouseRelease(&plot(), Qt::LeftButton, {}, b);
    const LightCurvePlot::View band = plot().view();
    EXPECT_LT(band.x1 - band.x0, (zoomed.x1 - zoomed.x0) / 2);
    EXPECT_GT(band.x0, zoomed.x0);
    // Dragging to the right pulls earlier dates into view: the left edge goes down while the span
    // stays the same.
    QTest::mousePress(&plot(), Qt::RightButton, {}, centre);
    QTest::mouseMove(&plot(), centre + QPoint(40, 0));
    QTest::mouseRelease(&plot(), Qt::RightButton, {}, centre + QPoint(40, 0));
    const LightCurvePlot::View panned = plot().view();
    EXPECT_LT(panned.x0, band.x0);
    EXPECT_NEAR(panned.x1 - panned.x0, band.x1 - band.x0, 1e-6);
    window().ui()->ButtonVueEntiere->click();
    // Compared to the last few bits, so the button has to bring back the original view itself, not
    // one reached by undoing the zooms with rounding.
    EXPECT_DOUBLE_EQ(plot().view().x0, whole.x0);
    EXPECT_DOUBLE_EQ(plot().view().yBottom, whole.yBottom);

    // Phase diagram on the catalogue's elements, then on edited ones.
    EXPECT_EQ(window().ui()->EditPeriode->text().toStdString(), "0.5668060");
    EXPECT_EQ(window().ui()->EditEpoque->text().toStdString(), "45000.5170");
    window().ui()->CheckPhase->setChecked(true);
    ASSERT_TRUE(plot().phaseMode());
    // Two full cycles are shown, with a margin on either side.
    EXPECT_LT(plot().view().x0, 0.0);
    EXPECT_GT(plot().view().x1, 2.0);
    // Folded in heliocentric time: the measure's date moved by the star's correction.
    const UtcJd smithDate = set.measures[static_cast<std::size_t>(smith)].jd;
    // Without the correction the phase would be 0.5: 2460760.274427 - 2445000.5170 = 15759.757427
    // days, or 27804.5 periods. Light takes up to about 0.0058 day from the Sun to the Earth, a
    // hundredth of this period, which is enough to show in the three decimals of the tooltip.
    const double smithPhase = Ephemeris(45000.5170, 0.5668060, EpochKind::Maximum)
                                  .phaseAt(sky::heliocentric(smithDate, rrLyr.RA, rrLyr.Dec));
    std::string phaseTip = plot().toolTipAt(plot().pixelOf(smith)).toStdString();
    EXPECT_NE(phaseTip.find("phase " + trim(fixed(smithPhase, 0, 3))), std::string::npos)
        << phaseTip;
    // A full Julian date in the epoch field is the same epoch; text that does not read is
    // refused with a message, the drawing unchanged.
    window().ui()->EditEpoque->setText(QStringLiteral("2445000.5170"));
    // setText() does not emit editingFinished(), which normally comes from Return or from leaving
    // the field, so the test emits it after each edit.
    emit window().ui()->EditEpoque->editingFinished();
    EXPECT_EQ(plot().toolTipAt(plot().pixelOf(smith)).toStdString(), phaseTip);
    EXPECT_TRUE(window().ui()->LabelElementsRefuses->text().isEmpty());
    EXPECT_FALSE(window().ui()->LabelElementsRefuses->isVisibleTo(&window()));
    const int width = window().width();
    // The decimal comma is refused even with the window in French.
    window().ui()->EditPeriode->setText(QStringLiteral("0,5668"));
    emit window().ui()->EditPeriode->editingFinished();
    EXPECT_EQ(window().ui()->LabelElementsRefuses->text().toStdString(),
              "Refusé : la période n'est pas un nombre de jours");
    // On a line of its own: the window keeps its width.
    EXPECT_TRUE(window().ui()->LabelElementsRefuses->isVisibleTo(&window()));
    // Lets the layout take in the new line before the width is measured.
    QApplication::processEvents();
    EXPECT_EQ(window().width(), width);
    EXPECT_EQ(plot().toolTipAt(plot().pixelOf(smith)).toStdString(), phaseTip);
    // The second cycle shows the same measure one phase further.
    const QPoint second =
        plot().pixelOf(smith) +
        QPoint(static_cast<int>(plot().plotArea().width() / (plot().view().x1 - plot().view().x0)),
               0);
    EXPECT_NE(plot().toolTipAt(second).toStdString().find("Smith, John"), std::string::npos);
    // Half the period turns 27804.5 cycles into 55609 whole ones, so the measure moves from near
    // phase 0.5 to near a maximum. A drawing still on the old elements could not pass.
    window().ui()->EditPeriode->setText(QStringLiteral("0.2834030"));
    emit window().ui()->EditPeriode->editingFinished();
    phaseTip = plot().toolTipAt(plot().pixelOf(smith)).toStdString();
    const double halfPhase = Ephemeris(45000.5170, 0.2834030, EpochKind::Maximum)
                                 .phaseAt(sky::heliocentric(smithDate, rrLyr.RA, rrLyr.Dec));
    EXPECT_NE(phaseTip.find("phase " + trim(fixed(halfPhase, 0, 3))), std::string::npos)
        << phaseTip;

    // Without a period the phase diagram is not offered.
    window().ui()->EditPeriode->setText(QString());
    emit window().ui()->EditPeriode->editingFinished();
    EXPECT_FALSE(window().ui()->CheckPhase->isEnabled());
    EXPECT_FALSE(window().ui()->CheckPhase->isChecked());
    EXPECT_FALSE(plot().phaseMode());
    EXPECT_TRUE(plot().predicted().empty());

    // Exports: the picture as shown, the measures as CSV.
    env.prompts().files.push_back(QStringLiteral("curve.png"));
    window().ui()->ButtonExportPNG->click();
    const QImage png(QString::fromStdString((env.dir().path() / "curve.png").string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), plot().size());
    // A picture smaller than the room around the plot keeps to its pixels.
    EXPECT_EQ(plot().picture(QSize(40, 30)).size(), QSize(40, 30));
    env.prompts().files.push_back(QStringLiteral("curve.csv"));
    window().ui()->ButtonExportCSV->click();
    const std::string csv = env.dir().read("curve.csv");
    // The lines end in CRLF, so the header is what comes before the first carriage return.
    EXPECT_EQ(csv.substr(0, csv.find('\r')),
              "JD,Date,Magnitude,FainterThan,Uncertain,Uncertainty,Band,Observer,Source");
    // The name is quoted because it holds a comma. The date is rounded to five decimals,
    // 2460760.274427 to 2460760.27443.
    EXPECT_NE(csv.find("2460760.27443,2025-03-25 18:35,8.300,0,0,0.010,V,\"Smith, John\",AAVSO"),
              std::string::npos)
        << csv;
    // The header and seven measures, the last line ended too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 8);
    // A picture or a list that cannot be written is said, and the old file stays whole.
    ::chmod((env.dir().path() / "curve.png").c_str(), 0444);
    const std::string before = env.dir().read("curve.png");
    // Both exports are pointed at the same read-only picture, so the CSV one meets the same
    // refusal.
    for (auto* button : {window().ui()->ButtonExportPNG, window().ui()->ButtonExportCSV}) {
        env.prompts().files.push_back(QStringLiteral("curve.png"));
        env.prompts().messages.clear();
        button->click();
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(),
                  "Impossible d'écrire le fichier curve.png : fichier en lecture seule.");
    }
    EXPECT_EQ(env.dir().read("curve.png"), before);

    // Shown again from the cache; fetched again on a refresh.
    window().ui()->ButtonAfficher->click();
    // Still the three requests of the first display: the empty year 2024 is answered from the
    // cache as well.
    EXPECT_EQ(requests(), 3u);
    EXPECT_NE(sources().find("(cache)"), std::string::npos) << sources();
    window().ui()->ButtonActualiser->click();
    EXPECT_EQ(requests(), 6u);
    // The refresh replaces the measures; added to the old ones they would be 14.
    EXPECT_EQ(window().data().set.measures.size(), 7u);
}

// Only lyr/rr exists on the FTP server and only "RR Lyr" is known to the HTTP one, so SW And fails
// in both, each in its own way: a missing file for the archive, an empty answer for the database.
TEST_F(LightCurveUi, UnknownStarAndMissingArchiveInEnglish) {
    startWith("EN");
    clickLightCurve(star("And", "SW"));
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle().toStdString(), "Light curve");
    EXPECT_EQ(window().ui()->ButtonFermer->text().toStdString(), "Close");
    EXPECT_EQ(window().ui()->CheckPhase->text().toStdString(), "Phase diagram");
    EXPECT_EQ(env.find<QPushButton>("ButtonCourbeLumiere")->text().toStdString(), "Light curve...");
    EXPECT_EQ(sources(), "AFOEV: failed to fetch\n" + ftp->hostPort() +
                             "/pub/afoev/and/sw: file not found (FTP 550)\n"
                             "AAVSO: star unknown to the database");
    EXPECT_TRUE(window().data().set.measures.empty());
    // The failed fetch leaves no file in the cache that could later pass for an archive.
    EXPECT_FALSE(env.dir().exists("courbes/SW_And/afoev/archive.txt"));

    // The acknowledgments credit the database in the words it asks for.
    auto* credits = env.find<QTextEdit>("MemoRemerciements");
    ASSERT_NE(credits, nullptr);
    // simplified() folds line breaks and runs of spaces, so the layout of the text does not
    // matter.
    EXPECT_TRUE(credits->toPlainText().simplified().contains(QStringLiteral(
        "We acknowledge with thanks the variable star observations from the AAVSO International "
        "Database contributed by observers worldwide and used in this research.")));
    window().ui()->ButtonFermer->click();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(LightCurveUi, FromTheListMenuWithTheDatabaseUnreachable) {
    startWith("FR", false);
    const int rr = star("Lyr", "RR");
    // Set before the sheet is shown, so that the star is in the list when its first row is
    // selected.
    env.state().catalogue[rr].InList = true;
    env.main().showListSheet();
    auto* view = env.find<QListView>("ListView1");
    ASSERT_NE(view, nullptr);
    view->setCurrentIndex(view->model()->index(0, 0));
    // Triggers the menu's action directly, without opening the menu, so the star comes from the
    // selected row alone.
    env.find<QAction>("CourbeLumiere1")->trigger();
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().ui()->LabelEtoile->text().toStdString().substr(0, 6), "RR Lyr");
    const std::string text = sources();
    // The first yearly piece fails, which ends the source: no other piece is asked for.
    EXPECT_EQ(text, "AFOEV : 3 mesures, 1 ligne illisible\nAAVSO : échec de la récupération de\n" +
                        env.state().settings.URLAID +
                        "?view=api.delim&ident=RR%20Lyr&fromjd=2460310.5&tojd=2460676.5"
                        "&delimiter=@@@ : connexion refusée (127.0.0.1)");
    EXPECT_EQ(requests(), 0u);
    // The failure of one source leaves the measures of the other in place.
    EXPECT_EQ(window().data().set.measures.size(), 3u);
}
