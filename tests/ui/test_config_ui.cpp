// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog, the about box, the update check and the transfer window, through
// the real windows and a loopback HTTP server.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <chrono>
#include <memory>
#include <thread>

#include "app/about.h"
#include "app/configuration.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/about_box.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/standards_window.h"
#include "ui/transfer_window.h"
#include "ui/window_fit.h"
#include "ui_about_box.h"
#include "ui_configuration_dialog.h"
#include "ui_transfer_window.h"

using namespace taliven;
using taliven::test::LocalHttpServer;
using taliven::test::UiEnv;

namespace {

// What the user types replaces the field's text, as the keyboard does.
void typeInto(QLineEdit* edit, const QString& text) {
    // Selecting and deleting first empties the field, so the keystrokes do not add to the value
    // loaded from the settings. The del() matters most for an empty text: keyClicks() then sends
    // no key, and a selection alone would leave the old value standing.
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

// Reads the bytes as UTF-8, so accented French texts come through. A byte that is not valid UTF-8
// turns into a replacement character, which is why the tests on raw bytes compare std::string
// values instead.
QString q(const std::string& s) {
    return QString::fromUtf8(s);
}

// A whole catalogue of as many stars as the one in use: the sample catalogue itself.
std::string catalogueText() {
    // Returns a fresh string at each call: the server's handler and the test both read the file,
    // so a download can be compared byte for byte with no buffer shared between their threads.
    return readFile(test::sourcePath("sample/iii.csv")).value();
}

// A whole catalogue of the current edition (7 stars, fewer than the sample's).
std::string smallCatalogue51() {
    // Well formed but with 7 stars against the sample's 44, so a refusal of it can come from the
    // count alone and not from the format.
    return readFile(test::sourcePath("tests/catalogue/data/gcvs51-edges.txt")).value();
}

// Each test has its own loopback server and its own program environment. SetUp() prepares the
// server; the test then fills a Settings object, often with addresses built by base(), hands it to
// startWith() and calls openDialog(). Results are read from the live settings, the working
// directory and the recorded prompts.
class ConfigUi : public ::testing::Test {
  protected:
    // The routes are registered before the server starts, so no request can meet a half-filled
    // table. A path that is not registered is answered with 404, which the failure cases count on.
    void SetUp() override {
        auto& s = http.server();
        s.Get("/iii.dat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(catalogueText(), "text/plain");
        });
        s.Get("/gcvs5.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(smallCatalogue51(), "text/plain");
        });
        // The transfer of this page succeeds with status 200, so a refusal has to come from
        // looking at the content.
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>moved</html>", "text/html");
        });
        // The observatory test sets the server's base address alone, so the program has to add
        // this path itself.
        s.Get("/iau/lists/ObsCodes.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<pre>000   0.0000 0.62411 +0.77873 Greenwich</pre>", "text/html");
        });
        // Captures the fixture and not the text: a test may assign versionFile between two checks
        // and the next request serves the new value. Assign it while no request is running.
        s.Get("/derniere_version.txt", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(versionFile, "text/plain");
        });
        http.start();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(http.port()); }
    // The settings go to disk before start(), because the program reads them as it starts.
    // Messages recorded during the start are then dropped, so a test counts those its own actions
    // cause.
    void startWith(Settings s) {
        env.writeSettings(s);
        env.start();
        env.prompts().messages.clear();
    }
    // Looks the dialog up at each call and keeps no pointer, so a test that stops and starts the
    // program does not go on using a dialog of the earlier run.
    ConfigurationDialog& dialog() { return *env.program().configurationDialog; }
    Ui::ConfigurationDialog& ui() { return *dialog().ui(); }
    // Goes through the menu action as the user does, so the action's connection is tested too. The
    // name has to match the action's object name, since findChild() gives null for an unknown one.
    void openDialog() { env.main().findChild<QAction*>("Configurer1")->trigger(); }
    // Returns a copy of what was recorded up to this call; later prompts do not appear in a result
    // already taken.
    std::vector<std::string> messages() {
        std::vector<std::string> m;
        for (const QString& t : env.prompts().messages) m.push_back(t.toStdString());
        return m;
    }

    // Declared before the server whose handler reads it, so it is destroyed after the server. For
    // the same reason env, declared last, goes first, while the server is still there.
    std::string versionFile;
    LocalHttpServer http;
    UiEnv env;
};

