// SPDX-License-Identifier: GPL-3.0-or-later
// The report sheet through its real controls: entering an observation, building the AFOEV,
// VSNET and AAVSO lines, appending to the report files, the observer list, and publishing from
// the lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "harness.h"
#include "ui/main_window.h"
#include "ui/row_list_model.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

// For a field with an input mask, text() drops the blank characters that displayText() still
// shows, so checks on a half-filled time such as 21:30:__ read displayText() instead of calling
// this.
std::string text(QLineEdit* e) {
    return e->text().toStdString();
}

// Types into a line edit from its first position, replacing what it holds.
void typeInto(QLineEdit* e, const QString& keys) {
    // The keys go through real key events, so the field's mask and edit handlers act as they would
    // for a user. Delete on the whole selection blanks a masked field but can leave the cursor
    // inside it. home(false) then puts the cursor on the first position without selecting; without
    // it the first key could land in a later group. Empty keys simply clear the field.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->home(false);
    QTest::keyClicks(e, keys);
}

void doubleClick(QWidget* w) {
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The report sheet of a started program, shown (it is built when first shown), with the civil
// date 2010-01-01 21:30:45 entered.
struct ReportSheet {
    // Static because it runs while env is being initialised, before the object is complete.
    // Showing sheet 6 here builds its controls, which the find calls in the member initialisers
    // below depend on.
    static UiEnv& shown(UiEnv& e) {
        e.main().showSheet(6);
        return e;
    }
    // Must stay the first member: members are initialised in declaration order, and each find
    // below needs both this reference and the sheet that shown() has just built.
    UiEnv& env;
    QLineEdit* name = env.find<QLineEdit>("LabeledEditVariablePublic");
    QLineEdit* time = env.find<QLineEdit>("MaskEditHeure");
    QLineEdit* julian = env.find<QLineEdit>("MaskEdit2");
    QLineEdit* magnitude = env.find<QLineEdit>("MaskEditMagnitude");
    QLineEdit* observer = env.find<QLineEdit>("LabeledEditObservateur");
    QLineEdit* vsnetObserver = env.find<QLineEdit>("EditObsVSNet");
    QLineEdit* afoevLine = env.find<QLineEdit>("LabeledEditPublicAFOEV");
    QLineEdit* vsnetLine = env.find<QLineEdit>("LabeledEditPublicVSNET");
    QPushButton* buildAfoev = env.find<QPushButton>("SpeedButton1");
    QPushButton* buildVsnet = env.find<QPushButton>("SpeedButton2");
    QPushButton* add = env.find<QPushButton>("BitBtnAjoutMesureAFOEV");

    explicit ReportSheet(UiEnv& e) : env(shown(e)) {
        // Item0 selects the civil date; Item1 switches the sheet to a typed Julian date. The three
        // spin boxes are year, month and day in that order. The time is typed as bare digits, the
        // mask supplying the colons.
        env.find<QRadioButton>("RadioGroup3_Item0")->click();
        env.find<QSpinBox>("SpinEdit3")->setValue(2010);
        env.find<QSpinBox>("SpinEdit4")->setValue(1);
        env.find<QSpinBox>("SpinEdit5")->setValue(1);
        typeInto(time, "213045");
    }
    // click() toggles, so a second call with the same box unchecks it again. Tests that call this
    // twice rely on that, and the state left by earlier calls matters.
    void check(const char* box) { env.find<QCheckBox>(box)->click(); }
    void radio(const char* item) { env.find<QRadioButton>(item)->click(); }
};

}  // namespace

TEST(ReportSheet, EntersAnObservationBuildsTheLineAndAddsItTwice) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    // Pins the constructor's result before anything else: 213045 was typed without colons and the
    // mask shows them.
    EXPECT_EQ(s.time->displayText().toStdString(), "21:30:45");
    typeInto(s.name, "RR Lyr");
    EXPECT_EQ(text(s.magnitude), "18.88");  // the default magnitude

    // The observer list is called up by a double click and picked by a click.
    auto* list = env.find<QListWidget>("ListBoxAFOEVObs");
    // isHidden() reports whether the list itself was hidden, whatever the state of its parents, so
    // the check does not depend on the window being on screen.
    EXPECT_TRUE(list->isHidden());
    doubleClick(s.observer);
    ASSERT_FALSE(list->isHidden());
    ASSERT_TRUE(list->isEnabled());
    ASSERT_EQ(list->count(), 1);
    // An item view receives its mouse events on the viewport, and visualItemRect() gives viewport
    // coordinates, so the click has to be sent there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(text(s.observer), "XYZ");
    // Picking from the list must update the setting as well as the field, since the setting is
    // what the sheet reloads when it is shown again.
    EXPECT_EQ(env.state().settings.RapportObsAFOEV, "XYZ");

    s.buildAfoev->click();
    // 21:30:45 is 77445 seconds, and 77445 / 86400 = 0.89635, hence the day fraction .896 after
    // the date.
    EXPECT_EQ(text(s.afoevLine), "RR Lyr 20100101.896 18.88N XYZ");
    // Adding neither clears the line nor compares it with the end of the file, so two clicks
    // append the same line twice, each closed by CR LF. The AAVSO block behaves differently: there
    // a repeated line raises a question.
    s.add->click();
    s.add->click();
    EXPECT_EQ(env.dir().read("RapportAFOEV.txt"),
              "RR Lyr 20100101.896 18.88N XYZ\r\nRR Lyr 20100101.896 18.88N XYZ\r\n");

    // A line corrected by hand is added as it stands; cleared, an empty line is added.
    typeInto(s.afoevLine, "edited");
    s.add->click();
    env.find<QPushButton>("BitBtnEffacerMesureAFOEV")->click();
    EXPECT_EQ(text(s.afoevLine), "");
    // With the field empty the append still happens and contributes a bare CR LF, which is the
    // last pair of bytes expected below.
    s.add->click();
    EXPECT_EQ(env.dir().read("RapportAFOEV.txt"),
              "RR Lyr 20100101.896 18.88N XYZ\r\nRR Lyr 20100101.896 18.88N XYZ\r\nedited\r\n\r\n");
    EXPECT_TRUE(env.prompts().messages.empty());
}

