// SPDX-License-Identifier: GPL-3.0-or-later
// The AAVSO charts and photometric standards of the Variable sheet, and the supernova field
// chart, through the real windows and a VSP-like service on the loopback.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <map>
#include <mutex>

#include "app/language.h"
#include "harness.h"
#include "sheet/charts.h"
#include "sheet/standards.h"
#include "support/servers.h"
#include "ui/chart_picture_window.h"
#include "ui/main_window.h"
#include "ui/row_list_model.h"
#include "ui/standards_window.h"
#include "ui/zoom_window.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

// Encodes a one-colour image in memory and returns the encoded bytes, which the service then
// serves and the tests compare with the stored file byte for byte. QImage is used rather than
// QPixmap because the constants below are built before main(), when no QGuiApplication exists yet
// and a QPixmap cannot be made.
std::string pictureBytes(int w, int h, const char* format, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill is what gives the picture a defined content.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// The VSP chart API, the older chart form and the chart pictures. Answers are set by the test;
// every request target (path and raw query) is recorded.
class VspService {
  public:
    // All routes are registered before the server starts, so no request can meet a half-configured
    // service. The handlers run on the server's threads and capture this, hence the lock at the
    // start of each.
    VspService() {
        auto& s = http_.server();
        s.Get("/vsp/api/chart/", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            // The target is kept undecoded, so a test can tell an encoded %2B from a bare plus
            // sign.
            targets_.push_back(req.target);
            res.status = status_;
            res.set_content(answer_, "application/json");
        });
        s.Get("/cgi-bin/vsp.pl", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            targets_.push_back(req.target);
            res.set_content(page_, "text/html");
        });
        s.Get(R"(/vsp/chart/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            targets_.push_back(req.target);
            // The regex group holds whatever follows /vsp/chart/, so a request for
            // /vsp/chart/RR.png looks up "RR.png". A name the test never registered gets a 404.
            const auto it = pictures_.find(req.matches[1]);
            if (it == pictures_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
            } else {
                // The declared type is image/png whatever the bytes are, so the JPEG picture is
                // served under it too.
                res.set_content(it->second, "image/png");
            }
        });
        http_.start();
    }
    std::string url(const std::string& path) const { return http_.url(path); }
    // Body and status change under one lock, so a handler cannot pair a new body with an old
    // status. Leaving out the status puts it back to 200 after an error case.
    void answer(std::string body, int status = 200) {
        std::lock_guard lock(m_);
        answer_ = std::move(body);
        status_ = status;
    }
    void page(std::string html) {
        std::lock_guard lock(m_);
        page_ = std::move(html);
    }
    // Registering a name again replaces its picture, which lets a test change what an unchanged
    // address delivers.
    void picture(const std::string& name, std::string bytes) {
        std::lock_guard lock(m_);
        pictures_[name] = std::move(bytes);
    }
    // Returns a copy, so the caller can read it without the lock while the server goes on
    // recording. Nothing clears the list: counts add up over the whole test.
    std::vector<std::string> targets() {
        std::lock_guard lock(m_);
        return targets_;
    }

  private:
    test::LocalHttpServer http_;
    // Guards every field below it, which the test thread sets and the server threads read or
    // extend.
    std::mutex m_;
    std::string answer_, page_;
    int status_ = 200;
    std::map<std::string, std::string> pictures_;
    std::vector<std::string> targets_;
};

// The three pictures differ in size, so the size of a displayed pixmap is enough to tell which one
// is shown.
const std::string kPng = pictureBytes(120, 90, "PNG", Qt::white);
const std::string kSmallPng = pictureBytes(60, 40, "PNG", Qt::gray);
const std::string kJpeg = pictureBytes(80, 70, "JPG", Qt::black);

// Chart directory "cartes" under the test's working directory.
struct ChartEnv {
    // Declared before env, so the service is running before its addresses go into the settings and
    // is destroyed only after the windows are gone.
    VspService vsp;
    UiEnv env;
    std::filesystem::path charts;

