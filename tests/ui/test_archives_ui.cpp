// SPDX-License-Identifier: GPL-3.0-or-later
// The AFOEV measures (one star and the whole list, against a loopback FTP server) and the
// observation-request dialog, through the real windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <map>

#include "catalogue/clock.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/afoev_measures_window.h"
#include "ui/observation_requests_window.h"

using namespace taliven;
using taliven::test::LocalFtpServer;
using taliven::test::UiEnv;

namespace {

// Drives the AFOEV measures window and the observation-request dialog by their own buttons and
// fields, then checks captions, scripted prompts and the InList flags of the catalogue. ArchiveUi
// lays out remote files in the working directory, serves them over loopback FTP and points the
// settings at that server before the program starts. RequestUi needs no server: its tests write
// campaign bulletins, built by columnsLine(), straight into the working directory. Widgets are
// reached by object name through child(), which reports a missing name as a test failure and still
// returns null.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The observer code stands in the first three columns and the name from column 9; the expected
// memo lines below show these names in place of ABC and DEF.
const char* kObserverFile = "ABC     Dupont, Jean\r\nDEF     Martin, Claire\r\n";

// Splitting an empty text still gives one empty line, so element 0 exists even when the memo is
// blank; a final newline adds an empty last element.
std::vector<std::string> memoLines(AfoevMeasuresWindow& w) {
    std::vector<std::string> lines;
    for (const QString& l :
         child<QPlainTextEdit>(w, "Memo1")->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(l.toStdString());
    return lines;
}

class ArchiveUi : public ::testing::Test {
  protected:
    // Serves `files` (remote path -> bytes) and starts the program on the sample catalogue.
    void startWith(const std::map<std::string, std::string>& files, const char* langage = "FR") {
        // Created here so that the server has a root directory even when `files` is empty.
        std::filesystem::create_directories(env.dir().path() / "ftp");
        // Remote paths begin with a slash, so "/pub/afoev/lyr/rr" lands in ftp/pub/afoev/lyr/rr
        // under the working directory.
        for (const auto& [path, bytes] : files) env.dir().write("ftp" + path, bytes);
        ftp = std::make_unique<LocalFtpServer>((env.dir().path() / "ftp").string());
        ASSERT_TRUE(ftp->running());
        Settings s = test::loopbackSettings();
        // loopbackSettings() gives an unused port here; the archive must point at the running
        // server before the settings are written and the program starts.
        s.FTPCDS = ftp->hostPort();
        s.FTPEmail = "observer@example.org";
        s.Langage = langage;
        env.writeSettings(s);
        env.writeObservers(kObserverFile);
        env.start();
    }
    int star(const char* abbrev, const char* name) {
        return env.state().catalogue.lookup(abbrev, name);
    }
    // Only sets flags: earlier ones stay, so successive calls add up, and the list view is not
    // told of the change.
    void list(std::initializer_list<int> stars) {
        for (int n : stars) env.state().catalogue[n].InList = true;
    }
    AfoevMeasuresWindow& measures() { return *env.program().measuresWindow; }
    // The button is enabled by the list view when the list is not empty.
    void clickListMeasures() {
        auto* b = env.find<QPushButton>("ButtonMesuresAFOEVListe");
        // list() goes round the view that would enable the button, and click() does nothing on a
        // disabled button.
        b->setEnabled(true);
        b->click();
    }
    void clickStarMeasures(int n) {
        env.main().showSheet(2);  // the Variable sheet, where the button is
        env.state().catalogue.CurrentStar = n;
        auto* b = env.find<QPushButton>("ButtonMesureAFOEV");
        b->setEnabled(true);
        b->click();
    }

    UiEnv env;
    // Declared after env so that it is destroyed first, while the directory it serves still
    // exists.
    std::unique_ptr<LocalFtpServer> ftp;
};

}  // namespace

TEST_F(ArchiveUi, MeasuresOfTheCurrentStar) {
    // A record is a three-letter observer code, a ten-character date, one method character and the
    // magnitude. In "DEF2455001.50N8.10" the N becomes "CCD V-band", while the space in the first
    // record becomes "Visual".
    startWith(
        {{"/pub/afoev/lyr/rr", "ABC2455000.50 8.53\r\nDEF2455001.50N8.10\r\nQQQ2455002.5\r\n"}});
    ASSERT_NE(star("Lyr", "RR"), 0);
    clickStarMeasures(star("Lyr", "RR"));
    EXPECT_TRUE(env.prompts().messages.empty());
    EXPECT_TRUE(measures().isVisible());
    EXPECT_FALSE(measures().isModal());
    EXPECT_EQ(child<QLabel>(measures(), "Label1")->text().toStdString(), "Mesures AFOEV de RR Lyr");
    // The QQQ record ends before any magnitude and is shown just as it was received.
    EXPECT_EQ(memoLines(measures()),
              (std::vector<std::string>{"2455000.50  8.53   Visual       Dupont, Jean",
                                        "2455001.50  8.10   CCD V-band   Martin, Claire",
                                        "QQQ2455002.5"}));
    EXPECT_TRUE(child<QPlainTextEdit>(measures(), "Memo1")->isReadOnly());
    EXPECT_TRUE(env.find<QPushButton>("ButtonMesureAFOEV")->isEnabled());
    EXPECT_TRUE(env.dir().exists("mesures_AFOEV.txt"));

    // A star without an archive file: the English message, the window keeps its content.
    const int sw = star("And", "SW");
    clickStarMeasures(sw);
    // The count of one also shows that the successful download before it gave no message.
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(),
              "/pub/afoev/and/sw NOT downloaded from " + ftp->hostPort());
    // Why, in the status line and in the interface language.
    EXPECT_EQ(env.main().statusText().toStdString(),
              "Archive AFOEV (CDS) : fichier introuvable (FTP 550)");
    EXPECT_EQ(child<QLabel>(measures(), "Label1")->text().toStdString(), "Mesures AFOEV de RR Lyr");