// Keys as an observer presses them, Return to end: the fields show what was read and the lines
// and the Julian date use it.
TEST(ReportSheet, TimeAndMagnitudeTypedAsTheyAreSaid) {
    // Each case drives three results from the same fields: the AFOEV line, the VSNET line and the
    // Julian date. The two observer codes differ, XYZ and ABC, so a line that took the wrong one
    // would show.
    UiEnv env;
    env.start();
    ReportSheet s(env);
    typeInto(s.name, "SN 2011fe");
    typeInto(s.observer, "XYZ");
    typeInto(s.vsnetObserver, "ABC");
    auto* toJulian = env.find<QPushButton>("SpeedButton3");
    // Return ends the entry as it would for a user, and the displays are compared after it: 9:5:3
    // must by then read 09:05:03.
    auto type = [](QLineEdit* e, const char* keys) {
        typeInto(e, QString::fromLatin1(keys));
        QTest::keyClick(e, Qt::Key_Return);
    };

    // The two dates treat the third decimal differently. 9:5:3 is 32703 seconds, or 0.378507 of a
    // day: the civil date cuts it to .378, while the Julian date 55197.878507 is rounded to
    // 55197.879. 2:30:45 shows the same, 0.104688 giving .104 against 55197.605. The Julian field
    // leaves out the leading 2400000, and its day begins at noon, so midnight reads 55197.500.
    struct TimeCase {
        const char* keys;
        const char* shown;
        const char* date;
        const char* julian;
    };
    const TimeCase times[] = {
        {"9:5:3", "09:05:03", "20100101.378", "55197.879"},
        {"2:30:45", "02:30:45", "20100101.104", "55197.605"},
        {"0:0:0", "00:00:00", "20100101.000", "55197.500"},
        {"21:30:45", "21:30:45", "20100101.896", "55198.396"},
        {"213045", "21:30:45", "20100101.896", "55198.396"},
        {"21:3:4", "21:03:04", "20100101.877", "55198.377"},
    };
    for (const TimeCase& c : times) {
        type(s.time, c.keys);
        EXPECT_EQ(s.time->displayText().toStdString(), c.shown) << c.keys;
        s.buildAfoev->click();
        // The magnitude has not been touched yet, so each of these lines carries the default
        // 18.88, written as 18.88N for AFOEV and 188V for VSNET.
        EXPECT_EQ(text(s.afoevLine), std::string("SN 2011fe ") + c.date + " 18.88N XYZ") << c.keys;
        s.buildVsnet->click();
        EXPECT_EQ(text(s.vsnetLine), std::string("SN 2011fe ") + c.date + " 188V ABC") << c.keys;
        toJulian->click();
        EXPECT_EQ(text(s.julian), c.julian) << c.keys;
    }

    // The loop above ends on 21:3:4. The time is put back so that the magnitude cases can all
    // expect the fraction .896.
    type(s.time, "21:30:45");
    // One entry is written three ways. The field keeps two places before the point, so 8.5 shows
    // with a leading blank; the AFOEV line drops the blank and keeps two decimals; the VSNET line
    // has tenths without a point. Tenths are cut, not rounded: 18.88 gives 188, not 189. Below 1
    // the zero stays, 0.4 giving 04. A comma reads as a point, and 1888 fills the four digit
    // places.
    struct MagnitudeCase {
        const char* keys;
        const char* shown;
        const char* afoev;
        const char* tenths;
    };
    const MagnitudeCase magnitudes[] = {
        {"8.50", " 8.50", "8.50", "85"},    {"8.5", " 8.50", "8.50", "85"},
        {"08.50", " 8.50", "8.50", "85"},   {"8,5", " 8.50", "8.50", "85"},
        {"18.88", "18.88", "18.88", "188"}, {"12.3", "12.30", "12.30", "123"},
        {"1888", "18.88", "18.88", "188"},  {"0.4", " 0.40", "0.40", "04"},
    };
    for (const MagnitudeCase& c : magnitudes) {
        type(s.magnitude, c.keys);
        EXPECT_EQ(s.magnitude->displayText().toStdString(), c.shown) << c.keys;
        s.buildAfoev->click();
        EXPECT_EQ(text(s.afoevLine), std::string("SN 2011fe 20100101.896 ") + c.afoev + "N XYZ")
            << c.keys;
        s.buildVsnet->click();
        EXPECT_EQ(text(s.vsnetLine), std::string("SN 2011fe 20100101.896 ") + c.tenths + "V ABC")
            << c.keys;
    }
    EXPECT_TRUE(env.prompts().messages.empty());
}

