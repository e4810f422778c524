// SPDX-License-Identifier: GPL-3.0-or-later
// The RR Lyrae sheet through its real controls: the list and its window, "Maintenant", the
// Tarot import, removal from the popup menu and the GEOS update against a local server.
#include <gtest/gtest.h>
#include <QTimer>
#include <atomic>
#include <thread>

#include <QAction>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "catalogue/clock.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/main_window.h"
#include "ui/transfer_window.h"
#include "ui_transfer_window.h"

using namespace taliven;
using taliven::test::LocalHttpServer;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

constexpr int kRRLyraeSheet = 3;
const char* const kGeosPath = "/dbrr/rrdb-V2.0_08.3.php";

// Designations ("RR Lyr") of the star rows of ListView3, the count row left out.
std::vector<std::string> listedStars(UiEnv& env) {
    std::vector<std::string> rows =
        rowsOf(env.main().findChild<QListView*>(QStringLiteral("ListView3")));
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        std::string name = rows[i].substr(0, 5);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name + " " + rows[i].substr(7, 3));
    }
    return names;
}

class RRLyraeSheet : public ::testing::Test {
  protected:
    UiEnv env;
    LocalHttpServer geos;
    std::mutex mutex;
    std::vector<std::string> queries;

    void SetUp() override {
        setFixedClock({2024, 6, 15, 22, 0, 0, 0});
        // GEOS-like answers: elements for RR Lyr, the page of an unknown star for the others.
        geos.server().Get(kGeosPath, [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                queries.push_back(req.target);
            }
            if (req.target.find("RR%20Lyr&") != std::string::npos)
                res.set_content(
                    "<html><body>\n<TD>RR Lyr</TD>\n<TD>Current elements:<B> 2457000.5432 + "
                    "0.566839 E</B></TD>\n</body></html>\n",
                    "text/html");
            else
                res.set_content("<html><body>\n<P>No such star in the database.</P>\n</html>\n",
                                "text/html");
        });
        geos.start();
        Settings s = test::loopbackSettings();
        s.URLGEOS = geos.url(kGeosPath);
        s.RRLyraeDelaiMax = 24;
        env.writeSettings(s, true, kRRLyraeSheet);
        env.start();
    }
    void TearDown() override { clearFixedClock(); }

    // Adds stars through "Ajout Obj. (Tarot)".
    void importTarot(const std::string& list) {
        env.dir().write("tarot.txt", list);
        env.prompts().files.push_back(
            QString::fromStdString((env.dir().path() / "tarot.txt").string()));
        control<QPushButton>("Button5")->click();
    }

    // Controls of the main window (other windows reuse some of these names).
    template <class T>
    T* control(const char* name) {
        return env.main().findChild<T*>(QString::fromLatin1(name));
    }

    int star(const char* abbrev, const char* name) {
        return env.state().catalogue.lookup(abbrev, name);
    }
};

TEST_F(RRLyraeSheet, TarotImportWindowAndRemoval) {
    ASSERT_EQ(env.main().currentSheet(), kRRLyraeSheet);
    EXPECT_EQ(rowsOf(control<QListView>("ListView3")),
              std::vector<std::string>{"     0 variables de type RR Lyr trouvée(s)."});

    importTarot("XX And\r\nRR Lyr\r\n-SW And\r\nR Leo\r\nZZ Cyg\r\nSV Lyr\r\n");
    EXPECT_EQ(listedStars(env), (std::vector<std::string>{"RR Lyr", "XX And", "SV Lyr"}));

    // A window of 0 hours keeps the star without elements only.
    control<QSpinBox>("SpinEditMaxiAvant")->setValue(0);
    EXPECT_EQ(listedStars(env), std::vector<std::string>{"SV Lyr"});
    control<QSpinBox>("SpinEditMaxiAvant")->setValue(24);

    auto* view = control<QListView>("ListView3");
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    control<QAction>("Effacer4")->trigger();
    EXPECT_EQ(listedStars(env), (std::vector<std::string>{"XX And", "SV Lyr"}));
    EXPECT_FALSE(env.state().catalogue[star("Lyr", "RR")].InList);

    // The count row names no star: nothing happens.
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    control<QAction>("Effacer4")->trigger();
    EXPECT_EQ(listedStars(env), (std::vector<std::string>{"XX And", "SV Lyr"}));
}

