// SPDX-License-Identifier: GPL-3.0-or-later
// One whole observing session through the real program, once per interface language: first run
// on a fresh working directory with the sample catalogue, the acknowledgments, a filter, the list,
// one star with its chart, standards and AFOEV measures, the RR Lyrae maxima and their GEOS
// update, the report lines, the list exports, the saved settings, then a restart that finds the
// saved sheet, elements and settings again. The services are real servers on the loopback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "catalogue/clock.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/afoev_measures_window.h"
#include "ui/main_window.h"
#include "ui/standards_window.h"

using namespace taliven;
using taliven::test::LocalFtpServer;
using taliven::test::LocalHttpServer;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

// What differs between the two interface languages along the session.
struct Language {
    const char* langage;
    // Captions of the controls the observer uses.
    const char* filterButton;
    const char* showDetails;
    const char* chartButton;
    const char* standardsButton;
    const char* geosButton;
    const char* measuresButton;
    const char* publishButton;
    const char* addToReport;
    const char* saveSettings;
    const char* quit;
    const char* reportSheet;
    // Texts the program writes.
    const char* standardsFound;
    const char* measuresTitle;
    const char* within;   // before the time left to the next maximum
    const char* rrFound;  // after the count of RR Lyrae rows
    const char* listTitle;
    const char* fileExists;
    const char* reuseStandards;
};

const Language kLanguages[] = {
    {"FR", "Filtrer", "Voir détails...", "Recherche carte AAVSO", "Etalons Photom. AAVSO",
     "Mise à jour...", "Mesures AFOEV", "Publier mesures...", "Ajouter la mesure au rapport",
     "Sauver configuration", "Quitter", "Rapport", "2 étalons trouvés sur la carte du champ.",
     "Mesures AFOEV de XX And", "  (dans ", " variables de type RR Lyr trouvée(s).",
     "Liste de variables du GCVS", "Le fichier existe. Ecraser (si Non ajouter) ?",
     " Utiliser le ficher des étalons actuel ?"},
    {"EN", "Filter...", "Show details...", "Search AAVSO Chart...", "Photometric Standard...",
     "Update elements...", "AFOEV Measures", "Publish measures...", "Add mesure to AFOEV report",
     "Save settings", "Exit", "Report", "2 standard stars found on this chart.",
     "AFOEV Measures of XX And", "  (within ", " RR Lyrae variable(s) found.",
     "Liste of GCVS variable stars", "File already existing. Overwrite (if No append) ?",
     " Use present standard star file for this variable ?"},
};

// The session's instant: 15 June 2024, 21:30:45 (JD 2460476.5 at 0 h).
const CivilDateTime kNow{2024, 6, 15, 21, 30, 45, 0};

const char* const kGeosPath = "/dbrr/rrdb-V2.0_08.3.php";
const char* const kChartPath = "/vsp/chart/X31415AB.png";

std::string pngBytes() {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(80, 60), 6, 6);
    p.drawEllipse(QPoint(30, 95), 3, 3);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// VSP chart API answer for XX And: the chart address and two comparison stars. A band "R" is no
// band of the grid; 11.4995 and 12.0625 are written 11.500 and 12.063 (half away from zero on
// the decimal value, where printf-style rounding gives 11.499 and 12.062).
std::string vspAnswer(const std::string& imageUri) {
    return R"({"chartid":"X31415AB","image_uri":")" + imageUri +
           R"(","auid":"000-BBC-123","star":"XX And","ra":"01:17:27.41","dec":"+38:57:02.1",)"
           R"("fov":30.0,"maglimit":15.0,"photometry":[)"
           R"({"auid":"000-BBC-200","ra":"01:17:05.12","dec":"+38:52:48.3","label":"102",)"
           R"("bands":[{"band":"V","mag":10.213,"error":0.021},{"band":"B","mag":10.874,)"
           R"("error":0.03},{"band":"R","mag":9.9,"error":0.1},{"band":"Rc","mag":9.871,)"
           R"("error":0.04},{"band":"Ic","mag":9.55,"error":0.05}]},)"
           R"({"auid":"000-BBC-201","ra":"01:18:02.80","dec":"+39:01:10.0","label":"115",)"
           R"("bands":[{"band":"V","mag":11.4995,"error":0.03},{"band":"B","mag":12.0625,)"
           R"("error":0.04},{"band":"J","mag":10.1,"error":0.02}]}]})"
           "\n";
}

