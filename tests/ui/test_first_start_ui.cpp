// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user meets: Qt's own buttons in the language chosen, the status line after the
// actions that show nothing else, the agreement kept, the question on quitting with unsaved
// settings, and the faults of the working directory said with the file and the reason.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <string>

#include "catalogue/files.h"
#include "catalogue/textutil.h"
#include "harness.h"
#include "support/servers.h"
#include "ui/about_box.h"
#include "ui/altitude_curve_view.h"
#include "ui/configuration_dialog.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui/tonight_window.h"

using namespace taliven;
using taliven::test::UiEnv;

namespace {

namespace fs = std::filesystem;

// Builds the path as the program prints it. lexically_normal() works on the text alone and never
// touches the disk, so the file need not exist yet.
std::string abs(UiEnv& env, const std::string& name) {
    return (env.dir().path() / name).lexically_normal().string();
}

std::string status(UiEnv& env) {
    return env.main().statusText().toStdString();
}

// Sends real key events, unlike setText(), so an input mask or a validator sees each character.
// Delete clears the old text even when the new one is empty.
void typeInto(QLineEdit* e, const QString& keys) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, keys);
}

// Starts from the loopback settings, so a test that changes the language does not lose them.
Settings inLanguage(const char* langage) {
    Settings s = test::loopbackSettings();
    s.Langage = langage;
    return s;
}

// permissions() replaces the whole set by default, so the owner's right to write goes too. The
// file can still be read and, as that depends on its directory, deleted.
void readOnly(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace

TEST(QtTexts, StandardButtonsSpeakTheLanguageChosen) {
    // The French texts of these buttons come from Qt's own translation file and not from the
    // program, so a machine without it skips the test instead of failing it.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm"))
        GTEST_SKIP() << "Qt's French translations (qt6-translations-l10n) are not installed";
    struct Case {
        const char* langage;
        const char* yes;
        const char* no;
        const char* cancel;
        const char* open;
        const char* save;
        const char* close;
    };
    const Case cases[] = {
        {"FR", "&Oui", "&Non", "Annuler", "Ouvrir", "Enregistrer", "Fermer"},
        {"EN", "&Yes", "&No", "Cancel", "Open", "Save", "Close"},
        // Back to French in the same process: the translations come back.
        {"FR", "&Oui", "&Non", "Annuler", "Ouvrir", "Enregistrer", "Fermer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langage);
        // A new environment for each pass makes the program start again in the language of the
        // case, within the same process.
        UiEnv env;
        env.writeSettings(inLanguage(c.langage));
        env.start();
        // Created after start(), because a button takes its text from the translations in force
        // when it is made.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), c.yes);
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), c.no);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), c.cancel);
        QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Save |
                                 QDialogButtonBox::Close);
        // The ampersand marks the keyboard shortcut. It is dropped here so that the comparison
        // does not depend on whether and where Qt puts one in these texts.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove('&').toStdString(), c.open);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove('&').toStdString(), c.save);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text().remove('&').toStdString(),
                  c.close);
    }
}

