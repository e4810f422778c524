// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX as the catalogue through the real windows, on a small file in the real layout: chosen
// in the configuration, read at start-up, an ASAS-SN variable found by name and by position, its
// Variable sheet, the list, the RR Lyrae stars brighter than 13 observable tonight, the Tonight
// window and a light curve asked of a loopback database by the VSX name. Paris, 2024-11-01
// 18:00 UT (dark from 17:40 to 05:35 UT).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include "analysis/oc.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "selection/vsx_list.h"
#include "support/servers.h"
#include "ui/about_box.h"
#include "ui/analysis_window.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/tonight_window.h"
#include "ui_analysis_window.h"
#include "ui_configuration_dialog.h"
#include "ui_light_curve_window.h"
#include "ui_tonight_window.h"

using namespace taliven;
using taliven::test::LocalHttpServer;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

constexpr const char* kSurvey = "ASASSN-V J053012.34+102030.5";

class VsxUi : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "Europe/Paris", 1);
        tzset();
        setFixedClock({2024, 11, 1, 18, 0, 0, 0});
    }
    void TearDown() override { clearFixedClock(); }

    void start(const char* langage = "FR", const char* fixture = "vsx-survey.dat") {
        env.dir().write(
            "vsx.dat",
            readFile(test::sourcePath(std::string("tests/catalogue/data/") + fixture)).value());
        http.server().Get(
            "/index.php", [this](const httplib::Request& req, httplib::Response& res) {
                {
                    std::lock_guard lock(mutex);
                    asked.push_back(req.get_param_value("ident"));
                }
                std::string body = "JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName\n";
                if (req.get_param_value("ident") == kSurvey &&
                    req.get_param_value("fromjd") == "2460310.5")  // 2024
                    body +=
                        "2460500.5@@@12.7@@@0.02@@@V@@@0@@@SMJ@@@Smith, John\n"
                        "2460510.5@@@12.9@@@0.02@@@V@@@0@@@SMJ@@@Smith, John\n";
                res.set_content(body, "text/plain");
            });
        // GEOS knows SW And.
        http.server().Get("/geos", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                geosAsked.push_back(req.target);
            }
            res.set_content(req.target == "/geos?SW%20And&"
                                ? "<html><body>\n<TD>SW And</TD>\n<TD>Current elements:<B> "
                                  "2457000.5432 + 0.4422700 E</B></TD>\n</body></html>\n"
                                : "<html><body>\n<P>No such star in the database.</P>\n</html>\n",
                            "text/html");
        });
        http.server().Get("/vsx.dat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                readFile(test::sourcePath("tests/catalogue/data/vsx-survey.dat")).value(),
                "text/plain");
        });
        http.start();
        Settings s = test::loopbackSettings();
        s.URLVSX = http.url("/vsx.dat");
        s.Catalogue = "VSX";
        s.FicVSX = "vsx.dat";
        s.Langage = langage;
        s.RRLyraeDelaiMax = 24;
        s.SiteSection = true;
        s.SiteLatitude = "48.8566";
        s.SiteLongitude = "2.3522";
        s.SiteAltitude = "35";
        s.URLAID = http.url("/index.php");
        s.URLGEOS = http.url("/geos");
        env.writeSettings(s, true, 2);
        env.start();
    }
    template <class T>
    T* control(const char* name) {
        T* w = env.find<T>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string text(const char* edit) { return control<QLineEdit>(edit)->text().toStdString(); }
    std::string label(const char* name) { return control<QLabel>(name)->text().toStdString(); }
    // An export button answered: PRISM or the text listing, into `file` of the directory.
    std::string exported(const char* button, bool prism, const char* file) {
        env.prompts().answers.push_back(prism ? Answer::Yes : Answer::No);
        env.prompts().files.push_back(QString::fromStdString((env.dir().path() / file).string()));
        control<QPushButton>(button)->click();
        return env.dir().read(file);
    }
    void search(const char* what, const char* button = "Button1") {
        control<QLineEdit>("LabeledEdit7")->setText(QString::fromUtf8(what));
        control<QPushButton>(button)->click();
    }
    // The designations of the list's rows (the count line last).
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const std::string& row : rowsOf(control<QListView>("ListView1")))
            names.push_back(trim(row.substr(0, kVsxNameWidth)));
        return names;
    }

    UiEnv env;
    LocalHttpServer http;
    std::mutex mutex;
    std::vector<std::string> asked;
    std::vector<std::string> geosAsked;
};

}  // namespace