const char* const kStandardsFile =
    "XX And,01h17m27.410s,+38d57m02.100s,000-BBC-123\r\n"
    "000-BBC-200,01h17m05.120s,+38d52m48.300s,102,-,10.874,10.213,9.871,9.550,-,-,-\r\n"
    "000-BBC-201,01h18m02.800s,+39d01m10.000s,115,-,12.063,11.500,-,-,10.100,-,-\r\n";

// GEOS pages: new elements for XX And, and for SV Lyr, for which the catalogue gives none.
std::string geosPage(const std::string& target) {
    auto page = [](const char* star, const char* elements) {
        return std::string("<HTML><HEAD><TITLE>GEOS RR Lyr database</TITLE></HEAD><BODY>\n") +
               "<H2>" + star + "</H2>\n<TABLE><TR><TD>Current elements:<B> " + elements +
               " E</B></TD></TR></TABLE>\n</BODY></HTML>\n";
    };
    if (target.find("?XX%20And&") != std::string::npos)
        return page("XX And", "2458000.4210 + 0.7227597");
    if (target.find("?SV%20Lyr&") != std::string::npos)
        return page("SV Lyr", "2456500.3770 + 0.3148920");
    return "<HTML><BODY>\n<P>No star of that name in the database.</P>\n</BODY></HTML>\n";
}

const char* const kObserverFile = "ABC     Dupont, Jean\r\nXYZ     Example, Observer\r\n";
// AFOEV archive of XX And: visual, CCD V and CCD B measures; the last observer is not in the
// observer list and the last line ends with LF alone.
const char* const kMeasuresFile =
    "XYZ2460470.41 10.4\r\nABC2460471.38N10.62\r\nQRS2460472.40M10.90\n";

// The filtered list: the RR Lyrae stars of the sample whose magnitude at maximum is above 10, in
// catalogue order.
const std::vector<std::string> kListRows = {
    "XX     And     RRAB       10.04   11.24    0.7227573  45000.3040   1 17 27.4   38 57  2   "
    "A7-F4           ",
    "TV     Boo     RRC        10.60   11.32    0.3125600  44950.3000  14 16 36.6   42 21 36   "
    "A7-F2           ",
    "V0445  Oph     RRAB       11.20   12.15    0.3970240  45030.2480  17 40 12.3   -0 30 15   "
    "A8-F5           ",
    "SV     Lyr     RRC        12.40   13.05                           19 15 44.6   29 26 10   "
    "A7              ",
    "     4 variables trouvées.",
};

// The two current-list exports, made after the GEOS update (the text listing carries the new
// elements of XX And and SV Lyr). The degree sign is UTF-8 (C2 B0) in this export.
const char* const kPrismExport =
    "\"XX And\"  01h17m27.400s  +38°57'002.00''  10.0  FALSE  \"RRAB\"\r\n"
    "\"TV Boo\"  14h16m36.600s  +42°21'036.00''  10.6  FALSE  \"RRC\"\r\n"
    "\"V0445 Oph\"  17h40m12.300s  -00°30'015.00''  11.2  FALSE  \"RRAB\"\r\n"
    "\"SV Lyr\"  19h15m44.600s  +29°26'010.00''  12.4  FALSE  \"RRC\"\r\n";
const char* const kTextExportLines =
    "\"XX And\"  01h17m27.400s  38°57'02.000''  10.0 11.2 \"RRAB\" 0.723  58000.42100\r\n"
    "\"TV Boo\"  14h16m36.600s  42°21'36.000''  10.6 11.3 \"RRC\" 0.313  44950.30000\r\n"
    "\"V0445 Oph\"  17h40m12.300s  -0°-30'-15.000''  11.2 12.2 \"RRAB\" 0.397  45030.24800\r\n"
    "\"SV Lyr\"  19h15m44.600s  29°26'10.000''  12.4 13.1 \"RRC\" 0.315  56500.37700\r\n";

