// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the acknowledgments gate, the settings round trip, the language and the general
// error report, through the real main window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "app/language.h"
#include "catalogue/gcvs_line.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/catalogue_progress_window.h"
#include "ui/main_window.h"
#include "ui/transfer_window.h"
#include "ui_transfer_window.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

// Gives one flag per tab in tab order, so a comparison with a fixed vector checks the number of
// sheets along with their state.
std::vector<bool> enabledSheets(UiEnv& env) {
    auto* tabs = env.find<QTabWidget>("PageControl1");
    std::vector<bool> r;
    for (int i = 0; i < tabs->count(); ++i) r.push_back(tabs->isTabEnabled(i));
    return r;
}

// Position counts from zero as in the tab widget, so the single true is sheet 7, the one that
// holds the terms and the agree button.
const std::vector<bool> kOnlyAcknowledgments = {false, false, false, false,
                                                false, false, false, true};
// The parentheses matter: they ask for eight elements set to true, where braces would be taken as
// a list of the element values themselves.
const std::vector<bool> kAll(8, true);

// The text a caption entry of the language table is shown as: a sheet's tab, a menu's title, an
// action's or button's text, a label, a group box's title, or a tooltip.
std::string shownText(QWidget& root, const CaptionText& c) {
    const QString name = QString::fromLatin1(c.objectName);
    // Stays in place when no lookup below finds a control, so a wrong name in the table fails as a
    // readable text difference and not as a null pointer.
    QString text = QStringLiteral("<no control>");
    if (c.kind == CaptionKind::Label) {
        // The caption of a labelled field sits in a companion label: LabeledEdit1 is looked up as
        // LabeledEdit1_Label.
        if (auto* l = root.findChild<QLabel*>(name + "_Label")) text = l->text();
    } else if (c.kind == CaptionKind::Item) {
        // The buttons of a group are told apart by their number, which is appended to the group's
        // name after _Item.
        if (auto* b = root.findChild<QAbstractButton*>(name + "_Item" + QString::number(c.item)))
            text = b->text();
    } else if (auto* a = root.findChild<QAction*>(name)) {
        // Actions are looked up on their own because a QAction is not a QWidget, so the widget
        // search further down could not find one.
        text = c.kind == CaptionKind::Hint ? a->toolTip() : a->text();
    } else if (auto* w = root.findChild<QWidget*>(name)) {
        // The order of the tests below counts. A tooltip is asked for by kind whatever the
        // widget's class, and a sheet carries its caption on the tab and not on itself, so both
        // are settled before the class is looked at. indexOf gives -1 for a widget that is not a
        // page.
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
    // An assertion that ends the test, since the next check reads the first element and would run
    // past the end of an empty list.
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
    // The line ends are part of the expected text: the settings file is written with CR LF.
    EXPECT_NE(saved.find("TabSheet.Init=2\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Acknowledgment]\r\nAcknowledgment.Agree=OK\r\n"), std::string::npos);
    env.stop();

    // The recorded messages outlive a stop and a start of the same environment. Without clearing
    // them, the one from the first run would hide whether the second start was silent.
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
    // The agreement is stored under this word, so a save made before agreeing must not write it at
    // all.
    EXPECT_EQ(env.dir().read("taliven.ini").find("Acknowledgment"), std::string::npos);
}

TEST(StartUp, MissingOrOldCatalogueDisablesThreeSheets) {
    struct Case {
        const char* name;
        bool writeFile;
        std::string bytes;
        const char* message;
    };
    const std::string edges2013 =
        readFile(test::sourcePath("tests/catalogue/data/gcvs2013-edges.dat")).value();
    // Offset just past the second line feed, so that substr(0, secondEnd) keeps two whole lines.
    // With "ab\ncd\nef" the inner search gives 2, the outer one starts at 3 and gives 5, and the
    // result is 6.
    const std::size_t secondEnd = edges2013.find('\n', edges2013.find('\n') + 1) + 1;
    // Each case reaches a different check of the loader. The 100000 NUL bytes contain no line end,
    // so they form one line beyond the 16384 limit. An empty file is reported as another edition
    // and not as an empty catalogue: that last message needs the two header lines to be right.
    const Case cases[] = {
        {"a header alone", true, edges2013.substr(0, secondEnd),
         "Base GCVS vide : aucune variable lue. Veuillez le récupérer et/ou configurer le chemin "
         "d'accès (Fichier/Configurer)"},
        {"NUL bytes", true, std::string(100000, '\0'),
         "Base GCVS illisible : une ligne dépasse 16384 caractères. Veuillez le récupérer et/ou "
         "configurer le chemin d'accès (Fichier/Configurer)"},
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
        // A new environment for each case, so no file, message or sheet state is carried from one
        // to the next.
        UiEnv env;
        Settings s = test::loopbackSettings();
        s.FicGCVS = "catalogue.dat";
        env.writeSettings(s, true, 0);
        if (c.writeFile) env.writeCatalogue(c.bytes, "catalogue.dat");
        env.start();
        // Ends the whole test, not just this case, so the cases after a wrong message count do not
        // run.
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(), c.message);
        EXPECT_EQ(env.state().catalogue.CatalogueCount(), 0);
        EXPECT_EQ(enabledSheets(env),
                  (std::vector<bool>{false, false, false, true, true, true, true, true}));
        // Agreeing again opens every sheet on the empty catalogue.
        env.find<QPushButton>("ButtonAgree")->click();
        EXPECT_EQ(enabledSheets(env), kAll);
        // The saved elements are written during the shutdown, so their absence can only be judged
        // after the stop.
        env.stop();
        // The saved elements are not rewritten by a run without catalogue.
        EXPECT_FALSE(env.dir().exists("GEOS_RRLyr.data"));
    }
}