TEST_F(VsxUi, ChosenInTheConfigurationAndReadAtStart) {
    start();
    EXPECT_TRUE(env.state().vsxInUse);
    EXPECT_EQ(env.state().vsx.size(), 12u);
    EXPECT_TRUE(env.prompts().messages.empty());
    EXPECT_EQ(control<QTabWidget>("PageControl1")->tabText(1), QStringLiteral("VSX"));
    EXPECT_TRUE(env.main().statusText().startsWith(QStringLiteral("12 ")))
        << env.main().statusText().toStdString();
    // The type list holds the types present.
    QListWidget* types = control<QListWidget>("CheckListBox2");
    QStringList keys;
    for (int i = 0; i < types->count(); ++i) keys << types->item(i)->text();
    EXPECT_EQ(keys, (QStringList{"CST", "EA", "EB", "GS", "M", "RRAB", "RRC"}));

    // The about box names the catalogue in use.
    env.main().showAbout();
    EXPECT_TRUE(env.program()
                    .aboutBox->findChild<QLabel*>(QStringLiteral("Label2"))
                    ->text()
                    .endsWith(QStringLiteral("(VSX, Watson C.L. et al., 2006), 12 étoiles.")));

    // The dialog shows the choice and writes it at a click; the file is written on request.
    env.main().openConfiguration();
    auto* dialog = env.program().configurationDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ui()->RadioButtonCatalogueVSX->isChecked());
    EXPECT_EQ(dialog->ui()->LabeledEditFicVSX->text(), QStringLiteral("vsx.dat"));
    // Its download: the file replaced by a whole one, read at the next start.
    env.dir().write("vsx.dat", "old");
    env.prompts().messages.clear();
    dialog->ui()->ButtonRecupVSX->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0],
              QStringLiteral("Fichier VSX récupéré et enregistré (12 étoiles). Il sera lu au "
                             "prochain démarrage."));
    EXPECT_EQ(env.dir().read("vsx.dat"),
              readFile(test::sourcePath("tests/catalogue/data/vsx-survey.dat")).value());
    dialog->ui()->RadioButtonCatalogueGCVS->click();
    EXPECT_FALSE(env.state().settings.vsxChosen());
    dialog->close();
    ASSERT_TRUE(env.main().saveSettings());
    EXPECT_NE(env.dir().read("taliven.ini").find("\r\nCatalogue=GCVS\r\nFic.VSX=vsx.dat\r\n"),
              std::string::npos);
}

TEST_F(VsxUi, MissingFileIsSaidAndTheCatalogueSheetsWait) {
    Settings s = test::loopbackSettings();
    s.Catalogue = "VSX";
    s.FicVSX = "absent.dat.gz";
    env.writeSettings(s);
    env.start();
    EXPECT_FALSE(env.state().vsxInUse);
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_TRUE(env.prompts().messages[0].startsWith(
        QStringLiteral("Fichier VSX absent.dat.gz manquant ou vide.")));
    EXPECT_FALSE(control<QTabWidget>("PageControl1")->isTabEnabled(0));
}

