// SPDX-License-Identifier: GPL-3.0-or-later
// The Filters, GCVS and Variable sheets through their real controls, on the sample catalogue.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "catalogue/textutil.h"
#include "harness.h"
#include "selection/listrows.h"
#include "ui/main_window.h"

using namespace taliven;
using taliven::test::rowsOf;
using taliven::test::UiEnv;

namespace {

// Page indexes of PageControl1, as setCurrentIndex takes them and currentIndex returns them; they
// have to follow the order of the tabs.
constexpr int kFiltersSheet = 0, kGcvsSheet = 1, kVariableSheet = 2;

// The sample's RR Lyr as its row must read, byte for byte.
const char* const kRRLyrRow =
    "RR     Lyr     RRAB/BL     7.06    8.12    0.5668060  45000.5170  19 25 27.9   42 47  4   "
    "A5.0-F7.0       ";

// GoogleTest builds a new fixture for every TEST_F, so ticks, list flags and queued prompts of one
// test do not reach the next. SetUp brings the application up, then the tests act on widgets
// through w() and check both the widgets and the catalogue behind them.
class SelectionUi : public ::testing::Test {
  protected:
    // Settings and chart directory are in place before env.start(), so the application finds them
    // from its first moment. RepAAVSO is a relative name; the directory it stands for is created
    // inside the test's own directory.
    void SetUp() override {
        Settings s = test::loopbackSettings();
        s.RepAAVSO = "charts";
        env.writeSettings(s);
        std::filesystem::create_directory(env.dir().path() / "charts");
        env.start();
    }