    // The settings and the chart directory are in place before start(). Both service addresses
    // lead to the same loopback server, so requests made through either one end up in a single
    // list of targets.
    explicit ChartEnv(const char* langage = "FR") {
        Settings s = test::loopbackSettings();
        s.Langage = langage;
        s.URLVSP = vsp.url("/vsp/api/chart/");
        s.URLAAVSO = vsp.url("");
        s.RepAAVSO = "cartes";
        env.writeSettings(s, true, 2);
        charts = env.dir().path() / "cartes";
        std::filesystem::create_directory(charts);
        env.start();
        env.main().show();
    }
    // Controls of the main window (other windows reuse some of its names).
    template <class T>
    T* find(const char* name) {
        // ASSERT_* needs a function returning void, so a missing control is only reported by name
        // here and the null pointer still goes back to the caller.
        T* w = env.main().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Looks a star up as a user would, by typing its designation and clicking, then checks that
    // the sheet took it. A failed ASSERT leaves only this helper; the calling test carries on.
    void showStar(const char* designation) {
        find<QLineEdit>("LabeledEdit7")->setText(QString::fromUtf8(designation));
        find<QPushButton>("Button1")->click();
        ASSERT_EQ(find<QLineEdit>("LabeledEdit8")->text().toStdString(), designation);
    }
    // Clears the current variable before typing, so no star is selected and the requests that
    // follow carry ra and dec instead of a star name.
    void typePosition(const char* ra, const char* dec) {
        find<QPushButton>("ButtonEffaceVariableCourante")->click();
        find<QLineEdit>("LabeledEdit14")->setText(QString::fromUtf8(ra));
        find<QLineEdit>("LabeledEdit15")->setText(QString::fromUtf8(dec));
    }
    std::string chartFile(const std::string& name) { return env.dir().read("cartes/" + name); }
    // Without a picture this gives the invalid size (-1, -1), which equals none of the test
    // pictures.
    QSize sheetPicture() {
        const QPixmap pm = find<QLabel>("Image1")->pixmap();
        return pm.isNull() ? QSize() : pm.size();
    }
    // Empties the list as it reads it, so each step sees only the messages since the previous
    // call. Some tests call it just to discard earlier ones.
    std::vector<std::string> messages() {
        std::vector<std::string> r;
        for (const QString& m : env.prompts().messages) r.push_back(m.toStdString());
        env.prompts().messages.clear();
        return r;
    }
};

// The address is pasted into the JSON without escaping, so it must contain no quote or backslash.
std::string chartAnswer(const std::string& imageUri) {
    return R"({"chartid":"X28224JBK","image_uri":")" + imageUri +
           R"(","auid":"000-BCD-142","star":"RR Lyr","ra":"19:25:27.91","dec":"+42:47:03.7",)"
           R"("fov":20.0,"maglimit":15.0,"photometry":[]})";
}

// Two standards for RR Lyr: bands R and I are not Rc and Ic and must be ignored.
const char* kStandardsAnswer =
    R"({"chartid":"X1","image_uri":"https://app.aavso.org/vsp/chart/X1.png","auid":"000-BCD-142",)"
    R"("star":"RR Lyr","ra":"19:25:27.91","dec":"+42:47:03.7","fov":20.0,"maglimit":15.0,)"
    R"("photometry":[{"auid":"000-BCD-150","ra":"19:25:01.22","dec":"+42:44:11.8","label":"85",)"
    R"("bands":[{"band":"V","mag":8.512,"error":0.02},{"band":"B","mag":9.1,"error":0.03},)"
    R"({"band":"R","mag":7.1,"error":0.1},{"band":"I","mag":6.9,"error":0.1}]},)"
    R"({"auid":"000-BCD-151","ra":"19:26:10.00","dec":"+42:50:00.5","label":"102",)"
    R"("bands":[{"band":"Ic","mag":9.75,"error":0.05},{"band":"K","mag":7.0,"error":0.05}]}]})"
    "\n";
// What the answer above must become: a line for the star, then one per standard with auid,
// position, label and the magnitudes U, B, V, Rc, Ic, J, H, K. Magnitudes get three decimals and
// an absent band a dash, so B 9.1 is written 9.100 in the second magnitude column and Ic 9.75 is
// written 9.750 in the fifth. Lines end in CRLF.
const char* kStandardsFile =
    "RR Lyr,19h25m27.910s,+42d47m03.700s,000-BCD-142\r\n"
    "000-BCD-150,19h25m01.220s,+42d44m11.800s,85,-,9.100,8.512,-,-,-,-,-\r\n"
    "000-BCD-151,19h26m10.000s,+42d50m00.500s,102,-,-,-,-,9.750,-,-,7.000\r\n";

}  // namespace