TEST_F(VsxUi, FoundByNameAndByPositionOnTheVariableSheet) {
    start();
    // A survey name, any letter case; a GCVS name with its zero.
    search("asassn-v j060000.76-310027.8");
    EXPECT_EQ(text("LabeledEdit8"), "ASASSN-V J060000.76-310027.8");
    EXPECT_EQ(text("LabeledEdit9"), "EA");
    EXPECT_EQ(text("LabeledEdit11"), "2457012.6510");  // the full HJD, as the file gives it
    EXPECT_EQ(text("LabeledEdit16"), "2.618543");
    EXPECT_EQ(text("LabeledEdit14"), "6h 0m 1s");
    EXPECT_EQ(text("LabeledEdit15"), "-31° 0'28\"");
    EXPECT_TRUE(control<QPushButton>("ButtonRechAAVSO")->isEnabled()) << "chart by position";
    search("V0398 Aql");
    EXPECT_EQ(text("LabeledEdit8"), "V398 Aql");

    // Within 10' of a position: the nearest shown, both said.
    search("05 30 12.3 +10 20 30", "ButtonRechercheCone");
    EXPECT_EQ(text("LabeledEdit8"), kSurvey);
    EXPECT_EQ(env.main().statusText().toStdString(),
              std::string("2 étoile(s) à moins de 10′ : ") + kSurvey + ", ZTF J053020.00+102100.0");
    // The search field takes a position too; the flag of a suspected star is shown.
    control<QLineEdit>("EditRayonRecherche")->setText("1");
    search("05 30 20.0 +10 21 00");
    EXPECT_EQ(text("LabeledEdit8"), "ZTF J053020.00+102100.0");
    EXPECT_EQ(text("LabeledEdit9"), "RRAB: (variabilité suspectée)");
    // Nothing there.
    env.prompts().messages.clear();
    search("12 00 00 +45 00 00", "ButtonRechercheCone");
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0],
              QStringLiteral("Aucune étoile du VSX à moins de 1′ de cette position."));

    // Through the catalogue in file order.
    search("V398 Aql");
    control<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(text("LabeledEdit8"), kSurvey);
    control<QPushButton>("BitBtn2")->click();
    control<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(text("LabeledEdit8"), "AB Cnc");
}

// The observer chooses the VSX, finds an ASAS-SN variable, lists the RR Lyrae stars brighter
// than 13 observable tonight, and opens one's light curve.
TEST_F(VsxUi, RRLyraeBrighterThan13ObservableTonightAndALightCurve) {
    start();
    control<QPushButton>("ButtonRRLyrae")->click();
    control<QCheckBox>("CheckMagMin")->setChecked(true);
    control<QLineEdit>("LabeledEdit2")->setText("13");
    control<QCheckBox>("CheckBoxObservable")->setChecked(true);
    control<QPushButton>("ButtonFiltrer")->click();
    // Not CD Vir (14 h, set), the fainter ASAS-SN star, the suspected ZTF one, the southern
    // OGLE one nor the duplicate; the list row by row, then its count.
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"AB Cnc", kSurvey, "MN Tau", "3 variables trouvées."}));
    // Also the suspected one when the flag is not asked for.
    control<QCheckBox>("CheckBoxConfirmees")->setChecked(false);
    control<QPushButton>("ButtonFiltrer")->click();
    EXPECT_EQ(listed().size(), 5u);
    control<QCheckBox>("CheckBoxConfirmees")->setChecked(true);
    control<QPushButton>("ButtonFiltrer")->click();

    // The RR Lyrae sheet: the listed stars and their next maxima, whole designations first.
    control<QTabWidget>("PageControl1")->setCurrentIndex(3);
    const std::vector<std::string> rr = rowsOf(control<QListView>("ListView3"));
    ASSERT_EQ(rr.size(), 4u);
    EXPECT_EQ(trim(rr[0].substr(0, 30)), "AB Cnc");
    EXPECT_EQ(trim(rr[1].substr(0, 30)), kSurvey);
    EXPECT_EQ(rr[1].substr(32, 4), "RRAB");
    // The titles over the columns, 20 characters further than the GCVS's.
    EXPECT_EQ(control<QLabel>("Label15")->text().indexOf(QStringLiteral("Maximum")), 45);
    EXPECT_EQ(rr[0].substr(46, 5), "11.50");
    EXPECT_EQ(control<QLabel>("Label2")->text().indexOf(QStringLiteral("Constel")), 32);
    EXPECT_EQ(rowsOf(control<QListView>("ListView1"))[0].substr(32, 3), "Cnc");
    EXPECT_NE(rr[1].find("57012.6510"), std::string::npos) << rr[1];
    EXPECT_EQ(trim(rr[2].substr(0, 30)), "MN Tau");  // no elements: no maximum
    EXPECT_EQ(rr[2].find("(dans"), std::string::npos);
    EXPECT_EQ(trim(rr[3]), "3 variables de type RR Lyr trouvée(s).");

    // Tonight over the list: every listed star, by its whole designation.
    control<QPushButton>("ButtonCetteNuitRR")->click();
    TonightWindow* w = env.main().tonightWindow();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> stars = rowsOf(w->ui()->ListViewEtoiles);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(trim(stars[1].substr(0, 30)), kSurvey);
    EXPECT_EQ(w->ui()->LabelEnteteEtoiles->text().indexOf(QStringLiteral("Type")), 32);

    // The list's row shows the star on the Variable sheet; its light curve is asked by name.
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* list = control<QListView>("ListView1");
    list->setCurrentIndex(list->model()->index(1, 0));
    env.main().showSelectedStar();
    EXPECT_EQ(text("LabeledEdit8"), kSurvey);
    control<QPushButton>("ButtonCourbeLumiere")->click();
    LightCurveWindow* curve = env.program().lightCurveWindow.get();
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->isVisible());
    EXPECT_TRUE(curve->ui()->LabelEtoile->text().startsWith(QString::fromUtf8(kSurvey)));
    {
        std::lock_guard lock(mutex);
        ASSERT_FALSE(asked.empty());
        for (const std::string& ident : asked) EXPECT_EQ(ident, kSurvey);
    }
    EXPECT_EQ(curve->data().set.measures.size(), 2u);
    // The AFOEV archive, filed by constellation, is not asked for a survey star.
    EXPECT_EQ(curve->data().reports.size(), 1u);
}