// Checks both directions: a setting from the file reaches its widget, and a change in the widget
// reaches the running settings at once. The file itself has to stay as it was until the save
// button is pressed.
TEST_F(ConfigUi, FieldsShowTheirSettingsAndWriteThemAtEveryChange) {
    Settings s = test::loopbackSettings();
    s.FicGCVS = "cat/iii.csv";
    s.RepAAVSO = "charts";
    s.RapportAFOEVFichier = "rapport.txt";
    // The two flags start with opposite values, so a check box tied to the other one's setting
    // would show the wrong state.
    s.ForceGEOS = false;
    s.KeepGEOS = true;
    startWith(s);
    openDialog();
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_FALSE(dialog().isModal());
    EXPECT_EQ(dialog().windowTitle(), "Configuration Unit10");
    // A reference and not a copy: the comparisons below have to see the settings as the dialog has
    // just changed them.
    const Settings& live = env.state().settings;
    // A field entry pairs a widget's object name with a pointer to a member of Settings:
    // s.*f.setting is the value written before the start, live.*f.setting the running one. The
    // typed text contains the object name and so differs from field to field; an edit that landed
    // in a neighbour's setting would fail the comparison.
    for (const ConfigField& f : configFields()) {
        SCOPED_TRACE(f.objectName);
        auto* edit = dialog().findChild<QLineEdit*>(f.objectName);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), s.*f.setting);
        const std::string typed = std::string("typed in ") + f.objectName;
        typeInto(edit, q(typed));
        EXPECT_EQ(live.*f.setting, typed);
    }
    EXPECT_FALSE(ui().LabeledEdit6->isEnabled());
    EXPECT_FALSE(ui().CheckBoxForceGEOS->isChecked());
    EXPECT_TRUE(ui().CheckBoxKeepGEOSData->isChecked());
    // One click reverses each box, and the settings have to follow without a save in between.
    ui().CheckBoxForceGEOS->click();
    ui().CheckBoxKeepGEOSData->click();
    EXPECT_TRUE(live.ForceGEOS);
    EXPECT_FALSE(live.KeepGEOS);
    EXPECT_TRUE(ui().RadioButtonLangue1->isChecked());

    // English is chosen for the next start: nothing on screen changes now.
    ui().RadioButtonLangue2->click();
    EXPECT_EQ(live.Langage, "EN");
    EXPECT_EQ(ui().Button2->text().toStdString(), "Récupération");

    // Only "Sauver configuration" writes the file.
    Settings before;
    // The loop above has already replaced the running value, so finding "rapport.txt" here proves
    // that editing alone does not touch the file.
    readSettingsFile(kSettingsFile, before);
    EXPECT_EQ(before.RapportAFOEVFichier, "rapport.txt");
    ui().Button1->click();
    Settings after;
    readSettingsFile(kSettingsFile, after);
    EXPECT_EQ(after.RapportAFOEVFichier, "typed in LabeledEditRapportAFOEV");
    EXPECT_EQ(after.RapportAAVSOFichier, "typed in LabeledEditRapportAAVSO");
    // The TNS identity, in its section of the file.
    EXPECT_EQ(after.TNSId, "typed in LabeledEditTNSId");
    EXPECT_EQ(after.TNSNom, "typed in LabeledEditTNSNom");
    // The language chosen by the click reaches the file although the captions on screen are still
    // French.
    EXPECT_EQ(after.Langage, "EN");
    EXPECT_FALSE(after.KeepGEOS);
}

// The dialog is opened twice because a first showing could store what the fields display and a
// second one would then load the damaged value. The byte E9 alone would come back as the
// replacement character, three bytes EF BF BD in UTF-8, and the name would no longer match the
// file on disk.
TEST_F(ConfigUi, ShowingTheDialogRewritesNoSetting) {
    // Bytes that are not UTF-8 (a Latin-1 "é") show as a replacement character: stored back,
    // they would name another file.
    Settings s = test::loopbackSettings();
    // A hex escape takes in all the hex digits that follow it. Here the dot ends it; a letter from
    // a to f or a digit in that place would need a split literal.
    s.RapportAFOEVFichier = "Rapport\xe9.txt";
    s.RepAAVSO = "cartes\xe9";
    startWith(s);
    openDialog();
    dialog().close();
    openDialog();
    const Settings& live = env.state().settings;
    EXPECT_EQ(live.RapportAFOEVFichier, "Rapport\xe9.txt");
    EXPECT_EQ(live.RepAAVSO, "cartes\xe9");
    // Saves through the main window with no field edited, so what reaches the file comes from the
    // stored settings and not from the displayed texts.
    env.main().saveSettings();
    const std::string saved = env.dir().read("taliven.ini");
    // The search includes the equals sign and the line end, so the value has to be there whole: a
    // shortened or re-encoded name would not match.
    EXPECT_NE(saved.find("=Rapport\xe9.txt\r\n"), std::string::npos);
    EXPECT_NE(saved.find("=cartes\xe9\r\n"), std::string::npos);
    // What the user types is stored.
    typeInto(ui().LabeledEditRapportAFOEV, q("Rapport2.txt"));
    EXPECT_EQ(live.RapportAFOEVFichier, "Rapport2.txt");
    // Typing in one field leaves the raw byte of the neighbouring setting alone.
    EXPECT_EQ(live.RepAAVSO, "cartes\xe9");
}