// The actions that change nothing on screen say in the status line what they did and where.
TEST(StatusLine, SavingAgreeingAndAddingAMeasureSayWhereTheyWrote) {
    // The texts are openings; the comparisons add the file's full path and a full stop, as in
    // "Settings saved in " followed by the path of taliven.ini and ".".
    struct Case {
        const char* langage;
        const char* agreed;
        const char* saved;
        const char* afoev;
        const char* aavso;
    };
    const Case cases[] = {
        {"FR", "Conditions d'utilisation acceptées ; enregistré dans ",
         "Configuration enregistrée dans ",
         "Mesure ajoutée au rapport AFOEV : ", "Mesure ajoutée au rapport AAVSO : "},
        {"EN", "Terms of use accepted; saved in ", "Settings saved in ",
         "Measure added to the AFOEV report: ", "Measure added to the AAVSO report: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langage);
        UiEnv env;
        // Started without the agreement, so that the click on the agreement button has something
        // to record.
        env.writeSettings(inLanguage(c.langage), /*agreed=*/false);
        env.start();
        const std::string ini = abs(env, "taliven.ini");
        env.find<QPushButton>("ButtonAgree")->click();
        EXPECT_EQ(status(env), c.agreed + ini + ".");

        // The menu action and, further down, the dialog's button are two ways to the same save and
        // have to give the same text.
        env.find<QAction>("Sauverconfiguration1")->trigger();
        EXPECT_EQ(status(env), c.saved + ini + ".");
        // The configuration dialog's own button says it in the main window too.
        env.main().statusBar()->clearMessage();
        env.find<QAction>("Configurer1")->trigger();
        // The status line was cleared just before, because the expected text is the one the menu
        // action had left there: without that, a button that says nothing would pass.
        env.program().configurationDialog->findChild<QPushButton*>("Button1")->click();
        EXPECT_EQ(status(env), c.saved + ini + ".");

        // A measure, added to both reports.
        env.main().showSheet(6);
        env.find<QRadioButton>("RadioGroup1_Item0")->click();  // visual
        typeInto(env.find<QLineEdit>("LabeledEditVariablePublic"), "SS Cyg");
        typeInto(env.find<QLineEdit>("MaskEditMagnitude"), "1110");
        typeInto(env.find<QLineEdit>("LabeledEditObservateur"), "XYZ");
        env.find<QPushButton>("SpeedButton1")->click();
        env.find<QPushButton>("BitBtnAjoutMesureAFOEV")->click();
        EXPECT_EQ(status(env), c.afoev + abs(env, "RapportAFOEV.txt") + ".");
        // The AAVSO report has its own field for the observer's code, so the code is typed a
        // second time, followed by the comparison star, the check star and the chart.
        typeInto(env.find<QLineEdit>("EditObsAAVSO"), "XYZ");
        typeInto(env.find<QLineEdit>("LabeledEditCompStarID"), "110");
        typeInto(env.find<QLineEdit>("LabeledEditCheckStarID"), "113");
        typeInto(env.find<QLineEdit>("LabeledEditChartID"), "X28224JBK");
        env.find<QPushButton>("BitBtnAjoutMesureAAVSO")->click();
        // A prompt here would mean that a measure was refused. The streamed text is evaluated only
        // when the assertion fails, that is when the list is not empty, so index 0 is valid.
        ASSERT_TRUE(env.prompts().messages.empty()) << env.prompts().messages[0].toStdString();
        EXPECT_TRUE(env.dir().exists(env.state().settings.RapportAAVSOFichier));
        // The file's name is taken from the running settings and not written out, so this check
        // follows the setting.
        EXPECT_EQ(status(env), c.aavso + abs(env, env.state().settings.RapportAAVSOFichier) + ".");
    }
}

// The terms accepted once are accepted at every later start, without "Sauver configuration".
TEST(Agreement, IsKeptFromTheFirstRunOn) {
    UiEnv env;
    // Starts with no settings file at all, so the agreement found in it later can only come from
    // the click.
    env.withoutSettings();
    env.start();
    EXPECT_FALSE(env.state().Agreed);
    env.find<QPushButton>("ButtonAgree")->click();
    EXPECT_NE(env.dir().read("taliven.ini").find("Acknowledgment.Agree=OK\r\n"), std::string::npos);
    env.stop();
    // Cleared between the two runs, so that a prompt of the second start would be seen below.
    env.prompts().messages.clear();
    env.start();
    EXPECT_TRUE(env.state().Agreed);
    EXPECT_TRUE(env.prompts().messages.empty());  // the file is there now
    // The first sheet is open at once, with no second click on the agreement button.
    EXPECT_TRUE(env.find<QTabWidget>("PageControl1")->isTabEnabled(0));
}

TEST(Quitting, AsksWhetherToSaveChangedSettings) {
    struct Case {
        const char* name;
        bool change;
        // The replies given in turn to the program's questions; left empty where no question is
        // expected.
        std::deque<Answer> answers;
        bool asked;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"nothing changed", false, {}, false, true, false},
        {"changed, saved", true, {Answer::Yes}, true, true, true},
        {"changed, not saved", true, {Answer::No}, true, true, false},
        {"changed, cancelled", true, {Answer::Cancel}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnv env;
        env.start();
        // Shown because the test tells a closed program from an open one by the main window's
        // visibility.
        env.main().show();
        // Sheets shown and lists made are no settings.
        env.main().showSheet(3);
        if (c.change) {
            env.find<QAction>("Configurer1")->trigger();
            // The typed name serves twice: it is the change that brings up the question, and the
            // text looked for in the file afterwards.
            typeInto(env.program().configurationDialog->findChild<QLineEdit*>("LabeledEditTNSNom"),
                     "mon_robot");
            env.program().configurationDialog->close();
        }
        // Queued just before quitting, so that the reply goes to the question asked on quitting.
        env.prompts().answers = c.answers;
        env.find<QAction>("Quitter1")->trigger();
        // Fatal, because the check below reads the first question and must not do so on an empty
        // list.
        ASSERT_EQ(env.prompts().questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
            EXPECT_EQ(env.prompts().questions[0].toStdString(),
                      "La configuration a changé depuis son dernier enregistrement (conditions "
                      "d'utilisation, site, identité TNS, fichiers...). L'enregistrer avant de "
                      "quitter ?");
        // Only the cancelled case leaves the window on screen; answering No closes the program as
        // Yes does, but without writing.
        EXPECT_EQ(env.main().isVisible(), !c.closed);
        EXPECT_EQ(env.dir().read("taliven.ini").find("mon_robot") != std::string::npos, c.saved);
    }
}

TEST(WorkingDirectory, SaveFailuresGiveTheFileAndTheReason) {
    struct Case {
        const char* langage;
        bool directory;  // taliven.ini is a directory, not a read-only file
        const char* expected;
    };
    const Case cases[] = {
        {"FR", false,
         "Impossible de sauver la configuration.\nImpossible d'écrire le fichier {} : fichier en "
         "lecture seule."},
        {"EN", false,
         "Unable to save the configuration.\nUnable to write the file {}: the file is read-only."},
        {"FR", true,
         "Impossible de sauver la configuration.\nImpossible d'écrire le fichier {} : ce n'est "
         "pas un fichier ordinaire."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.langage) + (c.directory ? " directory" : " read-only"));
        UiEnv env;
        env.writeSettings(inLanguage(c.langage));
        env.start();
        const fs::path ini = env.dir().path() / "taliven.ini";
        // The file is spoiled after the start, so the settings are read normally and the saving
        // alone fails. The file has to be removed first, since a directory cannot be created under
        // a name already taken by a file.
        if (c.directory) {
            fs::remove(ini);
            fs::create_directory(ini);
        } else {
            readOnly(ini);
        }
        EXPECT_FALSE(env.main().saveSettings());
        std::string expected = c.expected;
        // Puts the file's path in place of the mark; the 2 is the mark's length. Each expected
        // text has to contain it, or find() would give npos and replace() would throw.
        expected.replace(expected.find("{}"), 2, abs(env, "taliven.ini"));
        ASSERT_EQ(env.prompts().messages.size(), 1u);
        EXPECT_EQ(env.prompts().messages[0].toStdString(), expected);
        // The status line gets the same text as the message, line break included.
        EXPECT_EQ(status(env), expected);
    }
}

TEST(WorkingDirectory, ADirectoryThatTakesNoFileIsSaidAtStart) {
    UiEnv env;
    // The files the program loads are written while the environment's own directory is still the
    // place in use.
    env.writeSampleCatalogue();
    env.writeSettings(test::loopbackSettings());
    env.writeObservers();
    // A working directory removed under the program: nothing can be made in it.
    const fs::path gone = env.dir().path() / "gone";
    fs::create_directory(gone);
    // The order matters: the directory is entered first and removed afterwards. Linux allows this
    // and then names the current directory with " (deleted)" behind its path, which is why the
    // expected message has it.
    fs::current_path(gone);
    fs::remove(gone);
    env.start();
    const std::string expected =
        "Le répertoire de travail " + gone.string() +
        " (deleted) n'accepte pas de nouveau fichier (dossier introuvable) : la configuration, "
        "les rapports, les éléments mis à jour et les fichiers récupérés ne pourront pas y être "
        "enregistrés. Lancez Taliven dans un répertoire où vous pouvez écrire (taliven --dir "
        "RÉPERTOIRE).";
    bool said = false;
    // Searches all the messages, because other files may be reported at such a start too. The
    // comparison binds tighter than |=, so one match is enough and later messages do not undo it.
    for (const QString& m : env.prompts().messages) said |= m.toStdString() == expected;
    EXPECT_TRUE(said);
    // Stops the program first, then moves back to a directory that exists, so that the clean-up
    // and the tests that follow have a valid current directory.
    env.stop();
    fs::current_path(env.dir().path());
}

TEST(WorkingDirectory, AWritableDirectoryIsNotMentioned) {
    UiEnv env;
    env.start();
    EXPECT_TRUE(env.prompts().messages.empty());
    // A warning could appear in the status line alone, so that is checked too, for the word the
    // start-up warning contains.
    EXPECT_TRUE(env.main().statusText().indexOf(QString::fromUtf8("répertoire")) < 0);
}

// The saved elements file is made only to hold elements, and a failed write is said only when
// elements updated in this run are lost.
TEST(SavedElements, NothingMadeForNothingAndAWarningOnlyForUpdatedElements) {
    struct Case {
        const char* name;
        const char* onDisk;  // nullptr: no file
        bool forceGeos;      // overlay the file at start (its stars count as updated)
        bool exists;
        int warnings;
    };
    // The last two cases have the same file with the same rights and differ in forceGeos alone, so
    // the warning depends on whether elements count as updated and not on the failed write by
    // itself.
    const Case cases[] = {
        {"first run", nullptr, true, false, 0},
        {"read-only, nothing updated", "    RRLyr 42000.0 0.5668 7.06 8.12\r\n", false, true, 0},
        {"read-only, elements updated", "    RRLyr 42000.0 0.5668 7.06 8.12\r\n", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnv env;
        Settings s = test::loopbackSettings();
        s.ForceGEOS = c.forceGeos;
        env.writeSettings(s);
        if (c.onDisk) {
            env.dir().write("GEOS_RRLyr.data", c.onDisk);
            // Set before the start: reading the file still works, and the write on stopping is
            // what fails.
            readOnly(env.dir().path() / "GEOS_RRLyr.data");
        }
        env.start();
        // Drops what the start said, so that the warnings counted below come from stop(), where
        // the elements are saved.
        env.prompts().messages.clear();
        env.stop();
        EXPECT_EQ(env.dir().exists("GEOS_RRLyr.data"), c.exists);
        ASSERT_EQ(env.prompts().messages.size(), static_cast<std::size_t>(c.warnings));
        if (c.warnings)
            EXPECT_EQ(env.prompts().messages[0].toStdString(),
                      "Impossible d'écrire le fichier " + abs(env, "GEOS_RRLyr.data") +
                          " : fichier en lecture seule. Les éléments mis à jour ne sont pas "
                          "sauvegardés.");
    }
}

namespace {

// Gives the settings an observing site, which the altitudes need. Settings holds the coordinates
// as text, so they are written as strings.
Settings withSite(const char* langage = "FR") {
    Settings s = inLanguage(langage);
    s.SiteSection = true;
    s.SiteLatitude = "48.8566";
    s.SiteLongitude = "2.3522";
    s.SiteAltitude = "35";
    return s;
}

}  // namespace

// A filter that lists nothing says why in the status line.
TEST(EmptyResults, FilterSaysWhyTheListIsEmpty) {
    UiEnv env;
    env.start();
    MainWindow& main = env.main();
    main.showSheet(0);
    main.filterList();  // the criteria as they start: no type ticked
    // The filter gives one reason at a time. The steps below remove the reason just reported and
    // bring in the next: no type ticked, no constellation ticked, criteria that no star meets,
    // then an empty list to start from.
    EXPECT_EQ(status(env),
              "0 variables dans la liste. Aucun type de variable n'est coché : cochez-en dans « "
              "Types de variables » (ou « Tous »).");
    env.find<QPushButton>("ButtonTousType")->click();
    env.find<QPushButton>("ButtonAucuneConstel")->click();
    main.filterList();
    EXPECT_EQ(status(env),
              "0 variables dans la liste. Aucune constellation n'est cochée : cochez-en (ou « "
              "Toutes »).");
    env.find<QPushButton>("ButtonTouteConstel")->click();
    typeInto(env.find<QLineEdit>("LabeledEdit1"), "99");  // magnitude at maximum > 99
    main.filterList();
    EXPECT_EQ(status(env),
              "0 variables dans la liste. Aucune étoile ne passe tous les critères "
              "cochés.");
    // The filter now works on the current list, which the step before has left empty. The limit of
    // 99 is still typed in, yet the empty start is the reason that has to be given.
    env.find<QCheckBox>("CheckBoxFiltreLExistant")->click();
    main.filterList();
    EXPECT_EQ(status(env),
              "0 variables dans la liste. La liste actuelle était vide : il n'y "
              "avait rien à filtrer.");
    env.find<QCheckBox>("CheckBoxFiltreLExistant")->click();
    env.find<QLineEdit>("LabeledEdit1")->clear();
    main.filterList();
    // With all types and constellations ticked and the limit cleared, every star passes, so the
    // count is that of the whole catalogue.
    EXPECT_EQ(status(env),
              std::to_string(env.state().catalogue.CatalogueCount()) + " variables dans la liste.");
}

TEST(EmptyResults, TonightOfAnEmptyListSaysSo) {
    UiEnv env;
    // With a site set, the empty list is the only reason left for having nothing to show.
    env.writeSettings(withSite());
    env.start();
    env.main().showTonight();
    TonightWindow* w = env.main().tonightWindow();
    ASSERT_NE(w, nullptr);
    const auto empty = test::rowsOf(w->findChild<QListView*>("ListViewEtoiles"));
    // The single row is the explanation and not a star.
    ASSERT_EQ(empty.size(), 1u);
    // rfind() with position 0 tests the beginning of the row only: it gives 0 when the row starts
    // with the text.
    EXPECT_EQ(empty[0].rfind("Aucune étoile dans la liste actuelle", 0), 0u) << empty[0];
    auto* curve = w->findChild<AltitudeCurveView*>("CourbeHauteur");
    EXPECT_FALSE(curve->hasCurve());
    EXPECT_TRUE(curve->note().startsWith(QString::fromUtf8("La liste actuelle est vide : ")));
    // Once the list holds stars, the rows are theirs.
    env.find<QPushButton>("ButtonTousType")->click();
    env.main().filterList();
    // The window was filled from the former, empty list and is asked to read the new one. One row
    // per star is expected, with the note gone.
    w->refreshTonight();
    const auto stars = test::rowsOf(w->findChild<QListView*>("ListViewEtoiles"));
    EXPECT_EQ(stars.size(), static_cast<std::size_t>(env.state().catalogue.CatalogueCount()));
    EXPECT_TRUE(curve->note().isEmpty());
}

// Without a measure there is nothing to export, and a failed fetch leaves no empty folder.
TEST(EmptyResults, LightCurveWithoutMeasures) {
    UiEnv env;
    env.start();
    LightCurveWindow& w = *env.program().lightCurveWindow;
    w.showStar(env.state().catalogue.lookup("Lyr", "RR"));  // both servers unreachable
    EXPECT_FALSE(fs::exists(env.dir().path() / "courbes"));
    EXPECT_FALSE(w.findChild<QPushButton*>("ButtonExportCSV")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("ButtonExportPNG")->isEnabled());
    // Called directly, past the disabled buttons, to check that the two functions refuse by
    // themselves. No chooser may open, and each call gives the same message, hence a vector of two
    // equal texts.
    w.exportMeasures();
    w.exportPicture();
    EXPECT_TRUE(env.prompts().dialogTitles.empty());
    EXPECT_EQ(env.prompts().messages,
              (std::vector<QString>(2, QString::fromUtf8("Il n'y a aucune mesure à exporter."))));
}

// The sample catalogue is said to be one, and the full catalogue is offered at the first start.
TEST(SampleCatalogue, IsNamedAndTheFullOneOfferedAtTheFirstStart) {
    const auto full = readFile(test::sharedData("gcvs2013.dat"));
    if (!full) GTEST_SKIP() << "the reference catalogue gcvs2013.dat is not there";
    test::LocalHttpServer http;
    // The handler refers to the text read above and does not copy it, which works because full is
    // declared before the server and so outlives it.
    http.server().Get("/iii.dat", [&full](const httplib::Request&, httplib::Response& res) {
        res.set_content(*full, "text/plain");
    });
    http.start();
    struct Case {
        const char* name;
        bool agreed;
        std::deque<Answer> answers;
        bool asked;
        bool sampleAfter;
    };
    // The offer depends on the agreement not having been given before. Of the two cases where it
    // is made, only the accepted one replaces the sample.
    const Case cases[] = {
        {"agreed before: no offer", true, {}, false, true},
        {"first start, declined", false, {Answer::No}, true, true},
        {"first start, accepted", false, {Answer::Yes}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEnv env;
        Settings s = test::loopbackSettings();
        s.URLGCVS = http.url("/iii.dat");
        env.writeSettings(s, c.agreed);
        // Queued before start(), because the question is asked while the program starts.
        env.prompts().answers = c.answers;
        env.start();
        ASSERT_EQ(env.prompts().questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
            EXPECT_EQ(env.prompts().questions[0].toStdString(),
                      "Le catalogue chargé est l'exemple de 44 étoiles livré avec Taliven. "
                      "Télécharger maintenant le catalogue GCVS complet depuis\n" +
                          s.URLGCVS + " ?");
        EXPECT_EQ(env.state().sampleCatalogue, c.sampleAfter);
        const int stars = env.state().catalogue.CatalogueCount();
        // Opens the box before its text is read, so the credit is the one for the catalogue now
        // loaded.
        env.main().showAbout();
        const std::string credit =
            env.program().aboutBox->findChild<QLabel*>("Label2")->text().toStdString();
        if (c.sampleAfter) {
            EXPECT_EQ(stars, 44);
            EXPECT_EQ(status(env),
                      "44 variables lues. C'est le catalogue d'exemple livré avec Taliven : le "
                      "catalogue GCVS complet se récupère par Fichier/Configurer... "
                      "(Récupération).");
            EXPECT_EQ(env.main().windowTitle().toStdString(), "catalogue d'exemple");
            EXPECT_NE(credit.find("\nCatalogue : l'exemple de 44 étoiles livré avec Taliven."),
                      std::string::npos);
        } else {
            // A lower bound and not an exact count: it tells a full catalogue from the sample's 44
            // stars or from one read in part. The texts below use the number actually loaded.
            EXPECT_GT(stars, 40000);
            EXPECT_EQ(status(env), std::to_string(stars) + " variables lues.");
            EXPECT_EQ(env.main().windowTitle().toStdString(), "Taliven");
            EXPECT_NE(credit.find("\nCatalogue : General Catalogue of Variable Stars, édition "
                                  "2013 (Samus N.N. et al.), " +
                                  std::to_string(stars) + " étoiles."),
                      std::string::npos);
        }
    }
}

TEST(AboutBox, CreditsTheEditionLoaded) {
    UiEnv env;
    // Written before the start. The edition named in the credit has to follow from the loaded
    // file: the test above expects 2013 for another catalogue.
    env.writeCatalogue(readFile(test::sourcePath("tests/catalogue/data/gcvs51-edges.txt")).value());
    env.writeSettings(inLanguage("EN"));
    env.start();
    env.main().showAbout();
    EXPECT_EQ(env.program().aboutBox->findChild<QLabel*>("Label2")->text().toStdString(),
              "For the observers of the AFOEV and of every variable-star network.\nCatalogue: "
              "General Catalogue of Variable Stars, edition 5.1 (Samus N.N. et al., 2017), " +
                  std::to_string(env.state().catalogue.CatalogueCount()) + " stars.");
}

TEST(Layout, AltitudesHeadingStandsOverTheAltitudes) {
    for (const char* langage : {"FR", "EN"}) {
        SCOPED_TRACE(langage);
        UiEnv env;
        env.writeSettings(withSite(langage));
        env.start();
        env.find<QPushButton>("ButtonTousType")->click();
        env.main().filterList();
        env.main().showSheet(3);
        env.find<QSpinBox>("SpinEditMaxiAvant")->setValue(24);
        const auto rows = test::rowsOf(env.find<QListView>("ListView3"));
        // The first row is read below, so the test stops here if the list came out empty.
        ASSERT_GT(rows.size(), 1u);
        const std::string piece = langage == std::string("FR") ? "   Haut." : "   Alt.";
        const std::size_t column = rows[0].find(piece);
        ASSERT_NE(column, std::string::npos);
        const QString label = env.find<QLabel>("Label15")->text();
        const QString heading = env.find<QLabel>("LabelEnteteHauteurs")->text();
        // Spaces up to the piece's column, counted from the row's start, then the heading.
        const QString words = heading.trimmed();
        EXPECT_EQ(words.toStdString(), langage == std::string("FR") ? "Hauteurs au maximum (°)"
                                                                    : "Altitudes at maximum (°)");
        // column is where the three spaces before the word begin, so the word itself stands at
        // column + 3. The heading follows Label15 on its line, so the label's length counts too:
        // with column 60 and a label of 40 characters, the heading needs 23 leading spaces. find()
        // counts bytes and QString characters, which agree as long as the row is plain ASCII up to
        // that point.
        EXPECT_EQ(static_cast<std::size_t>(label.size() + heading.indexOf(words)), column + 3);
    }
    // Without a site there are no altitudes and no heading.
    UiEnv env;
    env.start();
    env.main().showSheet(3);
    EXPECT_TRUE(env.find<QLabel>("LabelEnteteHauteurs")->text().isEmpty());
}

TEST(Layout, SecondMinimumCaptionStartsUnderTheLabels) {
    UiEnv env;
    env.start();
    // A fixed size, a shown window and one turn of the event loop: the positions compared below
    // are final only once the layout has run.
    env.main().resize(1180, 760);
    env.main().show();
    env.main().showSheet(0);
    QTest::qWait(0);
    auto* box = env.find<QCheckBox>("CheckMag2ndMin");
    QStyleOptionButton opt;
    // Gives the style the widget's own rectangle and state; without them it would compute the
    // place of the text for an empty box.
    opt.initFrom(box);
    // The contents rectangle begins where the text does, to the right of the tick box. Both
    // positions are mapped to the main window so that they share one origin.
    const int textX =
        box->mapTo(&env.main(),
                   box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).topLeft())
            .x();
    const int labelX = env.find<QLabel>("LabeledEdit1_Label")->mapTo(&env.main(), QPoint(0, 0)).x();
    // Two pixels of tolerance leave room for small differences between styles while still showing
    // a caption that is out of line.
    EXPECT_NEAR(textX, labelX, 2);
    EXPECT_EQ(box->text().toStdString(), "Présence d'un second minima");
}
