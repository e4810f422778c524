// SPDX-License-Identifier: GPL-3.0-or-later
// The network commands against loopback servers that answer as the services do today: the TNS
// with its identity marker, refusals, rate limit and three CSV layouts; the GEOS database
// failing. Each failure is said in the status line and in a message, in both languages.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <mutex>

#include "app/language.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/main_window.h"
#include "ui/row_list_model.h"

using namespace taliven;
using taliven::test::LocalHttpServer;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

// Reads a TNS answer from the source tree, so every test that needs a list works on the same
// bytes.
std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/transients/data/" + name)).value();
}

// The exact User-Agent the program must send. Its id and name have to match the TNSId and TNSNom
// set in start(); start() does not set the type "bot", which is already in the settings it begins
// with.
constexpr const char* kMarker = R"(tns_marker{"tns_id":1234,"type":"bot","name":"taliven_test"})";

// Holds one loopback TNS and one program under test. Members are destroyed in reverse order, so
// env, declared last, goes first, while the server it talks to still exists.
class Services : public ::testing::Test {
  protected:
    LocalHttpServer web;
    std::mutex mutex;
    std::vector<std::string> agents;
    int status = 200;
    std::string answer;
    UiEnv env;

    // The fixed clock keeps the tests independent of the day they run. The route is registered
    // before the server starts.
    void SetUp() override {
        setFixedClock({2026, 1, 15, 12, 0, 0, 0});
        // The route matches the path alone, whatever query the program appends. The handler reads
        // status and answer when a request comes in, so a test sets them before the click and need
        // not register the route again.
        web.server().Get("/search", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            agents.push_back(req.get_header_value("User-Agent"));
            res.status = status;
            // The source of the "60 s" in the expected 429 messages.
            if (status == 429) res.set_header("Retry-After", "60");
            // The type is text/csv even when the body is HTML, so the header cannot give away the
            // HTML page sent with status 200: only its content can.
            res.set_content(answer, "text/csv");
        });
        web.start();
    }

    // Settings are written before the program starts, because it reads its language and identity
    // from them. With identity false, the TNS id and name stay as loopbackSettings() gives them.
    void start(const std::string& langage, bool identity = true) {
        Settings s = test::loopbackSettings();
        s.URLSN = web.url("/search?&isTNS_AT=yes&format=csv");
        // The loopback settings come with a magnitude limit of 17 switched on; the expected first
        // rows of magnitude 20.85 and 19.70 are fainter than that.
        s.SNCheckMaglimite = false;
        s.Langage = langage;
        if (identity) {
            s.TNSId = "1234";
            s.TNSNom = "taliven_test";
        }
        // Acknowledgment already given, opening on sheet 4, the supernova search.
        env.writeSettings(s, true, 4);
        env.start();
    }

    // Runs one update and returns the messages it raised; an empty result means success. The
    // messages are read as soon as click() returns, so the command must have finished by then.
    std::vector<std::string> updateSupernovae() {
        env.prompts().messages.clear();
        env.prompts().answers = {Answer::No};  // fetch again when a file is there
        env.find<QPushButton>("ButtonRecupSNHttp")->click();
        std::vector<std::string> out;
        for (const QString& m : env.prompts().messages) out.push_back(m.toStdString());
        // The status line must repeat the last message. After a silent success it is not checked
        // here.
        if (!out.empty()) EXPECT_EQ(env.main().statusText().toStdString(), out.back());
        return out;
    }
};