// "Maintenant" fills the fields labelled "T.U." with UT, date included, whatever the local
// clock says: in Paris the night of 2024-10-26/27 shows 02:30 twice, an hour apart.
TEST_F(RRLyraeSheet, NowSetsDateHourAndMinuteInUT) {
    env.state().settings.SiteFuseauHoraire = "Europe/Paris";
    const struct {
        const char* name;
        CivilDateTime utc;
        QDate date;
        int hour, minute;
    } cases[] = {
        {"last instant of a minute", {2024, 6, 16, 3, 7, 59, 999}, QDate(2024, 6, 16), 3, 7},
        {"02:30 summer time", {2024, 10, 27, 0, 30, 0, 0}, QDate(2024, 10, 27), 0, 30},
        {"02:30 winter time", {2024, 10, 27, 1, 30, 0, 0}, QDate(2024, 10, 27), 1, 30},
        {"local date already the next day",
         {2024, 12, 31, 23, 30, 0, 0},
         QDate(2024, 12, 31),
         23,
         30},
    };
    for (const auto& c : cases) {
        control<QDateEdit>("DateTimePicker2")->setDate(QDate(2020, 1, 1));
        setFixedClock(c.utc);
        control<QPushButton>("Button3")->click();
        EXPECT_EQ(control<QDateEdit>("DateTimePicker2")->date(), c.date) << c.name;
        EXPECT_EQ(control<QSpinBox>("SpinEdit1")->value(), c.hour) << c.name;
        EXPECT_EQ(control<QSpinBox>("SpinEdit2")->value(), c.minute) << c.name;
    }
}

TEST_F(RRLyraeSheet, GeosUpdateQueriesEveryListedStar) {
    importTarot("RR Lyr\nXX And\n");
    const int rr = star("Lyr", "RR"), xx = star("And", "XX");
    const double xxEpoch = env.state().catalogue[xx].Epoch;

    control<QPushButton>("ButtonRecupGEOS")->click();

    EXPECT_EQ(queries, (std::vector<std::string>{std::string(kGeosPath) + "?RR%20Lyr&",
                                                 std::string(kGeosPath) + "?XX%20And&"}));
    const variable& v = env.state().catalogue[rr];
    EXPECT_NEAR(v.Epoch, 57000.5432, 1e-9);
    EXPECT_DOUBLE_EQ(v.Period, 0.566839);
    EXPECT_TRUE(v.Updated);
    // The star the database does not know keeps its elements.
    EXPECT_EQ(env.state().catalogue[xx].Epoch, xxEpoch);
    EXPECT_FALSE(env.state().catalogue[xx].Updated);
    EXPECT_TRUE(control<QPushButton>("ButtonRecupGEOS")->isEnabled());
    EXPECT_TRUE(env.dir().exists("ReponseGEOS.html"));

    // The list shows the new elements.
    const std::vector<std::string> rows = rowsOf(control<QListView>("ListView3"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].find("    0.5668390  57000.5432  "), std::string::npos) << rows[0];

    // Shutdown keeps the new elements for the next run.
    env.stop();
    const std::string saved = env.dir().read("GEOS_RRLyr.data");
    EXPECT_EQ(saved.substr(0, 34), "    RRLyr  5.7000543200000189E+004");
    env.start();
    EXPECT_NEAR(env.state().catalogue[rr].Epoch, 57000.5432, 1e-9);
    EXPECT_TRUE(env.state().catalogue[rr].Updated);
}

TEST_F(RRLyraeSheet, CancelInTheTransferWindowEndsTheWholeGeosUpdate) {
    importTarot("RR Lyr\nXX And\nRZ Cas\n");
    // A server that holds every request: each star's transfer waits until cancelled.
    LocalHttpServer silent;
    std::atomic<int> asked{0};
    silent.server().Get(kGeosPath, [&asked](const httplib::Request&, httplib::Response& res) {
        ++asked;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/html");
    });
    silent.start();
    env.state().settings.URLGEOS = silent.url(kGeosPath);
    auto* transfer = env.main().findChild<TransferWindow*>();
    ASSERT_NE(transfer, nullptr);
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [transfer] {
        if (transfer->isVisible()) transfer->ui()->ButtonAnnuler->click();
    });
    clicker.start(20);
    control<QPushButton>("ButtonRecupGEOS")->click();
    clicker.stop();
    EXPECT_EQ(asked.load(), 1);
    EXPECT_TRUE(control<QPushButton>("ButtonRecupGEOS")->isEnabled());
    EXPECT_FALSE(env.state().catalogue[star("Lyr", "RR")].Updated);
}

