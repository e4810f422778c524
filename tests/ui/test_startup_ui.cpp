// Start-up, the acknowledgments gate, the settings round trip, the language and the general
// error report, through the real main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <stdexcept>

#include "app/language.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "ui/catalogue_progress_window.h"
#include "ui/main_window.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

std::vector<bool> enabledSheets(UiEnv& env) {
    auto* tabs = env.find<QTabWidget>("PageControl1");
    std::vector<bool> r;
    for (int i = 0; i < tabs->count(); ++i) r.push_back(tabs->isTabEnabled(i));
    return r;
}

const std::vector<bool> kOnlyAcknowledgments = {false, false, false, false,
                                                false, false, false, true};
const std::vector<bool> kAll(8, true);

// The text a caption entry of the language table is shown as: a sheet's tab, a menu's title, an
// action's or button's text, a label, a group box's title, or a tooltip.
std::string shownText(QWidget& root, const CaptionText& c) {
    const QString name = QString::fromLatin1(c.objectName);
    QString text = QStringLiteral("<no control>");
    if (c.kind == CaptionKind::Label) {
        if (auto* l = root.findChild<QLabel*>(name + "_Label")) text = l->text();
    } else if (c.kind == CaptionKind::Item) {
        if (auto* b = root.findChild<QAbstractButton*>(name + "_Item" + QString::number(c.item)))
            text = b->text();
    } else if (auto* a = root.findChild<QAction*>(name)) {
        text = c.kind == CaptionKind::Hint ? a->toolTip() : a->text();
    } else if (auto* w = root.findChild<QWidget*>(name)) {
        auto* tabs = root.findChild<QTabWidget*>("PageControl1");
        if (c.kind == CaptionKind::Hint)
            text = w->toolTip();
        else if (tabs->indexOf(w) >= 0)
            text = tabs->tabText(tabs->indexOf(w));
        else if (auto* m = qobject_cast<QMenu*>(w))
            text = m->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        else
            text = QStringLiteral("<no caption>");
    }
    return text.toStdString();
}

}  // namespace

TEST(StartUp, FirstRunAgreeSaveAndRestart) {
    UiEnv env;
    env.withoutSettings();
    env.start();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(),
              "Fichier taliven.ini manquant. Initialisation des constantes par défaut.");
    EXPECT_EQ(enabledSheets(env), kOnlyAcknowledgments);
    EXPECT_EQ(env.main().currentSheet(), 7);
    EXPECT_EQ(env.state().catalogue.CurrentStar, 1);
    EXPECT_GT(env.state().catalogue.CatalogueCount(), 30);

    env.find<QPushButton>("ButtonAgree")->click();
    EXPECT_EQ(enabledSheets(env), kAll);
    EXPECT_EQ(env.main().currentSheet(), 7);  // agreeing does not change the sheet
    env.main().showSheet(2);
    env.main().saveSettings();
    const std::string saved = env.dir().read("taliven.ini");
    EXPECT_NE(saved.find("TabSheet.Init=2\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Acknowledgment]\r\nAcknowledgment.Agree=OK\r\n"), std::string::npos);
    env.stop();

    env.prompts().messages.clear();
    env.start();
    EXPECT_TRUE(env.prompts().messages.empty());
    EXPECT_EQ(env.main().currentSheet(), 2);
    EXPECT_EQ(enabledSheets(env), kAll);
    // Nothing changed: saving again writes the same bytes.
    env.main().saveSettings();
    EXPECT_EQ(env.dir().read("taliven.ini"), saved);
}

TEST(StartUp, WithoutTheAcknowledgmentTheSavedSheetIsIgnored) {
    UiEnv env;
    env.writeSettings(test::loopbackSettings(), /*agreed=*/false, /*sheet=*/3);
    env.start();
    EXPECT_EQ(env.main().currentSheet(), 7);
    EXPECT_EQ(enabledSheets(env), kOnlyAcknowledgments);
    env.main().saveSettings();
    EXPECT_EQ(env.dir().read("taliven.ini").find("Acknowledgment"), std::string::npos);
}

TEST(StartUp, MissingOrOldCatalogueDisablesThreeSheets) {
    struct Case {
        const char* name;
        bool writeFile;
        const char* bytes;
        const char* message;
    };
    const Case cases[] = {
        {"missing", false, "",
         "Base GCVS manquante. Veuillez le récupérer et/ou configurer le chemin d'accès "
         "(Fichier/Configurer)"},
        {"other edition", true, "header of another edition\r\nsecond\r\n",
         "Base GCVS trop ancienne. Veuillez récupérer la version 2013 de la base avant de "
         "re-exécuter Taliven."},
        {"empty file", true, "",
         "Base GCVS trop ancienne. Veuillez récupérer la version 2013 de la base avant de "
         "re-exécuter Taliven."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnv env;
        Settings s = test::loopbackSettings();
        s.FicGCVS = "catalogue.dat";
        env.writeSettings(s, true, 0);
        if (c.writeFile) env.writeCatalogue(c.bytes, "catalogue.dat");
        env.start();
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(), c.message);
        EXPECT_EQ(env.state().catalogue.CatalogueCount(), 0);
        EXPECT_EQ(enabledSheets(env),
                  (std::vector<bool>{false, false, false, true, true, true, true, true}));
        // Agreeing again opens every sheet on the empty catalogue.
        env.find<QPushButton>("ButtonAgree")->click();
        EXPECT_EQ(enabledSheets(env), kAll);
        env.stop();
        // The saved elements are not rewritten by a run without catalogue.
        EXPECT_FALSE(env.dir().exists("GEOS_RRLyr.data"));
    }
}