// The saved elements: XX And and SV Lyr in catalogue order, each number with the 17 significant
// digits of its binary value (2458000.421 - 2400000 is 58000.42100000009 in binary).
const char* const kSavedElements =
    "    XXAnd  5.8000421000000089E+004  7.2275970000000000E-001  1.0039999999999999E+001  "
    "1.1240000000000000E+001\r\n"
    "    SVLyr  5.6500376999999862E+004  3.1489200000000001E-001  1.2400000000000000E+001  "
    "1.3050000000000001E+001\r\n";

// A chart API, chart pictures and a GEOS query page; every request target is recorded.
class WebServices {
  public:
    WebServices() {
        auto& s = http_.server();
        s.Get("/vsp/api/chart/", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(vspAnswer(url(kChartPath)), "application/json");
        });
        s.Get(kChartPath, [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(picture, "image/png");
        });
        s.Get(kGeosPath, [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(geosPage(req.target), "text/html");
        });
        http_.start();
    }
    std::string url(const std::string& path) const { return http_.url(path); }
    std::vector<std::string> takeTargets() {
        std::lock_guard lock(m_);
        return std::exchange(targets_, {});
    }

    const std::string picture = pngBytes();

  private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(m_);
        targets_.push_back(req.target);
    }
    LocalHttpServer http_;
    std::mutex m_;
    std::vector<std::string> targets_;
};

// Types into a line edit as the user does, replacing what it holds.
void typeInto(QLineEdit* e, const QString& keys) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->home(false);
    QTest::keyClicks(e, keys);
}

std::string text(const QLineEdit* e) {
    return e->text().toStdString();
}

std::string lines(std::initializer_list<std::string> ls) {
    std::string out;
    for (const std::string& l : ls) out += l + "\r\n";
    return out;
}

void PrintTo(const Language& l, std::ostream* os) {
    *os << l.langage;
}

template <class T>
T* control(UiEnv& env, const char* name) {
    T* w = env.find<T>(name);
    if (!w) throw std::runtime_error(std::string("no control ") + name);
    return w;
}

class Session : public ::testing::TestWithParam<Language> {
  protected:
    void TearDown() override { clearFixedClock(); }
};

