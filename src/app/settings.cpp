// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include <algorithm>
#include <filesystem>

#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Converts the settings between a Settings object and key=value text, and finds the directories in
// which leftover temporary files are cleared. Reading goes from readSettingsFile to
// applySettingsText, which overwrites the fields named in the text; writing goes from
// writeSettingsFile to formatSettings. The two sides share the key names, so a key added to one
// needs its match in the other. A switch is true for "1" alone, which is also what flagText
// writes. writtenDirectories feeds removeLeftoverTemporaries.
bool flag(std::string_view v) {
    return v == "1";
}
const char* flagText(bool b) {
    return b ? "1" : "0";
}

// Falls back on unreadable text and on values that do not fit, so the cast below cannot change the
// number. The bounds are symmetric: -2147483648 is refused too.
int intOr(std::string_view v, int fallback) {
    auto r = tryReadInt(v);
    if (!r || *r < -2147483647 || *r > 2147483647) return fallback;
    return static_cast<int>(*r);
}

// Returns whether the key was recognised. The caller marks the site section as present only then,
// so an unknown "Site." key does not cause one to be written.
bool applySiteKey(std::string_view key, const std::string& value, Settings& s) {
    if (key == "Site.Latitude")
        s.SiteLatitude = value;
    else if (key == "Site.Longitude")
        s.SiteLongitude = value;
    else if (key == "Site.Altitude")
        s.SiteAltitude = value;
    else if (key == "Site.HauteurMin")
        s.SiteHauteurMin = value;
    else if (key == "Site.SoleilNuit")
        s.SiteSoleilNuit = value;
    else if (key == "Site.FuseauHoraire")
        s.SiteFuseauHoraire = value;
    else
        return false;
    return true;
}

}  // namespace

// Works on top of the values already in `s`: a key missing from the text keeps its field, and the
// last of several equal keys wins. The sheet and the language are the exceptions, as both are
// settled again after the loop. Some values are corrected on the way: RRLyrae.DelaiMax=30 is
// stored as 24, and any Catalogue other than "VSX" becomes "GCVS".
SettingsReadResult applySettingsText(std::string_view text, Settings& s) {
    SettingsReadResult r;
    r.fileFound = true;
    int tabRead = 0;
    for (const std::string& line : splitLines(text)) {
        // Section headings are skipped like comments. The full key decides, so a key is accepted
        // under any heading.
        if (line.empty() || line[0] == '#' || line[0] == '[') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The split is at the first '=', so a value may contain others: "Fic.GCVS=a=b" gives the
        // value "a=b".
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        if (key == "Rep.AAVSO")
            s.RepAAVSO = value;
        else if (key == "Fic.Constel")
            s.FicConstel = value;
        else if (key == "Fic.GCVS")
            s.FicGCVS = value;
        else if (key == "URL.SN")
            s.URLSN = value;
        else if (key == "URL.GCVS")
            s.URLGCVS = value;
        else if (key == "Catalogue")
            s.Catalogue = value == "VSX" ? "VSX" : "GCVS";
        else if (key == "Fic.VSX")
            s.FicVSX = value;
        else if (key == "URL.VSX")
            s.URLVSX = value;
        else if (key == "Langage")
            s.Langage = value;
        else if (key == "ForceGEOS")
            s.ForceGEOS = flag(value);
        else if (key == "KeepGEOS")
            s.KeepGEOS = flag(value);
        else if (key == "URL.Novae")
            s.URLNovae = value;
        else if (key == "Rep.ReqAFOEV")
            s.RepReqAFOEV = value;
        else if (key == "Rep.ReqAAVSO")
            s.RepReqAAVSO = value;
        else if (key == "TabSheet.Init") {
            // Kept aside until the loop ends, because its use depends on the agreement, which
            // formatSettings writes at the end of the file. Text that is not a number counts as
            // sheet 0, not as a missing key.
            tabRead = intOr(value, 0);
            r.tabSheetRead = true;
        } else if (key == "Variable.Carte.NordEnHaut")
            s.NordEnHaut = flag(value);
        else if (key == "Variable.Carte.Champ")
            s.CarteChamp = tryReadInt(value) ? value : "20";
        else if (key == "FTP.Email")
            s.FTPEmail = value;
        else if (key == "RRLyrae.DelaiMax")
            s.RRLyraeDelaiMax = std::clamp(intOr(value, 0), 0, 24);
        else if (key == "Supernovae.separation")
            s.SNSeparation = value;
        else if (key == "Supernovae.CheckAlpha")
            s.SNCheckAlpha = flag(value);
        else if (key == "Supernovae.CheckDelta")
            s.SNCheckDelta = flag(value);
        else if (key == "Supernovae.CheckMaglimite")
            s.SNCheckMaglimite = flag(value);
        else if (key == "Supernovae.Maglimite")
            s.SNMaglimite = value;
        else if (key == "Novae.CheckMaglimite")
            s.NovaeCheckMaglimite = flag(value);
        else if (key == "Novae.Maglimite")
            s.NovaeMaglimite = value;
        else if (key == "Rapport.AFOEV.Fichier")
            s.RapportAFOEVFichier = value;
        else if (key == "Rapport.Obs.AFOEV")
            s.RapportObsAFOEV = value;
        else if (key == "Rapport.Obs.VSNET")
            s.RapportObsVSNET = value;
        else if (key == "Rapport.Obs.AAVSO")
            s.RapportObsAAVSO = value;
        else if (key == "Rapport.AAVSO.Fichier")
            s.RapportAAVSOFichier = value;
        else if (key == "URL.VSP")
            s.URLVSP = value;
        else if (key == "URL.AAVSO")
            s.URLAAVSO = value;
        else if (key == "URL.GEOS")
            s.URLGEOS = value;
        else if (key == "URL.Rochester")
            s.URLRochester = value;
        else if (key == "FTP.CDS")
            s.FTPCDS = value;
        else if (key == "URL.MPC")
            s.URLMPC = value;
        else if (key == "URL.Version")
            s.URLVersion = value;
        else if (key == "TNS.Id")
            s.TNSId = value;
        else if (key == "TNS.Type")
            s.TNSType = value;
        else if (key == "TNS.Nom")
            s.TNSNom = value;
        else if (key == "URL.AID")
            s.URLAID = value;
        else if (key.starts_with("Site.") && applySiteKey(key, value, s))
            s.SiteSection = true;
        else if (key == "Acknowledgment.Agree" && value == "OK")
            r.agreed = true;
    }
    // A sheet number outside 0..7 opens on the acknowledgments sheet, which always exists.
    if (r.agreed && r.tabSheetRead && tabRead >= 0 && tabRead <= 7)
        s.TabSheetInit = tabRead;
    else
        s.TabSheetInit = 7;
    // messageTable has texts for these two codes alone; any other value would leave the messages
    // empty.
    if (s.Langage != "FR" && s.Langage != "EN") s.Langage = "FR";
    return r;
}