// The first half drops the choice: the dialog is hidden and the program stopped without a save, so
// French comes back. The second half puts EN in the file and expects the English captions at the
// next start.
TEST_F(ConfigUi, EnglishIsAppliedAtTheNextStartOnlyWhenSaved) {
    startWith(test::loopbackSettings());
    openDialog();
    ui().RadioButtonLangue2->click();
    dialog().hide();
    env.stop();
    env.start();
    EXPECT_EQ(env.state().settings.Langage, "FR");
    openDialog();
    EXPECT_TRUE(ui().RadioButtonLangue1->isChecked());
    EXPECT_EQ(ui().LabeledEdit1_Label->text().toStdString(), "Base GCVS : ");

    Settings s = test::loopbackSettings();
    s.Langage = "EN";
    // The file is rewritten while the program is stopped, so the next start is the one that reads
    // it.
    env.stop();
    env.writeSettings(s);
    env.start();
    openDialog();
    EXPECT_TRUE(ui().RadioButtonLangue2->isChecked());
    // Pairs what is shown with what is expected. The observatory button keeps its French caption
    // in English too, and the window title is the same one the French dialog has, so both entries
    // also guard against an unwanted translation.
    const std::vector<std::pair<QString, std::string>> shown = {
        {ui().LabeledEdit1_Label->text(), "GCVS Base Location :"},
        {ui().LabeledEdit3_Label->text(), "Directory for AAVSO charts :"},
        {ui().LabeledEditRapportAFOEV_Label->text(), "AFOEV Report of Measures file :"},
        {ui().LabeledEditRapportAAVSO_Label->text(), "AAVSO Report of Measures file :"},
        {ui().CheckBoxKeepGEOSData->text(), "At Stop, rewrite AFOEV and GEOS data"},
        {ui().RadioGroup1->title(), "Language"},
        {ui().Button2->text(), "Download"},
        {ui().Button1->text(), "Save configuration"},
        {ui().ButtonMAJCodeUAI->text(), "Mise à jour des codes d'observatoires UAI"},
        {dialog().windowTitle(), "Configuration Unit10"},
    };
    for (const auto& [text, expected] : shown) EXPECT_EQ(text.toStdString(), expected);
}

// Presses each button twice, once cancelled and once with a path, and after the second press
// compares the settings of all six cases, not just the button's own.
TEST_F(ConfigUi, BrowseButtonsFillOnlyTheirOwnField) {
    struct Case {
        const char* button;
        const char* field;
        // A pointer to member lets the same loop read a case's setting from the live settings and
        // from the snapshot.
        std::string Settings::*setting;
        const char* titleFR;
    };
    const std::vector<Case> cases = {
        {"BitBtn1", "LabeledEdit1", &Settings::FicGCVS, "Base GCVS"},
        {"BitBtn3", "LabeledEdit3", &Settings::RepAAVSO, "Répertoire des images AAVSO"},
        {"Button3", "LabeledEdit9", &Settings::RepReqAFOEV,
         "Répertoire de stockage des requêtes d'Observation AFOEV"},
        {"Button4", "LabeledEdit10", &Settings::RepReqAAVSO,
         "Répertoire de stockage des requêtes d'observation AAVSO"},
        {"BitBtn4", "LabeledEditRapportAFOEV", &Settings::RapportAFOEVFichier,
         "Fichier de rapport de mesures pour l'AFOEV"},
        {"BitBtnRapportAAVSO", "LabeledEditRapportAAVSO", &Settings::RapportAAVSOFichier,
         "Fichier de rapport de mesures pour l'AAVSO"},
    };
    startWith(test::loopbackSettings());
    openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Has to be a copy, taken anew for each case, because choices made by earlier buttons
        // stay. When BitBtn3 is tested, for instance, FicGCVS is expected to hold still the path
        // chosen with BitBtn1.
        const Settings before = env.state().settings;
        env.prompts().dialogTitles.clear();
        // Cancelled: nothing changes.
        dialog().findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(env.state().settings.*c.setting, before.*c.setting);
        // Confirmed: that field and its setting only.
        const std::string chosen = std::string("/chosen/") + c.button;
        // The queue was empty at the first click, which counted as a cancelled chooser. The path
        // queued here is taken by the second click.
        env.prompts().files.push_back(q(chosen));
        dialog().findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(dialog().findChild<QLineEdit*>(c.field)->text().toStdString(), chosen);
        for (const Case& other : cases) {
            const std::string& value = env.state().settings.*other.setting;
            // Comparing addresses tells the case under test from the others: it expects the chosen
            // path, the rest expect their value in the snapshot.
            EXPECT_EQ(value, &other == &c ? chosen : before.*other.setting) << other.field;
        }
        // Both clicks opened a chooser, the cancelled one included, hence two titles. The
        // assertion stops the test before index 1 could run past the end.
        ASSERT_EQ(env.prompts().dialogTitles.size(), 2u);
        EXPECT_EQ(env.prompts().dialogTitles[1].toStdString(), c.titleFR);
    }
}