TEST_P(Session, FromFirstStartToRestart) {
    const Language& lang = GetParam();
    setFixedClock(kNow);
    WebServices web;
    UiEnv env;
    const std::filesystem::path ftpRoot = env.dir().path() / "ftp";
    std::filesystem::create_directories(ftpRoot / "pub/afoev/and");
    env.dir().write("ftp/pub/afoev/observer", kObserverFile);
    env.dir().write("ftp/pub/afoev/and/xx", kMeasuresFile);
    LocalFtpServer ftp(ftpRoot.string());
    ASSERT_TRUE(ftp.running());

    // A fresh directory: the sample catalogue, settings that reach only the loopback services and
    // do not hold the acknowledgment, no observer list (the start-up fetches it).
    Settings s = test::loopbackSettings();
    s.Langage = lang.langage;
    s.URLVSP = web.url("/vsp/api/chart/");
    s.URLAAVSO = web.url("");
    s.URLGEOS = web.url(kGeosPath);
    s.FTPCDS = ftp.hostPort();
    s.FTPEmail = "observer@example.org";
    env.writeSettings(s, /*agreed=*/false, /*sheet=*/7);
    env.writeSampleCatalogue();
    env.startedWithObservers = true;

    auto edit = [&](const char* name) { return control<QLineEdit>(env, name); };
    auto tabs = [&] { return control<QTabWidget>(env, "PageControl1"); };
    auto openSheet = [&](int index) {
        ASSERT_TRUE(tabs()->isTabEnabled(index)) << "sheet " << index;
        tabs()->setCurrentIndex(index);
    };
    // Clicks a button or triggers a menu item after checking its caption and that it is enabled.
    auto press = [&](const char* name, const char* caption) {
        if (auto* a = env.find<QAction>(name)) {
            EXPECT_EQ(a->text().toStdString(), caption) << name;
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
            return;
        }
        auto* b = control<QAbstractButton>(env, name);
        EXPECT_EQ(b->text().toStdString(), caption) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    };
    auto messages = [&env] {
        std::vector<std::string> r;
        for (const QString& m : env.prompts().messages) r.push_back(m.toUtf8().toStdString());
        env.prompts().messages.clear();
        return r;
    };
    auto rows = [&](const char* view) { return rowsOf(control<QWidget>(env, view)); };
    auto enabledSheets = [&] {
        std::vector<bool> r;
        for (int i = 0; i < tabs()->count(); ++i) r.push_back(tabs()->isTabEnabled(i));
        return r;
    };
    const std::string workDir = env.dir().path().string() + "/";
    const int xxAnd = 2;  // the second star of the sample catalogue

    auto firstStart = [&] {
        SCOPED_TRACE("first start and acknowledgments");
        env.start();
        env.main().show();
        EXPECT_EQ(messages(), std::vector<std::string>{});
        // On the sample catalogue the full one is offered; not taken here.
        ASSERT_EQ(env.prompts().questions.size(), 1u);
        EXPECT_NE(
            env.prompts().questions[0].indexOf(QString::fromUtf8(
                lang.langage == std::string("FR") ? "l'exemple de 44 étoiles" : "44-star sample")),
            -1);
        env.prompts().questions.clear();
        EXPECT_EQ(env.main().currentSheet(), 7);
        EXPECT_EQ(enabledSheets(),
                  (std::vector<bool>{false, false, false, false, false, false, false, true}));
        ASSERT_EQ(env.state().catalogue.lookup("And", "XX"), xxAnd);
        // The observer list came by FTP.
        EXPECT_EQ(env.dir().read("observer.txt"), kObserverFile);

        control<QAbstractButton>(env, "ButtonAgree")->click();
        EXPECT_EQ(enabledSheets(), std::vector<bool>(8, true));
        EXPECT_EQ(env.main().currentSheet(), 7);
        // The supernova search starts ten days before the start.
        openSheet(4);
        EXPECT_EQ(control<QDateEdit>(env, "DateTimePicker1")->date(), QDate(2024, 6, 5));
        // The report sheet, built when first shown, holds the start's date and time and the
        // matching Julian date, and the observer list.
        openSheet(6);
        EXPECT_EQ(control<QListWidget>(env, "ListBoxAFOEVObs")->count(), 2);
        EXPECT_EQ(text(edit("MaskEditHeure")), "21:30:45");
        EXPECT_EQ(text(edit("MaskEdit2")), "60477.396");
    };

    auto filter = [&] {
        SCOPED_TRACE("filter");
        openSheet(0);
        press("ButtonRRLyrae", "RR Lyrae");
        auto* types = control<QListWidget>(env, "CheckListBox2");
        std::vector<std::string> ticked;
        for (int i = 0; i < types->count(); ++i)
            if (types->item(i)->checkState() == Qt::Checked)
                ticked.push_back(types->item(i)->text().toStdString());
        EXPECT_EQ(ticked, (std::vector<std::string>{"RR", "RRAB", "RRC"}));
        typeInto(edit("LabeledEdit1"), "10");
        EXPECT_TRUE(control<QCheckBox>(env, "CheckMagMax")->isChecked());
        press("ButtonFiltrer", lang.filterButton);
    };

    auto showList = [&] {
        SCOPED_TRACE("GCVS list");
        openSheet(1);
        EXPECT_EQ(rows("ListView1"), kListRows);
        EXPECT_TRUE(control<QWidget>(env, "ButtonMesuresAFOEVListe")->isEnabled());
    };

    auto showDetails = [&] {
        SCOPED_TRACE("show details");
        auto* view = control<QListView>(env, "ListView1");
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect);
        press("Voirdtails2", lang.showDetails);
        EXPECT_EQ(env.main().currentSheet(), 2);
        EXPECT_EQ(env.state().catalogue.CurrentStar, xxAnd);
        EXPECT_EQ(text(edit("LabeledEdit8")), "XX And");
        EXPECT_EQ(text(edit("LabeledEdit9")), "RRAB");
        EXPECT_EQ(text(edit("LabeledEdit14")), "1h17m27s");
        EXPECT_EQ(text(edit("LabeledEdit15")), "38°57' 2\"");
        EXPECT_EQ(text(edit("LabeledEdit12")), "10.040");
        EXPECT_EQ(text(edit("LabeledEdit11")), "2445000.3040");
        EXPECT_EQ(text(edit("LabeledEdit16")), "0.722757");
        EXPECT_EQ(text(edit("LabeledEditMin2")), "indéfini");
        // No chart stored yet.
        EXPECT_TRUE(control<QWidget>(env, "Panel1")->isVisible());
    };

    auto chart = [&] {
        SCOPED_TRACE("chart");
        typeInto(edit("EditTailleChamp"), "30");
        press("ButtonRechAAVSO", lang.chartButton);
        EXPECT_EQ(web.takeTargets(),
                  (std::vector<std::string>{
                      "/vsp/api/chart/?format=json&fov=30&maglimit=15&star=XX+And", kChartPath}));
        EXPECT_EQ(env.dir().read("variable.json"), vspAnswer(web.url(kChartPath)));
        EXPECT_EQ(env.dir().read("XX And.png"), web.picture);
        EXPECT_EQ(control<QLabel>(env, "Image1")->pixmap().size(), QSize(160, 120));
        EXPECT_FALSE(control<QWidget>(env, "Panel1")->isVisible());
        EXPECT_EQ(messages(), std::vector<std::string>{});
    };

    auto standards = [&] {
        SCOPED_TRACE("standards");
        press("ButtonEtalon", lang.standardsButton);
        EXPECT_EQ(
            web.takeTargets(),
            std::vector<std::string>{"/vsp/api/chart/?format=json&fov=30&maglimit=15&star=XX+And"});
        EXPECT_TRUE(env.prompts().questions.empty());
        EXPECT_EQ(env.dir().read("XX And.json"), vspAnswer(web.url(kChartPath)));
        EXPECT_EQ(env.dir().read("XX And_etalon_json.txt"), kStandardsFile);
        EXPECT_EQ(messages(), std::vector<std::string>{lang.standardsFound});
        StandardsWindow& standardsWindow = *env.program().standardsWindow;
        EXPECT_TRUE(standardsWindow.isVisible());
        EXPECT_EQ(standardsWindow.findChild<QTableWidget*>("StringGridEtalon")->rowCount(), 2);
        standardsWindow.hide();

        // Asked again: the stored answer is reused (no request) and the file written anew.
        env.prompts().answers = {Answer::Yes, Answer::Yes};
        press("ButtonEtalon", lang.standardsButton);
        EXPECT_EQ(web.takeTargets(), std::vector<std::string>{});
        EXPECT_EQ(env.prompts().questions,
                  (std::vector<QString>{QString::fromUtf8(lang.reuseStandards),
                                        QString::fromUtf8(lang.fileExists)}));
        EXPECT_EQ(env.dir().read("XX And_etalon_json.txt"), kStandardsFile);
        EXPECT_EQ(messages(), std::vector<std::string>{lang.standardsFound});
        env.prompts().questions.clear();
        standardsWindow.hide();
    };

    // Search instant 2460477.3958333 (21 h 30 of the date edit); window 6 hours. XX And's next
    // maximum is 0 h 47 m away, TV Boo's 6 h 14 m and V0445 Oph's 6 h 17 m (both left out);
    // SV Lyr has no elements and is always listed.
    const std::string xxRow =
        "XX     And     RRAB       10.04   11.24    0.7227573  45000.3040   1 17 27.4   38 57  2  "
        " ";
    const std::string svRow =
        "SV     Lyr     RRC        12.40   13.05                           19 15 44.6   29 26 10  "
        " ";
    auto maxima = [&] {
        SCOPED_TRACE("RR Lyrae maxima");
        openSheet(3);
        EXPECT_EQ(control<QDateEdit>(env, "DateTimePicker2")->date(), QDate(2024, 6, 15));
        EXPECT_EQ(control<QSpinBox>(env, "SpinEdit1")->value(), 21);
        EXPECT_EQ(control<QSpinBox>(env, "SpinEdit2")->value(), 30);
        EXPECT_EQ(control<QSpinBox>(env, "SpinEditMaxiAvant")->value(), 6);
        EXPECT_EQ(rows("ListView3"),
                  (std::vector<std::string>{xxRow + "2460477.42882" + lang.within + " 0h 47m)",
                                            svRow, std::string("     2") + lang.rrFound}));
    };

    // The new elements: XX And's next maximum moves to 15 h 29 m away (left out), SV Lyr's is
    // 1 h 36 m away.
    auto geos = [&] {
        SCOPED_TRACE("GEOS update");
        press("ButtonRecupGEOS", lang.geosButton);
        EXPECT_EQ(web.takeTargets(),
                  (std::vector<std::string>{std::string(kGeosPath) + "?XX%20And&",
                                            std::string(kGeosPath) + "?SV%20Lyr&"}));
        EXPECT_EQ(env.dir().read("ReponseGEOS.html"), geosPage("?SV%20Lyr&"));
        EXPECT_EQ(rows("ListView3"),
                  (std::vector<std::string>{
                      "SV     Lyr     RRC        12.40   13.05    0.3148920  56500.3770  19 15 "
                      "44.6   29 26 10   2460477.46296" +
                          std::string(lang.within) + " 1h 36m)",
                      std::string("     1") + lang.rrFound}));
        EXPECT_EQ(messages(), std::vector<std::string>{});
    };

    auto measures = [&] {
        SCOPED_TRACE("AFOEV measures");
        openSheet(2);
        press("ButtonMesureAFOEV", lang.measuresButton);
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(env.dir().read("mesures_AFOEV.txt"), kMeasuresFile);
        AfoevMeasuresWindow& measuresWindow = *env.program().measuresWindow;
        EXPECT_TRUE(measuresWindow.isVisible());
        EXPECT_EQ(measuresWindow.findChild<QLabel*>("Label1")->text().toStdString(),
                  lang.measuresTitle);
        EXPECT_EQ(measuresWindow.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString(),
                  "2460470.41  10.4   Visual       Example, Observer\n"
                  "2460471.38  10.62  CCD V-band   Dupont, Jean\n"
                  "2460472.40  10.90  CCD B-band   QRS");
        measuresWindow.hide();
    };

    auto publish = [&] {
        SCOPED_TRACE("publish");
        press("ButtonPublierMesures", lang.publishButton);
        EXPECT_EQ(env.main().currentSheet(), 6);
        EXPECT_EQ(tabs()->tabText(6).toStdString(), lang.reportSheet);
        EXPECT_EQ(text(edit("LabeledEditVariablePublic")), "XX And");
    };

    auto reportLines = [&] {
        SCOPED_TRACE("report lines");
        // The VSNET line is built from a civil date only.
        EXPECT_FALSE(control<QWidget>(env, "SpeedButton2")->isEnabled());
        control<QAbstractButton>(env, "RadioGroup3_Item0")->click();
        EXPECT_TRUE(control<QWidget>(env, "SpeedButton2")->isEnabled());
        EXPECT_EQ(control<QSpinBox>(env, "SpinEdit3")->value(), 2024);
        EXPECT_EQ(control<QSpinBox>(env, "SpinEdit4")->value(), 6);
        EXPECT_EQ(control<QSpinBox>(env, "SpinEdit5")->value(), 15);
        // The observer is picked from the list fetched at start-up.
        QLineEdit* observer = edit("LabeledEditObservateur");
        QTest::mouseDClick(observer, Qt::LeftButton, {}, observer->rect().center());
        auto* list = control<QListWidget>(env, "ListBoxAFOEVObs");
        ASSERT_FALSE(list->isHidden());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(text(observer), "XYZ");
        typeInto(edit("EditObsVSNet"), "TAL");
        typeInto(edit("MaskEditMagnitude"), "10.45");
        control<QAbstractButton>(env, "CheckBoxInc")->click();
        // CCD through the Johnson V filter, as designed.
        control<QAbstractButton>(env, "SpeedButton1")->click();
        control<QAbstractButton>(env, "SpeedButton2")->click();
        EXPECT_EQ(text(edit("LabeledEditPublicAFOEV")), "XX And 20240615.896 :10.45N XYZ");
        EXPECT_EQ(text(edit("LabeledEditPublicVSNET")), "XX And 20240615.896 104:V TAL");
        EXPECT_EQ(messages(), std::vector<std::string>{});
    };

    auto addToReport = [&] {
        SCOPED_TRACE("add to the report");
        press("BitBtnAjoutMesureAFOEV", lang.addToReport);
        EXPECT_EQ(env.dir().read("RapportAFOEV.txt"), "XX And 20240615.896 :10.45N XYZ\r\n");
    };

    auto exports = [&] {
        SCOPED_TRACE("exports");
        openSheet(1);
        env.prompts().questions.clear();
        // PRISM, text, then the text listing again into the same file, appended.
        env.prompts().answers = {Answer::Yes, Answer::No, Answer::No, Answer::No};
        env.prompts().files = {QString::fromStdString(workDir + "liste_prism.txt"),
                               QString::fromStdString(workDir + "liste.txt"),
                               QString::fromStdString(workDir + "liste.txt")};
        for (int i = 0; i < 3; ++i) press("BitBtnExportVariable", "Export...");
        EXPECT_EQ(env.prompts().questions,
                  (std::vector<QString>{"Export PRISM ?", "Export PRISM ?", "Export PRISM ?",
                                        QString::fromUtf8(lang.fileExists)}));
        EXPECT_EQ(env.dir().read("liste_prism.txt"), kPrismExport);
        EXPECT_EQ(env.dir().read("liste.txt"),
                  std::string(lang.listTitle) + "\r\n" + kTextExportLines + kTextExportLines);
    };

    // The settings as saved: the session's observer codes, field size, orientation and window,
    // the sheet shown, the loopback addresses, the acknowledgment.
    const std::string savedSettings = lines({"# Fichier de configuration de taliven",
                                             "[Reglages]",
                                             "Rep.AAVSO=.",
                                             "Fic.Constel=",
                                             "Fic.GCVS=iii.csv",
                                             "URL.SN=" + s.URLSN,
                                             "URL.GCVS=" + s.URLGCVS,
                                             std::string("Langage=") + lang.langage,
                                             "ForceGEOS=1",
                                             "KeepGEOS=1",
                                             "URL.Novae=" + s.URLNovae,
                                             "Rep.ReqAFOEV=.",
                                             "Rep.ReqAAVSO=.",
                                             "TabSheet.Init=6",
                                             "Variable.Carte.NordEnHaut=0",
                                             "Variable.Carte.Champ=30",
                                             "FTP.Email=observer@example.org",
                                             "[RRLyrae]",
                                             "RRLyrae.DelaiMax=12",
                                             "[Supernovae]",
                                             "Supernovae.separation=15",
                                             "Supernovae.CheckAlpha=0",
                                             "Supernovae.CheckDelta=0",
                                             "Supernovae.CheckMaglimite=1",
                                             "Supernovae.Maglimite=17",
                                             "[Novae]",
                                             "Novae.CheckMaglimite=1",
                                             "Novae.Maglimite=18.5",
                                             "[Rapport]",
                                             "Rapport.AFOEV.Fichier=RapportAFOEV.txt",
                                             "Rapport.Obs.AFOEV=XYZ",
                                             "Rapport.Obs.VSNET=TAL",
                                             "[Services]",
                                             "URL.VSP=" + web.url("/vsp/api/chart/"),
                                             "URL.AAVSO=" + web.url(""),
                                             "URL.GEOS=" + web.url(kGeosPath),
                                             "URL.Rochester=" + s.URLRochester,
                                             "FTP.CDS=" + ftp.hostPort(),
                                             "URL.MPC=" + s.URLMPC,
                                             "URL.Version=" + s.URLVersion,
                                             "[Courbes]",
                                             "URL.AID=" + s.URLAID,
                                             "[Acknowledgment]",
                                             "Acknowledgment.Agree=OK"});

    // The window for the next night and the chart orientation change before saving, on the
    // report sheet.
    auto save = [&] {
        SCOPED_TRACE("save the settings");
        control<QSpinBox>(env, "SpinEditMaxiAvant")->setValue(12);
        control<QCheckBox>(env, "CheckBoxNord")->setChecked(false);
        openSheet(6);
        press("Sauverconfiguration1", lang.saveSettings);
        EXPECT_EQ(env.dir().read("taliven.ini"), savedSettings);
        EXPECT_EQ(messages(), std::vector<std::string>{});
    };

    auto quit = [&] {
        SCOPED_TRACE("quit");
        press("Quitter1", lang.quit);
        EXPECT_FALSE(env.main().isVisible());
        env.stop();
        EXPECT_EQ(env.dir().read("GEOS_RRLyr.data"), kSavedElements);
        EXPECT_EQ(messages(), std::vector<std::string>{});
    };

    auto restart = [&] {
        SCOPED_TRACE("restart");
        env.start();
        env.main().show();
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(env.main().currentSheet(), 6);
        EXPECT_EQ(enabledSheets(), std::vector<bool>(8, true));
        EXPECT_EQ(tabs()->tabText(6).toStdString(), lang.reportSheet);
        EXPECT_EQ(text(edit("LabeledEditObservateur")), "XYZ");
        EXPECT_EQ(text(edit("EditObsVSNet")), "TAL");
        EXPECT_EQ(control<QSpinBox>(env, "SpinEditMaxiAvant")->value(), 12);
        EXPECT_FALSE(control<QCheckBox>(env, "CheckBoxNord")->isChecked());
        EXPECT_EQ(text(edit("EditTailleChamp")), "30");
        EXPECT_EQ(control<QListWidget>(env, "ListBoxAFOEVObs")->count(), 2);

        // The saved elements lie over the catalogue; the stored chart is shown with the star.
        const Catalogue& cat = env.state().catalogue;
        const int svLyr = cat.lookup("Lyr", "SV");
        EXPECT_TRUE(cat[xxAnd].Updated);
        EXPECT_TRUE(cat[svLyr].Updated);
        EXPECT_EQ(cat[svLyr].Period, 0.314892);
        openSheet(2);
        typeInto(edit("LabeledEdit7"), "XX And");
        control<QAbstractButton>(env, "Button1")->click();
        EXPECT_EQ(text(edit("LabeledEdit8")), "XX And");
        EXPECT_EQ(text(edit("LabeledEdit11")), "2458000.4210");
        EXPECT_EQ(text(edit("LabeledEdit16")), "0.722760");
        EXPECT_EQ(text(edit("LabeledEdit12")), "10.040");
        EXPECT_EQ(control<QLabel>(env, "Image1")->pixmap().size(), QSize(160, 120));
        EXPECT_FALSE(control<QWidget>(env, "Panel1")->isVisible());
        EXPECT_EQ(messages(), std::vector<std::string>{});

        // A run without updates writes the same elements again; the session's files stay.
        env.stop();
        EXPECT_EQ(env.dir().read("GEOS_RRLyr.data"), kSavedElements);
        EXPECT_EQ(env.dir().read("RapportAFOEV.txt"), "XX And 20240615.896 :10.45N XYZ\r\n");
        EXPECT_EQ(env.dir().read("XX And.png"), web.picture);
        EXPECT_EQ(env.dir().read("XX And_etalon_json.txt"), kStandardsFile);
        // Settings are written only on request: not at this shutdown on another sheet.
        EXPECT_EQ(env.dir().read("taliven.ini"), savedSettings);
    };

    ASSERT_NO_FATAL_FAILURE(firstStart());
    ASSERT_NO_FATAL_FAILURE(filter());
    ASSERT_NO_FATAL_FAILURE(showList());
    ASSERT_NO_FATAL_FAILURE(showDetails());
    ASSERT_NO_FATAL_FAILURE(chart());
    ASSERT_NO_FATAL_FAILURE(standards());
    ASSERT_NO_FATAL_FAILURE(maxima());
    ASSERT_NO_FATAL_FAILURE(geos());
    ASSERT_NO_FATAL_FAILURE(measures());
    ASSERT_NO_FATAL_FAILURE(publish());
    ASSERT_NO_FATAL_FAILURE(reportLines());
    ASSERT_NO_FATAL_FAILURE(addToReport());
    ASSERT_NO_FATAL_FAILURE(exports());
    ASSERT_NO_FATAL_FAILURE(save());
    ASSERT_NO_FATAL_FAILURE(quit());
    ASSERT_NO_FATAL_FAILURE(restart());
}

INSTANTIATE_TEST_SUITE_P(Languages, Session, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.langage);
                         });

}  // namespace