TEST(ReportSheet, TimeOrMagnitudeThatDoNotReadShowTheirMessage) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    typeInto(s.name, "SN 2011fe");
    typeInto(s.observer, "XYZ");
    typeInto(s.vsnetObserver, "ABC");
    // A good time comes first so that all three results hold known text. The refusals below can
    // then be seen to leave that text in place, which empty fields would not show.
    s.buildAfoev->click();
    s.buildVsnet->click();
    env.find<QPushButton>("SpeedButton3")->click();
    const std::string afoev = text(s.afoevLine), vsnet = text(s.vsnetLine);
    const std::string julian = text(s.julian);
    ASSERT_EQ(julian, "55198.396");

    // A group left blank never reads as 0: the lines and the Julian date stay.
    typeInto(s.time, "21:30");
    QTest::keyClick(s.time, Qt::Key_Return);
    EXPECT_EQ(s.time->displayText().toStdString(), "21:30:__");
    s.buildAfoev->click();
    s.buildVsnet->click();
    env.find<QPushButton>("SpeedButton3")->click();
    // One message for each of the three buttons, in a vector built with a count and a value: each
    // button checks the time for itself.
    EXPECT_EQ(env.prompts().messages, std::vector<QString>(3, QStringLiteral("Heure indéfinie")));
    EXPECT_EQ(text(s.afoevLine), afoev);
    EXPECT_EQ(text(s.vsnetLine), vsnet);
    EXPECT_EQ(text(s.julian), julian);

    // The magnitude is checked first; a Julian date needs no time.
    env.prompts().messages.clear();
    // The time is still 21:30:__ here, so the first build has two faults and must name the
    // magnitude alone. The second build has a good magnitude and the same incomplete time, yet
    // succeeds because Item1 takes the date from the Julian field.
    typeInto(s.magnitude, "");
    s.buildAfoev->click();
    typeInto(s.magnitude, "12.34");
    s.radio("RadioGroup3_Item1");
    typeInto(s.julian, "58000.8");
    s.buildAfoev->click();
    // Two builds were clicked but one message is expected: the first build stops at the magnitude,
    // the second gives the line below, with 58000.8 copied as typed and not padded to three
    // decimals.
    EXPECT_EQ(env.prompts().messages, std::vector<QString>{QStringLiteral("Magnitude indéfinie")});
    EXPECT_EQ(text(s.afoevLine), "SN 2011fe 58000.8 12.34N XYZ");
}

TEST(ReportSheet, ChecksShowTheirMessageInTheLanguageOfTheSettings) {
    // The names have a column for each line because the English texts differ in a capital,
    // "Undefined variable" for AFOEV and "Undefined Variable" for VSNET. The comparison is exact,
    // so merging the two would fail.
    struct Case {
        const char* langage;
        const char* afoevName;
        const char* vsnetName;
        const char* observer;
    };
    const Case cases[] = {
        {"FR", "Variable indéfini", "Variable indéfini", "Code Observateur indéfini"},
        {"EN", "Undefined variable", "Undefined Variable", "Undefined Observer code"},
    };
    for (const Case& c : cases) {
        // The language is written to the settings before start(), so each case needs a program of
        // its own.
        UiEnv env;
        Settings settings = test::loopbackSettings();
        settings.Langage = c.langage;
        env.writeSettings(settings);
        env.start();
        ReportSheet s(env);
        // Only the star's name is missing in the first round of builds, and only the observer
        // codes in the second. Each click therefore has a single fault, and the expected list
        // follows the order of the clicks.
        typeInto(s.observer, "XYZ");
        typeInto(s.vsnetObserver, "XYZ");
        s.buildAfoev->click();
        s.buildVsnet->click();
        typeInto(s.name, "RR Lyr");
        s.observer->clear();
        s.vsnetObserver->clear();
        s.buildAfoev->click();
        s.buildVsnet->click();
        const std::vector<QString> expected = {
            QString::fromUtf8(c.afoevName), QString::fromUtf8(c.vsnetName),
            QString::fromUtf8(c.observer), QString::fromUtf8(c.observer)};
        EXPECT_EQ(env.prompts().messages, expected) << c.langage;
        // No build succeeded in this program, so both lines must still be empty: a refusal leaves
        // no partial line behind.
        EXPECT_EQ(text(s.afoevLine), "") << c.langage;
        EXPECT_EQ(text(s.vsnetLine), "") << c.langage;
    }
}

TEST(ReportSheet, ReportFileThatCannotBeWrittenIsReportedAndTheLineKept) {
    UiEnv env;
    env.start();
    // Changed after start, so the name of the report file has to be read from the settings at the
    // moment of adding. The message quotes the path as it stands in the setting, not the resolved
    // one.
    env.state().settings.RapportAFOEVFichier = "no-such-dir/RapportAFOEV.txt";
    ReportSheet s(env);
    typeInto(s.name, "RR Lyr");
    typeInto(s.observer, "XYZ");
    s.buildAfoev->click();
    s.add->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(),
              "Impossible d'écrire le fichier no-such-dir/RapportAFOEV.txt : dossier introuvable.");
    // The line survives the failure, so the observer can correct the file's setting and add it
    // again without rebuilding. The second half of this test does just that.
    EXPECT_EQ(text(s.afoevLine), "RR Lyr 20100101.896 18.88N XYZ");
    // A missing folder is reported and must not be created on the way.
    EXPECT_FALSE(std::filesystem::exists(env.dir().path() / "no-such-dir"));

    // A read-only report is refused as a save refuses it, also for the super-user.
    env.dir().write("RapportAFOEV.txt", "old line\r\n");
    ::chmod((env.dir().path() / "RapportAFOEV.txt").c_str(), 0444);
    // The file now exists with mode 0444. Since root can open such a file for writing, the refusal
    // cannot rest on a failed open alone; the permission itself has to be looked at for this check
    // to hold under every account.
    env.state().settings.RapportAFOEVFichier = "RapportAFOEV.txt";
    env.prompts().messages.clear();
    s.add->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(),
              "Impossible d'écrire le fichier RapportAFOEV.txt : fichier en lecture seule.");
    EXPECT_EQ(env.dir().read("RapportAFOEV.txt"), "old line\r\n");
}