// Without a readable catalogue the start-up offers to download one from URL.GCVS, and loads it
// at once when a whole one came.
class FirstStartOffer : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string edges =
            readFile(test::sourcePath("tests/catalogue/data/gcvs51-edges.txt")).value();
        // Kept as a member because the handlers read it through this long after SetUp has
        // returned, and the tests compare the downloaded file with it.
        catalogue = edges;
        auto& s = http.server();
        s.Get("/gcvs5.txt", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            res.set_content(catalogue, "text/plain");
        });
        s.Get("/page.html", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            // The request itself succeeds here. Only the content is wrong, which separates a
            // failed check of the file from a failed transfer.
            res.set_content("<html>maintenance</html>", "text/html");
        });
        // The catalogue in slices over about a second: the transfer window shows meanwhile.
        s.Get("/slow.txt", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            // A chunked reply is sent piece by piece without its length being announced first. One
            // call of this provider sends the whole catalogue and then marks the end.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                for (std::size_t at = 0; at < catalogue.size(); at += 64) {
                    const std::string slice = catalogue.substr(at, 64);
                    // The write fails once the client has closed the connection, as after a
                    // cancel. Returning false then ends the reply, and the server does not go on
                    // sleeping through the remaining slices.
                    if (!sink.write(slice.data(), slice.size())) return false;
                    // The pause sets the duration: 1600 bytes, for example, are 25 slices of 64
                    // and take about one second.
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                }
                sink.done();
                return true;
            });
        });
        // Started last, when the routes are registered and the text they serve is filled in.
        http.start();
    }
    std::string catalogue;
    // Atomic because the handlers count on the server's threads while the test resets and reads it
    // on its own.
    std::atomic<int> fetches{0};
    // Declared after the catalogue and the counter, so it is destroyed before them: members go in
    // reverse order, and the handlers use both.
    test::LocalHttpServer http;
};

