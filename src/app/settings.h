// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "taliven.ini": read once at start-up, written only on the user's request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taliven {

inline constexpr const char* kSettingsFile = "taliven.ini";

// Every setting, with its default. Some of them live in controls of the main window while the
// program runs (check boxes, edits, spin edits); the window copies them in after reading and
// back before writing.
struct Settings {
    // [Reglages]
    std::string RepAAVSO = ".";  // directory of the chart pictures
    std::string FicConstel;      // kept and written back
    std::string FicGCVS = "iii.csv";
    std::string URLSN = "https://www.wis-tns.org/search?&isTNS_AT=yes&format=csv";
    std::string URLGCVS = "http://www.sai.msu.su/gcvs/gcvs/gcvs5/gcvs5.txt";
    // The catalogue in use, "GCVS" or "VSX", and the VSX's file (plain or gzip-compressed) and
    // download address. Written only when one differs from its default, so that a file of
    // before keeps its bytes (and, without them, the GCVS).
    std::string Catalogue = "GCVS";  // Catalogue
    std::string FicVSX = "vsx.dat.gz";
    std::string URLVSX = "https://cdsarc.cds.unistra.fr/ftp/B/vsx/vsx.dat.gz";
    bool vsxChosen() const { return Catalogue == "VSX"; }
    std::string Langage = "FR";  // "FR" or "EN"
    bool ForceGEOS = true;       // overlay the saved elements at start-up
    bool KeepGEOS = true;        // write the saved elements at shutdown
    std::string URLNovae = "https://www.rochesterastronomy.org/novae.html";
    std::string RepReqAFOEV = ".";
    std::string RepReqAAVSO = ".";
    int TabSheetInit = 7;
    bool NordEnHaut = true;         // Variable.Carte.NordEnHaut
    std::string CarteChamp = "20";  // Variable.Carte.Champ
    std::string FTPEmail;           // password of anonymous FTP logins
    // [RRLyrae]
    int RRLyraeDelaiMax = 6;  // hours, 0..24
    // [Supernovae]
    std::string SNSeparation = "15";
    bool SNCheckAlpha = false;
    bool SNCheckDelta = false;
    bool SNCheckMaglimite = true;
    std::string SNMaglimite = "17";
    // [Novae]
    bool NovaeCheckMaglimite = true;
    std::string NovaeMaglimite = "18.5";
    // [Rapport]
    std::string RapportAFOEVFichier = "RapportAFOEV.txt";
    std::string RapportObsAFOEV;
    std::string RapportObsVSNET;
    // The AAVSO report: written only when set, so a file that never had them keeps its bytes.
    std::string RapportObsAAVSO;                           // Rapport.Obs.AAVSO
    std::string RapportAAVSOFichier = "RapportAAVSO.txt";  // Rapport.AAVSO.Fichier
    // [Services]: addresses of the outside services, so users and tests can point them elsewhere.
    std::string URLVSP = "https://app.aavso.org/vsp/api/chart/";
    std::string URLAAVSO = "http://www.aavso.org";
    std::string URLGEOS = "https://rr-lyr.irap.omp.eu/dbrr/rrdb-V2.0_08.3.php";
    std::string URLRochester = "https://www.rochesterastronomy.org/snimages/snimages.html";
    std::string FTPCDS = "cdsarc.cds.unistra.fr:21";  // host:port
    std::string URLMPC = "https://www.minorplanetcenter.net";
    std::string URLVersion = "https://taliven.astrosurf.com/derniere_version.txt";
    // The identity the Transient Name Server requires of every request (its User-Agent marker):
    // the id and name of a bot or user registered there. Written only when set.
    std::string TNSId;            // TNS.Id: a whole number
    std::string TNSType = "bot";  // TNS.Type: "bot" or "user"
    std::string TNSNom;           // TNS.Nom: the bot's or user's name
    // [Courbes]: light curves
    std::string URLAID = "https://vsx.aavso.org/index.php";  // AAVSO International Database
    // [Site]: the observer's site, as typed. The section is written once it has been read or
    // edited (SiteSection), so a file without it is written back byte for byte.
    bool SiteSection = false;
    std::string SiteLatitude;            // degrees, north positive; empty: no site given
    std::string SiteLongitude;           // degrees, east positive
    std::string SiteAltitude = "0";      // metres
    std::string SiteHauteurMin = "20";   // lowest useful altitude of a star, degrees
    std::string SiteSoleilNuit = "-12";  // the Sun's altitude that counts as dark, degrees
    // The site's time zone, an IANA name ("Europe/Paris"); empty: the computer's. Written only
    // when given.
    std::string SiteFuseauHoraire;
};

struct SettingsReadResult {
    bool fileFound = false;
    bool agreed = false;        // an "Acknowledgment.Agree=OK" line was read
    bool tabSheetRead = false;  // a TabSheet.Init line was read
};

// Applies the lines of a settings file over `s` (which holds the defaults): unknown keys,
// comments, sections and lines without "=" are skipped; a key read twice takes the later value.
// Afterwards TabSheetInit is the value read only when the acknowledgments were accepted too
// (otherwise 7), and a Langage other than "FR"/"EN" becomes "FR".
SettingsReadResult applySettingsText(std::string_view text, Settings& s);
// Reads the file; fileFound is false (and `s` keeps its defaults) when it cannot be opened.
SettingsReadResult readSettingsFile(const std::string& path, Settings& s);

// The file's exact bytes: keys in order, CR LF line ends; currentSheet is written as
// TabSheet.Init; the acknowledgment section only when agreed.
std::string formatSettings(const Settings& s, int currentSheet, bool agreed);
// Writes through a temporary file and rename; false when it cannot be written (old file whole).
bool writeSettingsFile(const std::string& path, const Settings& s, int currentSheet, bool agreed);

// The cache of the light curves' answers, in the working directory: "courbes/<star>/<source>/".
inline constexpr const char* kCurveCacheDir = "courbes";
inline constexpr int kCurveCacheDepth = 2;  // levels of directories below it

// The directories the program writes files in: the working directory, those of the catalogue
// and the report files, and the picture and request directories; each once.
std::vector<std::string> writtenDirectories(const Settings& s);
// Removes the temporaries a killed run left in those directories and anywhere in the light
// curves' cache (a download's may be large). Returns how many were removed.
int removeLeftoverTemporaries(const Settings& s);

}  // namespace taliven