TEST_F(VsxUi, EnglishCaptionsAndFlags) {
    start("EN");
    EXPECT_EQ(control<QPushButton>("Button1")->text(), QStringLiteral("Search in VSX..."));
    EXPECT_EQ(control<QPushButton>("BitBtn3")->text(), QStringLiteral("Next in VSX"));
    EXPECT_EQ(control<QCheckBox>("CheckBoxConfirmees")->text(),
              QStringLiteral("Confirmed variables only"));
    EXPECT_EQ(control<QPushButton>("ButtonRechercheCone")->text(), QStringLiteral("Search around"));
    search("NSV 2345");
    EXPECT_EQ(text("LabeledEdit9"), "CST (not variable (or non-existent))");
    search("gaia dr3 5123456789012345678");
    EXPECT_EQ(text("LabeledEdit9"), "RRC (possible duplicate)");
    // The list's rows say the flags in English too.
    control<QCheckBox>("CheckBoxConfirmees")->setChecked(false);
    control<QPushButton>("ButtonTousType")->click();
    control<QPushButton>("ButtonFiltrer")->click();
    const std::vector<std::string> rows = rowsOf(control<QListView>("ListView1"));
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_TRUE(rows[3].ends_with("   suspected variable")) << rows[3];
    // The English titles stand over the same columns.
    const QString title = control<QLabel>("Label2")->text();
    EXPECT_EQ(title.indexOf(QStringLiteral("Variable")), 40) << title.toStdString();
    EXPECT_EQ(title.indexOf(QStringLiteral("Maximum")), 53);
    EXPECT_EQ(rows[0].substr(40, 14), "RRAB          ");
    EXPECT_EQ(rows[0].substr(54, 5), "11.50");
}

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

}  // namespace