    child<QPushButton>(measures(), "ButtonFermer")->click();
    EXPECT_FALSE(measures().isVisible());
    // Closing hides the window without emptying the memo.
    EXPECT_EQ(memoLines(measures()).size(), 3u);
}

TEST_F(ArchiveUi, EnglishCaptions) {
    // This archive file ends its line with a bare newline, the one above with CR LF; both must be
    // read.
    startWith({{"/pub/afoev/lyr/rr", "ABC2455000.50 8.53\n"}}, "EN");
    EXPECT_EQ(measures().windowTitle().toStdString(), "AFOEV Data");
    EXPECT_EQ(child<QPushButton>(measures(), "ButtonFermer")->text().toStdString(), "Close");
    clickStarMeasures(star("Lyr", "RR"));
    EXPECT_EQ(child<QLabel>(measures(), "Label1")->text().toStdString(),
              "AFOEV Measures of RR Lyr");

    // Star 1 of the sample catalogue is RR Lyr, as the heading checked below confirms.
    env.state().catalogue[1].InList = true;
    clickListMeasures();
    EXPECT_EQ(child<QLabel>(measures(), "Label1")->text().toStdString(),
              "Liste of measures of variables");
    EXPECT_EQ(memoLines(measures())[0], "Measures for RR Lyr");
}

TEST_F(ArchiveUi, MeasuresOfTheListOnlySecondArchived) {
    startWith({{"/pub/afoev/and/xx", "ABC2455100.40 10.5\nDEF2455101.40N10.62\n"}});
    const int rr = star("Lyr", "RR"), xx = star("And", "XX"), cet = star("Cet", "RR");
    // The archived star stands between two without a file, so a failed download must neither end
    // the run nor leave a heading of its own in the memo.
    ASSERT_TRUE(rr < xx && xx < cet);
    list({rr, xx, cet});
    clickListMeasures();
    EXPECT_TRUE(env.prompts().questions.empty());
    EXPECT_TRUE(measures().isVisible());
    EXPECT_EQ(child<QLabel>(measures(), "Label1")->text().toStdString(),
              "Liste des mesures de variables");
    EXPECT_EQ(memoLines(measures()),
              (std::vector<std::string>{"Mesures concernant XX And", "",
                                        "2455100.40  10.5   Visual       Dupont, Jean",
                                        "2455101.40  10.62  CCD V-band   Martin, Claire", ""}));
    EXPECT_TRUE(env.find<QPushButton>("ButtonMesuresAFOEVListe")->isEnabled());
}