// When the file cannot be read, `s` is left untouched and a default result is returned, so not
// even the sheet and language corrections are applied.
SettingsReadResult readSettingsFile(const std::string& path, Settings& s) {
    auto data = readFile(path);
    if (!data) return SettingsReadResult{};
    return applySettingsText(*data, s);
}

// Writes the keys in a fixed order with CRLF line ends. Optional keys are left out while they hold
// their defaults; reading the text into a default Settings object restores them.
std::string formatSettings(const Settings& s, int currentSheet, bool agreed) {
    std::string out;
    auto line = [&out](std::string_view text) {
        out += text;
        out += CRLF;
    };
    auto kv = [&out](std::string_view key, std::string_view value) {
        out += key;
        out += '=';
        out += value;
        out += CRLF;
    };
    line("# Fichier de configuration de taliven");
    line("[Reglages]");
    kv("Rep.AAVSO", s.RepAAVSO);
    kv("Fic.Constel", s.FicConstel);
    kv("Fic.GCVS", s.FicGCVS);
    kv("URL.SN", s.URLSN);
    kv("URL.GCVS", s.URLGCVS);
    {
        // A default object serves as the reference. If one of the three catalogue fields differs
        // from it, all three are written, so the group stays complete in the file.
        const Settings d;
        if (s.Catalogue != d.Catalogue || s.FicVSX != d.FicVSX || s.URLVSX != d.URLVSX) {
            kv("Catalogue", s.Catalogue);
            kv("Fic.VSX", s.FicVSX);
            kv("URL.VSX", s.URLVSX);
        }
    }
    kv("Langage", s.Langage);
    kv("ForceGEOS", flagText(s.ForceGEOS));
    kv("KeepGEOS", flagText(s.KeepGEOS));
    kv("URL.Novae", s.URLNovae);
    kv("Rep.ReqAFOEV", s.RepReqAFOEV);
    kv("Rep.ReqAAVSO", s.RepReqAAVSO);
    // The sheet comes from the argument, not from s.TabSheetInit, which holds the sheet chosen at
    // reading.
    kv("TabSheet.Init", intText(currentSheet));
    kv("Variable.Carte.NordEnHaut", flagText(s.NordEnHaut));
    kv("Variable.Carte.Champ", s.CarteChamp);
    kv("FTP.Email", s.FTPEmail);
    line("[RRLyrae]");
    kv("RRLyrae.DelaiMax", intText(s.RRLyraeDelaiMax));
    line("[Supernovae]");
    kv("Supernovae.separation", s.SNSeparation);
    kv("Supernovae.CheckAlpha", flagText(s.SNCheckAlpha));
    kv("Supernovae.CheckDelta", flagText(s.SNCheckDelta));
    kv("Supernovae.CheckMaglimite", flagText(s.SNCheckMaglimite));
    kv("Supernovae.Maglimite", s.SNMaglimite);
    line("[Novae]");
    kv("Novae.CheckMaglimite", flagText(s.NovaeCheckMaglimite));
    kv("Novae.Maglimite", s.NovaeMaglimite);
    line("[Rapport]");
    kv("Rapport.AFOEV.Fichier", s.RapportAFOEVFichier);
    kv("Rapport.Obs.AFOEV", s.RapportObsAFOEV);
    kv("Rapport.Obs.VSNET", s.RapportObsVSNET);
    const Settings defaults;
    // The comparison is with the default, not with an empty string, so a value the user emptied is
    // written if the default is not empty.
    if (s.RapportObsAAVSO != defaults.RapportObsAAVSO) kv("Rapport.Obs.AAVSO", s.RapportObsAAVSO);
    if (s.RapportAAVSOFichier != defaults.RapportAAVSOFichier)
        kv("Rapport.AAVSO.Fichier", s.RapportAAVSOFichier);
    line("[Services]");
    kv("URL.VSP", s.URLVSP);
    kv("URL.AAVSO", s.URLAAVSO);
    kv("URL.GEOS", s.URLGEOS);
    kv("URL.Rochester", s.URLRochester);
    kv("FTP.CDS", s.FTPCDS);
    kv("URL.MPC", s.URLMPC);
    kv("URL.Version", s.URLVersion);
    // The three parts of the identity are written together as soon as one of them was changed.
    if (s.TNSId != defaults.TNSId || s.TNSType != defaults.TNSType || s.TNSNom != defaults.TNSNom) {
        kv("TNS.Id", s.TNSId);
        kv("TNS.Type", s.TNSType);
        kv("TNS.Nom", s.TNSNom);
    }
    // A file that never named the database keeps its bytes.
    if (s.URLAID != defaults.URLAID) {
        line("[Courbes]");
        kv("URL.AID", s.URLAID);
    }
    // Set by the reader once it recognises a site key, so a file without site data does not gain
    // the section by being saved.
    if (s.SiteSection) {
        line("[Site]");
        kv("Site.Latitude", s.SiteLatitude);
        kv("Site.Longitude", s.SiteLongitude);
        kv("Site.Altitude", s.SiteAltitude);
        kv("Site.HauteurMin", s.SiteHauteurMin);
        kv("Site.SoleilNuit", s.SiteSoleilNuit);
        // The other site keys are written even when empty; this one appears only with a value.
        if (!s.SiteFuseauHoraire.empty()) kv("Site.FuseauHoraire", s.SiteFuseauHoraire);
    }
    // Without this key the next reading ignores the saved sheet and selects sheet 7.
    if (agreed) {
        line("[Acknowledgment]");
        kv("Acknowledgment.Agree", "OK");
    }
    return out;
}

