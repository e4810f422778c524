// SPDX-License-Identifier: GPL-3.0-or-later
// The Supernovae and Novae Extrag. sheets through their real controls against a local server:
// the updates and the reuse question, the reference picture, and the exports through the
// scripted save dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <atomic>
#include <mutex>

#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/chart_picture_window.h"
#include "ui/main_window.h"

using namespace taliven;
using taliven::test::LocalHttpServer;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

// Sheet positions as showSheet and the settings' opening sheet count them. A sheet's controls
// exist only once it has been shown, so a test shows the sheet before it looks up a button there.
constexpr int kRRLyraeSheet = 3, kSupernovaeSheet = 4, kNovaeSheet = 5;
const char* const kReuse = "Utiliser le fichier SN/Novae existant ?";

// value() throws when the file cannot be read, so a missing fixture does not pass for an empty
// answer.
std::string fixture(const std::string& name) {
    return readFile(test::sourcePath("tests/transients/data/" + name)).value();
}

// Encodes a small plain picture in memory. The server sends these bytes and the test compares the
// saved file with a second call, which relies on the encoder giving the same bytes for the same
// image.
std::string jpeg() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

// Runs the real windows against a local HTTP server. A test clicks a control, the program fetches
// from the addresses put in its settings, the handlers note each request and answer from fixtures,
// and the test then checks the requests, the lists, the program's tables and the files in its
// directory. Questions and save dialogs are answered from env.prompts(), which must be filled
// before the click that needs them.
class TransientSheets : public ::testing::Test {
  protected:
    UiEnv env;
    LocalHttpServer web;
    // Guards requests: the handlers append on the server's threads while the test reads on its
    // own.
    std::mutex mutex;
    std::vector<std::string> requests;
    // Read by the handler at each request, so a test that replaces it changes what the next
    // download receives.
    std::string novaePage = fixture("novae.html");

    // The order matters: the clock is fixed and the settings are written before env.start(), so
    // that the windows come up with both.
    void SetUp() override {
        setFixedClock({2026, 1, 15, 12, 0, 0, 0});
        // Keeps the whole target, query string included, so that tests can check the parameters
        // sent. The handlers hold copies of this lambda, because they run after SetUp has
        // returned.
        auto record = [this](const httplib::Request& req) {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(req.target);
        };
        // The route matches the path alone: whatever dates or page are asked for, the same objects
        // come back. A shorter list after a change of criteria is therefore the program's own
        // filtering.
        web.server().Get("/search",
                         [this, record](const httplib::Request& req, httplib::Response& res) {
                             record(req);
                             res.set_content(fixture("tns_search.csv"), "text/csv");
                         });
        web.server().Get("/novae.html",
                         [this, record](const httplib::Request& req, httplib::Response& res) {
                             record(req);
                             res.set_content(novaePage, "text/html");
                         });
        // The link is relative: the program has to resolve it against the index page's address,
        // giving /snimages/ref/NGC2770.jpg.
        web.server().Get("/snimages/snimages.html", [record](const httplib::Request& req,
                                                             httplib::Response& res) {
            record(req);
            res.set_content("<html>\n<a href=\"ref/NGC2770.jpg\">NGC2770</a>\n</html>\n",
                            "text/html");
        });
        web.server().Get("/snimages/ref/NGC2770.jpg",
                         [record](const httplib::Request& req, httplib::Response& res) {
                             record(req);
                             res.set_content(jpeg(), "image/jpeg");
                         });
        web.start();
        Settings s = test::loopbackSettings();
        // The address already holds a query, to which the program appends its own parameters with
        // "&".
        s.URLSN = web.url("/search?&isTNS_AT=yes&format=csv");
        s.URLNovae = web.url("/novae.html");
        s.URLRochester = web.url("/snimages/snimages.html");
        // Both magnitude limits start unchecked, so a first download lists its objects whatever
        // their brightness.
        s.SNCheckMaglimite = false;
        s.NovaeCheckMaglimite = false;
        // The TNS answers only requests that carry a registered identity.
        s.TNSId = "1234";
        s.TNSNom = "taliven_test";
        env.writeSettings(s, true, kSupernovaeSheet);
        env.start();
    }
    // The fixed clock is shared by the whole process and would otherwise carry over into the tests
    // that follow.
    void TearDown() override { clearFixedClock(); }