// The elements adopted from timings: laid over each VSX star's record when a window first needs
// it, whichever window that is, adopted for a survey star in the analysis window, and kept in the
// one file with the GCVS's stars.
TEST_F(VsxUi, AdoptedElementsOverTheVsxStarsAndAdoptedForOne) {
    const std::string gcvsLine = "RR;Lyr;60300.5;0.5668;3;400.0;2026-12-21\r\n";
    env.dir().write("Elements_adoptes.data",
                    gcvsLine +
                        "CD;Vir;50500.7;0.5124;3;200.0;2026-12-20\r\n"
                        "ASASSN-V J053400.00+103000.0;;57100.9;0.6013;3;150.0;2026-12-19\r\n");
    start();
    // The RR Lyrae sheet predicts from them, on the records the filter made.
    control<QPushButton>("ButtonRRLyrae")->click();
    control<QPushButton>("ButtonFiltrer")->click();
    control<QTabWidget>("PageControl1")->setCurrentIndex(3);
    std::map<std::string, std::string> rr;
    for (const std::string& row : rowsOf(control<QListView>("ListView3")))
        rr[trim(row.substr(0, 30))] = row;
    ASSERT_TRUE(rr.count("CD Vir") && rr.count("ASASSN-V J053400.00+103000.0"));
    EXPECT_NE(rr["CD Vir"].find("   0.5124000  50500.7000"), std::string::npos) << rr["CD Vir"];
    EXPECT_NE(rr["ASASSN-V J053400.00+103000.0"].find("   0.6013000  57100.9000"),
              std::string::npos);
    EXPECT_NE(rr["AB Cnc"].find("   0.6123456  55000.1234"), std::string::npos);
    // The list's rows too.
    const std::vector<std::string> listRows = rowsOf(control<QListView>("ListView1"));
    ASSERT_EQ(listRows.size(), 7u);
    EXPECT_EQ(trim(listRows[4].substr(0, 30)), "CD Vir");
    EXPECT_NE(listRows[4].find("   0.5124000  50500.7000"), std::string::npos) << listRows[4];
    // The list's export too.
    const std::vector<std::string> lines =
        linesOf(exported("BitBtnExportVariable", false, "l.txt"));
    ASSERT_EQ(lines.size(), 7u);  // the title, 6 RR Lyrae stars
    EXPECT_EQ(lines[5].substr(0, 8), "\"CD Vir\"");
    EXPECT_NE(lines[5].find("\"RRAB\" 0.512  50500.70000"), std::string::npos) << lines[5];

    // The Variable sheet, star by star.
    struct Case {
        const char* star;
        const char* epoch;  // full HJD, as the sheet shows a VSX star's
        double period;
        bool adopted;
    };
    const Case cases[] = {
        {"CD Vir", "2450500.7000", 0.5124, true},
        {"ASASSN-V J053400.00+103000.0", "2457100.9000", 0.6013, true},
        {"AB Cnc", "2455000.1234", 0.6123456, false},  // its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        search(c.star);
        EXPECT_EQ(text("LabeledEdit8"), c.star);
        EXPECT_EQ(text("LabeledEdit11"), c.epoch);
        EXPECT_NEAR(std::stod(text("LabeledEdit16")), c.period, 1e-6);  // shown to 1e-6 d
        EXPECT_EQ(label("LabelElementsAdoptes"), c.adopted ? "Éléments adoptés" : "");
    }

    // Adopted in the analysis window for the ASAS-SN star, from three maxima on file: later
    // elements than the catalogue's.
    const double epoch = 2457012.6510 + 0.0040, period = 0.5823456 + 0.0000030;
    std::vector<analysis::TimingRecord> timings;
    for (int e : {4000, 4100, 4200}) {
        analysis::TimingRecord t;
        t.time = epoch + e * period;
        t.error = 0.0005;
        t.band = "V";
        t.points = 40;
        timings.push_back(t);
    }
    ASSERT_TRUE(analysis::saveTimings(kSurvey, "", timings));
    search(kSurvey);
    control<QPushButton>("ButtonCourbeLumiere")->click();
    LightCurveWindow* curve = env.program().lightCurveWindow.get();
    ASSERT_NE(curve, nullptr);
    curve->ui()->ButtonAnalyse->click();
    AnalysisWindow* analysis = curve->analysisWindow();
    ASSERT_NE(analysis, nullptr);
    ASSERT_EQ(analysis->timings().size(), 3u);
    ASSERT_TRUE(analysis->ui()->ButtonAdopter->isEnabled());
    analysis->ui()->ButtonAdopter->click();
    const variable& v = env.state().catalogue[env.state().catalogue.CurrentStar];
    EXPECT_NEAR(v.Period, period, 1e-8);
    EXPECT_EQ(label("LabelElementsAdoptes"), "Éléments adoptés");
    // The file keeps the GCVS's line and the other VSX stars', and gains this one's.
    const std::string file = env.dir().read("Elements_adoptes.data");
    EXPECT_EQ(file.substr(0, gcvsLine.size()), gcvsLine);
    EXPECT_NE(file.find("\r\nCD;Vir;"), std::string::npos);
    EXPECT_NE(file.find(std::string("\r\n") + kSurvey + ";;"), std::string::npos) << file;

    // Read again at the next start: the star's record, made when it is found, takes them.
    env.stop();
    env.start();
    search(kSurvey);
    EXPECT_EQ(label("LabelElementsAdoptes"), "Éléments adoptés");
    EXPECT_NEAR(std::stod(text("LabeledEdit16")), period, 1e-6);
    EXPECT_EQ(env.dir().read("Elements_adoptes.data"), file);
}