TEST(ChartsUi, StarChartIsFetchedStoredShownAndZoomed) {
    ChartEnv t;
    t.vsp.picture("RR.png", kPng);
    t.vsp.answer(chartAnswer(t.vsp.url("/vsp/chart/RR.png")));
    t.showStar("RR Lyr");
    auto* button = t.find<QPushButton>("ButtonRechAAVSO");
    ASSERT_TRUE(button->isEnabled());
    button->click();

    // The click returns only once both downloads are over, so the results can be checked without
    // waiting: first the API answer, then the picture that its image_uri names.
    const auto targets = t.vsp.targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], "/vsp/api/chart/?format=json&fov=20&maglimit=15&star=RR+Lyr");
    EXPECT_EQ(targets[1], "/vsp/chart/RR.png");
    EXPECT_EQ(t.chartFile("RR Lyr.png"), kPng);
    // The answer is also kept unchanged, outside the chart directory.
    EXPECT_EQ(t.env.dir().read("variable.json"), chartAnswer(t.vsp.url("/vsp/chart/RR.png")));
    EXPECT_EQ(t.sheetPicture(), QSize(120, 90));
    EXPECT_FALSE(t.find<QLabel>("Panel1")->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(t.messages().empty());
    // The report sheet's AAVSO block names the chart just retrieved.
    EXPECT_EQ(t.find<QLineEdit>("LabeledEditChartID")->text().toStdString(), "X28224JBK");

    auto* zoom = t.find<QAction>("Zoom1");
    ASSERT_TRUE(zoom->isEnabled());
    zoom->trigger();
    ZoomWindow* zoomWindow = t.env.program().zoomWindow.get();
    EXPECT_TRUE(zoomWindow->isVisible());
    EXPECT_EQ(zoomWindow->windowTitle(), "RR Lyr");
    EXPECT_EQ(zoomWindow->findChild<QLabel*>("Image1")->pixmap().size(), QSize(120, 90));
    // The zoom window takes the size of the picture, here 120 by 90.
    EXPECT_EQ(zoomWindow->size(), QSize(120, 90));

    // A second request for the same star replaces its chart.
    t.vsp.picture("RR.png", kSmallPng);
    // The address is the same but the bytes differ, so a chart reused from the first request would
    // fail both checks below.
    button->click();
    EXPECT_EQ(t.chartFile("RR Lyr.png"), kSmallPng);
    EXPECT_EQ(t.sheetPicture(), QSize(60, 40));
}

TEST(ChartsUi, ChartOfATypedPositionGoesToZone) {
    ChartEnv t;
    t.vsp.picture("zone.jpg", kJpeg);
    t.vsp.answer(chartAnswer(t.vsp.url("/vsp/chart/zone.jpg")));
    t.typePosition("18:27:16", "+43:34:51");
    t.find<QCheckBox>("CheckBoxNord")->setChecked(false);
    t.find<QCheckBox>("CheckBoxEst")->setChecked(false);
    t.find<QLineEdit>("EditTailleChamp")->setText("");
    t.find<QPushButton>("ButtonRechAAVSO")->click();

    const auto targets = t.vsp.targets();
    ASSERT_FALSE(targets.empty());
    // The plus sign of the declination must travel as %2B, since a bare one in a query reads as a
    // space. The cleared boxes give east=right and north=down, and the emptied field size is sent
    // as an empty fov.
    EXPECT_EQ(targets[0],
              "/vsp/api/chart/?ra=18:27:16&dec=%2B43:34:51&fov=&maglimit=15&east=right&north=down"
              "&format=json");
    // Without a star the file is always zone.png, even for JPEG bytes, which are stored as
    // received and still displayed.
    EXPECT_EQ(t.chartFile("zone.png"), kJpeg);
    EXPECT_EQ(t.sheetPicture(), QSize(80, 70));
    EXPECT_FALSE(t.find<QLabel>("Panel1")->isVisible());

    t.find<QAction>("Zoom1")->trigger();
    ZoomWindow* zoomWindow = t.env.program().zoomWindow.get();
    EXPECT_TRUE(zoomWindow->isVisible());
    // A typed position has no star name to put in the title.
    EXPECT_EQ(zoomWindow->windowTitle(), "");
    EXPECT_EQ(zoomWindow->size(), QSize(80, 70));
}