TEST(ReportSheet, FlagsModeDateTypeAndObserverSettings) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    auto* inf = env.find<QCheckBox>("CheckBoxInf");
    auto* sup = env.find<QCheckBox>("CheckBoxSup");
    auto* inc = env.find<QCheckBox>("CheckBoxInc");
    // The three boxes exclude each other although they are check boxes: checking one clears the
    // others, so at most one stays set. Here Sup clears Inf, then Inc clears Sup, and unchecking
    // Inc brings neither of them back.
    s.check("CheckBoxInf");
    s.check("CheckBoxSup");
    EXPECT_FALSE(inf->isChecked());
    EXPECT_TRUE(sup->isChecked());
    s.check("CheckBoxInc");
    EXPECT_FALSE(sup->isChecked());
    EXPECT_TRUE(inc->isChecked());
    s.check("CheckBoxInc");  // unchecking changes nothing else
    EXPECT_FALSE(inf->isChecked() || sup->isChecked() || inc->isChecked());

    // The filters belong to the CCD mode: Item0 of this group, the visual mode, hides them and
    // Item1 shows them again.
    auto* filters = env.find<QGroupBox>("RadioGroup2");
    EXPECT_FALSE(filters->isHidden());
    s.radio("RadioGroup1_Item0");
    EXPECT_TRUE(filters->isHidden());
    s.radio("RadioGroup1_Item1");
    EXPECT_FALSE(filters->isHidden());

    // The VSNET line can be built from a civil date only, so its button is disabled as long as the
    // Julian date is selected.
    EXPECT_TRUE(s.buildVsnet->isEnabled());
    s.radio("RadioGroup3_Item1");
    EXPECT_FALSE(s.buildVsnet->isEnabled());
    s.radio("RadioGroup3_Item0");
    EXPECT_TRUE(s.buildVsnet->isEnabled());

    // The codes follow every edit; showing the sheet reloads them from the settings.
    typeInto(s.observer, "AB");
    typeInto(s.vsnetObserver, "Kat");
    EXPECT_EQ(env.state().settings.RapportObsAFOEV, "AB");
    EXPECT_EQ(env.state().settings.RapportObsVSNET, "Kat");
    // Written behind the field's back, so the two disagree until the sheet is shown again. Going
    // through sheet 2 makes the return a real change of sheet; the VSNET code, left alone, must
    // come back as it was typed.
    env.state().settings.RapportObsAFOEV = "QQQ";
    env.main().showSheet(2);
    env.main().showSheet(6);
    EXPECT_EQ(text(s.observer), "QQQ");
    EXPECT_EQ(text(s.vsnetObserver), "Kat");
}

TEST(ReportSheet, PublishingFromTheVariableSheetAndNextObject) {
    UiEnv env;
    env.start();
    Catalogue& cat = env.state().catalogue;
    // Star 4 must exist and be off the list. Otherwise staying on star 3 at the end could just
    // mean that the catalogue had run out.
    ASSERT_GT(cat.CatalogueCount(), 3);
    // Catalogue numbers start at 1. Star 1 is kept off the list on purpose: it can still be
    // published as the current star, and the first "next" then goes on to star 2.
    for (int n = 1; n <= cat.CatalogueCount(); ++n) cat[n].InList = n == 2 || n == 3;
    env.main().showSheet(2);
    cat.CurrentStar = 1;
    auto* publish = env.find<QPushButton>("ButtonPublierMesures");
    publish->setEnabled(true);  // as showing a found star does
    publish->click();
    EXPECT_EQ(env.main().currentSheet(), 6);
    auto* name = env.find<QLineEdit>("LabeledEditVariablePublic");
    EXPECT_EQ(text(name), cat.designation(1));

    auto* next = env.find<QPushButton>("ButtonVarSuivante");
    next->click();
    EXPECT_EQ(text(name), cat.designation(2));
    next->click();
    EXPECT_EQ(text(name), cat.designation(3));
    next->click();  // after the last listed star nothing changes
    EXPECT_EQ(text(name), cat.designation(3));
}