TEST_F(RRLyraeSheet, ExportsReadTheRowsAndTheHeaderLabels) {
    importTarot("RR Lyr\nZZ Cyg\n");
    const std::vector<std::string> rows = rowsOf(control<QListView>("ListView3"));
    ASSERT_EQ(rows.size(), 2u);
    std::string listing =
        "Nom    Constel Type de   Maximum Minimum   Période      Epoque    Asc.Droite   "
        "Déclin.     Prochain\r\n"
        "Etoile lation  RR Lyr     (mag)   (mag)    (jours)      (24...)    h  m  s     °  "
        "'  \"     Maximum\r\n\r\n";
    for (const std::string& r : rows) listing += r + "\r\n";
    const std::string prism =
        "\"RR Lyr\"  19h25m27.900s  +42\xF8"
        "47'04.00''   7.1  FALSE  \"RRAB/BL\"\r\n";

    const QString out = QString::fromStdString((env.dir().path() / "rr.txt").string());
    auto& p = env.prompts();
    // Text listing into a new file, then PRISM over it, then the text appended without header.
    p.files = {out, out, out};
    p.answers = {Answer::No, Answer::Yes, Answer::Yes, Answer::No, Answer::No};
    auto* button = control<QPushButton>("ButtonExportRR");
    button->click();
    EXPECT_EQ(env.dir().read("rr.txt"), listing);
    button->click();
    EXPECT_EQ(env.dir().read("rr.txt"), prism);
    button->click();
    EXPECT_EQ(env.dir().read("rr.txt"), prism + listing.substr(listing.find("\r\n\r\n") + 4));
    EXPECT_EQ(p.questions.front(), "Export PRISM ?");
}

// Both options on by default; overlay at start-up, rewrite at shutdown.
TEST(SavedElements, FollowTheTwoOptionsAcrossRuns) {
    const std::string saved =
        "    RRLyr  5.7000500000000000E+004  5.0000000000000000E-001  7.5000000000000000E+000"
        "  8.2500000000000000E+000\r\n";
    const struct {
        const char* name;
        bool force, keep;
        double epoch;  // of RR Lyr during the run
        const char* fileAfter;
        bool rewritten;  // a file that would get the same bytes is left as it is
    } cases[] = {
        {"both on, nothing updated: same bytes again", true, true, 57000.5, saved.c_str(), false},
        {"overlay off: the saved star drops out", false, true, 45000.517, "", true},
        {"writing off: the file stays", true, false, 57000.5, saved.c_str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnv env;
        Settings s = test::loopbackSettings();
        s.ForceGEOS = c.force;
        s.KeepGEOS = c.keep;
        env.writeSettings(s, true, 0);
        env.dir().write("GEOS_RRLyr.data", saved);
        const auto file = env.dir().path() / "GEOS_RRLyr.data";
        const auto old = std::filesystem::file_time_type() + std::chrono::hours(24);
        std::filesystem::last_write_time(file, old);
        env.start();
        variable& rr = env.state().catalogue[env.state().catalogue.lookup("Lyr", "RR")];
        EXPECT_DOUBLE_EQ(rr.Epoch, c.epoch);
        EXPECT_EQ(rr.Updated, c.force);
        if (c.force) EXPECT_EQ(rr.MagMax, 7.5);
        // A star updated in a run with writing off is not saved either.
        if (!c.keep) env.state().catalogue[1].Updated = true;
        env.stop();
        EXPECT_EQ(env.dir().read("GEOS_RRLyr.data"), c.fileAfter);
        EXPECT_EQ(std::filesystem::last_write_time(file) != old, c.rewritten);
    }
}

TEST_F(RRLyraeSheet, CountRowAloneSendsNoQuery) {
    control<QPushButton>("ButtonRecupGEOS")->click();
    EXPECT_TRUE(queries.empty());
    EXPECT_EQ(rowsOf(control<QListView>("ListView3")).size(), 1u);
    EXPECT_TRUE(control<QPushButton>("ButtonRecupGEOS")->isEnabled());
}

}  // namespace