TEST(ChartsUi, AnswersWithoutAPictureLeaveTheSheetAsItWas) {
    ChartEnv t;
    t.vsp.picture("RR.png", kPng);
    t.showStar("RR Lyr");
    // Taken from the program's own function, so these cases check which message is chosen, not its
    // wording.
    const std::string unreadable = unreadableChartAnswerMessage(true);
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string message;
    };
    // Nothing listens on this port, so the chart answer is good but fetching its picture is
    // refused.
    const int deadPort = test::unusedPort();
    const std::string dead = "http://127.0.0.1:" + std::to_string(deadPort) + "/x.png";
    // Each case pins one cause to one message. An HTTP error is named by its status even with an
    // empty body, an error document counts as a refusal even with status 200, and a web page or
    // plain text is told apart from broken JSON.
    const Case cases[] = {
        {"refused request with the API's error document",
         R"({"errors":{"star":["Unknown star: RR Lyr"]}})", 400,
         "Carte AAVSO : requête refusée (HTTP 400 Bad Request) — star: Unknown star: RR Lyr"},
        {"error document with a 2xx status", R"({"errors":{"star":["Unknown star: RR Lyr"]}})", 200,
         "Carte AAVSO : requête refusée par le service — star: Unknown star: RR Lyr"},
        {"server error", "", 500,
         "Carte AAVSO : erreur du serveur (HTTP 500 Internal Server Error)"},
        {"a service page in place of JSON", "<!DOCTYPE html><html><title>Just a moment</title>",
         200, "Carte AAVSO : réponse inattendue (une page web au lieu de JSON)"},
        {"plain text in place of JSON", "Service temporarily unavailable", 200,
         "Carte AAVSO : réponse inattendue (pas du JSON)"},
        {"malformed", R"({"image_uri": https://x})", 200, unreadable},
        {"first line cut in the middle",
         "{\"chartid\":\"X1\",\"image_uri\":\"http://127.0\n.0.1/x\"}", 200, unreadable},
        {"image_uri null", R"({"image_uri":null})", 200, unreadable},
        {"image_uri of the wrong type", R"({"image_uri":["http://127.0.0.1/x.png"]})", 200,
         unreadable},
        {"image_uri not an address", R"({"image_uri":"file:///etc/passwd"})", 200, unreadable},
        {"empty body", "", 200, unreadable},
        {"picture server unreachable", chartAnswer(dead), 200,
         "Carte AAVSO : connexion refusée (127.0.0.1)"},
    };
    // All cases share one program, so each also shows that the button and the sheet recovered from
    // the failure before it.
    for (const Case& c : cases) {
        t.vsp.answer(c.body, c.status);
        t.find<QPushButton>("ButtonRechAAVSO")->click();
        EXPECT_FALSE(std::filesystem::exists(t.charts / "RR Lyr.png")) << c.name;
        EXPECT_TRUE(t.find<QPushButton>("ButtonRechAAVSO")->isEnabled()) << c.name;
        // Comparing whole vectors also proves that exactly one message was shown.
        EXPECT_EQ(t.messages(), std::vector<std::string>{c.message}) << c.name;
        // Every failure of a service is said in the status line too.
        if (c.message != unreadable)
            EXPECT_EQ(t.env.main().statusText().toStdString(), c.message) << c.name;
    }
    // Only the answers were fetched.
    for (const std::string& target : t.vsp.targets())
        EXPECT_EQ(target.rfind("/vsp/api/chart/", 0), 0u) << target;
}