namespace {

// Selects through the selection model, which leaves the view's current index as it was.
// ClearAndSelect drops an earlier choice, so exactly one row is selected afterwards.
void selectRow(QAbstractItemView* view, int row) {
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The same type serves both the supernova and the nova lists. Name and Host are the fields that
// the published names checked below are made of.
T_sn transient(const char* name, const char* host) {
    T_sn t;
    t.Name = name;
    t.Host = host;
    return t;
}

}  // namespace

TEST(ReportSheet, PublishingFromTheListsAndNextObject) {
    UiEnv env;
    env.start();
    env.main().showSheet(6);
    auto* name = env.find<QLineEdit>("LabeledEditVariablePublic");
    auto* next = env.find<QPushButton>("ButtonVarSuivante");
    // A value unlike the default 18.88, so the last check of the test can tell a kept magnitude
    // from one reset by publishing.
    typeInto(env.find<QLineEdit>("MaskEditMagnitude"), "11.11");

    // GCVS list: the catalogue's spelling of the star of the selected row.
    Catalogue& cat = env.state().catalogue;
    // The gap between 2 and 5 separates rows from star numbers: row 0 is star 2 and row 1 is star
    // 5, and "next" has to pass over 3 and 4. The flags are set before the sheet is shown, so the
    // rows built then match them.
    for (int n = 1; n <= cat.CatalogueCount(); ++n) cat[n].InList = n == 2 || n == 5;
    env.main().showSheet(1);
    auto* gcvs = env.find<QListView>("ListView1");
    // The sheet number is checked as well as the name, because a refused publication must also
    // stay on the list and not switch to an empty report.
    env.find<QAction>("Publiermesures1")->trigger();  // no selection: nothing
    EXPECT_EQ(text(name), "");
    EXPECT_EQ(env.main().currentSheet(), 1);
    selectRow(gcvs, 0);
    env.find<QAction>("Publiermesures1")->trigger();
    EXPECT_EQ(env.main().currentSheet(), 6);
    EXPECT_EQ(text(name), cat.designation(2));
    next->click();
    EXPECT_EQ(text(name), cat.designation(5));
    env.main().showSheet(1);
    selectRow(gcvs, 2);  // the count line names no star
    env.find<QAction>("Publiermesures1")->trigger();
    EXPECT_EQ(env.main().currentSheet(), 1);
    EXPECT_EQ(text(name), cat.designation(5));

    // Supernova list: "sn" and the designation, then the next entry of the table.
    env.state().supernovae = {transient("SN 2011fe", "M101"), transient("SN 2012aw", "M95")};
    env.main().supernovaModel->setRows({"SN 2011fe  M101", "SN 2012aw  M95"});
    env.main().showSheet(4);
    selectRow(env.find<QListView>("ListView2"), 0);
    env.find<QAction>("PubliermesureSN")->trigger();
    EXPECT_EQ(env.main().currentSheet(), 6);
    EXPECT_EQ(text(name), "sn2011fe");
    next->click();
    EXPECT_EQ(text(name), "sn2012aw");
    next->click();
    EXPECT_EQ(text(name), "sn2012aw");

    // Novae list.
    env.state().novae = {transient("2023-11a", "M31"), transient("2023-12b", "M33")};
    env.main().novaeModel->setRows({"2023/11/02", "2023/12/01"},
                                   {"2023-11a  M31         ", "2023-12b  M33         "});
    env.main().showSheet(5);
    selectRow(env.find<QTreeView>("ListView4"), 0);
    env.find<QAction>("PublierMesureNova")->trigger();
    EXPECT_EQ(env.main().currentSheet(), 6);
    EXPECT_EQ(text(name), "Nova M31 2023-11a");
    next->click();
    EXPECT_EQ(text(name), "Nova M33 2023-12b");

    // Only the name changes.
    EXPECT_EQ(text(env.find<QLineEdit>("MaskEditMagnitude")), "11.11");
}

namespace {

// The AAVSO block of the report sheet.
struct AavsoBlock {
    // Filled by aggregate initialisation, AavsoBlock a{env}, which runs every find below. The
    // sheet must already be built by then, so a ReportSheet has to be created first.
    UiEnv& env;
    QLineEdit* observer = env.find<QLineEdit>("EditObsAAVSO");
    QLineEdit* comp = env.find<QLineEdit>("LabeledEditCompStarID");
    QLineEdit* compMag = env.find<QLineEdit>("LabeledEditCompStarMag");
    QLineEdit* check = env.find<QLineEdit>("LabeledEditCheckStarID");
    QLineEdit* checkMag = env.find<QLineEdit>("LabeledEditCheckStarMag");
    QLineEdit* error = env.find<QLineEdit>("LabeledEditErrorMag");
    QLineEdit* airmass = env.find<QLineEdit>("LabeledEditAirmass");
    QLineEdit* group = env.find<QLineEdit>("LabeledEditGroupID");
    QLineEdit* chart = env.find<QLineEdit>("LabeledEditChartID");
    QLineEdit* codes = env.find<QLineEdit>("LabeledEditCommentCodes");
    QLineEdit* notes = env.find<QLineEdit>("LabeledEditNote");
    QPushButton* build = env.find<QPushButton>("SpeedButtonAAVSO");
    QPushButton* add = env.find<QPushButton>("BitBtnAjoutMesureAAVSO");
    QPlainTextEdit* memo = env.find<QPlainTextEdit>("MemoAAVSO");

    std::string shown() const { return memo->toPlainText().toStdString(); }
};

// What a new Visual file begins with. It differs from the Extended header below in #TYPE and
// #OBSTYPE. The observer code XYZ and the comma are fixed in the text, so a test with another code
// or delimiter has to spell out its own header.
const char* kVisualParameters =
    "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n#DATE=JD\r\n"
    "#OBSTYPE=Visual\r\n";
const char* kExtendedParameters =
    "#TYPE=Extended\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n#DATE=JD\r\n"
    "#OBSTYPE=CCD\r\n";

}  // namespace

TEST(ReportSheet, AavsoVisualAndCcdObservationsThroughTheControls) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    AavsoBlock a{env};
    ASSERT_TRUE(env.find<QGroupBox>("GroupBoxAAVSO")->isEnabled());
    typeInto(s.name, "SS Cyg");
    typeInto(a.observer, "XYZ");
    EXPECT_EQ(env.state().settings.RapportObsAAVSO, "XYZ");