TEST_F(ArchiveUi, ListAboveFiveStarsAsksFirst) {
    startWith({{"/pub/afoev/lyr/rr", "ABC2455000.50 8.53\r\n"}});
    // Six is the smallest list that brings up the question; the three stars of the test above went
    // through without one.
    list({1, 2, 3, 4, 5, 6});

    env.prompts().answers = {Answer::No};
    clickListMeasures();
    ASSERT_EQ(env.prompts().questions.size(), 1u);
    // The count is padded to five characters, so 6 appears as four spaces and the digit.
    EXPECT_EQ(env.prompts().questions[0].toStdString(),
              "    6 variables à retrouver. Vous êtes sûr de continuer ?");
    EXPECT_FALSE(measures().isVisible());
    // The answer No must stop the run before the working file is created.
    EXPECT_FALSE(env.dir().exists("mesures_AFOEV.txt"));
    EXPECT_TRUE(env.find<QPushButton>("ButtonMesuresAFOEVListe")->isEnabled());

    // The No was taken off the queue by the first question, and an empty queue would answer
    // Cancel, so the second run needs its own reply.
    env.prompts().answers = {Answer::Yes};
    env.main().showListMeasures();
    EXPECT_TRUE(measures().isVisible());
    EXPECT_EQ(memoLines(measures())[0], "Mesures concernant RR Lyr");
}

TEST_F(ArchiveUi, ListWithoutArchivesOrCancelled) {
    startWith({{"/pub/afoev/lyr/rr", "ABC2455000.50 8.53\r\n"}});
    list({star("And", "XX"), star("Cet", "RR")});
    env.main().fetchListMeasures();
    EXPECT_EQ(memoLines(measures()), std::vector<std::string>{"Aucune mesure n'est disponible."});

    // Cancelled at the first progress step: nothing is fetched, even the archived star.
    list({star("Lyr", "RR")});
    bool cancelled = false;
    // Queued before the call because fetchListMeasures() does not return until it has finished;
    // the timer fires when events are processed inside it, once the progress dialog exists.
    QTimer::singleShot(0, [&] {
        if (auto* p = env.main().findChild<QProgressDialog*>()) {
            p->cancel();
            cancelled = true;
        }
    });
    env.main().fetchListMeasures();
    // The expected memo text is the same as after the first run, so this flag is what tells that
    // the cancel really took place.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(memoLines(measures()), std::vector<std::string>{"Aucune mesure n'est disponible."});
}