// Passes on the result of the atomic write, so the caller has to check it to learn of a failed
// save.
bool writeSettingsFile(const std::string& path, const Settings& s, int currentSheet, bool agreed) {
    return writeFileAtomic(path, formatSettings(s, currentSheet, agreed));
}

// Lists the current directory and those of the configured files and folders, each name once, so
// that the cleaning below does not visit one twice.
std::vector<std::string> writtenDirectories(const Settings& s) {
    namespace fs = std::filesystem;
    std::vector<std::string> dirs;
    auto add = [&dirs](const fs::path& p) {
        // A bare file name such as "a.csv" has an empty parent path, which stands for the current
        // directory.
        const fs::path dir = p.empty() ? fs::path(".") : p;
        std::error_code ec;
        // Brings different spellings of an existing directory, such as "data" and "./data", to one
        // name. The error code keeps a bad path from throwing; the path is then listed as it was
        // spelled.
        const fs::path key = fs::weakly_canonical(dir, ec);
        const std::string name = ec ? dir.string() : key.string();
        if (std::find(dirs.begin(), dirs.end(), name) == dirs.end()) dirs.push_back(name);
    };
    add(".");
    for (const std::string* file :
         {&s.FicGCVS, &s.FicVSX, &s.RapportAFOEVFichier, &s.RapportAAVSOFichier})
        if (!file->empty()) add(fs::path(*file).parent_path());
    // These settings name directories, so they are added whole, without taking the parent. An
    // empty one is skipped.
    for (const std::string* dir : {&s.RepAAVSO, &s.RepReqAFOEV, &s.RepReqAAVSO})
        if (!dir->empty()) add(*dir);
    return dirs;
}

// Returns the number removed in total. The calls inside pass a directory and reach another
// overload, so this is not recursion.
int removeLeftoverTemporaries(const Settings& s) {
    int removed = 0;
    for (const std::string& dir : writtenDirectories(s)) removed += removeLeftoverTemporaries(dir);
    // The curve cache is handled separately because it is given its own depth, while the
    // directories above use that overload's default.
    return removed + removeLeftoverTemporaries(kCurveCacheDir, kCurveCacheDepth);
}

}  // namespace taliven