    // Visual: fainter-than, comment code, comparison stars and the chart; the CCD-only fields
    // are disabled.
    env.state().settings.RapportAAVSOFichier = "visual.txt";
    s.radio("RadioGroup1_Item0");
    EXPECT_FALSE(a.compMag->isEnabled());
    EXPECT_FALSE(a.error->isEnabled());
    EXPECT_TRUE(a.codes->isEnabled());
    typeInto(s.magnitude, "11.10");
    s.check("CheckBoxInf");
    typeInto(a.codes, "b");
    typeInto(a.comp, "110");
    typeInto(a.check, "113");
    typeInto(a.chart, "X28224JBK");
    a.build->click();
    // The fields are name, date, magnitude, comment code, two comparison stars, chart and notes.
    // The typed b is written as B, the empty note becomes na, and the date is the full Julian date
    // to five decimals: 2455197.5 + 0.896354 gives 2455198.39635.
    EXPECT_EQ(a.shown(), "SS Cyg,2455198.39635,<11.10,B,110,113,X28224JBK,na");
    EXPECT_FALSE(env.dir().exists("visual.txt"));  // building writes nothing
    a.add->click();
    // Checking Inc also clears Inf, by the rule that the three flags exclude each other. The next
    // line therefore loses its "<" as well as gaining the Z, which is put after the typed code:
    // BZ.
    s.check("CheckBoxInc");  // uncertain: the Z code
    typeInto(s.magnitude, "10.80");
    // No build comes before this click. Adding composes the line afresh from the controls and
    // shows it, unlike the AFOEV button, which appends whatever text its field holds. The
    // parameters are written once, when the file is created, so the second line follows the first
    // directly.
    a.add->click();
    EXPECT_EQ(env.dir().read("visual.txt"),
              std::string(kVisualParameters) +
                  "SS Cyg,2455198.39635,<11.10,B,110,113,X28224JBK,na\r\n"
                  "SS Cyg,2455198.39635,10.80,BZ,110,113,X28224JBK,na\r\n");
    EXPECT_EQ(a.shown(), "SS Cyg,2455198.39635,10.80,BZ,110,113,X28224JBK,na");

    // CCD with Johnson V and a Julian date: the Extended format in its own file.
    env.state().settings.RapportAAVSOFichier = "ccd.txt";
    s.radio("RadioGroup1_Item1");
    EXPECT_TRUE(a.compMag->isEnabled());
    EXPECT_FALSE(a.codes->isEnabled());
    s.radio("RadioGroup3_Item1");
    // The line gets 2460425.309: the leading 2400000 is put back and the decimals stay as typed,
    // not padded to the five of a date worked out from the civil time.
    typeInto(s.julian, "60425.309");
    s.check("CheckBoxInc");  // unchecked again
    typeInto(a.error, "0.010");
    typeInto(a.comp, "000-BBP-713");
    typeInto(a.compMag, "19.277");
    typeInto(a.check, "5170047438");
    typeInto(a.checkMag, "19.450");
    typeInto(a.airmass, "1.236");
    typeInto(a.group, "4");
    typeInto(a.notes, "thin clouds");
    // The magnitude 10.80 and the chart are still those entered for the visual lines. The comment
    // code, although its field still holds text, has no place in the Extended format and is left
    // out.
    a.add->click();
    EXPECT_EQ(env.dir().read("ccd.txt"),
              std::string(kExtendedParameters) +
                  "SS Cyg,2460425.309,10.80,0.010,V,NO,STD,000-BBP-713,19.277,5170047438,19.450,"
                  "1.236,4,X28224JBK,thin clouds\r\n");
    EXPECT_TRUE(env.prompts().messages.empty());

    // Refusals leave both files as they are and say why.
    const std::string visualBytes = env.dir().read("visual.txt");
    const std::string ccdBytes = env.dir().read("ccd.txt");
    env.state().settings.RapportAAVSOFichier = "visual.txt";
    // The visual.txt header says Visual and the sheet is in CCD mode, so the line must be refused:
    // one file keeps a single format.
    a.add->click();  // a CCD line into the Visual file
    env.state().settings.RapportAAVSOFichier = "ccd.txt";
    s.radio("RadioGroup2_Item6");  // BRT has no AAVSO code
    a.add->click();
    // Back to a filter that has a code, so that the next refusal is about the notes. The file's
    // delimiter is the comma, and the note contains one.
    s.radio("RadioGroup2_Item3");
    typeInto(a.notes, "clouds, moon");
    a.add->click();
    typeInto(a.notes, "");
    // One character over the limit of 20. The note was emptied first, so this length is the single
    // fault left.
    typeInto(a.comp, std::string(21, 'C').c_str());
    a.add->click();
    const std::vector<QString> expected = {
        QString::fromUtf8("Le fichier visual.txt est au format Visual : une mesure d'un autre "
                          "format n'y est pas ajoutée."),
        QString::fromUtf8("Le filtre « BRT » n'a pas de code AAVSO."),
        QString::fromUtf8("Le champ NOTES contient le délimiteur « , »."),
        QString::fromUtf8("Le champ CNAME dépasse 20 caractères.")};
    // Four adds, four messages in the order of the clicks. An add that stopped on some other
    // check, or that went through, would shift the list.
    EXPECT_EQ(env.prompts().messages, expected);
    EXPECT_EQ(env.dir().read("visual.txt"), visualBytes);
    EXPECT_EQ(env.dir().read("ccd.txt"), ccdBytes);