TEST_F(FirstStartOffer, DownloadsChecksAndLoadsTheCatalogueWhenAccepted) {
    const std::string missing =
        "Base GCVS manquante. Veuillez le récupérer et/ou configurer le chemin d'accès "
        "(Fichier/Configurer)";
    const std::string tooOld =
        "Base GCVS trop ancienne. Veuillez récupérer la version 2013 de la base avant de "
        "re-exécuter Taliven.";
    // One row sets what is on disk, the stored agreement and the user's answer, then gives the
    // expected stars, sheets and number of requests.
    struct Case {
        const char* name;
        const char* onDisk;  // nullptr: no catalogue file
        bool agreed;
        Answer answer;
        const char* path;
        int stars;  // loaded afterwards
        std::vector<bool> sheets;
        int fetched;
    };
    const std::vector<bool> catalogueSheetsOff = {false, false, false, true,
                                                  true,  true,  true,  true};
    // The third row shows that the download does not wait for the agreement: the seven stars are
    // loaded while every sheet but the last stays closed. In the last row the request is made but
    // the page is refused, so the sheets are as after a declined offer.
    const Case cases[] = {
        {"missing, accepted", nullptr, true, Answer::Yes, "/gcvs5.txt", 7, kAll, 1},
        {"unreadable edition, accepted", "an older edition\r\n", true, Answer::Yes, "/gcvs5.txt", 7,
         kAll, 1},
        {"missing, accepted before the terms", nullptr, false, Answer::Yes, "/gcvs5.txt", 7,
         kOnlyAcknowledgments, 1},
        {"missing, declined", nullptr, true, Answer::No, "/gcvs5.txt", 0, catalogueSheetsOff, 0},
        {"missing, accepted, not a catalogue", nullptr, true, Answer::Yes, "/page.html", 0,
         catalogueSheetsOff, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture, and with it the server, lives through all the rows, so the counter has to
        // start again for each one.
        fetches = 0;
        UiEnv env;
        Settings s = test::loopbackSettings();
        s.FicGCVS = "gcvs5.txt";
        s.URLGCVS = http.url(c.path);
        env.writeSettings(s, c.agreed, 0);
        if (c.onDisk) env.writeCatalogue(c.onDisk, "gcvs5.txt");
        env.startedWithCatalogue = true;
        // Queued before the start, because the question is asked and answered while start() is
        // still running.
        env.prompts().answers.push_back(c.answer);
        env.start();
        ASSERT_EQ(env.prompts().questions.size(), 1u);
        EXPECT_EQ(env.prompts().questions[0].toStdString(),
                  "Télécharger maintenant le catalogue GCVS depuis\n" + http.url(c.path) + " ?");
        EXPECT_EQ(fetches.load(), c.fetched);
        EXPECT_EQ(env.state().catalogue.CatalogueCount(), c.stars);
        EXPECT_EQ(env.state().catalogueLoaded, c.stars > 0);
        EXPECT_EQ(enabledSheets(env), c.sheets);
        const auto& m = env.prompts().messages;
        ASSERT_GE(m.size(), 1u);
        // The reason for the offer comes first: an existing file of another edition is reported as
        // too old, no file at all as missing.
        EXPECT_EQ(m[0].toStdString(), c.onDisk ? tooOld : missing);
        if (c.stars > 0) {
            EXPECT_EQ(m.size(), 1u);
            // The file on disk must equal the served text byte for byte, so nothing is converted
            // on the way.
            EXPECT_EQ(env.dir().read("gcvs5.txt"), catalogue);
            EXPECT_GT(env.state().catalogue.lookup("CYGV1500 "), 0);
            EXPECT_EQ(env.state().catalogue.CurrentStar, 1);
        } else {
            // Declining or receiving something that is no catalogue must leave the disk as it was,
            // without the refused page under the catalogue's name.
            EXPECT_EQ(env.dir().read("gcvs5.txt"), c.onDisk ? c.onDisk : "");
            // A download that was tried and refused adds a second message. A declined one was
            // never tried, so the first message stays alone.
            EXPECT_EQ(m.size(), c.fetched ? 2u : 1u);
        }
        // The catalogue is already in memory at this point, so the agreement alone opens all the
        // sheets.
        if (!c.agreed) {
            env.find<QPushButton>("ButtonAgree")->click();
            EXPECT_EQ(enabledSheets(env), kAll);
        }
    }
}

// A catalogue of the current edition on disk loads at start like the 2013 file: no message, no
// question, every sheet open, its stars found by their designations.
TEST_F(FirstStartOffer, ACurrentEditionFileLoadsAtStart) {
    UiEnv env;
    env.writeCatalogue(catalogue);
    env.start();
    EXPECT_TRUE(env.prompts().messages.empty());
    EXPECT_TRUE(env.prompts().questions.empty());
    EXPECT_EQ(env.state().catalogue.CatalogueCount(), 7);
    EXPECT_TRUE(env.state().catalogueLoaded);
    EXPECT_EQ(enabledSheets(env), kAll);
    EXPECT_GT(env.state().catalogue.lookup("SGRV10001 "), 0);
}

TEST_F(FirstStartOffer, CancelInTheTransferWindowLeavesNoCatalogue) {
    UiEnv env;
    Settings s = test::loopbackSettings();
    s.FicGCVS = "gcvs5.txt";
    s.URLGCVS = http.url("/slow.txt");
    env.writeSettings(s, true, 0);
    env.startedWithCatalogue = true;
    env.prompts().answers.push_back(Answer::Yes);
    // start() returns only when the transfer is over, so the click has to come from a timer that
    // fires in the event loop running meanwhile.
    QTimer clicker;
    bool clicked = false;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        // The transfer window is created inside start() and the test holds no pointer to it, so it
        // is searched for among all widgets at each tick.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* t = qobject_cast<TransferWindow*>(w); t && t->isVisible() && !clicked) {
                t->ui()->ButtonAnnuler->click();
                clicked = true;
            }
    });
    // Running before the start and polling every 20 ms, it has many chances to find the window
    // during the slow reply.
    clicker.start(20);
    env.start();
    clicker.stop();
    // Shows that the window was really seen and its button pressed, so the checks below are about
    // a cancel and not about some other failure.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(env.state().catalogue.CatalogueCount(), 0);
    EXPECT_FALSE(env.dir().exists("gcvs5.txt"));
    const auto& m = env.prompts().messages;
    // The first message is the missing catalogue, which led to the offer; the second is the
    // cancelled transfer. Its ending is built with transferFailure, so the expected text follows
    // the message table in use.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].toStdString(), "Impossible de récupérer le fichier GCVS. URL ?\n" +
                                      transferFailure(Service::Gcvs, TransferOutcome::cancelled(),
                                                      env.state().messages));
}