TEST(ChartsUi, StandardsOfAStarFileGridAndQuestions) {
    ChartEnv t;
    t.vsp.answer(kStandardsAnswer);
    t.showStar("RR Lyr");
    auto* button = t.find<QPushButton>("ButtonEtalon");
    button->click();

    // A single request: the picture named by image_uri is not fetched when only the standards are
    // wanted.
    EXPECT_EQ(t.vsp.targets(), std::vector<std::string>{
                                   "/vsp/api/chart/?format=json&fov=20&maglimit=15&star=RR+Lyr"});
    // No files exist yet for this star, so there is nothing to reuse or overwrite and no question
    // is asked.
    EXPECT_TRUE(t.env.prompts().questions.empty());
    EXPECT_EQ(t.chartFile("RR Lyr.json"), kStandardsAnswer);
    EXPECT_EQ(t.chartFile("RR Lyr_etalon_json.txt"), kStandardsFile);
    EXPECT_EQ(t.messages(), std::vector<std::string>{"2 étalons trouvés sur la carte du champ."});
    EXPECT_TRUE(button->isEnabled());

    StandardsWindow* standardsWindow = t.env.program().standardsWindow.get();
    ASSERT_TRUE(standardsWindow->isVisible());
    EXPECT_EQ(standardsWindow->windowTitle(), "Photométrie");
    EXPECT_EQ(standardsWindow->findChild<QLabel*>("Label1")->text(), "Etalons photométriques");
    auto* grid = standardsWindow->findChild<QTableWidget*>("StringGridEtalon");
    ASSERT_EQ(grid->columnCount(), 12);
    ASSERT_EQ(grid->rowCount(), 2);
    const char* headers[] = {
        "Star", "Alpha (H:M:S]", "Delta (D:M:S]", "Label", "U", "B", "V", "Rc", "Ic", "J", "H",
        "K"};
    const int widths[] = {70, 80, 80, 50, 60, 60, 60, 60, 60, 60, 60, 60};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]) << c;
        EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
    }
    EXPECT_EQ(grid->rowHeight(0), 18);
    auto row = [grid](int r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 12; ++c) cells.push_back(grid->item(r, c)->text().toStdString());
        return cells;
    };
    EXPECT_EQ(row(0), (std::vector<std::string>{"000-BCD-150", "19:25:01.22", "+42:44:11.8", "85",
                                                "-", "9.100", "8.512", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"000-BCD-151", "19:26:10.00", "+42:50:00.5", "102",
                                                "-", "-", "-", "-", "9.750", "-", "-", "7.000"}));

    // Reuse the answer (no request) and append to the standards file.
    t.env.prompts().answers = {Answer::Yes, Answer::No};
    button->click();
    EXPECT_EQ(t.vsp.targets().size(), 1u);
    ASSERT_EQ(t.env.prompts().questions.size(), 2u);
    EXPECT_EQ(t.env.prompts().questions[0].toStdString(),
              " Utiliser le ficher des étalons actuel ?");
    EXPECT_EQ(t.env.prompts().questions[1].toStdString(),
              "Le fichier existe. Ecraser (si Non ajouter) ?");
    // Appending repeats the whole block, star line included.
    EXPECT_EQ(t.chartFile("RR Lyr_etalon_json.txt"), std::string(kStandardsFile) + kStandardsFile);

    // Download again and overwrite.
    t.env.prompts().answers = {Answer::No, Answer::Yes};
    t.messages();
    button->click();
    EXPECT_EQ(t.vsp.targets().size(), 2u);
    EXPECT_EQ(t.chartFile("RR Lyr_etalon_json.txt"), kStandardsFile);

    // Cancel at either question: nothing more is read or written.
    for (std::deque<Answer> answers :
         {std::deque<Answer>{Answer::Cancel}, std::deque<Answer>{Answer::Yes, Answer::Cancel}}) {
        t.messages();
        t.env.prompts().answers = answers;
        // Were this answer downloaded despite the cancel, the request count checked after the loop
        // would rise above 2.
        t.vsp.answer("{}");
        button->click();
        EXPECT_TRUE(t.messages().empty());
        EXPECT_EQ(t.chartFile("RR Lyr_etalon_json.txt"), kStandardsFile);
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(t.vsp.targets().size(), 2u);
}