    // The AFOEV report file was never touched; the clear button empties the shown line.
    EXPECT_FALSE(env.dir().exists("RapportAFOEV.txt"));
    env.find<QPushButton>("BitBtnEffacerMesureAAVSO")->click();
    EXPECT_EQ(a.shown(), "");
}

// The AAVSO block speaks the interface's language like the rest of the sheet.
TEST(ReportSheet, AavsoBlockCaptionsInBothLanguages) {
    struct Case {
        const char* control;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {"LabelAAVSOFormat",
         "Format étendu AAVSO : https://www.aavso.org/aavso-extended-file-format",
         "AAVSO extended format : https://www.aavso.org/aavso-extended-file-format"},
        {"BitBtnAjoutMesureAAVSO", "Ajouter la mesure au rapport AAVSO",
         "Add mesure to AAVSO report"},
        {"BitBtnEffacerMesureAAVSO", "Effacer ", "Clear"},
        {"LabelIAU", "Code UAI : ", "IAU code : "},
    };
    // A separate program for each language, as the captions are compared after a start with the
    // setting already written. Texts must match to the last character, including the space that
    // ends "Effacer ".
    for (const char* langage : {"FR", "EN"}) {
        UiEnv env;
        Settings settings = test::loopbackSettings();
        settings.Langage = langage;
        env.writeSettings(settings);
        env.start();
        env.main().showSheet(6);
        const bool french = std::string(langage) == "FR";
        for (const Case& c : cases) {
            // Looked up as a plain QWidget because the table mixes labels and buttons. The cast
            // below then picks the right text(), and anything that is neither would be
            // dereferenced as null, so a new row must name one of the two kinds.
            QWidget* w = env.main().findChild<QWidget*>(QString::fromLatin1(c.control));
            ASSERT_NE(w, nullptr) << c.control;
            const QString shown = qobject_cast<QLabel*>(w)
                                      ? qobject_cast<QLabel*>(w)->text()
                                      : qobject_cast<QAbstractButton*>(w)->text();
            EXPECT_EQ(shown.toStdString(), french ? c.french : c.english) << c.control;
        }
    }
}

TEST(ReportSheet, AavsoObserverCodeAndMessagesInEnglish) {
    UiEnv env;
    Settings settings = test::loopbackSettings();
    settings.Langage = "EN";
    settings.RapportObsAAVSO = "ABC";
    env.writeSettings(settings);
    env.start();
    ReportSheet s(env);
    AavsoBlock a{env};
    EXPECT_EQ(text(a.observer), "ABC");  // loaded when the sheet is shown
    EXPECT_EQ(env.find<QLabel>("LabeledEditCommentCodes_Label")->text().toStdString(),
              "Comment codes : ");
    // clear() changes the text by program, without key events, and the setting must follow this
    // too. The add below then fails on the missing code.
    a.observer->clear();
    EXPECT_EQ(env.state().settings.RapportObsAAVSO, "");
    typeInto(s.name, "RR Lyr");
    a.add->click();
    typeInto(a.observer, "ABC");
    s.check("CheckBoxSup");
    a.build->click();
    const std::vector<QString> expected = {
        "Undefined AAVSO observer code",
        "The AAVSO formats have no brighter-than (>) observation."};
    EXPECT_EQ(env.prompts().messages, expected);
    // Neither refusal may leave a file behind, not even one holding just the parameters.
    EXPECT_FALSE(env.dir().exists("RapportAAVSO.txt"));

    // The default report file, created by the first line.
    s.check("CheckBoxSup");
    // The mode and the filter were not touched, so this line shows the sheet's starting state:
    // CCD, filter V, not transformed, STD. Fields left empty are written as na, which keeps the
    // line at its 15 columns.
    a.add->click();
    EXPECT_EQ(env.dir().read("RapportAAVSO.txt"),
              "#TYPE=Extended\r\n#OBSCODE=ABC\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=comma\r\n"
              "#DATE=JD\r\n#OBSTYPE=CCD\r\n"
              "RR Lyr,2455198.39635,18.88,na,V,NO,STD,na,na,na,na,na,na,na,na\r\n");
}