// The text "old catalogue" is a marker: as long as the file holds it, nothing has been written
// over it. The messages are gathered over the whole test and compared at the end, so their order
// follows the order of the clicks.
TEST_F(ConfigUi, CatalogueDownloadUsesTheTypedFieldsAndKeepsTheOldFileOnFailure) {
    startWith(test::loopbackSettings());
    env.dir().write("new.csv", "old catalogue");
    openDialog();
    typeInto(ui().LabeledEdit1, q("new.csv"));
    typeInto(ui().LabeledEdit5, q(base() + "/iii.dat"));
    ui().Button2->click();
    // The name and address typed a moment ago are used without a save, and the file that stood
    // there is replaced whole.
    EXPECT_EQ(env.dir().read("new.csv"), catalogueText());
    EXPECT_TRUE(ui().Button2->isEnabled());

    // Puts the marker back, since the successful download has replaced it.
    env.dir().write("new.csv", "old catalogue");
    // The addresses fail at different stages: a page arrives complete but is no catalogue, a path
    // is unknown to the server, a port has nobody listening. Whatever the stage, the file on disk
    // has to keep its marker.
    const std::vector<std::string> badUrls = {
        base() + "/page.html", base() + "/nothing.dat",
        "http://127.0.0.1:" + std::to_string(test::unusedPort()), ""};
    for (const std::string& url : badUrls) {
        typeInto(ui().LabeledEdit5, q(url));
        ui().Button2->click();
        EXPECT_EQ(env.dir().read("new.csv"), "old catalogue") << url;
    }
    // A catalogue named in a directory that does not exist.
    typeInto(ui().LabeledEdit1, q("missing/dir/iii.csv"));
    // The address is good again, so the one thing left to fail is writing the file.
    typeInto(ui().LabeledEdit5, q(base() + "/iii.dat"));
    ui().Button2->click();
    // A whole catalogue of the current edition, but of fewer stars than the one in use.
    typeInto(ui().LabeledEdit1, q("new.csv"));
    typeInto(ui().LabeledEdit5, q(base() + "/gcvs5.txt"));
    ui().Button2->click();
    EXPECT_EQ(env.dir().read("new.csv"), "old catalogue");
    const std::vector<std::string> m = messages();
    // One message per click: one success, four addresses that fail, one path that cannot be
    // written and one smaller catalogue make 7. The assertion protects the indexing below. Adding
    // an address to badUrls shifts the later indexes.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0], "Fichier GCVS récupéré et enregistré");
    const std::string failed = "Impossible de récupérer le fichier GCVS. URL ?\n";
    EXPECT_EQ(m[1],
              "GCVS : le fichier reçu n'est pas un catalogue GCVS (ni l'édition 5.1, ni "
              "celle de 2013). Le fichier du catalogue n'a pas été remplacé.");
    EXPECT_EQ(m[2], failed + "GCVS : page introuvable (HTTP 404)");
    // For these two only the fixed opening is compared; the reason that follows it is left open.
    EXPECT_EQ(m[3].substr(0, failed.size()), failed);
    EXPECT_EQ(m[4].substr(0, failed.size()), failed);
    EXPECT_EQ(m[5], failed + "GCVS : impossible d'écrire le fichier missing/dir/iii.csv");
    EXPECT_EQ(m[6],
              "GCVS : le fichier reçu compte 7 étoiles, moins que le catalogue en place. "
              "Le fichier du catalogue n'a pas été remplacé.");
    // The catalogue in memory stays as loaded.
    EXPECT_GT(env.state().catalogue.CatalogueCount(), 0);
}

// The first click downloads from the loopback server, the second meets a dead port. The list of
// messages is compared whole, so an extra prompt would fail as well as a wrong one.
TEST_F(ConfigUi, ObservatoryCodesAreFetchedFromTheMpcServer) {
    Settings s = test::loopbackSettings();
    s.URLMPC = base();
    s.Langage = "EN";
    startWith(s);
    openDialog();
    ui().ButtonMAJCodeUAI->click();
    EXPECT_NE(env.dir().read("ObsCodes.txt").find("Greenwich"), std::string::npos);
    // Changed in the running settings with no restart: the address has to be read at the time of
    // the click.
    env.state().settings.URLMPC = "http://127.0.0.1:" + std::to_string(test::unusedPort());
    ui().ButtonMAJCodeUAI->click();
    // The button has to be usable again after a failure, so the user can correct the address and
    // try once more.
    EXPECT_TRUE(ui().ButtonMAJCodeUAI->isEnabled());
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"ObsCodes file downloaded from MPC and stored.",
                                        "Unable to download ObsCodes file from MPC. Bad URL ???"}));
}