TEST(ChartsUi, StandardsOfAPositionAndAnswersWithoutStandards) {
    ChartEnv t;
    t.vsp.answer(
        R"({"auid":null,"star":null,"ra":276.8168,"dec":43.5810,"photometry":[{"auid":"000-AAA-001",)"
        R"("ra":"18:27:20.5","dec":"+43:30:00","label":"110","bands":[{"band":"V","mag":11.0}]}]})");
    t.typePosition("276.8168", "43.5810");
    auto* button = t.find<QPushButton>("ButtonEtalon");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(t.vsp.targets().at(0),
              "/vsp/api/chart/?format=json&fov=20&maglimit=15&ra=276.8168&dec=43.5810");
    // The numeric centre is in degrees. 276.8168 / 15 = 18.45445 h, which is 18h 27m 16.032s, and
    // 43.5810 is 43d 34m 51.600s. With a null star and auid, the line says Zone and AUID.
    EXPECT_EQ(t.chartFile("zone_etalon_json.txt"),
              "Zone,18h27m16.032s,43d34m51.600s,AUID\r\n"
              "000-AAA-001,18h27m20.50s,+43d30m0000s,110,-,-,11.000,-,-,-,-,-\r\n");
    EXPECT_TRUE(std::filesystem::exists(t.charts / "zone.json"));
    EXPECT_EQ(t.messages(), std::vector<std::string>{"1 étalon trouvé sur la carte du champ."});
    // Hidden now, so that the last check of this test is about the second answer and not a window
    // left open by the first.
    t.env.program().standardsWindow->hide();

    // An answer without photometry: the message, the file line, no grid.
    t.vsp.answer(R"({"auid":null,"star":null,"ra":"18:27:16","dec":"+43:34:51"})");
    // The first request left zone.json and the standards file, so both questions come up: No
    // downloads again, Yes overwrites.
    t.env.prompts().answers = {Answer::No, Answer::Yes};
    button->click();
    EXPECT_EQ(t.messages(),
              std::vector<std::string>{"Il n'y a pas d'étalon sur cette carte de champ. Désolé"});
    EXPECT_EQ(t.chartFile("zone_etalon_json.txt"), "Pas de photométrie.\r\n");
    EXPECT_FALSE(t.env.program().standardsWindow->isVisible());
}

TEST(ChartsUi, UnusableStandardsAnswersKeepTheFile) {
    ChartEnv t;
    t.showStar("RR Lyr");
    // With both files present the two questions are asked in every case. Even the Yes to
    // overwriting must leave this text alone when the answer is unusable.
    t.env.dir().write("cartes/RR Lyr_etalon_json.txt", "earlier\r\n");
    t.env.dir().write("cartes/RR Lyr.json", "{}");
    const std::string unreadable = standardsProblemMessage(StandardsAnswer{}, true);
    std::string huge = R"({"star":"RR Lyr","photometry":[)";
    for (int i = 0; i < 20000; ++i) huge += R"({"auid":"A","bands":[1,2,3]},)";
    // The loop leaves a trailing comma, and the 7 completes the array. The text is therefore valid
    // JSON and only the types of its elements are wrong.
    huge += "7]}";
    struct Case {
        const char* name;
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"malformed", R"({"photometry":[{"auid":"A",]})", unreadable},
        {"first line cut in the middle",
         "{\"star\":\"RR Lyr\",\"photometry\":[{\"auid\"\n:\"A\"}]}", unreadable},
        {"photometry of the wrong type", R"({"photometry":{"auid":"A"}})", unreadable},
        {"huge array with a bad element", huge, unreadable},
        {"empty answer", "", unreadable},
        {"error answer", R"({"errors":["Unknown star"]})",
         R"(Le service AAVSO a refusé la demande : ["Unknown star"])"},
    };
    for (const Case& c : cases) {
        t.vsp.answer(c.body, 200);
        t.env.prompts().answers = {Answer::No, Answer::Yes};
        t.find<QPushButton>("ButtonEtalon")->click();
        EXPECT_EQ(t.messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(t.chartFile("RR Lyr_etalon_json.txt"), "earlier\r\n") << c.name;
        EXPECT_TRUE(t.find<QPushButton>("ButtonEtalon")->isEnabled()) << c.name;
    }
}