    // findChild matches both the object name and the type T, so asking for a QLabel under a
    // QLineEdit's name finds nothing.
    template <class T>
    T* w(const char* name) {
        // Secondary windows reuse some names (Label1, LabeledEdit3...): the main window's only.
        T* c = env.main().findChild<T*>(QString::fromLatin1(name));
        // EXPECT_NE records the failure but does not stop the test: a null pointer is still
        // returned, and callers dereference it at once. The name is printed so that the failure
        // can be traced to its control.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // A reference to the running application's catalogue, not a copy: what a test writes here is
    // what the sheets read next.
    Catalogue& cat() { return env.state().catalogue; }
    int star(const char* abbrev, const char* name) { return cat().lookup(abbrev, name); }
    QTabWidget* pages() { return w<QTabWidget>("PageControl1"); }
    // Goes through another sheet first so that the index really changes: QTabWidget reports no
    // page change when the current page is set again. showSheet(0) passes by 1 and showSheet(2) by
    // 0, so a sheet already in front is also left and entered anew.
    void showSheet(int i) {
        pages()->setCurrentIndex(kFiltersSheet == i ? kGcvsSheet : kFiltersSheet);
        pages()->setCurrentIndex(i);
    }
    std::vector<std::string> gcvsRows() { return rowsOf(w<QListView>("ListView1")); }
    // Rows count from 0 and the count line is the last one, so with two stars listed selectRow(2)
    // picks that line. ClearAndSelect drops the former selection, leaving a single row for the
    // menu actions.
    void selectRow(int r) {
        QListView* v = w<QListView>("ListView1");
        v->selectionModel()->select(v->model()->index(r, 0), QItemSelectionModel::ClearAndSelect);
    }
    // Compares only the start of each row, so the argument must carry the row's own padding: the
    // name fills 7 columns before the constellation, as in "RR     Lyr" or "omi    Cet". The first
    // match wins; -1 means that no row starts this way.
    int rowOf(const std::string& designationStart) {
        const auto rows = gcvsRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].rfind(designationStart, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    // Sets the flags directly, without going through a control, and leaves stars already listed as
    // they are. Rows on screen are not touched here: tests that read them call showSheet()
    // afterwards.
    void list(std::initializer_list<int> stars) {
        for (int n : stars) cat()[n].InList = true;
    }
    std::string text(const char* edit) { return w<QLineEdit>(edit)->text().toStdString(); }
    bool enabled(const char* button) { return w<QPushButton>(button)->isEnabled(); }
    // The text colour carries the verdict of the live checks: black for an accepted entry, red for
    // a refused one.
    QColor colour(const char* edit) { return w<QLineEdit>(edit)->palette().color(QPalette::Text); }

    UiEnv env;
};

TEST_F(SelectionUi, FilterEveryTypeThenTheGcvsSheetListsTheRows) {
    // Right after start-up no type is ticked: nothing is selected.
    w<QPushButton>("ButtonFiltrer")->click();
    showSheet(kGcvsSheet);
    EXPECT_EQ(gcvsRows(), (std::vector<std::string>{"     0 variables trouvées."}));
    EXPECT_FALSE(enabled("ButtonMesuresAFOEVListe"));
    EXPECT_FALSE(w<QAction>("MenuItem3")->isEnabled());

    showSheet(kFiltersSheet);
    w<QPushButton>("ButtonTousType")->click();
    w<QPushButton>("ButtonFiltrer")->click();
    EXPECT_TRUE(enabled("ButtonMesuresAFOEVListe"));
    EXPECT_TRUE(w<QAction>("MenuItem3")->isEnabled());
    showSheet(kGcvsSheet);
    const auto rows = gcvsRows();
    int typed = 0;
    // A star without a type matches no ticked type, so only the typed ones are expected, plus one
    // row for the count line.
    for (const variable& v : cat().records()) typed += v.VarType.empty() ? 0 : 1;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(typed) + 1);
    EXPECT_EQ(rows.back(), countLine(typed));
    ASSERT_GE(rowOf("RR     Lyr"), 0);
    // The ASSERT_GE before this line keeps a -1 from rowOf from being cast to a huge index.
    EXPECT_EQ(rows[static_cast<std::size_t>(rowOf("RR     Lyr"))], kRRLyrRow);
    // The titles and the rows share the fixed-pitch font.
    const QFont rowFont = w<QListView>("ListView1")->font();
    EXPECT_EQ(rowFont, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    EXPECT_EQ(w<QLabel>("Label1")->font(), rowFont);
    EXPECT_EQ(w<QLabel>("Label2")->font(), rowFont);

    // "Aucune" constellation: nothing passes.
    showSheet(kFiltersSheet);
    w<QPushButton>("ButtonAucuneConstel")->click();
    w<QPushButton>("ButtonFiltrer")->click();
    EXPECT_FALSE(enabled("ButtonMesuresAFOEVListe"));
    showSheet(kGcvsSheet);
    // Only the count line is left, although all types are still ticked: a star must pass both the
    // type and the constellation choice.
    EXPECT_EQ(gcvsRows().size(), 1u);
}

TEST_F(SelectionUi, FiltersSheetControls) {
    auto* magMax = w<QCheckBox>("CheckMagMax");
    auto* perMax = w<QCheckBox>("CheckPerMax");
    EXPECT_EQ(text("LabeledEdit3"), "-90");
    EXPECT_EQ(text("LabeledEdit4"), "+90");
    EXPECT_FALSE(w<QCheckBox>("CheckDecMin")->isChecked());
    // Keys are sent one by one, as a user would type them; the box of a limit follows whether its
    // field holds any text.
    QTest::keyClicks(w<QLineEdit>("LabeledEdit1"), " ");
    EXPECT_TRUE(magMax->isChecked()) << "blanks count as text";
    w<QLineEdit>("LabeledEdit1")->clear();
    EXPECT_FALSE(magMax->isChecked());
    QTest::keyClicks(w<QLineEdit>("LabeledEdit19"), "1");
    EXPECT_TRUE(perMax->isChecked());
    // The declination fields are filled from the start with -90 and +90, yet their boxes must stay
    // unticked: a default is not a limit the user asked for.
    EXPECT_FALSE(w<QCheckBox>("CheckDecMin")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("CheckDecMax")->isChecked());

    auto* add = w<QCheckBox>("CheckBoxRefiltrer");
    auto* narrow = w<QCheckBox>("CheckBoxFiltreLExistant");
    // The two options exclude each other. Ticking one must untick the other, tried here in both
    // directions.
    narrow->click();
    add->click();
    EXPECT_TRUE(add->isChecked());
    EXPECT_FALSE(narrow->isChecked());
    narrow->click();
    EXPECT_FALSE(add->isChecked());

    // Presets tick their keys and untick nothing; "Aucun" unticks all.
    auto* types = w<QListWidget>("CheckListBox2");
    // Collects the ticked types in list order, not in the order of the clicks, so the expected
    // vectors below must follow the list.
    auto ticked = [types] {
        std::vector<std::string> t;
        for (int i = 0; i < types->count(); ++i)
            if (types->item(i)->checkState() == Qt::Checked)
                t.push_back(types->item(i)->text().toStdString());
        return t;
    };
    ASSERT_EQ(types->count(), 65);
    w<QPushButton>("ButtonMira")->click();
    w<QPushButton>("ButtonRRLyrae")->click();
    EXPECT_EQ(ticked(), (std::vector<std::string>{"M", "RR", "RRAB", "RRC"}));
    w<QPushButton>("ButtonAucunType")->click();
    EXPECT_TRUE(ticked().empty());

    // A tick in the constellation list is copied into the table.
    auto* constellations = w<QListWidget>("CheckListBox1");
    ASSERT_EQ(constellations->count(), 88);
    // List rows count from 0 and the constellation table from 1: row 51 is entry 52, "Lyr".
    constellations->item(51)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(cat().constellation(52).Selected);
    EXPECT_EQ(cat().constellation(52).Abbrev, "Lyr");
    w<QPushButton>("ButtonTouteConstel")->click();
    EXPECT_TRUE(cat().constellation(52).Selected);
    EXPECT_EQ(constellations->item(51)->checkState(), Qt::Checked);

    // "Voir détails..." on a type describes it.
    types->setCurrentItem(types->findItems("RRAB", Qt::MatchExactly).first());
    // The action describes the current item, hence the setCurrentItem before it. MatchExactly
    // keeps other types that merely contain "RRAB" out of the search.
    w<QAction>("Voirdtails1")->trigger();
    ASSERT_FALSE(env.prompts().messages.empty());
    EXPECT_TRUE(env.prompts().messages.back().startsWith("RRAB : "));
}

TEST_F(SelectionUi, RemoveClearAndImport) {
    const int rr = star("Lyr", "RR"), xx = star("And", "XX"), omi = star("Cet", "omi");
    // Star numbers start at 1; a lookup giving 0 means the sample lacks the star, and the rest of
    // the test would then prove nothing.
    ASSERT_TRUE(rr && xx && omi);
    list({rr, xx});
    showSheet(kGcvsSheet);
    ASSERT_EQ(gcvsRows().size(), 3u);
    EXPECT_TRUE(enabled("ButtonMesuresAFOEVListe"));

    // The count line names no star: nothing happens.
    selectRow(2);
    w<QAction>("Effacer1")->trigger();
    EXPECT_EQ(gcvsRows().size(), 3u);
    selectRow(rowOf("RR     Lyr"));
    w<QAction>("Effacer1")->trigger();
    EXPECT_EQ(rowOf("RR     Lyr"), -1);
    EXPECT_EQ(gcvsRows().size(), 2u);
    // Leaving the sheet and coming back checks the removal against the list as shown anew, not
    // just against the row taken off the screen.
    showSheet(kFiltersSheet);
    showSheet(kGcvsSheet);
    EXPECT_EQ(rowOf("RR     Lyr"), -1) << "a removed star stays removed";

    // Import adds to the list: both forms, a cancelled dialog, an unreadable file.
    env.dir().write("list.txt",
                    "rr lyr  visual\r\n\"OMI CET\",\"Mira\"\r\n\r\n ZZ Top\r\n\"V1333_AQL\"\r\n");
    // One answer per click, used in order: an empty name for the cancelled dialog, a file that
    // does not exist, then the real list.
    env.prompts().files = {"", "missing.txt", (env.dir().path() / "list.txt").string().c_str()};
    for (int i = 0; i < 3; ++i) w<QPushButton>("ButtonImportVariable")->click();
    EXPECT_EQ(env.prompts().dialogTitles.size(), 3u);
    // Neither the cancelled dialog nor the unreadable file brings up a message.
    EXPECT_TRUE(env.prompts().messages.empty());
    const auto rows = gcvsRows();
    // XX And was still listed, and the file adds RR Lyr, omi Cet and V1333 Aql whatever their
    // case, quotes or underscore. The blank line and "ZZ Top" add nothing: 4 stars and the count
    // line make 5 rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back(), countLine(4));
    EXPECT_GE(rowOf("RR     Lyr"), 0);
    EXPECT_GE(rowOf("omi    Cet"), 0);
    EXPECT_GE(rowOf("V1333  Aql"), 0);
    EXPECT_GE(rowOf("XX     And"), 0);

    w<QPushButton>("ButtonRAZ")->click();
    EXPECT_EQ(gcvsRows(), (std::vector<std::string>{countLine(0)}));
    EXPECT_FALSE(enabled("ButtonMesuresAFOEVListe"));
}

TEST_F(SelectionUi, ShowDetailsLandsOnTheVariableSheet) {
    const int rr = star("Lyr", "RR");
    list({star("And", "XX"), rr});
    showSheet(kGcvsSheet);
    // No selection: nothing happens.
    w<QAction>("Voirdtails2")->trigger();
    EXPECT_EQ(pages()->currentIndex(), kGcvsSheet);
    selectRow(rowOf("RR     Lyr"));
    w<QAction>("Voirdtails2")->trigger();
    EXPECT_EQ(pages()->currentIndex(), kVariableSheet);
    EXPECT_EQ(cat().CurrentStar, rr);
    EXPECT_EQ(text("LabeledEdit8"), "RR Lyr");
    EXPECT_EQ(text("LabeledEdit9"), "RRAB/BL");
    // Seconds are rounded to whole ones: the 27.9 s of the GCVS row reads 28 s here.
    EXPECT_EQ(text("LabeledEdit14"), "19h25m28s");
    EXPECT_EQ(text("LabeledEdit15"), "42°47' 4\"");
    EXPECT_EQ(text("LabeledEdit12"), " 7.060");
    // The row shows the epoch without its leading 2400000: 45000.5170 there is 2445000.5170 here.
    EXPECT_EQ(text("LabeledEdit11"), "2445000.5170");
    EXPECT_EQ(text("LabeledEdit16"), "0.566806");
    EXPECT_EQ(text("LabeledEditMin2"), "indéfini");
    for (const char* b :
         {"ButtonPublierMesures", "ButtonRechAAVSO", "ButtonEtalon", "ButtonMesureAFOEV"})
        EXPECT_TRUE(enabled(b)) << b;
    // RR Lyr is already in the list here. In the search test, where it is not, the same button is
    // enabled.
    EXPECT_FALSE(enabled("ButtonAjoutVisible"));
}

TEST_F(SelectionUi, SearchAndItsLiveCheck) {
    showSheet(kVariableSheet);
    auto* entry = w<QLineEdit>("LabeledEdit7");
    // One entry of the search field with two separate outcomes: the colour while typing, and what
    // the search then displays. They can differ, as "V1333Aql" shows.
    struct Case {
        const char* name;
        const char* typed;
        const char* shown;  // LabeledEdit8 afterwards; nullptr: not found
        bool black;
    };
    const Case cases[] = {
        {"lower case and blanks", "  rr lyr ", "RR Lyr", true},
        {"unknown star keeps the display", "ZZ Zzz", nullptr, false},
        {"four characters are never looked up", "RLyr", nullptr, false},
        {"no separator: found by the check, not by the search", "V1333Aql", nullptr, true},
        {"with the separator", "V1333 Aql", "V1333 Aql", true},
    };
    // The designation last found. After a failed search the display must still show it, so the
    // three failing cases all expect "RR Lyr" from the first one.
    std::string shown;
    for (const Case& c : cases) {
        env.prompts().messages.clear();
        entry->clear();
        QTest::keyClicks(entry, c.typed);
        // Read before Return is sent, so the colour comes from the check made while typing and not
        // from the search.
        EXPECT_EQ(colour("LabeledEdit7"), c.black ? QColor(Qt::black) : QColor(Qt::red)) << c.name;
        QTest::keyClick(entry, Qt::Key_Return);
        if (c.shown) {
            shown = c.shown;
            EXPECT_TRUE(env.prompts().messages.empty()) << c.name;
            EXPECT_TRUE(enabled("ButtonAjoutVisible")) << c.name;
        } else {
            // ASSERT rather than EXPECT, since the next line reads messages[0].
            ASSERT_EQ(env.prompts().messages.size(), 1u) << c.name;
            EXPECT_EQ(env.prompts().messages[0].toStdString(),
                      "Etoile variable non trouvée dans la base GCVS")
                << c.name;
            // The old star stays on display, but its requests are disabled all the same.
            for (const char* b : {"ButtonPublierMesures", "ButtonRechAAVSO", "ButtonEtalon",
                                  "ButtonMesureAFOEV", "ButtonAjoutVisible"})
                EXPECT_FALSE(enabled(b)) << c.name << " " << b;
        }
        EXPECT_EQ(text("LabeledEdit8"), shown) << c.name;
    }
}

// A failed search disables the star's requests; showing a star again, the same one at either
// end of the catalogue, enables the chart and standards requests from its position. R Hya's
// position texts have no blank to trim, so showing it again changes no text.
TEST(VariableSheet, EveryDisplayOfAStarEnablesItsPositionRequests) {
    // Uses its own UiEnv instead of the fixture because the reduced catalogue must be written
    // before start().
    UiEnv env;
    const std::vector<std::string> sample =
        splitLines(readFile(test::sourcePath("sample/iii.csv")).value());
    // The first two lines of the sample hold no star and are kept ahead of the single record,
    // which is why the count checked below is 1.
    std::string catalogue = sample[0] + "\r\n" + sample[1] + "\r\n";
    for (const std::string& line : sample)
        if (line.find("132942.8-231652") != std::string::npos) catalogue += line + "\r\n";
    env.writeCatalogue(catalogue);
    env.start();
    ASSERT_EQ(env.state().catalogue.CatalogueCount(), 1);
    env.main().showSheet(kVariableSheet);
    auto* position = env.find<QLineEdit>("LabeledEdit15");
    auto* chart = env.find<QPushButton>("ButtonRechAAVSO");
    auto* standards = env.find<QPushButton>("ButtonEtalon");
    // BitBtn3 steps forward and BitBtn2 back. With one star in the catalogue both stop at it, so
    // each click shows the same star again.
    for (const char* button : {"BitBtn3", "BitBtn2"}) {
        env.find<QPushButton>(button)->click();
        ASSERT_EQ(position->text().toStdString(), "-23°16'52\"") << button;
        ASSERT_TRUE(chart->isEnabled()) << button;
        // A failed search disables both buttons first; without it the final checks would pass even
        // if showing the star enabled nothing.
        env.find<QLineEdit>("LabeledEdit7")->setText("ZZ Zzz");
        env.find<QPushButton>("Button1")->click();
        ASSERT_FALSE(chart->isEnabled()) << button;
        ASSERT_FALSE(standards->isEnabled()) << button;
        env.find<QPushButton>(button)->click();
        EXPECT_TRUE(chart->isEnabled()) << button;
        EXPECT_TRUE(standards->isEnabled()) << button;
    }
}

TEST_F(SelectionUi, NavigationAddToListAndClear) {
    showSheet(kVariableSheet);
    // Stars are numbered from 1 to CatalogueCount(), so the count is also the number of the last
    // star.
    const int last = cat().CatalogueCount();
    cat().CurrentStar = last;
    w<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(cat().CurrentStar, last);
    // Writing CurrentStar displayed nothing by itself; the step that cannot go further must still
    // show the star it stays on.
    EXPECT_EQ(text("LabeledEdit8"), cat().designation(last));
    w<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(cat().CurrentStar, last - 1);
    EXPECT_TRUE(enabled("ButtonRechAAVSO")) << "a displayed star has a position";

    // List navigation skips unlisted stars and stops at the ends.
    list({2, 5});
    // With 2 and 5 listed, the steps from 1 go 2, 5, 5 again at the end, then back to 2.
    cat().CurrentStar = 1;
    w<QPushButton>("ButtonSuivantListe")->click();
    EXPECT_EQ(cat().CurrentStar, 2);
    w<QPushButton>("ButtonSuivantListe")->click();
    EXPECT_EQ(cat().CurrentStar, 5);
    w<QPushButton>("ButtonSuivantListe")->click();
    EXPECT_EQ(cat().CurrentStar, 5);
    w<QPushButton>("ButtonPrecedentListe")->click();
    EXPECT_EQ(cat().CurrentStar, 2);

    // "Ajout à la liste" marks the star and enables the list's measures.
    w<QLineEdit>("LabeledEdit7")->setText("omi Cet");
    w<QPushButton>("Button1")->click();
    w<QPushButton>("ButtonAjoutVisible")->click();
    EXPECT_TRUE(cat()[star("Cet", "omi")].InList);
    EXPECT_TRUE(enabled("ButtonMesuresAFOEVListe"));

    // "Efface", then typed positions enable the chart and standards buttons.
    w<QPushButton>("ButtonEffaceVariableCourante")->click();
    for (const char* e : {"LabeledEdit8", "LabeledEdit14", "LabeledEdit15", "LabeledEdit16"})
        EXPECT_EQ(text(e), "") << e;
    EXPECT_FALSE(enabled("ButtonRechAAVSO"));
    QTest::keyClicks(w<QLineEdit>("LabeledEdit14"), " 19:25:28");
    EXPECT_EQ(text("LabeledEdit14"), "19:25:28");
    // A right ascension alone is not a position: both fields must be filled before the requests
    // are enabled, and clearing either one below disables them again.
    EXPECT_FALSE(enabled("ButtonEtalon"));
    QTest::keyClicks(w<QLineEdit>("LabeledEdit15"), "+42:47:04");
    EXPECT_TRUE(enabled("ButtonRechAAVSO"));
    EXPECT_TRUE(enabled("ButtonEtalon"));
    w<QLineEdit>("LabeledEdit14")->clear();
    EXPECT_FALSE(enabled("ButtonRechAAVSO"));
    EXPECT_FALSE(enabled("ButtonEtalon"));

    // The letter makes the limit unreadable as a number. Blanks around a number are accepted,
    // while an empty field is refused.
    QTest::keyClicks(w<QLineEdit>("EditMagLimit"), "x");
    EXPECT_EQ(colour("EditMagLimit"), QColor(Qt::red));
    w<QLineEdit>("EditMagLimit")->setText(" 14.5 ");
    EXPECT_EQ(colour("EditMagLimit"), QColor(Qt::black));
    w<QLineEdit>("EditTailleChamp")->clear();
    EXPECT_EQ(colour("EditTailleChamp"), QColor(Qt::red));
}

TEST_F(SelectionUi, ChartPictureFromTheChartDirectory) {
    // A real picture, however small, is needed: the file has to decode to be shown.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(
        QString::fromStdString((env.dir().path() / "charts/RR Lyr.jpg").string()), "JPG"));
    // A .png that does not decode counts as no picture: the .jpg is shown.
    env.dir().write("charts/RR Lyr.png", "not a picture");
    env.dir().write("charts/XX And.png", "not a picture");
    showSheet(kVariableSheet);
    auto* panel = w<QLabel>("Panel1");
    auto* zoom = w<QAction>("Zoom1");