// The check fetches the version file, sets its first line against kVersionLine, reports the result
// in a message and leaves the received file in the working directory.
TEST_F(ConfigUi, UpdateCheckComparesTheFirstLine) {
    struct Case {
        const char* name;
        const char* langage;
        std::string file;
        std::string message;
    };
    // The first file is kVersionLine plus CR LF, so the line end must not count in the comparison;
    // otherwise the program would announce its own version as new. In the second the line differs
    // and is quoted in the message, again without its line end.
    const std::vector<Case> cases = {
        {"same version", "FR", std::string(kVersionLine) + "\r\n",
         "Vous disposez de la dernière version. Merci."},
        {"newer version", "EN", "Taliven Version 1.6.2 - 01/03/2022\r\n",
         "Taliven Version 1.6.2 - 01/03/2022 is available. Thank You."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        versionFile = c.file;
        Settings s = test::loopbackSettings();
        s.URLVersion = base() + "/derniere_version.txt";
        s.Langage = c.langage;
        // Nothing is running yet on the first pass, so stop() has to accept that. The messages are
        // cleared after it and not after start(), so a prompt at start-up would also fail the
        // comparison below.
        env.stop();
        env.prompts().messages.clear();
        env.writeSettings(s);
        env.start();
        env.main().findChild<QAction*>("Misejour1")->trigger();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        // The answer is stored byte for byte, CR LF included.
        EXPECT_EQ(env.dir().read("derniere_version.txt"), c.file);
    }
    // No answer from the web site, or no version file there: no version is announced; the
    // message and the status line say why, in the interface language.
    const int dead = test::unusedPort();
    struct Failure {
        const char* name;
        std::string url;
        std::string message;
    };
    const std::vector<Failure> failures = {
        {"no answer", "http://127.0.0.1:" + std::to_string(dead) + "/v",
         "Update check: connection refused (127.0.0.1)"},
        {"missing version file", base() + "/moved/derniere_version.txt",
         "Update check: page not found (HTTP 404)"},
    };
    // These cases run on the program left by the last one above, which was started in English;
    // that is why both messages are expected in English. The address is changed directly in the
    // running settings.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        env.prompts().messages.clear();
        env.state().settings.URLVersion = f.url;
        env.main().findChild<QAction*>("Misejour1")->trigger();
        EXPECT_EQ(messages(), std::vector<std::string>{f.message});
        EXPECT_EQ(env.main().statusText().toStdString(), f.message);
        // The last successful check left this text on disk. A failed one must neither replace it
        // nor empty it.
        EXPECT_EQ(env.dir().read("derniere_version.txt"), cases.back().file);
    }
}

// The site's fields stand in three columns of one width, whatever the length of their labels.
TEST_F(ConfigUi, SiteFieldsInColumnsOfOneWidth) {
    startWith(test::loopbackSettings());
    openDialog();
    for (const char* langage : {"FR", "EN"}) {
        SCOPED_TRACE(langage);
        // The captions follow the language when the dialog is shown again.
        env.state().settings.Langage = langage;
        dialog().hide();
        dialog().show();
        for (int width : {720, 1100}) {
            SCOPED_TRACE(width);
            dialog().resize(width, dialog().height());
            // Lets the pending resize and layout events run, so that the widths read below are the
            // new ones.
            QTest::qWait(0);
            for (const auto& row :
                 {std::array{ui().LabeledEditSiteLatitude, ui().LabeledEditSiteLongitude,
                             ui().LabeledEditSiteAltitude},
                  std::array{ui().LabeledEditSiteHauteurMin, ui().LabeledEditSiteSoleilNuit,
                             ui().LabeledEditSiteFuseauHoraire}}) {
                for (QLineEdit* e : row) {
                    SCOPED_TRACE(e->objectName().toStdString());
                    // Compared within a row, not between the two rows. The tolerance of one pixel
                    // allows for a width that does not divide by three: 100 pixels give columns of
                    // 33, 33 and 34.
                    EXPECT_NEAR(e->width(), row[0]->width(), 1);
                    // The limit is 144 pixels at a width of 720 and 220 at 1100, so three fields
                    // cannot pass by being equally thin.
                    EXPECT_GT(e->width(), width / 5);
                }
            }
        }
    }
}