TEST(ChartsUi, SupernovaFieldFromTheChartApiByPosition) {
    ChartEnv t;
    t.vsp.picture("SN.png", kPng);
    t.vsp.answer(chartAnswer(t.vsp.url("/vsp/chart/SN.png")));
    T_sn sn;
    // The trailing space is deliberate input: the file name and the window title checked below
    // have none.
    sn.Name = "SN 2015bh ";
    sn.Host = "NGC 2770";
    sn.RA = "09 09 35.059";
    sn.Dec = "+33 07 22.12";
    T_sn hostile = sn;
    hostile.Name = "../../escaped";
    // The records and the model rows must be in the same order, since the selected row decides
    // which supernova is charted.
    t.env.state().supernovae = {sn, hostile};
    t.env.main().supernovaModel->setRows({"SN 2015bh", "../../escaped"});
    t.env.main().showSheet(4);
    auto* list = t.find<QListView>("ListView2");
    auto* item = t.find<QAction>("Voirchamp2");
    ChartPictureWindow* chartPictureWindow = t.env.program().chartPictureWindow.get();

    list->selectionModel()->select(t.env.main().supernovaModel->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect);
    item->trigger();
    // The downloads are done, but the item stays checked and disabled until the picture appears,
    // so it cannot be triggered again meanwhile.
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(chartPictureWindow->isVisible());
    // The older chart form (vsp.pl) is being shut down: the API is asked by position.
    ASSERT_EQ(t.vsp.targets().size(), 2u);
    // The blanks in the catalogue coordinates become colons.
    EXPECT_EQ(t.vsp.targets()[0],
              "/vsp/api/chart/?ra=09:09:35.059&dec=%2B33:07:22.12&fov=20&maglimit=16&east=left"
              "&north=up&format=json");
    EXPECT_EQ(t.vsp.targets()[1], "/vsp/chart/SN.png");
    EXPECT_EQ(t.chartFile("SN 2015bh.png"), kPng);
    // The wait keeps the windows alive: the picture comes after it, through the event loop.
    QTest::qWait(1200);
    // Still hidden after 1.2 seconds: the display is delayed on purpose, and the next line allows
    // it up to 5 more.
    EXPECT_FALSE(chartPictureWindow->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(chartPictureWindow->isVisible(), 5000);
    EXPECT_EQ(chartPictureWindow->windowTitle(), "SN 2015bh");
    EXPECT_EQ(chartPictureWindow->size(), QSize(120, 90));
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(item->isEnabled());
    chartPictureWindow->hide();

    // A name from outside stays a file of the chart directory.
    list->selectionModel()->select(t.env.main().supernovaModel->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect);
    item->trigger();
    // The item is enabled again once the delayed display is over, which makes it the signal to
    // wait for.
    QTRY_VERIFY_WITH_TIMEOUT(item->isEnabled(), 5000);
    // Each of the six characters in "../../" becomes an underscore. Taken literally, the name
    // would climb from the chart directory to the parent of the test directory, the place checked
    // next.
    EXPECT_TRUE(std::filesystem::exists(t.charts / "______escaped.png"));
    EXPECT_FALSE(std::filesystem::exists(t.env.dir().path().parent_path() / "escaped.png"));

    // A refusal: nothing shown, the item restored, the reason said.
    chartPictureWindow->hide();
    t.messages();
    t.vsp.answer(R"({"errors":{"fov":["Ensure this value is less than or equal to 180."]}})", 400);
    // The second row is still selected. After a refusal the item is restored at once, without the
    // delay of a successful chart.
    item->trigger();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    QTest::qWait(100);
    EXPECT_FALSE(chartPictureWindow->isVisible());
    EXPECT_EQ(t.messages(), std::vector<std::string>{
                                "Carte AAVSO : requête refusée (HTTP 400 Bad Request) — fov: "
                                "Ensure this value is less than or equal to 180."});
}

TEST(ChartsUi, EnglishStandardsWindowAndCount) {
    ChartEnv t("EN");
    t.vsp.answer(kStandardsAnswer);
    t.showStar("RR Lyr");
    t.find<QPushButton>("ButtonEtalon")->click();
    EXPECT_EQ(t.messages(), std::vector<std::string>{"2 standard stars found on this chart."});
    StandardsWindow* standardsWindow = t.env.program().standardsWindow.get();
    EXPECT_EQ(standardsWindow->findChild<QLabel*>("Label1")->text(), "Photometric Standard Stars");
    // The language changes the messages and labels but not the standards file, which stays
    // identical to the French one.
    EXPECT_EQ(t.chartFile("RR Lyr_etalon_json.txt"), kStandardsFile);
}
