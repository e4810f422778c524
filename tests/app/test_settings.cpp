// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/settings.h"
#include "catalogue/textutil.h"
#include "support/tempdir.h"

using namespace taliven;

// Checks the settings file in both directions, as text and on disk, and the clearing of leftover
// temporary files. applySettingsText lays the keys it finds over a Settings object and reports the
// agreement in its result, while formatSettings takes the sheet and the agreement as arguments.
// Several write tests format, read the text into a fresh Settings and format again, so a written
// key that is lost or changed on the way shows as a difference. The tests that touch the disk use
// relative paths and so create a TempWorkDir first.
TEST(SettingsRead, FollowsTheLineRules) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const Settings&, const SettingsReadResult&)> check;
    };
    // Several rows expect a default, such as iii.csv or 20, to show that a bad or foreign line
    // leaves the field alone. Bad numbers differ by kind: sheet 12 is out of range and gives 7,
    // sheet x cannot be read and gives 0; a window of 99 is cut to 24, while abc gives 0.
    const Case cases[] = {
        {"unknown language becomes FR", "Langage=DE\r\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.Langage, "FR"); }},
        {"EN is kept", "Langage=EN\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.Langage, "EN"); }},
        {"boolean is on only for 1", "ForceGEOS=yes\nKeepGEOS=1\n",
         [](const Settings& s, auto&) {
             // ForceGEOS starts on, so "yes" has switched it off and was not merely skipped.
             EXPECT_FALSE(s.ForceGEOS);
             EXPECT_TRUE(s.KeepGEOS);
         }},
        {"key and value trimmed", "  Fic.GCVS  =  /data/gcvs.dat \t\r\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.FicGCVS, "/data/gcvs.dat"); }},
        {"key case matters", "fic.gcvs=other.dat\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.FicGCVS, "iii.csv"); }},
        {"value keeps everything after the first =", "URL.GCVS=http://h/x?a=1&b=2\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.URLGCVS, "http://h/x?a=1&b=2"); }},
        {"later duplicate wins", "Rep.AAVSO=a\nRep.AAVSO=b\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.RepAAVSO, "b"); }},
        {"comments, sections and lines without = are skipped",
         "#Rep.AAVSO=x\n[Rep.AAVSO=y]\nRep.AAVSO\n\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.RepAAVSO, "."); }},
        {"sheet ignored without the acknowledgment", "TabSheet.Init=3\n",
         [](const Settings& s, auto& r) {
             EXPECT_EQ(s.TabSheetInit, 7);
             EXPECT_FALSE(r.agreed);
         }},
        {"sheet taken with the acknowledgment", "TabSheet.Init=3\nAcknowledgment.Agree=OK\n",
         [](const Settings& s, auto& r) {
             // The agreement comes on a later line than the sheet, so a reader that settled the
             // sheet at its own line would fail here.
             EXPECT_EQ(s.TabSheetInit, 3);
             EXPECT_TRUE(r.agreed);
         }},
        {"sheet outside 0..7 opens on the acknowledgments",
         "TabSheet.Init=12\nAcknowledgment.Agree=OK\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.TabSheetInit, 7); }},
        {"unreadable sheet is 0", "TabSheet.Init=x\nAcknowledgment.Agree=OK\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.TabSheetInit, 0); }},
        {"agreement needs exactly OK", "Acknowledgment.Agree=ok\n",
         [](const Settings&, auto& r) { EXPECT_FALSE(r.agreed); }},
        {"field size must be an integer", "Variable.Carte.Champ=12.5\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.CarteChamp, "20"); }},
        {"field size integer kept", "Variable.Carte.Champ=30\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.CarteChamp, "30"); }},
        {"window unreadable is 0, kept within 0..24", "RRLyrae.DelaiMax=abc\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.RRLyraeDelaiMax, 0); }},
        {"window above 24 is 24", "RRLyrae.DelaiMax=99\n",
         [](const Settings& s, auto&) { EXPECT_EQ(s.RRLyraeDelaiMax, 24); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new Settings, since reading changes only what the text names and values
        // would carry over.
        Settings s;
        auto r = applySettingsText(c.text, s);
        c.check(s, r);
    }
}

TEST(SettingsWrite, ExactBytesAndRoundTrip) {
    // The fields not set here appear in the expected text with their defaults, such as
    // Fic.GCVS=iii.csv, so a changed default breaks this test too.
    Settings s;
    s.RepAAVSO = "/home/obs/charts";
    s.URLSN = "http://h/sn?a=1&b=2";
    s.URLGCVS = "http://h/iii.dat";
    s.Langage = "EN";
    s.KeepGEOS = false;
    s.URLNovae = "http://h/novae.html";
    s.FTPEmail = "obs@example.org";
    s.RRLyraeDelaiMax = 12;
    s.SNCheckDelta = true;
    s.NovaeCheckMaglimite = false;
    s.RapportObsAFOEV = "XYZ";
    s.URLVSP = "http://h/vsp/api/chart/";
    s.URLAAVSO = "http://h";
    s.URLGEOS = "http://h/geos.php";
    s.URLRochester = "http://h/snimages.html";
    s.FTPCDS = "h:2121";
    s.URLMPC = "http://h";
    s.URLVersion = "http://h/v.txt";
    s.URLAID = "http://h/index.php";
    // The expected file is cut in two around TabSheet.Init, the line that changes between the two
    // calls below. The CR LF line ends and the order of the keys are part of the check.
    const std::string head =
        "# Fichier de configuration de taliven\r\n"
        "[Reglages]\r\n"
        "Rep.AAVSO=/home/obs/charts\r\n"
        "Fic.Constel=\r\n"
        "Fic.GCVS=iii.csv\r\n"
        "URL.SN=http://h/sn?a=1&b=2\r\n"
        "URL.GCVS=http://h/iii.dat\r\n"
        "Langage=EN\r\n"
        "ForceGEOS=1\r\n"
        "KeepGEOS=0\r\n"
        "URL.Novae=http://h/novae.html\r\n"
        "Rep.ReqAFOEV=.\r\n"
        "Rep.ReqAAVSO=.\r\n";
    const std::string tail =
        "Variable.Carte.NordEnHaut=1\r\n"
        "Variable.Carte.Champ=20\r\n"
        "FTP.Email=obs@example.org\r\n"
        "[RRLyrae]\r\n"
        "RRLyrae.DelaiMax=12\r\n"
        "[Supernovae]\r\n"
        "Supernovae.separation=15\r\n"
        "Supernovae.CheckAlpha=0\r\n"
        "Supernovae.CheckDelta=1\r\n"
        "Supernovae.CheckMaglimite=1\r\n"
        "Supernovae.Maglimite=17\r\n"
        "[Novae]\r\n"
        "Novae.CheckMaglimite=0\r\n"
        "Novae.Maglimite=18.5\r\n"
        "[Rapport]\r\n"
        "Rapport.AFOEV.Fichier=RapportAFOEV.txt\r\n"
        "Rapport.Obs.AFOEV=XYZ\r\n"
        "Rapport.Obs.VSNET=\r\n"
        "[Services]\r\n"
        "URL.VSP=http://h/vsp/api/chart/\r\n"
        "URL.AAVSO=http://h\r\n"
        "URL.GEOS=http://h/geos.php\r\n"
        "URL.Rochester=http://h/snimages.html\r\n"
        "FTP.CDS=h:2121\r\n"
        "URL.MPC=http://h\r\n"
        "URL.Version=http://h/v.txt\r\n"
        "[Courbes]\r\n"
        "URL.AID=http://h/index.php\r\n";
    EXPECT_EQ(formatSettings(s, 2, false), head + "TabSheet.Init=2\r\n" + tail);
    const std::string agreed = formatSettings(s, 5, true);
    EXPECT_EQ(agreed, head + "TabSheet.Init=5\r\n" + tail +
                          "[Acknowledgment]\r\nAcknowledgment.Agree=OK\r\n");

    Settings back;
    auto r = applySettingsText(agreed, back);
    EXPECT_TRUE(r.agreed);
    // Comparing texts covers all the written keys at once. The sheet is passed in again here, so
    // TabSheetInit needs its own check.
    EXPECT_EQ(formatSettings(back, 5, true), agreed);
    EXPECT_EQ(back.TabSheetInit, 5);
}

TEST(SettingsWrite, AavsoReportSettingsWrittenOnlyWhenSet) {
    const std::string vsnet = "Rapport.Obs.VSNET=\r\n";
    const std::string plain = formatSettings(Settings{}, 7, false);
    // Finding the VSNET line directly before [Services] proves that nothing is written between
    // them, which is where the AAVSO keys go once set.
    ASSERT_NE(plain.find(vsnet + "[Services]\r\n"), std::string::npos);
    EXPECT_EQ(plain.find("AAVSO.Fichier"), std::string::npos);
    EXPECT_EQ(plain.find("Obs.AAVSO"), std::string::npos);

    Settings s;
    s.RapportObsAAVSO = "ABC";
    s.RapportAAVSOFichier = "aavso/visual.txt";
    const std::string text = formatSettings(s, 7, false);
    EXPECT_NE(
        text.find(vsnet + "Rapport.Obs.AAVSO=ABC\r\nRapport.AAVSO.Fichier=aavso/visual.txt\r\n"
                          "[Services]\r\n"),
        std::string::npos);
    Settings back;
    applySettingsText(text, back);
    EXPECT_EQ(back.RapportObsAAVSO, "ABC");
    EXPECT_EQ(back.RapportAAVSOFichier, "aavso/visual.txt");
    EXPECT_EQ(formatSettings(back, 7, false), text);

    // Only the code set: the file name keeps its default and is not written.
    Settings code;
    code.RapportObsAAVSO = "ABC";
    const std::string codeOnly = formatSettings(code, 7, false);
    // The three lines must follow each other directly, so a file name line in between would make
    // the search fail.
    EXPECT_NE(codeOnly.find(vsnet + "Rapport.Obs.AAVSO=ABC\r\n[Services]\r\n"), std::string::npos);
}

TEST(SettingsWrite, CatalogueChoiceWrittenOnlyAwayFromTheGcvs) {
    // A file of before (no catalogue keys) means the GCVS and is written back without them.
    Settings old;
    applySettingsText("[Reglages]\r\nFic.GCVS=gcvs5.txt\r\n", old);
    EXPECT_FALSE(old.vsxChosen());
    const std::string plain = formatSettings(old, 7, false);
    for (const char* key : {"Catalogue=", "Fic.VSX=", "URL.VSX="})
        EXPECT_EQ(plain.find(key), std::string::npos) << key;

    Settings s;
    s.Catalogue = "VSX";
    s.FicVSX = "cat/vsx.dat";
    const std::string text = formatSettings(s, 7, false);
    // Choosing VSX writes all three keys between URL.GCVS and Langage, the address too although it
    // was left at its default.
    EXPECT_NE(text.find("URL.GCVS=" + s.URLGCVS +
                        "\r\nCatalogue=VSX\r\nFic.VSX=cat/vsx.dat\r\nURL.VSX="
                        "https://cdsarc.cds.unistra.fr/ftp/B/vsx/vsx.dat.gz\r\nLangage="),
              std::string::npos);
    Settings back;
    applySettingsText(text, back);
    EXPECT_TRUE(back.vsxChosen());
    EXPECT_EQ(back.FicVSX, "cat/vsx.dat");
    EXPECT_EQ(formatSettings(back, 7, false), text);
    // Another word than VSX is the GCVS.
    applySettingsText("Catalogue=vsx2\r\n", back);
    // back held VSX from the round trip above, so the other word really switches it to the GCVS.
    EXPECT_FALSE(back.vsxChosen());
}

TEST(SettingsWrite, TnsIdentityWrittenInServicesOnlyWhenSet) {
    const std::string version = "URL.Version=" + Settings{}.URLVersion + "\r\n";
    const std::string plain = formatSettings(Settings{}, 7, false);
    // Neither the TNS identity nor the database address at their defaults are written.
    ASSERT_TRUE(plain.ends_with(version));
    EXPECT_EQ(plain.find("TNS."), std::string::npos);

    Settings s;
    s.TNSId = "1234";
    s.TNSNom = "taliven_bot";
    const std::string text = formatSettings(s, 7, false);
    // The id and the name bring TNS.Type with them at its default, bot.
    EXPECT_TRUE(text.ends_with(version + "TNS.Id=1234\r\nTNS.Type=bot\r\nTNS.Nom=taliven_bot\r\n"));
    Settings back;
    // The added TNS.Type comes second and wins as the later duplicate. It differs from the
    // default, so the test shows that the key is really read.
    applySettingsText(text + "TNS.Type=user\r\n", back);
    EXPECT_EQ(back.TNSId, "1234");
    EXPECT_EQ(back.TNSType, "user");
    EXPECT_EQ(back.TNSNom, "taliven_bot");
}

TEST(SettingsWrite, SiteSectionOnlyOnceGiven) {
    // Without site keys the file reads and writes back unchanged, with no [Site] section.
    Settings plain;
    const std::string without = formatSettings(plain, 3, true);
    EXPECT_EQ(without.find("[Site]"), std::string::npos);
    Settings readBack;
    applySettingsText(without, readBack);
    EXPECT_FALSE(readBack.SiteSection);
    EXPECT_EQ(formatSettings(readBack, 3, true), without);

    // One site key read brings the whole section, after the services, before the acknowledgment.
    Settings s;
    // Site.Latitude is what switches SiteSection on; the unknown Site.Inconnu is ignored and does
    // not come back in the written section.
    applySettingsText("[Site]\r\nSite.Latitude=48.8566\r\nSite.Inconnu=1\r\n", s);
    ASSERT_TRUE(s.SiteSection);
    // Set in the object after reading, and written because SiteSection is already on. The other
    // three keys come out at their defaults, 0, 20 and -12.
    s.SiteLongitude = "2.3522";
    const std::string with = formatSettings(s, 3, true);
    // The neighbours on both sides are part of the string, so the search checks the place of the
    // section as well as its lines.
    const std::string section = "URL.Version=" + Settings{}.URLVersion +
                                "\r\n"
                                "[Site]\r\n"
                                "Site.Latitude=48.8566\r\n"
                                "Site.Longitude=2.3522\r\n"
                                "Site.Altitude=0\r\n"
                                "Site.HauteurMin=20\r\n"
                                "Site.SoleilNuit=-12\r\n"
                                "[Acknowledgment]\r\n";
    EXPECT_NE(with.find(section), std::string::npos);
    Settings again;
    applySettingsText(with, again);
    EXPECT_EQ(formatSettings(again, 3, true), with);
    // The site's time zone is written once given, after the other site keys, and read back.
    s.SiteFuseauHoraire = "America/Santiago";
    const std::string zoned = formatSettings(s, 3, true);
    EXPECT_NE(zoned.find("Site.SoleilNuit=-12\r\nSite.FuseauHoraire=America/Santiago\r\n"),
              std::string::npos);
    Settings zoneBack;
    applySettingsText(zoned, zoneBack);
    EXPECT_EQ(zoneBack.SiteFuseauHoraire, "America/Santiago");
    // An unknown Site key alone does not make a section.
    Settings unknown;
    applySettingsText("Site.Inconnu=1\r\n", unknown);
    EXPECT_FALSE(unknown.SiteSection);
}

TEST(SettingsWrite, FailedSaveKeepsTheOldFile) {
    test::TempWorkDir dir;
    Settings s;
    ASSERT_TRUE(writeSettingsFile("taliven.ini", s, 7, false));
    const std::string before = dir.read("taliven.ini");
    // This save fails because its directory does not exist, the one below because a directory
    // already bears the file's name.
    EXPECT_FALSE(writeSettingsFile("missing-dir/taliven.ini", s, 7, false));
    std::filesystem::create_directory("blocked.ini");
    EXPECT_FALSE(writeSettingsFile("blocked.ini", s, 7, false));
    EXPECT_EQ(dir.read("taliven.ini"), before);
    Settings missing;
    // A file that is not there is reported through fileFound, not by an exception.
    EXPECT_FALSE(readSettingsFile("nothing.ini", missing).fileFound);
}

TEST(StartUp, TemporariesOfKilledRunsAreRemovedWhereverTheProgramWrites) {
    test::TempWorkDir dir;
    namespace fs = std::filesystem;
    for (const char* d : {"cat", "charts", "reports", "untouched"}) fs::create_directory(d);
    // A process number that no process has: the run that made these was killed.
    const pid_t pid = ::fork();
    // The child ends at once, and _exit skips the test program's own clean-up. The wait below must
    // come before the number is used: until it is reaped, the child still counts as an existing
    // process.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // With process number 4242 the leftover of iii.csv is called iii.csv.taliven-4242-k1ll3d, so
    // the name tells which run made it.
    const std::string tag = ".taliven-" + std::to_string(pid) + "-k1ll3d";
    // These cover the working directory, the folders of the catalogue file, the charts and the
    // report, and two folders under courbes, which no setting below names.
    const std::vector<std::string> left = {"iii.csv" + tag,
                                           "cat/gcvs.dat" + tag,
                                           "charts/RR Lyr.png" + tag,
                                           "reports/Rapport.txt" + tag,
                                           "courbes/RR_Lyr/aavso/2024.txt" + tag,
                                           "courbes/RR_Lyr/afoev/archive.txt" + tag};
    for (const std::string& f : left) dir.write(f, "left behind");
    dir.write("untouched/x" + tag, "not a directory of the program");
    Settings s;
    s.FicGCVS = "cat/gcvs.dat";
    s.RepAAVSO = "charts";
    s.RapportAFOEVFichier = "reports/Rapport.txt";
    // Spells the charts directory a second way, to show that both spellings count as one.
    s.RepReqAFOEV = "./charts/";
    // The count equals the entries in left. The file in untouched bears the same tag, but no
    // setting points there, so it is neither counted nor removed.
    EXPECT_EQ(removeLeftoverTemporaries(s), 6);
    for (const std::string& f : left) EXPECT_FALSE(dir.exists(f)) << f;
    EXPECT_TRUE(dir.exists("untouched/x" + tag));
    // The settings name four places: the working directory, cat, charts and reports.
    EXPECT_EQ(writtenDirectories(s).size(), 4u);
}