// A 1366×768 screen leaves about 700 pixels of height under a title bar and a panel.
TEST_F(ConfigUi, FitsALaptopScreenWithEveryFieldReachableAndNoDefaultButton) {
    startWith(test::loopbackSettings());
    openDialog();
    // Opened within its screen (as tall as its fields where there is room), and it can be made
    // as small as a laptop's.
    const QRect screen = dialog().screen()->availableGeometry();
    // width() and height() leave out the window's frame, so room for the frame is taken off the
    // screen's size before the comparison.
    EXPECT_LE(dialog().width(), screen.width() - kWindowFrameWidth);
    EXPECT_LE(dialog().height(), screen.height() - kWindowFrameHeight);
    // The layout does not let the window get smaller than this hint, so without it the resize to
    // 700 below would not take effect.
    EXPECT_LE(dialog().minimumSizeHint().height(), 700);
    dialog().resize(720, 700);
    QTest::qWait(0);
    auto* area = dialog().findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // The fields scroll; the buttons that close and save stay in view below them.
    EXPECT_EQ(ui().Button1->parentWidget(), &dialog());
    // The direct parent tells the two kinds apart: a button that scrolled would sit inside the
    // scroll area's content and not directly in the dialog.
    EXPECT_EQ(ui().ButtonFermer->parentWidget(), &dialog());
    QList<QWidget*> controls;
    for (QWidget* w : area->widget()->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QLabel*>(w))
            controls.push_back(w);
    // Guards the loop below, which would pass without checking anything if the search found no
    // controls.
    ASSERT_GT(controls.size(), 40);
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Scrolled to the control's top (as far as the bar goes).
        area->verticalScrollBar()->setValue(w->mapTo(area->widget(), QPoint(0, 0)).y());
        // Runs the pending events so that the scrolled position is in effect before the control is
        // mapped.
        QTest::qWait(0);
        // Not squeezed to a bar, and wholly inside the visible part of the scroll area.
        const int needed =
            w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        // For wrapped text the height needed depends on the present width, so such controls are
        // measured with heightForWidth(). The others are held to their minimum hint.
        EXPECT_GE(w->height(), needed);
        // Mapping to the viewport gives the place after scrolling, whereas the mapping to the
        // content widget above gave the place in the whole form.
        const QRect inView(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->viewport()->rect().contains(inView));
    }
    // Group boxes are checked for height only, since a whole group may be taller than the visible
    // part and could not pass the test on the viewport.
    for (QGroupBox* g : area->widget()->findChildren<QGroupBox*>()) {
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_GE(g->height(), g->minimumSizeHint().height());
    }

    // Qt makes push buttons in a dialog auto-default unless told otherwise, and Return then
    // presses one of them. Both flags have to be off on every button, those outside the scroll
    // area included.
    for (QPushButton* b : dialog().findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    // Return in a field presses nothing: no file chooser, the dialog stays open.
    for (QLineEdit* e : {ui().LabeledEditSiteLatitude, ui().LabeledEdit1, ui().LabeledEditTNSNom}) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
    }
    // An opened chooser would have left its title here, as it does in the browse test.
    EXPECT_TRUE(env.prompts().dialogTitles.empty());
    EXPECT_TRUE(dialog().isVisible());

    ui().ButtonFermer->click();
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(ConfigUi, AboutBoxShowsTheVersionLineAndLicence) {
    startWith(test::loopbackSettings());
    AboutBox& about = *env.program().aboutBox;
    EXPECT_FALSE(about.isVisible());
    env.main().findChild<QAction*>("Apropos1")->trigger();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    // This is the same constant the update check compares with, so the line shown to the user and
    // the one compared cannot drift apart.
    EXPECT_EQ(about.ui()->Label1->text().toStdString(), kVersionLine);
    // The GPL's notice: version 3 or any later one, and no warranty.
    const QString notice = about.ui()->Memo1->toPlainText();
    // indexOf() gives -1 for a text it does not find. The other two fragments are in French, so
    // they also pin the language of the notice.
    EXPECT_NE(notice.indexOf("GNU General Public License"), -1);
    EXPECT_NE(notice.indexOf("toute version ultérieure"), -1);
    EXPECT_NE(notice.indexOf("SANS AUCUNE GARANTIE"), -1);
}

// The running setting says EN while the interface was started in French. A window that read the
// setting when it first opens would come up in English beside French ones, so the texts are
// compared with the start language.
TEST_F(ConfigUi, WindowsFirstOpenedAfterChoosingEnglishStayInTheStartLanguage) {
    startWith(test::loopbackSettings());
    openDialog();
    ui().RadioButtonLangue2->click();
    dialog().hide();
    env.main().findChild<QAction*>("Apropos1")->trigger();
    EXPECT_EQ(env.program().aboutBox->windowTitle().toStdString(), kAboutTitleFR);
    EXPECT_EQ(env.program().standardsWindow->findChild<QLabel*>("Label1")->text().toStdString(),
              "Etalons photométriques");
    EXPECT_EQ(env.program()
                  .lightCurveWindow->findChild<QPushButton*>("ButtonFermer")
                  ->text()
                  .toStdString(),
              "Fermer");
    // The choice itself stays, for the next start.
    EXPECT_EQ(env.state().settings.Langage, "EN");
}