TEST(StartUp, ACatalogueThatIsNoRegularFileReadsAsMissing) {
    // A FIFO would hold the start-up for ever, /dev/zero would fill the memory.
    for (const char* name : {"catalogue.fifo", "/dev/zero", "."}) {
        SCOPED_TRACE(name);
        UiEnv env;
        // mkfifo fails when the name is taken, so this counts on each pass having a working
        // directory of its own. It is created in all three passes, though only the first one names
        // it in the settings.
        ASSERT_EQ(::mkfifo("catalogue.fifo", 0600), 0);
        Settings s = test::loopbackSettings();
        // A pipe, a device and a directory all exist, yet each must give the same message as a
        // file that is not there.
        s.FicGCVS = name;
        env.writeSettings(s, true, 0);
        env.start();
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(),
                  "Base GCVS manquante. Veuillez le récupérer et/ou configurer le chemin d'accès "
                  "(Fichier/Configurer)");
    }
}

TEST(StartUp, ACatalogueWithoutStarsLeavesTheSavedElementsAsTheyWere) {
    UiEnv env;
    // The header lines alone: a catalogue that reads, and holds no star.
    env.writeCatalogue(test::gcvsHeader() + "\r\n" + std::string(120, '-') + "\r\n");
    // Any text will do here: the test only asks that these bytes survive the run.
    env.dir().write("GEOS_RRLyr.data", "saved elements of an earlier run\r\n");
    env.start();
    EXPECT_EQ(env.state().catalogue.CatalogueCount(), 0);
    // The comparison comes after the stop, since the shutdown is the moment when the file could be
    // overwritten.
    env.stop();
    EXPECT_EQ(env.dir().read("GEOS_RRLyr.data"), "saved elements of an earlier run\r\n");
}