namespace {

// A fixed-column line written piece by piece (columns from 1).
std::string columnsLine(std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
    std::string s;
    for (const auto& [col, text] : pieces) {
        // The line grows only when a piece reaches past its end: "R Leo" at column 12 pads to 16
        // characters and fills indexes 11 to 15. An empty piece at column 33 just pads to 32.
        // Columns must be at least 1, since 0 would wrap round in the unsigned subtraction.
        if (s.size() < col - 1 + text.size()) s.resize(col - 1 + text.size(), ' ');
        s.replace(col - 1, text.size(), text);
    }
    return s;
}

std::string afoevMonth(int k) {
    return std::to_string(37 + 7 * (k - 1));
}

// Campaign 2010 of the AFOEV: R Leo "!" with a maximum in April, V445 Oph "?" with a minimum in
// April (written with a lower-case v), chi Cyg with no magnitudes, a star not in the catalogue.
std::string afoevBulletin() {
    // Month columns start at 37 and are seven wide, so April is 37 + 3 * 7 = 58. A capital M marks
    // a maximum and a small m a minimum. The "?" sits one column to the right of the "!", and both
    // places must be understood.
    return "AFOEV  Campagne 2010\r\n"
           "                    Max    Min  !?\r\n" +
           columnsLine({{12, "R Leo"}, {21, " 5.8"}, {28, "10.0"}, {33, "!"}, {37 + 21, "M"}}) +
           "\r\n" +
           columnsLine({{12, "v445 Oph"}, {21, "11.5"}, {28, "12.4"}, {33, " ?"}, {37 + 21, "m"}}) +
           "\r\n" + columnsLine({{12, "chi Cyg"}, {21, "    "}, {33, ""}, {37, "M"}}) + "\r\n" +
           columnsLine({{12, "ZZ Zzz"}, {21, " 9.0"}, {33, "!"}}) + "\r\n";
}

// Campaign 2010 of the AAVSO: R Cas "%" with a maximum in January, T Cep "@", U Ori "#" with a
// minimum in April.
std::string aavsoBulletin() {
    // Here the months start at column 42 and are six wide, so April is 42 + 3 * 6 = 60.
    // Constellations are in capitals and must still match the catalogue's "Cas", "Cep" and "Ori".
    return "AAVSO LPV bulletin 2010\n" +
           columnsLine({{1, "0018+50"}, {15, "R"}, {22, "CAS"}, {26, "%"}, {42, "M"}}) + "\n" +
           columnsLine({{1, "2108+68"}, {15, "T"}, {22, "CEP"}, {26, "@"}}) + "\n" +
           columnsLine({{1, "0549+20"}, {15, "U"}, {22, "ORI"}, {26, "#"}, {42 + 18, "m"}}) + "\n";
}

class RequestUi : public ::testing::Test {
  protected:
    void start(const char* langage = "FR") {
        Settings s = test::loopbackSettings();
        s.Langage = langage;
        env.writeSettings(s);
        env.start();
    }
    ObservationRequestsWindow& dialog() { return *env.program().requestsWindow; }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        const Catalogue& cat = env.state().catalogue;
        // Star numbers run from 1 to the count inclusive. The result is in catalogue order, so the
        // expected lists follow that order and not that of the bulletins.
        for (int n = 1; n <= cat.CatalogueCount(); ++n)
            if (cat[n].InList) out.push_back(cat.designation(n));
        return out;
    }
    // Shows the dialog without blocking, checks `choices`, and runs the search.
    void search(std::initializer_list<QRadioButton*> choices) {
        dialog().show();
        // Earlier choices are not cleared first, so an empty list repeats the search with the
        // buttons left as they were.
        for (QRadioButton* b : choices) b->setChecked(true);
        child<QPushButton>(dialog(), "Button1")->click();
    }

    UiEnv env;
};

}  // namespace

TEST_F(RequestUi, AvailabilityFollowsTheCampaignFiles) {
    env.dir().write("AFOEV10.dat", afoevBulletin());
    // The text inside is that of 2010, but the two digits in the file name decide: this file makes
    // the AAVSO group available for 2012.
    env.dir().write("lpv12.dat", aavsoBulletin());
    start();
    dialog().show();
    EXPECT_EQ(child<QLineEdit>(dialog(), "LabeledEdit1")->text().toStdString(), "2010");
    // One bulletin is enough to enable the third group and the search; with neither, as for 2099,
    // the same button becomes the way out.
    struct Case {
        const char* campaign;
        bool aavso, afoev;
        const char* button;
    } cases[] = {
        {"2010", false, true, "Chercher..."},
        {"2099", false, false, "Sortir"},
        {"2012", true, false, "Chercher..."},
    };
    for (const Case& c : cases) {
        child<QLineEdit>(dialog(), "LabeledEdit1")->setText(QString::fromLatin1(c.campaign));
        EXPECT_EQ(child<QGroupBox>(dialog(), "GroupBox1")->isEnabled(), c.aavso) << c.campaign;
        EXPECT_EQ(child<QGroupBox>(dialog(), "GroupBox2")->isEnabled(), c.afoev) << c.campaign;
        EXPECT_EQ(child<QGroupBox>(dialog(), "GroupBox3")->isEnabled(), c.aavso || c.afoev)
            << c.campaign;
        EXPECT_EQ(child<QPushButton>(dialog(), "Button1")->text().toStdString(), c.button)
            << c.campaign;
    }
    // A file that appears while the dialog is hidden counts at the next showing.
    dialog().hide();
    // The name is in capitals this time, unlike lpv12.dat, and must be found as well.
    env.dir().write("LPV10.dat", aavsoBulletin());
    // The field still holds 2012. Blocking its signals keeps the change of text from updating the
    // groups, so that the check below depends on show() alone.
    child<QLineEdit>(dialog(), "LabeledEdit1")->blockSignals(true);
    child<QLineEdit>(dialog(), "LabeledEdit1")->setText(QStringLiteral("2010"));
    child<QLineEdit>(dialog(), "LabeledEdit1")->blockSignals(false);
    dialog().show();
    EXPECT_TRUE(child<QGroupBox>(dialog(), "GroupBox1")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(dialog(), "GroupBox2")->isEnabled());
}

