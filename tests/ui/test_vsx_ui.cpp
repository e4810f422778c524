// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX as the catalogue through the real windows, on a small file in the real layout: chosen
// in the configuration, read at start-up, an ASAS-SN variable found by name and by position, its
// Variable sheet, the list, the RR Lyrae stars brighter than 13 observable tonight, the Tonight
// window and a light curve asked of a loopback database by the VSX name. Paris, 2024-11-01
// 18:00 UT (dark from 17:40 to 05:35 UT).
#include <gtest/gtest.h>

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
#include <mutex>

#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "selection/vsx_list.h"
#include "support/servers.h"
#include "ui/about_box.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/tonight_window.h"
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

    void start(const char* langage = "FR") {
        env.dir().write("vsx.dat",
                        readFile(test::sourcePath("tests/catalogue/data/vsx-survey.dat")).value());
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
}