TEST(StartUp, TheShutdownWritesTheSavedElementsOnceWhenRunBeforeTheEnd) {
    UiEnv env;
    env.start();
    Catalogue& cat = env.state().catalogue;
    // The constellation is given first and the star's name second. A result above zero means that
    // the star was found.
    const int rr = cat.lookup("Lyr", "RR");
    ASSERT_GT(rr, 0);
    // Marks the star as changed, so that the shutdown has an element to write; the file is then
    // expected to name it.
    cat[rr].Updated = true;
    env.main().shutDown();
    const std::string written = env.dir().read("GEOS_RRLyr.data");
    EXPECT_NE(written.find("RRLyr"), std::string::npos) << written;
    // What changes after it is not written again when the window goes.
    cat[rr].Epoch += 1;
    // The end of the window reaches the shutdown a second time. Had it written again, the new
    // epoch would make the file differ from the copy taken above.
    env.stop();
    EXPECT_EQ(env.dir().read("GEOS_RRLyr.data"), written);
}

TEST(StartUp, TemporariesOfAKilledRunAreRemoved) {
    UiEnv env;
    // Gives a process number that really existed and no longer does: the child ends at once and
    // the wait below collects it, so it does not linger as a zombie.
    const pid_t dead = ::fork();
    // _exit and not exit: the child is a copy of the test program and must neither run its exit
    // handlers nor flush its copied output buffers.
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // A temporary carries the number of the process that made it, between "taliven-" and the last
    // dash. That number decides whether it may be removed.
    const std::string killed = "iii.csv.taliven-" + std::to_string(dead) + "-abc123";
    // The test's own process number belongs to a living process, so this one counts as a save in
    // progress and has to stay.
    const std::string running = "taliven.ini.taliven-" + std::to_string(::getpid()) + "-abc123";
    // Placed in a subfolder, to check that the removal reaches the instants folder as well as the
    // main one.
    const std::string timings = "instants/RR_Lyr.txt.taliven-" + std::to_string(dead) + "-abc123";
    env.dir().write(killed, std::string(100000, 'k'));
    env.dir().write(running, "another instance is saving");
    env.dir().write(timings, "cut");
    env.start();
    EXPECT_FALSE(env.dir().exists(killed));
    EXPECT_FALSE(env.dir().exists(timings));
    EXPECT_TRUE(env.dir().exists(running));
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
    // Every caption of the table is what its control shows, once every sheet has been shown
    // (some are built when first shown).
    for (int i = 0; i < tabs->count(); ++i) env.main().showSheet(i);
    // Walks the table itself, so an entry added later is covered without a change here. On a
    // mismatch the control's name and the kind are printed.
    for (const CaptionText& c : englishCaptions())
        EXPECT_EQ(shownText(env.main(), c), c.text) << c.objectName << " " << int(c.kind);
}