TEST_F(RequestUi, CaptionsAndMonthOfTheClock) {
    // The month is taken from the clock during start-up, so the clock must be fixed before start()
    // and can be released right after it.
    setFixedClock({2010, 4, 15, 21, 0, 0, 0});
    start("EN");
    clearFixedClock();
    EXPECT_EQ(child<QComboBox>(dialog(), "ComboBox1")->currentText().toStdString(), "4");
    EXPECT_EQ(child<QComboBox>(dialog(), "ComboBox1")->count(), 14);
    EXPECT_EQ(dialog().windowTitle().toStdString(), "Requests");
    EXPECT_EQ(child<QLabel>(dialog(), "Label1")->text().toStdString(),
              "AFOEV & AAVSO Request for Observations");
    // text() returns the raw caption; on a Qt button a doubled ampersand is displayed as a single
    // one.
    EXPECT_EQ(child<QRadioButton>(dialog(), "RadioButton5")->text().toStdString(),
              "&& (Urgent need of observations)");
    EXPECT_EQ(child<QGroupBox>(dialog(), "GroupBox2")->title().toStdString(),
              "Select star from AFOEV LPV Bulletins");
    EXPECT_EQ(child<QPushButton>(dialog(), "Button2")->text().toStdString(), "Clear");
    EXPECT_TRUE(child<QRadioButton>(dialog(), "RadioButton10")->isChecked());
    dialog().show();
    // No campaign file was written in this test, so there is nothing to search and the button
    // offers to leave.
    EXPECT_EQ(child<QPushButton>(dialog(), "Button1")->text().toStdString(), "Exit");
    dialog().hide();
}

TEST_F(RequestUi, FrenchCaptionsAsDesigned) {
    start();
    EXPECT_EQ(dialog().windowTitle().toStdString(), "Requêtes");
    EXPECT_EQ(child<QLabel>(dialog(), "LabeledEdit1_Label")->text().toStdString(), "Campagne ");
    EXPECT_EQ(child<QLineEdit>(dialog(), "LabeledEdit1")->toolTip().toStdString(),
              "cliquer pour changer");
    EXPECT_EQ(child<QRadioButton>(dialog(), "RadioButton5")->text().toStdString(),
              " && (Besoin urgent d'observations)");
    EXPECT_EQ(child<QRadioButton>(dialog(), "RadioButton13")->text().toStdString(),
              " Minima / Maxima sur le mois indiqué");
    EXPECT_EQ(child<QRadioButton>(dialog(), "RadioButton10")->text().toStdString(), "MAXIMA");
}