TEST(StartUp, EnglishCaptionsAndMessages) {
    UiEnv env;
    Settings s = test::loopbackSettings();
    s.Langage = "EN";
    env.writeSettings(s);
    env.start();
    auto* tabs = env.find<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Filters");
    EXPECT_EQ(tabs->tabText(7).toStdString(), "Acknowledgments");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "Variable");
    EXPECT_EQ(env.find<QPushButton>("ButtonFiltrer")->text().toStdString(), "Filter...");
    EXPECT_EQ(env.find<QLabel>("LabeledEdit1_Label")->text().toStdString(), "Mag at maximum > ");
    EXPECT_EQ(env.state().messages.starNotFound,
              "Variable star not found within the GCVS database.");
    // Every caption of the table is what its control shows.
    for (const CaptionText& c : englishCaptions())
        EXPECT_EQ(shownText(env.main(), c), c.text) << c.objectName << " " << int(c.kind);
}

TEST(StartUp, FrenchCaptionsStayAsDesigned) {
    UiEnv env;
    env.start();
    EXPECT_EQ(env.find<QTabWidget>("PageControl1")->tabText(0).toStdString(), "Filtres");
    EXPECT_EQ(env.find<QPushButton>("ButtonFiltrer")->text().toStdString(), "Filtrer");
    EXPECT_EQ(env.state().messages.starNotFound, "Etoile variable non trouvée dans la base GCVS");
}

TEST(StartUp, ObserverListItems) {
    UiEnv env;
    env.writeObservers("ABC     Dupont, Jean\r\nXY\r\nDEF     " + padCut("Martin, Claire", 30) +
                       "extra columns\nGHI     L\xe9vy, Ren\xe9"
                       "e\r\nJKL     Ch\xc3\xa2telet\n");
    env.start();
    auto* list = env.find<QListWidget>("ListBoxAFOEVObs");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text().toStdString(), padCut("Dupont, Jean", 30) + "ABC");
    EXPECT_EQ(list->item(1)->text().toStdString(), std::string(30, ' ') + "XY ");
    EXPECT_EQ(list->item(2)->text().toStdString(), padCut("Martin, Claire", 30) + "DEF");
    // A Latin-1 name shows its accents; a UTF-8 one too.
    EXPECT_EQ(list->item(3)->text(), QString::fromUtf8("Lévy, Renée") + QString(19, ' ') + "GHI");
    EXPECT_EQ(list->item(4)->text(), QString::fromUtf8("Châtelet") + QString(21, ' ') + "JKL");
    EXPECT_FALSE(list->isVisible());
}

TEST(StartUp, SaveFailureIsReportedAndTheOldFileStays) {
    UiEnv env;
    env.start();
    const std::string before = env.dir().read("taliven.ini");
    // A read-only settings file is the user's decision: it is not replaced.
    std::filesystem::permissions(env.dir().path() / "taliven.ini",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    env.main().showSheet(2);
    env.main().saveSettings();
    ASSERT_FALSE(env.prompts().messages.empty());
    EXPECT_EQ(env.prompts().messages.back().toStdString(),
              "Impossible de sauver la configuration.");
    EXPECT_EQ(env.dir().read("taliven.ini"), before);
}

TEST(StartUp, AnErrorEscapingAHandlerIsReportedAndTheProgramGoesOn) {
    UiEnv env;
    env.start();
    env.main().guard([] { throw std::runtime_error("Cannot open \"x\" for writing."); });
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(), "Cannot open \"x\" for writing.");
    env.main().showSheet(1);
    EXPECT_EQ(env.main().currentSheet(), 1);
}

namespace {
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace

// The load window repaints when its bar moves, at most about 30 times a second, and always shows
// the full bar; a step after a pause shows at once.
TEST(CatalogueProgress, RepaintsAtMostThirtyTimesASecondAndShowsTheFullBar) {
    CatalogueProgressWindow w;
    auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
    w.show();
    QApplication::processEvents();
    PaintCounter counter;
    bar->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int v = 0; v <= 100; ++v) w.setProgress(v);
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, 2 + ms / 33) << ms << " ms";

    CatalogueProgressWindow later;
    auto* laterBar = later.findChild<QProgressBar*>("ProgressBar1");
    later.show();
    later.setProgress(10);
    EXPECT_EQ(laterBar->value(), 10);
    QTest::qWait(40);
    later.setProgress(20);
    EXPECT_EQ(laterBar->value(), 20);
}