// A language chosen in the configuration takes effect at the next start, on the sheets built
// after the choice too.
TEST(StartUp, SheetsBuiltLaterTakeTheStartLanguage) {
    UiEnv env;
    Settings s = test::loopbackSettings();
    s.Langage = "EN";
    env.writeSettings(s);
    env.start();
    // Changed in memory after the start and before sheet 6 is first shown. A sheet that read the
    // setting when built would come out in French.
    env.state().settings.Langage = "FR";
    env.main().showSheet(6);
    EXPECT_EQ(env.find<QPushButton>("BitBtnEffacerMesureAAVSO")->text().toStdString(), "Clear");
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
    // The code is in the first eight columns and the name in the next 30; what follows is ignored.
    // The lines mix CR LF with LF, one has no name, one is Latin-1 and one UTF-8. The literal is
    // split after \xe9 because the next letter, e, is a hex digit and would be read as part of the
    // escape.
    env.writeObservers("ABC     Dupont, Jean\r\nXY\r\nDEF     " + padCut("Martin, Claire", 30) +
                       "extra columns\nGHI     L\xe9vy, Ren\xe9"
                       "e\r\nJKL     Ch\xc3\xa2telet\n");
    env.start();
    env.main().showSheet(6);
    auto* list = env.find<QListWidget>("ListBoxAFOEVObs");
    ASSERT_EQ(list->count(), 5);
    // An entry is the name filled up to 30 places, then the code.
    EXPECT_EQ(list->item(0)->text().toStdString(), padCut("Dupont, Jean", 30) + "ABC");
    // Without a name the 30 places are blank, and the two-letter code is filled up to three.
    EXPECT_EQ(list->item(1)->text().toStdString(), std::string(30, ' ') + "XY ");
    EXPECT_EQ(list->item(2)->text().toStdString(), padCut("Martin, Claire", 30) + "DEF");
    // A Latin-1 name shows its accents; a UTF-8 one too.
    EXPECT_EQ(list->item(3)->text(), QString::fromUtf8("Lévy, Renée") + QString(19, ' ') + "GHI");
    // The width is counted in bytes before the text is decoded. The accented letter takes two in
    // UTF-8, so this name has 9 bytes and gets 21 spaces, while its 8 letters would suggest 22.
    // The Latin-1 name above has 11 bytes for 11 letters and gets 19.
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
    // Moves to another sheet so that the settings to save differ from those on disk. Otherwise an
    // overwritten file could look the same as an untouched one.
    env.main().showSheet(2);
    env.main().saveSettings();
    ASSERT_FALSE(env.prompts().messages.empty());
    EXPECT_EQ(env.prompts().messages.back().toStdString(),
              "Impossible de sauver la configuration.\nImpossible d'écrire le fichier " +
                  (env.dir().path() / "taliven.ini").string() + " : fichier en lecture seule.");
    EXPECT_EQ(env.dir().read("taliven.ini"), before);
}

TEST(StartUp, AnErrorEscapingAHandlerIsReportedAndTheProgramGoesOn) {
    UiEnv env;
    env.start();
    // guard runs the function it is given, catches what it throws and shows the exception's own
    // text as the message.
    env.main().guard([] { throw std::runtime_error("Cannot open \"x\" for writing."); });
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(), "Cannot open \"x\" for writing.");
    // The window must still obey after the report, which a sheet change shows.
    env.main().showSheet(1);
    EXPECT_EQ(env.main().currentSheet(), 1);
}

namespace {
// Counts the paint events that reach the widget it is installed on, which tells real repaints from
// mere changes of the value.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget. With true the bar would never be painted while
        // it is being watched.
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
    // Lets the paints caused by showing the window pass before the counter is installed, so they
    // are not counted.
    QApplication::processEvents();
    PaintCounter counter;
    bar->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int v = 0; v <= 100; ++v) w.setProgress(v);
    // Read right after the loop, so that the limit below rests on the time the steps took and a
    // slow machine is allowed more repaints.
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_GE(counter.paints, 1);
    // One repaint for each full 33 ms, plus two for the first step and the last. If the 101 steps
    // take 100 ms, the limit is 2 + 3 = 5.
    EXPECT_LE(counter.paints, 2 + ms / 33) << ms << " ms";

    // A second window, so the pause is measured from its own first step and not from the burst
    // above.
    CatalogueProgressWindow later;
    auto* laterBar = later.findChild<QProgressBar*>("ProgressBar1");
    later.show();
    later.setProgress(10);
    EXPECT_EQ(laterBar->value(), 10);
    // Longer than the 33 ms between two repaints, so the next step is due at once.
    QTest::qWait(40);
    later.setProgress(20);
    EXPECT_EQ(laterBar->value(), 20);
}