TEST_F(RequestUi, SearchSelectsRefreshesAndRedrawsTheList) {
    env.dir().write("AFOEV10.dat", afoevBulletin());
    env.dir().write("lpv10.dat", aavsoBulletin());
    start();
    const Catalogue& cat = env.state().catalogue;
    // The catalogue pads the number to four digits, while the bulletin writes "v445 Oph"; the
    // search has to bring the two together.
    const int leo = cat.lookup("Leo", "R"), oph = cat.lookup("Oph", "V0445");
    ASSERT_NE(leo, 0);
    ASSERT_NE(oph, 0);

    search({child<QRadioButton>(dialog(), "RadioButton8"),
            child<QRadioButton>(dialog(), "RadioButton3")});  // AFOEV "!", AAVSO "%"
    EXPECT_FALSE(dialog().isVisible());
    // "ZZ Zzz" also carries "!" but is not in the catalogue, so it is passed over.
    EXPECT_EQ(listed(), (std::vector<std::string>{"R Leo", "R Cas"}));
    EXPECT_EQ(cat[leo].MagMax, 5.8);
    EXPECT_EQ(cat[leo].MagMin, 10.0);
    EXPECT_TRUE(cat[leo].Updated);
    EXPECT_EQ(cat[oph].MagMax, 11.5);  // refreshed though not selected
    // Its magnitude columns are blank, so there was nothing to refresh.
    EXPECT_FALSE(cat[cat.lookup("Cyg", "chi")].Updated);
    const std::vector<std::string> rows = test::rowsOf(env.find<QWidget>("ListView1"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "     2 variables trouvées.");

    // "Effacer" clears the eleven choices and keeps MAXIMA/minima; then minima of April.
    dialog().show();
    // MAXIMA is the choice at start-up; checking minima instead shows that the button keeps the
    // current choice and does not go back to the default.
    child<QRadioButton>(dialog(), "RadioButton11")->setChecked(true);
    child<QPushButton>(dialog(), "Button2")->click();
    for (QRadioButton* b : dialog().findChildren<QRadioButton*>())
        if (b != child<QRadioButton>(dialog(), "RadioButton11"))
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_TRUE(child<QRadioButton>(dialog(), "RadioButton11")->isChecked());
    // The entries start at month 1, so index 3 is April.
    child<QComboBox>(dialog(), "ComboBox1")->setCurrentIndex(3);
    search({child<QRadioButton>(dialog(), "RadioButton13"),
            child<QRadioButton>(dialog(), "RadioButton12")});
    // V0445 Oph and U Ori have their minimum in April. R Leo and R Cas do not: they are still
    // listed from the first search, because a new search adds to the list.
    EXPECT_EQ(listed(), (std::vector<std::string>{"V0445 Oph", "R Leo", "R Cas", "U Ori"}));
}

TEST_F(RequestUi, FiltersOfTheFiltersSheet) {
    env.dir().write("AFOEV10.dat", afoevBulletin());
    start();
    auto* types = child<QListWidget>(env.main(), "CheckListBox2");
    ASSERT_NE(types, nullptr);
    // An exact match is needed, since other type names may contain the letter M.
    const auto mira = types->findItems(QStringLiteral("M"), Qt::MatchExactly);
    ASSERT_EQ(mira.size(), 1);
    mira[0]->setCheckState(Qt::Checked);
    child<QLineEdit>(env.main(), "LabeledEdit3")->setText(QStringLiteral("20"));
    child<QCheckBox>(env.main(), "CheckDecMin")->setChecked(true);
    dialog().show();
    child<QCheckBox>(dialog(), "CheckBoxFiltrage")->setChecked(true);
    // This choice does not depend on the mark: chi Cyg has none and R Leo has "!", yet both can
    // come out, subject to the filters.
    search({child<QRadioButton>(dialog(), "RadioButton7")});
    // Miras north of +20: chi Cyg; R Leo (+11) is too far south, V445 Oph is no Mira.
    EXPECT_EQ(listed(), std::vector<std::string>{"chi Cyg"});
    child<QLineEdit>(env.main(), "LabeledEdit3")->setText(QStringLiteral("10"));
    // RadioButton7 and the filter box remain checked from the previous search; only the
    // declination limit has changed, which lets in R Leo at +11.
    search({});
    EXPECT_EQ(listed(), (std::vector<std::string>{"chi Cyg", "R Leo"}));
}

TEST_F(RequestUi, OpenedModallyFromTheGcvsSheet) {
    env.dir().write("lpv10.dat", aavsoBulletin());
    start();
    bool shown = false;
    // The click below does not return while the modal dialog is open, so the timer is set
    // beforehand and runs inside the dialog's own event loop. Pressing Button1 there closes the
    // dialog and lets the click return.
    QTimer::singleShot(0, [&] {
        // Noted while the dialog is open, as it is hidden again by the time the click returns.
        shown = dialog().isVisible() && dialog().isModal();
        child<QRadioButton>(dialog(), "RadioButton4")->setChecked(true);  // "@"
        child<QPushButton>(dialog(), "Button1")->click();
    });
    env.find<QPushButton>("ButtonImportAFOEV")->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(listed(), std::vector<std::string>{"T Cep"});
}
