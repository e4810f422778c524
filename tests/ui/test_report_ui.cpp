// The report sheet through its real controls: entering an observation, building the AFOEV and
// VSNET lines, appending to the report file, the observer list, and publishing from the lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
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

std::string text(QLineEdit* e) {
    return e->text().toStdString();
}

// Types into a line edit from its first position, replacing what it holds.
void typeInto(QLineEdit* e, const QString& keys) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->home(false);
    QTest::keyClicks(e, keys);
}

void doubleClick(QWidget* w) {
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The report sheet of a started program, with the civil date 2010-01-01 21:30:45 entered.
struct ReportSheet {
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

    explicit ReportSheet(UiEnv& e) : env(e) {
        env.main().showSheet(6);
        env.find<QRadioButton>("RadioGroup3_Item0")->click();
        env.find<QSpinBox>("SpinEdit3")->setValue(2010);
        env.find<QSpinBox>("SpinEdit4")->setValue(1);
        env.find<QSpinBox>("SpinEdit5")->setValue(1);
        typeInto(time, "213045");
    }
    void check(const char* box) { env.find<QCheckBox>(box)->click(); }
    void radio(const char* item) { env.find<QRadioButton>(item)->click(); }
};

}  // namespace

TEST(ReportSheet, EntersAnObservationBuildsTheLineAndAddsItTwice) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    EXPECT_EQ(s.time->displayText().toStdString(), "21:30:45");
    typeInto(s.name, "RR Lyr");
    EXPECT_EQ(text(s.magnitude), "18.88");  // the default magnitude

    // The observer list is called up by a double click and picked by a click.
    auto* list = env.find<QListWidget>("ListBoxAFOEVObs");
    EXPECT_TRUE(list->isHidden());
    doubleClick(s.observer);
    ASSERT_FALSE(list->isHidden());
    ASSERT_TRUE(list->isEnabled());
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(text(s.observer), "XYZ");
    EXPECT_EQ(env.state().settings.RapportObsAFOEV, "XYZ");

    s.buildAfoev->click();
    EXPECT_EQ(text(s.afoevLine), "RR Lyr 20100101.896 18.88N XYZ");
    s.add->click();
    s.add->click();
    EXPECT_EQ(env.dir().read("RapportAFOEV.txt"),
              "RR Lyr 20100101.896 18.88N XYZ\r\nRR Lyr 20100101.896 18.88N XYZ\r\n");

    // A line corrected by hand is added as it stands; cleared, an empty line is added.
    typeInto(s.afoevLine, "edited");
    s.add->click();
    env.find<QPushButton>("BitBtnEffacerMesureAFOEV")->click();
    EXPECT_EQ(text(s.afoevLine), "");
    s.add->click();
    EXPECT_EQ(env.dir().read("RapportAFOEV.txt"),
              "RR Lyr 20100101.896 18.88N XYZ\r\nRR Lyr 20100101.896 18.88N XYZ\r\nedited\r\n\r\n");
    EXPECT_TRUE(env.prompts().messages.empty());
}

TEST(ReportSheet, MaskedFieldsWithBlankPositions) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    typeInto(s.name, "SN 2011fe");
    typeInto(s.observer, "XYZ");
    typeInto(s.vsnetObserver, "ABC");

    // First magnitude digit left blank: written without it, 85 tenths for VSNET.
    typeInto(s.magnitude, " 8.50");
    s.buildAfoev->click();
    EXPECT_EQ(text(s.afoevLine), "SN 2011fe 20100101.896 8.50N XYZ");
    s.check("CheckBoxInc");
    s.buildVsnet->click();
    EXPECT_EQ(text(s.vsnetLine), "SN 2011fe 20100101.896 85:V ABC");

    // A blank hour digit counts that group as 0 in the line and in the conversion.
    s.time->setText("2_:30:45");
    ASSERT_EQ(s.time->displayText().toStdString(), "2_:30:45");
    s.buildAfoev->click();
    EXPECT_EQ(text(s.afoevLine), "SN 2011fe 20100101.021 :8.50N XYZ");
    env.find<QPushButton>("SpeedButton3")->click();
    EXPECT_EQ(text(s.julian), "55197.521");

    // Second digit blank, then the whole magnitude blank: the check fails, the lines stay.
    for (const char* typed : {"8", ""}) {
        typeInto(s.magnitude, typed);
        s.buildAfoev->click();
        s.buildVsnet->click();
        EXPECT_EQ(text(s.afoevLine), "SN 2011fe 20100101.021 :8.50N XYZ") << typed;
        EXPECT_EQ(text(s.vsnetLine), "SN 2011fe 20100101.896 85:V ABC") << typed;
    }
    ASSERT_EQ(env.prompts().messages.size(), 4u);
    for (const QString& m : env.prompts().messages)
        EXPECT_EQ(m.toStdString(), "Magnitude indéfinie");

    // Julian date type: the Julian field's text is used as it stands.
    typeInto(s.magnitude, "12.34");
    s.radio("RadioGroup3_Item1");
    typeInto(s.julian, "58000.8");
    s.buildAfoev->click();
    EXPECT_EQ(text(s.afoevLine), "SN 2011fe 58000.8 :12.34N XYZ");
}