    // Hands over the requests noted so far and empties the record, so each check sees only what
    // was asked since the previous call.
    std::vector<std::string> takeRequests() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(requests, {});
    }
    // Replaces the selection with one whole row, as a click would, but leaves the view's current
    // index where it was.
    void select(const char* view, int row) {
        auto* v = env.find<QAbstractItemView>(view);
        v->selectionModel()->select(v->model()->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    }
    // Reads one column's displayed text from the model, for views whose rows are split over
    // several columns.
    std::vector<std::string> column(const char* view, int col) {
        auto* m = env.find<QAbstractItemView>(view)->model();
        std::vector<std::string> out;
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(m->index(r, col).data().toString().toStdString());
        return out;
    }
};

}  // namespace

TEST_F(TransientSheets, SupernovaUpdateQueryReuseAndFailure) {
    auto* button = env.find<QPushButton>("ButtonRecupSNHttp");
    env.find<QCheckBox>("CheckBoxDateSN")->setChecked(true);
    button->click();
    // With the date box checked the query runs from ten days before the fixed clock's date up to
    // that date: 2026-01-15 gives 2026-01-05. Four objects come back and no page=1 is asked for.
    EXPECT_EQ(takeRequests(),
              std::vector<std::string>{
                  "/search?&isTNS_AT=yes&format=csv&date_start[date]=2026-01-05"
                  "&date_end[date]=2026-01-15&classified_sne=1&num_page=500&page=0"});
    // No local file exists before this first update, so there is nothing to reuse and no question.
    EXPECT_TRUE(env.prompts().questions.empty());
    const std::vector<std::string> rows = rowsOf(env.find<QListView>("ListView2"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              std::string(
                  "SN 2015bh  NGC2770              2015-02-07  09:09:35.059  +33:07:22.12  18.46  "
                  "SN IIn        Pan-STARRS1"));
    EXPECT_EQ(env.state().supernovae.size(), 4u);
    EXPECT_TRUE(button->isEnabled());

    // Cancel in the reuse question changes nothing; Yes reads the local file again.
    env.dir().write("tns_search.csv", "\"h\"\n\"1\",\"SN local\"\n");
    // The answers are used in order, one per question: Cancel for the first click, Yes for the
    // second. The file now holds one object under a name the server never sends, which tells a
    // local read from a download.
    env.prompts().answers = {Answer::Cancel, Answer::Yes};
    button->click();
    EXPECT_EQ(rowsOf(env.find<QListView>("ListView2")), rows);
    button->click();
    EXPECT_EQ(env.prompts().questions, (std::vector<QString>{kReuse, kReuse}));
    // Neither Cancel nor Yes went to the server.
    EXPECT_TRUE(takeRequests().empty());
    ASSERT_EQ(env.state().supernovae.size(), 1u);
    EXPECT_EQ(env.state().supernovae[0].Name, "SN local");

    // No downloads again; a failed download keeps table, list and file.
    env.prompts().answers = {Answer::No};
    // Unchecking the date drops both date parameters from the query. The magnitude box adds none:
    // its limit is applied to the objects received.
    env.find<QCheckBox>("CheckBoxDateSN")->setChecked(false);
    env.find<QCheckBox>("CheckBoxMagSN")->setChecked(true);  // limit 17 from the settings
    button->click();
    EXPECT_EQ(takeRequests(),
              std::vector<std::string>{
                  "/search?&isTNS_AT=yes&format=csv&classified_sne=1&num_page=500&page=0"});
    // The limit is inclusive, since 17.00 stays, and an object at 0.00 is kept too.
    EXPECT_EQ(rowsOf(env.find<QListView>("ListView2")).size(), 2u);  // 0.00 and 17.00
    // Nothing listens on this port, so the connection is refused. The address is changed in the
    // running program's settings, and the next click uses it.
    env.state().settings.URLSN =
        "http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/search?";
    env.prompts().answers = {Answer::No};
    button->click();
    EXPECT_EQ(rowsOf(env.find<QListView>("ListView2")).size(), 2u);
    // The file still holds the last good download, byte for byte: the failed one did not touch it.
    EXPECT_EQ(env.dir().read("tns_search.csv"), fixture("tns_search.csv"));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(TransientSheets, ReferencePictureOfTheHostGalaxy) {
    env.find<QPushButton>("ButtonRecupSNHttp")->click();
    // Discards the search request, leaving only the index and the picture for the check below.
    takeRequests();
    auto* item = env.find<QAction>("Voirchamp1");
    EXPECT_FALSE(item->isEnabled());

    select("ListView2", 2);  // host "Anon."
    // Called by hand in place of opening the context menu: it sets the item's state from the
    // selected row, so it follows each new selection.
    env.main().prepareSupernovaMenu();
    EXPECT_FALSE(item->isEnabled());
    select("ListView2", 0);  // NGC2770
    env.main().prepareSupernovaMenu();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The index is read first, because the picture's address comes from it.
    EXPECT_EQ(takeRequests(),
              (std::vector<std::string>{"/snimages/snimages.html", "/snimages/ref/NGC2770.jpg"}));
    EXPECT_TRUE(env.dir().exists("index_image_Rochester.html"));
    // The picture is saved as received, under the file name of its link.
    EXPECT_EQ(env.dir().read("NGC2770.jpg"), jpeg());
    EXPECT_TRUE(env.program().chartPictureWindow->isVisible());
    EXPECT_EQ(env.program().chartPictureWindow->windowTitle(), "NGC2770");
    EXPECT_TRUE(env.prompts().messages.empty());

    select("ListView2", 3);  // a host the index does not hold
    item->trigger();
    EXPECT_EQ(env.prompts().messages,
              std::vector<QString>{
                  QString::fromUtf8("référence de l'image de NGC \"4486\" core non trouvée.")});
}

TEST_F(TransientSheets, NovaeUpdateShowsTwoColumns) {
    env.main().showSheet(kNovaeSheet);
    env.find<QCheckBox>("CheckBoxRechercheNovaDate")->setChecked(true);
    // The limit is set before the page's 2021 dates, so that both objects pass although the clock
    // stands in 2026.
    env.find<QDateEdit>("DateTimePicker3")->setDate(QDate(2021, 1, 6));
    env.find<QPushButton>("ButtonRecupNovae")->click();
    EXPECT_EQ(takeRequests(), std::vector<std::string>{"/novae.html"});
    EXPECT_EQ(column("ListView4", 0), (std::vector<std::string>{"2021/02/10", "2021/03/01"}));
    EXPECT_EQ(column("ListView4", 1)[0],
              "2021-02b  UGCA86-field03h59m55.12s  -05°07'03.5\"   9.8        ");
    EXPECT_EQ(env.state().novae.size(), 2u);

    // A page without the anchor empties table and list.
    novaePage = "<html>nothing</html>\n";
    // The first update left a local file, so the reuse question comes up; No fetches the changed
    // page. Unlike a failed download, a page that arrives but holds no objects replaces the
    // earlier ones.
    env.prompts().answers = {Answer::No};
    env.find<QPushButton>("ButtonRecupNovae")->click();
    EXPECT_TRUE(column("ListView4", 0).empty());
    EXPECT_TRUE(env.state().novae.empty());
    EXPECT_TRUE(env.find<QPushButton>("ButtonRecupNovae")->isEnabled());
}

TEST_F(TransientSheets, ExportsThroughTheSaveDialog) {
    env.find<QPushButton>("ButtonRecupSNHttp")->click();
    auto& p = env.prompts();
    const QString out = QString::fromStdString((env.dir().path() / "sn.txt").string());

    // Each save dialog takes the next path from this list. The file does not exist yet, so no
    // overwrite question is asked.
    p.files = {out};
    env.find<QPushButton>("Button7")->click();
    const std::string first = env.dir().read("sn.txt");
    const std::vector<std::string> lines = splitLines(first);
    ASSERT_EQ(lines.size(), 7u);  // three header lines, four objects
    EXPECT_EQ(lines[3].substr(0, 27), "SN 2015bh  NGC2770         ");

    // Appending repeats the supernova header; Cancel leaves the file alone.
    p.files = {out, out};
    // Two clicks, two questions: the first answers No and appends, the second cancels the PRISM
    // export. The file therefore ends as exactly two copies of the first export.
    p.answers = {Answer::No, Answer::Cancel};
    env.find<QPushButton>("Button7")->click();
    env.find<QPushButton>("ButtonExportSN_Prism")->click();
    EXPECT_EQ(env.dir().read("sn.txt"), first + first);
    EXPECT_EQ(p.questions.back(),
              QString::fromUtf8("Le fichier existe. Ecraser (si Non ajouter) ?"));

    // The current list: "Export PRISM ?" No gives the text listing with its title.
    env.state().catalogue[1].InList = true;
    const QString list = QString::fromStdString((env.dir().path() / "list.txt").string());
    p.files = {list};
    p.answers = {Answer::No};
    env.find<QPushButton>("BitBtnExportVariable")->click();
    const std::vector<std::string> listed = splitLines(env.dir().read("list.txt"));
    // The title and the single star marked InList above.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], "Liste de variables du GCVS");
    EXPECT_EQ(listed[1].substr(0, 1), "\"");

    // Cancel in the PRISM question asks for no file.
    p.answers = {Answer::Cancel};
    p.files = {list};
    env.main().showSheet(kRRLyraeSheet);
    env.find<QPushButton>("ButtonExportRR")->click();
    // The path is still waiting in the list, which shows that no save dialog took it.
    EXPECT_EQ(p.files.size(), 1u);

    // A file that cannot be written is said in the interface's language, and stays as it was.
    ::chmod((env.dir().path() / "sn.txt").c_str(), 0444);
    const QString lost = QString::fromStdString((env.dir().path() / "nodir" / "n.txt").string());
    // One export that must fail. The answers are those its questions need: sn.txt exists, so the
    // overwrite question comes first, while a path in a missing folder raises none.
    struct Case {
        const char* button;
        QString file;
        std::vector<Answer> answers;
        QString message;
    };
    // The two supernova cases try both ways of writing to a read-only file, appending with No and
    // overwriting with Yes.
    const Case cases[] = {
        {"Button7",
         out,
         {Answer::No},
         QString::fromUtf8("Impossible d'écrire le fichier ") + out +
             QString::fromUtf8(" : fichier en lecture seule.")},
        {"ButtonExportSN_Prism",
         out,
         {Answer::Yes},
         QString::fromUtf8("Impossible d'écrire le fichier ") + out +
             QString::fromUtf8(" : fichier en lecture seule.")},
        {"ButtonNovaeTxt",
         lost,
         {},
         QString::fromUtf8("Impossible d'écrire le fichier ") + lost +
             QString::fromUtf8(" : dossier introuvable.")},
        {"ButtonNovaePrism",
         lost,
         {},
         QString::fromUtf8("Impossible d'écrire le fichier ") + lost +
             QString::fromUtf8(" : dossier introuvable.")},
    };
    env.main().showSheet(kNovaeSheet);  // its buttons are made when it is first shown
    for (const Case& c : cases) {
        p.files = {c.file};
        p.answers = {c.answers.begin(), c.answers.end()};
        // Cleared for each case, so that the count of one below concerns this button alone.
        p.messages.clear();
        env.find<QPushButton>(c.button)->click();
        ASSERT_EQ(p.messages.size(), 1u) << c.button;
        EXPECT_EQ(p.messages[0], c.message) << c.button;
    }
    // Neither the refused append nor the refused overwrite truncated or extended the file.
    EXPECT_EQ(env.dir().read("sn.txt"), first + first);
}