// The transfer window on a downloader of its own, against a body that trickles in.
class TransferUi : public ::testing::Test {
  protected:
    // The body is 30 pieces of 1000 bytes with a pause of 30 ms after each, so it takes at least
    // 0.9 s. That leaves the tests' 10 ms timers ample time to find the window open.
    void SetUp() override {
        http.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 30; ++i) {
                    std::string chunk(1000, 'z');
                    // A failed write means the client has gone, as after a cancel; returning false
                    // ends the response instead of going through the remaining pieces.
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
                // Marks the end of the body. Without it the server would call the provider again
                // for more data.
                sink.done();
                return true;
            });
        });
        http.start();
        // Without a delay the window appears as soon as a transfer starts, so these short
        // transfers do show it.
        window.setShowDelayMs(0);
    }
    test::TempWorkDir dir;
    LocalHttpServer http;
    Settings settings;
    CurlDownloader dl{"taliven"};
    // Declared last because it is built on the downloader and the settings: it is created after
    // them and destroyed before them. It follows later changes of settings.Langage, which the
    // tests below rely on.
    TransferWindow window{dl, settings};
};

TEST_F(TransferUi, ShowsTheTransferAndEndsHidden) {
    bool seenVisible = false;
    QString source;
    QTimer watch;
    // DownloadFileHttp() returns only when the transfer is over, so the window can be observed
    // from a timer alone. This needs the event loop to keep running during the transfer. The
    // address is read from the tooltip, because the label itself may show it shortened.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.isVisible()) return;
        seenVisible = true;
        source = window.ui()->LabelAddress->toolTip();
    });
    watch.start(10);
    ASSERT_TRUE(dl.DownloadFileHttp(http.url("/slow"), "slow.txt"));
    EXPECT_TRUE(seenVisible);
    EXPECT_TRUE(source.contains(q(http.url("/slow"))));
    EXPECT_TRUE(window.isModal());
    EXPECT_FALSE(window.isVisible());
    // 30 pieces of 1000 bytes make 30000, so a lost or repeated piece would show.
    EXPECT_EQ(dir.read("slow.txt"), std::string(30000, 'z'));
}

// Every text readable at the window's size in both languages: a long address elided in the
// middle (whole in its tooltip), the service, the file and the bytes each on their own line.
TEST_F(TransferUi, ShowsItsWholeTextInBothLanguages) {
    const std::string address =
        "https://app.aavso.org/vsp/api/chart/?star=V1500+Cyg&fov=20&maglimit=15&north=up&east=left"
        "&format=json&orientation=visual&resolution=150&type=chart";
    struct Case {
        const char* langage;
        const char* address;
        const char* file;
        const char* bytes;
        TransferKind kind;
        const char* limit;  // the kind's overall time limit
    };
    const Case cases[] = {
        {"FR", "Adresse : ", "Fichier : ", "48213 / 120000 octets reçus", TransferKind::Catalogue,
         "Durée maximale : 30 min"},
        {"EN", "Address : ", "File : ", "48213 / 120000 bytes received", TransferKind::Picture,
         "Time limit: 10 min"},
    };
    // The window is driven directly through started(), progress() and finished(), with no network,
    // so the byte counts and the address are fixed.
    for (const Case& c : cases) {
        settings.Langage = c.langage;
        // Lives until the end of the pass, so the limits of this kind of transfer are in place
        // when started() runs and the window can state them.
        ScopedTransferLimits kind(dl, forKind(dl.limits(), c.kind));
        window.started(address, "variable.json");
        window.progress(48213, 120000);
        ASSERT_TRUE(window.isVisible()) << c.langage;
        Ui::TransferWindow& ui = *window.ui();
        // The service line is drawn from the address: its host, then its protocol in capitals.
        EXPECT_EQ(ui.LabelService->text().toStdString(), "app.aavso.org (HTTPS)");
        EXPECT_EQ(ui.LabelAddressCaption->text().toStdString(), c.address);
        EXPECT_EQ(ui.LabelTargetCaption->text().toStdString(), c.file);
        EXPECT_EQ(ui.LabelTarget->text().toStdString(), "variable.json");
        EXPECT_EQ(ui.LabelBytes->text().toStdString(), c.bytes);
        EXPECT_EQ(ui.LabelTimeLimit->text().toStdString(), c.limit);
        EXPECT_EQ(ui.LabelAddress->toolTip().toStdString(), address);
        const QString shown = ui.LabelAddress->text();
        EXPECT_TRUE(shown.startsWith("https://app.aavso.org/") && shown.endsWith("type=chart") &&
                    shown.contains(QChar(0x2026)))
            << shown.toStdString();
        for (QLabel* label :
             {ui.LabelService, ui.LabelAddressCaption, ui.LabelAddress, ui.LabelTargetCaption,
              ui.LabelTarget, ui.LabelBytes, ui.LabelTimeLimit}) {
            const QString name = label->objectName();
            const QFontMetrics metrics = label->fontMetrics();
            // Measured in the label's own font. A text wider than the label's contents would be
            // cut off on screen without any error.
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                << name.toStdString() << " " << c.langage;
            EXPECT_GE(label->height(), metrics.height()) << name.toStdString();
            // geometry() is relative to the label's parent, so it is shifted by the parent's place
            // in the window before the two are compared.
            EXPECT_TRUE(window.rect().contains(
                label->geometry().translated(label->parentWidget()->mapTo(&window, QPoint(0, 0)))))
                << name.toStdString();
        }
        // Wider, the whole address shows.
        window.resize(1400, window.height());
        EXPECT_EQ(ui.LabelAddress->text().toStdString(), address) << c.langage;
        // Back to the narrow width for the next language; at 1400 pixels the address would fit and
        // the check for the ellipsis would fail.
        window.resize(480, window.height());
        window.finished();
    }
}