// A list longer than the sheets' share: the RR Lyrae sheet takes every listed RR Lyrae star with
// elements, Tonight the list's first stars in its order and says so, the exports every star;
// each with its whole type (longer than the record's 15 characters).
TEST_F(VsxUi, LongListsThroughTheSheetsAndTheExports) {
    // BX Cam's adopted elements reach its export line, made without a record.
    env.dir().write("Elements_adoptes.data", "BX;Cam;51200.5;355.0;3;2000.0;2026-12-01\r\n");
    start("FR", "vsx-long-types.dat");
    env.state().vsxMarkedStars = 2;
    control<QPushButton>("ButtonTousType")->click();
    control<QPushButton>("ButtonFiltrer")->click();
    EXPECT_NE(
        env.main().statusText().indexOf(QStringLiteral("Cette nuit en prend les 2 premières.")), -1)
        << env.main().statusText().toStdString();
    // The list: whole types under their title, the later columns under theirs.
    const std::vector<std::string> rows = rowsOf(control<QListView>("ListView1"));
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].substr(40, 17), "EA/DM/RS+BY+ELL: ");
    EXPECT_EQ(rows[2].substr(40, 14), "RRAB          ");
    for (const char* title : {"Label1", "Label2"}) {
        const QString t = control<QLabel>(title)->text();
        if (t.contains(QStringLiteral("Maximum"))) {
            EXPECT_EQ(t.indexOf(QStringLiteral("Type de")), 40);
            // The title over the maximum's digits (" 9.10" of SW And).
            EXPECT_EQ(t.indexOf(QStringLiteral("Maximum")), 53);
            EXPECT_EQ(rows[2].substr(54, 5), " 9.10");
        }
    }

    // The RR Lyrae sheet: every listed RR Lyrae star with elements, in the list's order; MN Tau
    // has none and is not among the marked.
    control<QTabWidget>("PageControl1")->setCurrentIndex(3);
    std::vector<std::string> rr = rowsOf(control<QListView>("ListView3"));
    ASSERT_EQ(rr.size(), 5u);
    std::vector<std::string> names;
    for (std::size_t k = 0; k + 1 < rr.size(); ++k) names.push_back(trim(rr[k].substr(0, 30)));
    EXPECT_EQ(names, (std::vector<std::string>{"SW And", kSurvey, "Gaia DR3 1234567890123456789",
                                               "ZTF J053020.00+102100.0"}));
    EXPECT_EQ(trim(rr[4]), "4 variables de type RR Lyr trouvée(s).");
    EXPECT_EQ(rr[1].substr(32, 19), "RRAB/BL+EB/GS+ELL  ");
    // GEOS is asked for the GCVS-named one, and its row shows the elements it gives.
    control<QPushButton>("ButtonRecupGEOS")->click();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(geosAsked, (std::vector<std::string>{"/geos?SW%20And&"}));
    }
    rr = rowsOf(control<QListView>("ListView3"));
    EXPECT_NE(rr[0].find("   0.4422700  57000.5432"), std::string::npos) << rr[0];
    EXPECT_EQ(rr[3].substr(32, 12), "RRD         ");
    const std::vector<std::string> prism = linesOf(exported("ButtonExportRR", true, "rr.txt"));
    ASSERT_EQ(prism.size(), 4u);
    EXPECT_EQ(prism[1].substr(0, 30), std::string("\"") + kSurvey + "\"");
    EXPECT_TRUE(prism[1].ends_with("  FALSE  \"RRAB/BL+EB/GS+ELL\"")) << prism[1];
    // A star taken off the sheet leaves the list.
    control<QListView>("ListView3")
        ->setCurrentIndex(control<QListView>("ListView3")->model()->index(0, 0));
    env.find<QAction>("Effacer4")->trigger();
    EXPECT_EQ(env.state().vsxList.size(), 7u);
    EXPECT_EQ(rowsOf(control<QListView>("ListView3")).size(), 4u);

    // Tonight: the first two, in the list's order, and it says so.
    control<QPushButton>("ButtonCetteNuitRR")->click();
    TonightWindow* w = env.main().tonightWindow();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> stars = rowsOf(w->ui()->ListViewEtoiles);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(trim(stars[0].substr(0, 30)), "HW Vir");
    EXPECT_EQ(stars[1].substr(0, 53), "ASASSN-V J040000.00+250000.0    DSCT|GDOR|SXPHE+ROT  ");
    EXPECT_TRUE(w->ui()->LabelNuit->text().endsWith(
        QStringLiteral("\nListe de 7 étoiles : Cette nuit porte sur les 2 premières, dans "
                       "l'ordre de la liste (resserrez les filtres pour voir les autres).")))
        << w->ui()->LabelNuit->text().toStdString();
    // Its export says so under the night line.
    env.prompts().files.push_back(QString::fromStdString((env.dir().path() / "nuit.txt").string()));
    w->ui()->ButtonExportNuit->click();
    const std::vector<std::string> night = linesOf(env.dir().read("nuit.txt"));
    ASSERT_GE(night.size(), 4u);
    EXPECT_EQ(night[2],
              "Liste de 7 étoiles : Cette nuit porte sur les 2 premières, dans l'ordre de la liste "
              "(resserrez les filtres pour voir les autres).");
    EXPECT_EQ(night[3], "");

    // The exports: every listed star, in the list's order, whole types.
    const std::vector<std::string> text =
        linesOf(exported("BitBtnExportVariable", false, "list.txt"));
    ASSERT_EQ(text.size(), 8u);  // the title, 7 stars
    EXPECT_EQ(text[1].substr(0, 8), "\"HW Vir\"");
    EXPECT_NE(text[1].find(" \"EA/DM/RS+BY+ELL:\" 2.612  50000.12340"), std::string::npos)
        << text[1];
    const std::vector<std::string> objects =
        linesOf(exported("BitBtnExportVariable", true, "list-prism.txt"));
    ASSERT_EQ(objects.size(), 7u);
    EXPECT_TRUE(objects[1].ends_with("  FALSE  \"DSCT|GDOR|SXPHE+ROT\"")) << objects[1];
    EXPECT_EQ(objects[6].substr(0, 8), "\"BX Cam\"");
    EXPECT_EQ(env.state().vsxRecords.find(env.state().vsx.findName("BX Cam").front()), 0);
    EXPECT_NE(text[7].find(" \"M\" 355.000  51200.50000"), std::string::npos) << text[7];
    const std::vector<std::string> listRows = rowsOf(control<QListView>("ListView1"));
    ASSERT_EQ(listRows.size(), 8u);
    EXPECT_NE(listRows[6].find(" 355.0000000  51200.5000"), std::string::npos) << listRows[6];
    // Appended (the file is there: not overwritten), the listing adds its lines without the
    // title.
    const std::string before = env.dir().read("list.txt");
    env.prompts().answers.push_back(Answer::No);  // not PRISM
    env.prompts().answers.push_back(Answer::No);  // not overwritten
    env.prompts().files.push_back(QString::fromStdString((env.dir().path() / "list.txt").string()));
    control<QPushButton>("BitBtnExportVariable")->click();
    EXPECT_EQ(env.dir().read("list.txt"), before + before.substr(text[0].size() + 2));

    // A Tarot list brings SW And back into the list.
    env.dir().write("tarot.txt", "SW And    20:00\r\nHW Vir    21:00\r\n");
    env.prompts().files.push_back(
        QString::fromStdString((env.dir().path() / "tarot.txt").string()));
    control<QPushButton>("Button5")->click();
    EXPECT_EQ(env.state().vsxList.size(), 8u);
    EXPECT_EQ(trim(rowsOf(control<QListView>("ListView3"))[0].substr(0, 30)), "SW And");

    // The light curve and its analysis name the star with its whole type.
    search(kSurvey);
    control<QPushButton>("ButtonCourbeLumiere")->click();
    LightCurveWindow* curve = env.program().lightCurveWindow.get();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->ui()->LabelEtoile->text().toStdString(),
              std::string(kSurvey) + "   RRAB/BL+EB/GS+ELL");
    curve->ui()->ButtonAnalyse->click();
    ASSERT_NE(curve->analysisWindow(), nullptr);
    EXPECT_EQ(curve->analysisWindow()->ui()->LabelEtoileAnalyse->text().toStdString(),
              std::string(kSurvey) + "   RRAB/BL+EB/GS+ELL");
}