TEST_F(Services, SupernovaListReadsEachTnsLayoutWithTheMarker) {
    start("FR");
    struct Case {
        const char* file;
        std::string firstRow;
    };
    const std::vector<Case> cases = {
        {"tns-2019-layout.csv",
         "AT 2019mvw                       2019-08-04  00:00:40.008  -02:54:34.57  20.85  "
         "              Pan-STARRS1"},
        {"tns-2024-layout.csv",
         "SN 2024abfl  NGC1708              2024-11-15  04:55:56.310  -21:22:03.53  16.13  "
         "SN II         ATLAS"},
        {"tns-2026-layout.csv",
         "SN 2026aabq  NGC7645              2026-08-23  23:23:45.523  -29:23:36.22  19.70  "
         "SN IIb        GOTO, ATLAS, Pan-STARRS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        answer = fixture(c.file);
        // Cleared for each layout, so the comparison below proves that one click sent exactly one
        // request, with the marker.
        agents.clear();
        EXPECT_TRUE(updateSupernovae().empty());
        const std::vector<std::string> rows = rowsOf(env.find<QListView>("ListView2"));
        ASSERT_FALSE(rows.empty());
        // Only the first row is compared. The 2019 one has neither host nor type, which checks
        // that empty fields still keep their column width.
        EXPECT_EQ(rows.front(), c.firstRow);
        EXPECT_EQ(agents, std::vector<std::string>{kMarker});
    }
}

TEST_F(Services, TnsFailuresAreSaidAndKeepTheList) {
    const std::string kept = fixture("tns-2019-layout.csv");
    struct Case {
        const char* langage;
        int status;
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"FR", 403, "<html>Forbidden</html>",
         "TNS : accès refusé (HTTP 403) — identifiant TNS requis, voir Configuration"},
        {"EN", 403, "<html>Forbidden</html>",
         "TNS: access refused (HTTP 403) — TNS identifier required, see Settings"},
        {"FR", 429, "", "TNS : trop de requêtes, réessayez dans 60 s (HTTP 429)"},
        {"EN", 429, "", "TNS: too many requests, try again in 60 s (HTTP 429)"},
        {"FR", 200, "<!DOCTYPE html><html><title>Just a moment...</title></html>",
         "TNS : réponse inattendue (pas un fichier CSV)"},
        {"EN", 500, "", "TNS: server error (HTTP 500 Internal Server Error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.langage) + " " + std::to_string(c.status));
        // The language comes from the settings file, so each case needs a restart. On the first
        // pass nothing is running yet.
        env.stop();
        // Put in place while the program is stopped, so that each failure has an earlier list it
        // could damage.
        env.dir().write("tns_search.csv", kept);
        start(c.langage);
        status = c.status;
        answer = c.body;
        EXPECT_EQ(updateSupernovae(), std::vector<std::string>{c.message});
        // A refused or unexpected answer must not overwrite the list already on disk, byte for
        // byte.
        EXPECT_EQ(env.dir().read("tns_search.csv"), kept);
        // A failure must leave the command usable for another try.
        EXPECT_TRUE(env.find<QPushButton>("ButtonRecupSNHttp")->isEnabled());
    }
}

TEST_F(Services, WithoutATnsIdentityNoRequestIsSent) {
    struct Case {
        const char* langage;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"FR",
         "TNS : identifiant TNS manquant — renseignez l'identifiant, le type (bot ou user) et le "
         "nom TNS dans Configuration"},
        {"EN",
         "TNS: TNS identity missing — set the TNS id, type (bot or user) and name in "
         "Settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langage);
        env.stop();
        start(c.langage, false);
        agents.clear();
        EXPECT_EQ(updateSupernovae(), std::vector<std::string>{c.message});
        // The message alone would not show that the check comes before the network; the empty
        // record does.
        EXPECT_TRUE(agents.empty());
    }
}

TEST_F(Services, GeosFailureIsSaidInTheStatusLine) {
    start("EN");
    // RR Lyrae stars of the sample catalogue listed, the database unreachable.
    env.state().settings.URLGEOS =
        "http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/dbrr/rrdb-V2.0_08.3.php";
    env.main().showSheet(3);
    env.main().presetRRLyrae();
    env.main().filterList();
    env.main().showMaximaSheet();
    // The last row is the count line, so one listed star makes two rows and fewer than two means
    // there is nothing to update.
    if (rowsOf(env.find<QListView>("ListView3")).size() < 2) GTEST_SKIP() << "no RR Lyrae listed";
    env.prompts().messages.clear();
    env.find<QPushButton>("ButtonRecupGEOS")->click();
    ASSERT_FALSE(env.prompts().messages.empty());
    EXPECT_EQ(env.prompts().messages.back().toStdString(), "GEOS: connection refused (127.0.0.1)");
    EXPECT_EQ(env.main().statusText().toStdString(), "GEOS: connection refused (127.0.0.1)");
}

TEST_F(Services, GeosElementsAreSaidToBeHeliocentric) {
    web.server().Get(
        "/dbrr/rrdb-V2.0_08.3.php", [](const httplib::Request&, httplib::Response& res) {
            // The smallest page with an elements line, given for whichever star is asked.
            res.set_content("<TD>Current elements:<B> 2457000.5432 + 0.566839 E</B></TD>\n",
                            "text/html");
        });
    {
        const char* langage = "EN";
        start(langage);
        env.state().settings.URLGEOS = web.url("/dbrr/rrdb-V2.0_08.3.php");
        env.main().showSheet(3);
        env.main().presetRRLyrae();
        env.main().filterList();
        env.main().showMaximaSheet();
        if (rowsOf(env.find<QListView>("ListView3")).size() < 2) GTEST_SKIP() << "none listed";
        env.find<QPushButton>("ButtonRecupGEOS")->click();
        // Taken from the message table, so this part checks where the note appears; the French
        // wording is checked separately at the end.
        const std::string note = messageTable(langage).transfer.heliocentric;
        EXPECT_EQ(env.main().statusText().toStdString(), note);
        EXPECT_EQ(env.find<QListView>("ListView3")->toolTip().toStdString(), note);
    }
    EXPECT_EQ(messageTable("FR").transfer.heliocentric,
              "Eléments GEOS héliocentriques (époque en HJD)");
}

TEST_F(Services, NovaeAndReferenceImageFailuresAreSaid) {
    // Answers the reference image page with 404. The novae address is left as the loopback
    // settings have it, and there the connection is refused.
    web.server().Get("/snimages/snimages.html",
                     [](const httplib::Request&, httplib::Response& res) {
                         res.status = 404;
                         res.set_content("<html>Not Found</html>", "text/html");
                     });
    struct Case {
        const char* langage;
        std::string novae, image;
    };
    const std::vector<Case> cases = {
        {"FR", "Novae extragalactiques : connexion refusée (127.0.0.1)",
         "Image de référence : page introuvable (HTTP 404)"},
        {"EN", "Extragalactic novae: connection refused (127.0.0.1)",
         "Reference image: page not found (HTTP 404)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langage);
        env.stop();
        start(c.langage);
        env.prompts().messages.clear();
        env.main().showSheet(5);
        env.find<QPushButton>("ButtonRecupNovae")->click();
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(), c.novae);
        EXPECT_EQ(env.main().statusText().toStdString(), c.novae);

        T_sn sn;
        sn.Name = "SN 2026a";
        sn.Host = "NGC2770";
        // Fills the state and the list model by hand, without a search. Both must agree: row 0 of
        // the model stands for supernovae[0].
        env.state().supernovae = {sn};
        env.main().supernovaModel->setRows({"SN 2026a"});
        env.state().settings.URLRochester = web.url("/snimages/snimages.html");
        auto* list = env.find<QListView>("ListView2");
        list->selectionModel()->select(env.main().supernovaModel->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect);
        // Drops the novae message, so the count of one below concerns the image alone.
        env.prompts().messages.clear();
        env.main().showReferenceImage();
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(), c.image);
        EXPECT_EQ(env.main().statusText().toStdString(), c.image);
    }
}

}  // namespace