TEST_F(TransferUi, CancelEndsTheTransferAsFailed) {
    settings.Langage = "EN";
    // A marker in the target file: a cancelled transfer must not replace it with the part already
    // received.
    dir.write("slow.txt", "kept");
    QTimer clicker;
    QString caption;
    // The click arrives while DownloadFileHttp() is still running. The caption is copied before
    // the click, while the window is certain to be showing this transfer.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (!window.isVisible()) return;
        caption = window.ui()->ButtonAnnuler->text();
        window.ui()->ButtonAnnuler->click();
    });
    clicker.start(10);
    EXPECT_FALSE(dl.DownloadFileHttp(http.url("/slow"), "slow.txt"));
    EXPECT_EQ(caption.toStdString(), "Cancel");
    EXPECT_EQ(dir.read("slow.txt"), "kept");
    EXPECT_FALSE(window.isVisible());
    // The next transfer is not cancelled by the last one's button.
    clicker.stop();
    // The timer is stopped first, as it would cancel this transfer too. Success here means that
    // the cancel request does not outlive the transfer it was made for.
    EXPECT_TRUE(dl.DownloadFileHttp(http.url("/slow"), "slow.txt"));
}

}  // namespace

// The observer list at start-up: fetched from the CDS FTP server only when observer.txt is
// missing.
class ObserverFetchUi : public ::testing::Test {
  protected:
    void SetUp() override {
        // The directories below the served root make up the path the program asks for, so they are
        // part of what is tested. The file is written before the server is created.
        served.write("pub/afoev/observer", "ABC     Dupont, Jean\r\nDEF     Martin, Claire\r\n");
        ftp = std::make_unique<test::LocalFtpServer>(served.path().string());
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // its server.
        ASSERT_TRUE(ftp->running());
    }
    // Kept apart from SetUp() so that a test can first decide whether observer.txt exists.
    void start() {
        Settings s = test::loopbackSettings();
        s.FTPCDS = ftp->hostPort();
        s.FTPEmail = "observer@example.org";
        env->writeSettings(s);
        env->start();
    }
    // The observer list of the report sheet, shown.
    std::vector<std::string> items() {
        // Opens the report sheet before reading, then returns the rows in the order they have on
        // screen.
        env->main().showSheet(6);
        std::vector<std::string> v;
        auto* list = env->find<QListWidget>("ListBoxAFOEVObs");
        for (int i = 0; i < list->count(); ++i) v.push_back(list->item(i)->text().toStdString());
        return v;
    }

    test::TempWorkDir served;
    std::unique_ptr<test::LocalFtpServer> ftp;
    // Built with the fixture, before SetUp() runs, and declared last so that the program is gone
    // before the FTP server and the served directory.
    std::unique_ptr<UiEnv> env = std::make_unique<UiEnv>();
};

TEST_F(ObserverFetchUi, MissingListIsFetchedByFtp) {
    env->startedWithObservers = true;  // none written: the first run
    start();
    // The file has to arrive unchanged, with its CR LF line ends.
    EXPECT_EQ(env->dir().read("observer.txt"),
              "ABC     Dupont, Jean\r\nDEF     Martin, Claire\r\n");
    // The file puts the code first and the name after it; the list turns them round, with the name
    // brought to 30 characters and the code behind it.
    EXPECT_EQ(items(), (std::vector<std::string>{padCut("Dupont, Jean", 30) + "ABC",
                                                 padCut("Martin, Claire", 30) + "DEF"}));
}

TEST_F(ObserverFetchUi, PresentListIsNotFetched) {
    // The local list shares no entry with the served one, so a fetch would show both in the file
    // and in the rows.
    env->writeObservers("XYZ     Local, Observer\r\n");
    start();
    EXPECT_EQ(env->dir().read("observer.txt"), "XYZ     Local, Observer\r\n");
    EXPECT_EQ(items(), std::vector<std::string>{padCut("Local, Observer", 30) + "XYZ"});
}