// Report files other programs wrote, through the AAVSO block: an observing log's export (a
// byte-order mark, semicolons, no #OBSTYPE) keeps its delimiter and takes a note with a comma; the
// status line says what was added; the same line twice is asked about; a file whose column names
// lack their "#" is refused with why; a new file takes the delimiter chosen; the Extended fields
// TRANSFORMED and MTYPE come from the sheet; an impossible civil date is refused in every line.
TEST(ReportSheet, AavsoReportFilesOfOtherPrograms) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    AavsoBlock a{env};
    typeInto(s.name, "R Leo");
    typeInto(a.observer, "XYZ");
    s.radio("RadioGroup1_Item0");
    typeInto(s.magnitude, "7.20");
    typeInto(a.notes, "haze, moon");
    const std::string log =
        "\xEF\xBB\xBF#type=visual\r\n#obscode=xyz\r\n#software=ObsLog 3.2\r\n#delim=;\r\n"
        "#date=jd\r\n#NAME;DATE;MAG;COMMENTCODE;COMP1;COMP2;CHART;NOTES\r\n"
        "R LEO;2455197.3;7.1;na;68;72;X28224JBK;na\r\n";
    env.dir().write("log.txt", log);
    env.state().settings.RapportAAVSOFichier = "log.txt";
    // The file's own semicolon separates the fields although the sheet's delimiter still stands at
    // comma. That is also why the note may keep its comma here, whereas the same kind of note is
    // refused in a comma file.
    const std::string line = "R Leo;2455198.39635;7.20;na;na;na;na;haze, moon";
    a.build->click();
    EXPECT_EQ(a.shown(), line);
    a.add->click();
    // The old bytes, the mark at the start and the lower-case parameters included, must stay
    // exactly as they were; the new line is simply appended.
    EXPECT_EQ(env.dir().read("log.txt"), log + line + "\r\n");
    EXPECT_EQ(env.main().statusText().toStdString(),
              "Mesure ajoutée au rapport AAVSO : " + (env.dir().path() / "log.txt").string() + ".");
    // Answers are used up one per question. The first add asked nothing, because the file ended
    // with another observation; from now on its last line equals the one being added.
    env.prompts().answers = {Answer::No, Answer::Yes};
    a.add->click();  // No: the file stays
    EXPECT_EQ(env.dir().read("log.txt"), log + line + "\r\n");
    a.add->click();  // Yes: added again
    EXPECT_EQ(env.dir().read("log.txt"), log + line + "\r\n" + line + "\r\n");
    ASSERT_EQ(env.prompts().questions.size(), 2u);
    EXPECT_EQ(env.prompts().questions[0].toStdString(),
              "La dernière ligne du fichier log.txt est déjà cette mesure :\n" + line +
                  "\nL'ajouter une seconde fois ?");
    EXPECT_TRUE(env.prompts().messages.empty());

    const std::string bare =
        "#TYPE=Visual\r\n#OBSCODE=XYZ\r\n#DELIM=,\r\n#DATE=JD\r\n"
        "NAME,DATE,MAG,COMMENTCODE,COMP1,COMP2,CHART,NOTES\r\n";
    env.dir().write("bare.txt", bare);
    env.state().settings.RapportAAVSOFichier = "bare.txt";
    // The note contained a comma, which is this file's delimiter. Emptying it leaves the column
    // line as the one reason to refuse. That line is the fifth of the file, hence the 5 in the
    // message.
    typeInto(a.notes, "");
    a.add->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_EQ(env.prompts().messages[0].toStdString(),
              "La ligne 5 du fichier bare.txt nomme les colonnes sans « # » devant : l'AAVSO "
              "refuse un tel fichier. Ajoutez « # » au début de cette ligne ; la mesure n'y est "
              "pas ajoutée.");
    EXPECT_EQ(env.dir().read("bare.txt"), bare);

    // A new file with the bar as its delimiter; a CCD observation, transformed, differential.
    env.state().settings.RapportAAVSOFichier = "new.txt";
    auto* delimiters = env.find<QComboBox>("ComboDelimAAVSO");
    ASSERT_EQ(delimiters->count(), 5);
    EXPECT_EQ(delimiters->currentText().toStdString(), "comma");
    // The choice matters for a file that does not exist yet: its header then says #DELIM=| and its
    // fields are split by the bar. An existing file keeps the delimiter it declares, as log.txt
    // did.
    delimiters->setCurrentIndex(delimiters->findText("|"));
    s.radio("RadioGroup1_Item1");
    auto* transformed = env.find<QCheckBox>("CheckBoxTransformed");
    auto* mtype = env.find<QComboBox>("ComboMTYPE");
    EXPECT_TRUE(transformed->isEnabled());
    transformed->click();
    mtype->setCurrentIndex(mtype->findText("DIF"));
    a.add->click();
    EXPECT_EQ(env.dir().read("new.txt"),
              "#TYPE=Extended\r\n#OBSCODE=XYZ\r\n#SOFTWARE=Taliven 1.6.1\r\n#DELIM=|\r\n"
              "#DATE=JD\r\n#OBSTYPE=CCD\r\n"
              "R Leo|2455198.39635|7.20|na|V|YES|DIF|na|na|na|na|na|na|na|na\r\n");
    // TRANSFORMED and MTYPE are columns of the Extended format alone, so the visual mode disables
    // both controls. This also leaves the sheet in visual mode while new.txt is an Extended file.
    s.radio("RadioGroup1_Item0");
    EXPECT_FALSE(transformed->isEnabled());
    EXPECT_FALSE(mtype->isEnabled());

    // 30 February 2010 is no date: refused in the three lines.
    env.prompts().messages.clear();
    // The day box accepts 30 whatever the month, so the date has to be checked when a line is
    // built.
    env.find<QSpinBox>("SpinEdit4")->setValue(2);
    env.find<QSpinBox>("SpinEdit5")->setValue(30);
    // Both codes are filled in so that a missing observer cannot be what stops the first two
    // builds. The AAVSO add would also meet the wrong format in new.txt, yet the expected message
    // is the one about the date, so that check comes first.
    typeInto(s.observer, "XYZ");
    typeInto(s.vsnetObserver, "XYZ");
    s.buildAfoev->click();
    s.buildVsnet->click();
    a.add->click();
    const std::vector<QString> refused(3, QString::fromUtf8("Date civile impossible"));
    EXPECT_EQ(env.prompts().messages, refused);
    // Neither line was built earlier in this test, so empty text shows that nothing was composed
    // from the impossible date.
    EXPECT_EQ(s.afoevLine->text().toStdString(), "");
    EXPECT_EQ(s.vsnetLine->text().toStdString(), "");
}