    env.main().showStar(star("Lyr", "RR"));
    // isHidden() tells the panel's own state, whether or not the window around it is on screen.
    // The panel covers the picture when a star has none.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_FALSE(w<QLabel>("Image1")->pixmap().isNull());

    env.main().showStar(star("And", "XX"));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(zoom->isEnabled());
    EXPECT_FALSE(w<QLabel>("Image1")->pixmap().isNull())
        << "the picture before stays under the panel";

    // A chart directory named in 8-bit text (a settings file from an older system).
    const std::string latin1Dir = "cartes\xe9";
    // The byte E9 is "é" in Latin-1 and is not valid UTF-8 on its own, so the directory name must
    // reach the file system byte for byte.
    std::filesystem::create_directory(env.dir().path() / latin1Dir);
    std::filesystem::copy_file(env.dir().path() / "charts/RR Lyr.jpg",
                               env.dir().path() / latin1Dir / "RR Lyr.jpg");
    // Changed while the application runs: the next showStar must already look in the new
    // directory.
    env.state().settings.RepAAVSO = latin1Dir;
    env.main().showStar(star("Lyr", "RR"));
    // XX And had left the panel showing, so finding it hidden proves that the picture was loaded
    // from the new directory.
    EXPECT_TRUE(panel->isHidden());
}

}  // namespace