TEST(ReportSheet, ChecksShowTheirMessageInTheLanguageOfTheSettings) {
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
        UiEnv env;
        Settings settings = test::loopbackSettings();
        settings.Langage = c.langage;
        env.writeSettings(settings);
        env.start();
        ReportSheet s(env);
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
        EXPECT_EQ(text(s.afoevLine), "") << c.langage;
        EXPECT_EQ(text(s.vsnetLine), "") << c.langage;
    }
}

TEST(ReportSheet, ReportFileThatCannotBeWrittenIsReportedAndTheLineKept) {
    UiEnv env;
    env.start();
    env.state().settings.RapportAFOEVFichier = "no-such-dir/RapportAFOEV.txt";
    ReportSheet s(env);
    typeInto(s.name, "RR Lyr");
    typeInto(s.observer, "XYZ");
    s.buildAfoev->click();
    s.add->click();
    ASSERT_EQ(env.prompts().messages.size(), 1u);
    EXPECT_TRUE(env.prompts().messages[0].contains("no-such-dir/RapportAFOEV.txt"));
    EXPECT_EQ(text(s.afoevLine), "RR Lyr 20100101.896 18.88N XYZ");
    EXPECT_FALSE(std::filesystem::exists(env.dir().path() / "no-such-dir"));
}

TEST(ReportSheet, FlagsModeDateTypeAndObserverSettings) {
    UiEnv env;
    env.start();
    ReportSheet s(env);
    auto* inf = env.find<QCheckBox>("CheckBoxInf");
    auto* sup = env.find<QCheckBox>("CheckBoxSup");
    auto* inc = env.find<QCheckBox>("CheckBoxInc");
    s.check("CheckBoxInf");
    s.check("CheckBoxSup");
    EXPECT_FALSE(inf->isChecked());
    EXPECT_TRUE(sup->isChecked());
    s.check("CheckBoxInc");
    EXPECT_FALSE(sup->isChecked());
    EXPECT_TRUE(inc->isChecked());
    s.check("CheckBoxInc");  // unchecking changes nothing else
    EXPECT_FALSE(inf->isChecked() || sup->isChecked() || inc->isChecked());

    auto* filters = env.find<QGroupBox>("RadioGroup2");
    EXPECT_FALSE(filters->isHidden());
    s.radio("RadioGroup1_Item0");
    EXPECT_TRUE(filters->isHidden());
    s.radio("RadioGroup1_Item1");
    EXPECT_FALSE(filters->isHidden());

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
    ASSERT_GT(cat.CatalogueCount(), 3);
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

void selectRow(QAbstractItemView* view, int row) {
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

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
    auto* name = env.find<QLineEdit>("LabeledEditVariablePublic");
    auto* next = env.find<QPushButton>("ButtonVarSuivante");
    typeInto(env.find<QLineEdit>("MaskEditMagnitude"), "11.11");

    // GCVS list: the catalogue's spelling of the star of the selected row.
    Catalogue& cat = env.state().catalogue;
    for (int n = 1; n <= cat.CatalogueCount(); ++n) cat[n].InList = n == 2 || n == 5;
    env.main().showSheet(1);
    auto* gcvs = env.find<QListView>("ListView1");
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
