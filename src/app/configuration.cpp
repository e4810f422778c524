// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/configuration.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"

namespace taliven {

// Holds the tables that tie the dialog's widgets to settings, file choosers and English captions,
// and runs its downloads. The tables are joined by object name alone, so a renamed widget must be
// renamed in each table that lists it; they are built at the first call and then shared by
// reference. Each catalogue fetch writes to a temporary, checks that the transfer is complete and
// the contents are whole, and only then touches the real file. The resulting struct goes to the
// matching message function, which relies on a failed store having been turned into a failed
// transfer.
const std::vector<ConfigField>& configFields() {
    static const std::vector<ConfigField> fields = {
        {"LabeledEdit1", &Settings::FicGCVS},
        {"LabeledEdit5", &Settings::URLGCVS},
        {"LabeledEditFicVSX", &Settings::FicVSX},
        {"LabeledEditURLVSX", &Settings::URLVSX},
        {"LabeledEdit3", &Settings::RepAAVSO},
        {"LabeledEdit4", &Settings::URLSN},
        {"LabeledEdit8", &Settings::URLNovae},
        {"LabeledEdit9", &Settings::RepReqAFOEV},
        {"LabeledEdit10", &Settings::RepReqAAVSO},
        {"LabeledEditRapportAFOEV", &Settings::RapportAFOEVFichier},
        {"LabeledEditRapportAAVSO", &Settings::RapportAAVSOFichier},
        {"LabeledEditTNSId", &Settings::TNSId},
        {"LabeledEditTNSType", &Settings::TNSType},
        {"LabeledEditTNSNom", &Settings::TNSNom},
    };
    return fields;
}

// Each field named here is also in configFields, which gives the setting behind the button:
// BitBtn3 fills LabeledEdit3, tied to RepAAVSO, and asks for a directory because its flag is true.
const std::vector<BrowseButton>& browseButtons() {
    static const std::vector<BrowseButton> buttons = {
        {"BitBtn1", "LabeledEdit1", false, "Base GCVS", "GCVS Base Location"},
        {"BitBtn3", "LabeledEdit3", true, "Répertoire des images AAVSO", "AAVSO images Directory"},
        {"Button3", "LabeledEdit9", true, "Répertoire de stockage des requêtes d'Observation AFOEV",
         "AFOEV Request For Observation storing directory"},
        {"Button4", "LabeledEdit10", true,
         "Répertoire de stockage des requêtes d'observation AAVSO",
         "AAVSO Request For Observation storing directory"},
        {"BitBtn4", "LabeledEditRapportAFOEV", false, "Fichier de rapport de mesures pour l'AFOEV",
         "AFOEV Report of Measures file"},
        {"BitBtnRapportAAVSO", "LabeledEditRapportAAVSO", false,
         "Fichier de rapport de mesures pour l'AAVSO", "AAVSO Report of Measures file"},
        {"BitBtnVSX", "LabeledEditFicVSX", false, "Fichier VSX", "VSX file"},
    };
    return buttons;
}

std::string browseTitle(const BrowseButton& b, std::string_view langage) {
    return isFrench(langage) ? b.titleFR : b.titleEN;
}

// The LabeledEdit entries use K::Label, as the text to replace is the label beside the field and
// not what the user typed; the other widgets use K::Caption. A widget left out, such as
// LabeledEdit9, keeps its text.
const std::vector<CaptionText>& configEnglishCaptions() {
    using K = CaptionKind;
    static const std::vector<CaptionText> captions = {
        {"LabeledEdit1", K::Label, 0, "GCVS Base Location :"},
        {"LabeledEdit5", K::Label, 0, "URL of GCVS file :"},
        {"GroupBoxCatalogue", K::Caption, 0, "Catalogue of variable stars"},
        {"RadioButtonCatalogueVSX", K::Caption, 0, "VSX (AAVSO, over 2 million stars)"},
        {"LabeledEditFicVSX", K::Label, 0, "VSX file (vsx.dat or vsx.dat.gz) :"},
        {"LabeledEditURLVSX", K::Label, 0, "URL of VSX file :"},
        {"ButtonRecupVSX", K::Caption, 0, "Download"},
        {"LabelCatalogueChoice", K::Caption, 0, "The catalogue chosen is read at the next start."},
        {"LabeledEdit3", K::Label, 0, "Directory for AAVSO charts :"},
        {"LabeledEdit4", K::Label, 0, "URL of file for recent supernovae"},
        {"LabeledEdit8", K::Label, 0, "URL of file for recent extragalactic novae"},
        {"LabeledEditRapportAFOEV", K::Label, 0, "AFOEV Report of Measures file :"},
        {"LabeledEditRapportAAVSO", K::Label, 0, "AAVSO Report of Measures file :"},
        {"CheckBoxForceGEOS", K::Caption, 0,
         "At Start, update GCVS with previously saved AFOEV and GEOS data"},
        {"CheckBoxKeepGEOSData", K::Caption, 0, "At Stop, rewrite AFOEV and GEOS data"},
        {"LabelTNS", K::Caption, 0,
         "The Transient Name Server answers only requests that carry the identity of a bot or "
         "user registered with it (tns_marker): give its id number, its type (bot or user) and "
         "its name, as the TNS shows them."},
        {"LabeledEditTNSId", K::Label, 0, "TNS id (tns_id):"},
        {"LabeledEditTNSType", K::Label, 0, "Type (bot or user):"},
        {"LabeledEditTNSNom", K::Label, 0, "Name:"},
        {"RadioGroup1", K::Caption, 0, "Language"},
        {"Button2", K::Caption, 0, "Download"},
        {"Button1", K::Caption, 0, "Save configuration"},
        {"GroupBoxSite", K::Caption, 0, "Observing site"},
        {"LabeledEditSiteLatitude", K::Label, 0, "Latitude (°, north positive) :"},
        {"LabeledEditSiteLongitude", K::Label, 0, "Longitude (°, east positive) :"},
        {"LabeledEditSiteAltitude", K::Label, 0, "Height (m) :"},
        {"LabeledEditSiteHauteurMin", K::Label, 0, "Lowest altitude of a star (°) :"},
        {"LabeledEditSiteSoleilNuit", K::Label, 0, "Sun's altitude of darkness (°) :"},
        // The site's time zone (an IANA name).
        {"LabeledEditSiteFuseauHoraire", K::Label, 0, "Time zone :"},
        {"ButtonFermer", K::Caption, 0, "Close"},
    };
    return captions;
}

// Works in stages, each of which can end the fetch: reserve a temporary, download, compare
// lengths, check the contents, rewrite the file. The outcome is told by `transfer` first, then by
// `check`; `replaced` is true only after the last stage.
CatalogueFetch fetchCatalogue(Downloader& d, const std::string& url, const std::string& file,
                              int starsInUse) {
    CatalogueFetch f;
    // Without a file name there is nowhere to store the result, so no request is sent.
    if (file.empty()) {
        f.transfer = TransferOutcome::notStored(file);
        return f;
    }
    // The download goes to a temporary of its own (removed at the next start-up should this run
    // be killed); the catalogue file is rewritten, keeping its mode and links, only once the
    // download is judged whole.
    std::optional<std::string> data;
    {
        FileReplacement reserved(file);
        // Tested before the download, so that a place that cannot be written is reported without a
        // long transfer.
        if (!reserved.ok()) {
            f.transfer = TransferOutcome::notStored(file);
            return f;
        }
        const std::string fetched = reserved.temporaryPath();
        ScopedTransferLimits scope(d, forKind(d.limits(), TransferKind::Catalogue));
        f.transfer = d.fetchHttp(url, fetched);
        // The download was asked to write to the temporary, so a storage failure is renamed after
        // the catalogue file, the one the user knows.
        if (f.transfer.result == TransferOutcome::Result::NotStored) f.transfer.file = file;
        // The contents are taken into memory here because the temporary is deleted on the next
        // line; the check and the final writing both work from `data`.
        if (f.transfer.made()) data = readFile(fetched);
        std::remove(fetched.c_str());
    }
    // A body that said nothing of its length may have been cut by a closed connection at a line
    // end, where it reads as a whole catalogue of fewer stars (taken at the first start, when
    // there is no count to compare with): the length a second request states must match.
    if (f.transfer.made() && !f.transfer.endKnown) {
        const std::optional<std::int64_t> length = d.remoteLength(url);
        // Only a larger stated length condemns the file: 600000 bytes received against 1000000
        // stated becomes CutShort. An equal or smaller length, or none obtained, leaves the
        // transfer as made.
        if (length && *length > f.transfer.bytes)
            f.transfer = TransferOutcome::noAnswer(TransferOutcome::Why::CutShort, f.transfer.host);
    }
    if (!f.transfer.made()) return f;
    if (data) f.check = checkCatalogueFile(*data, starsInUse);
    // The order of the two operands matters: the file is written only once the check has found the
    // data whole, so a rejected download leaves the old catalogue untouched.
    f.replaced = f.check.whole() && writeFileAtomic(file, *data);
    // Whole but not replaced means that the writing failed. Recording it in the transfer lets
    // catalogueFetchMessage give the storage reason, as the verdict alone would explain nothing.
    if (f.check.whole() && !f.replaced) f.transfer = TransferOutcome::notStored(file);
    return f;
}

// Follows the stages of fetchCatalogue, but keeps the data on disk throughout: the temporary is
// parsed where it lies and then renamed.
VsxFetch fetchVsxCatalogue(Downloader& d, const std::string& url, const std::string& file,
                           std::size_t starsInUse) {
    VsxFetch f;
    if (file.empty()) {
        f.transfer = TransferOutcome::notStored(file);
        return f;
    }
    // Held until the function returns, and not just during the download, because the temporary is
    // still needed for the reading and the rename.
    FileReplacement reserved(file);
    if (!reserved.ok()) {
        f.transfer = TransferOutcome::notStored(file);
        return f;
    }
    const std::string fetched = reserved.temporaryPath();
    {
        // The usual catalogue limits are kept except for the size, which is raised or lowered to
        // kVsxSizeLimit for this transfer.
        ScopedTransferLimits scope(
            d, withMaxBytes(forKind(d.limits(), TransferKind::Catalogue), kVsxSizeLimit));
        f.transfer = d.fetchHttp(url, fetched);
    }
    if (f.transfer.result == TransferOutcome::Result::NotStored) f.transfer.file = file;
    if (f.transfer.made() && !f.transfer.endKnown) {
        const std::optional<std::int64_t> length = d.remoteLength(url);
        if (length && *length > f.transfer.bytes)
            f.transfer = TransferOutcome::noAnswer(TransferOutcome::Why::CutShort, f.transfer.host);
    }
    if (f.transfer.made()) {
        // Read whole as the start-up will read it (a cut gzip stream is Damaged); hundreds of
        // megabytes, so the file is renamed into place rather than written again.
        CompactStore check;
        // The store is filled only to obtain the report and is dropped afterwards. The column
        // table is sought from the final path, not from the temporary's.
        f.report = loadVsx(fetched, check, 0, vsxColumnsBeside(file).table());
        // Three conditions together: a successful load, at least one star, and a last line that
        // was ended, which catches a file cut inside its final line. The star count matters when
        // starsInUse is 0, since 0 < 0 is false and an empty file would not be seen as having
        // fewer.
        f.whole = f.report.status == VsxReport::Status::Loaded && f.report.stars > 0 &&
                  f.report.lastLineEnded;
        // Set only for a whole file, so that a damaged one is not described as merely smaller. An
        // equal count passes: with 2000000 stars in use, 2000000 are accepted and 1999999 refused.
        f.fewer = f.whole && f.report.stars < starsInUse;
        if (f.whole && !f.fewer) {
            std::error_code ec;
            // Takes the place of an existing file of that name. On failure ec is set and the
            // transfer becomes notStored, which is how vsxFetchMessage learns the reason.
            std::filesystem::rename(fetched, file, ec);
            f.replaced = !ec;
            if (ec) f.transfer = TransferOutcome::notStored(file);
        }
    }
    // Deletes a download that was refused or not stored. After a successful rename nothing is left
    // under this name, and the ignored result of the call hides that.
    std::remove(fetched.c_str());
    return f;
}

// The tests go from success to the most specific failure: replaced, then the transfer (which
// includes a failed rename), then fewer stars. What remains can only be a file that did not read
// whole.
std::string vsxFetchMessage(const VsxFetch& f, const MessageTable& m, std::string_view langage) {
    const bool fr = isFrench(langage);
    // fmt::runtime is needed in this function because the format is picked by language at run
    // time, while fmt checks ordinary format strings at compile time. Both languages must
    // therefore keep the same placeholders.
    if (f.replaced)
        return fmt::format(
            fmt::runtime(fr ? "Fichier VSX récupéré et enregistré ({} étoiles). Il sera lu au "
                              "prochain démarrage."
                            : "VSX file downloaded and stored ({} stars). It is read at the "
                              "next start."),
            f.report.stars);
    std::string why;
    if (!f.transfer.made())
        why = outcomeReason(f.transfer, m);
    else if (f.fewer)
        why = fmt::format(
            fmt::runtime(fr ? "le fichier reçu compte {} étoiles, moins que le catalogue en usage"
                            : "the file received holds {} stars, fewer than the catalogue in use"),
            f.report.stars);
    else
        why = fr ? "le fichier reçu n'est pas un fichier VSX entier"
                 : "the file received is not a whole VSX file";
    return fmt::format(
        fmt::runtime(fr ? "Impossible de récupérer le fichier VSX : {}. Le fichier n'a pas été "
                          "remplacé."
                        : "Unable to download the VSX file: {}. The file was not replaced."),
        why);
}

// A failed transfer gives two lines: the general sentence from the bool overload, then the
// service's reason. A completed transfer that was refused gives the reason drawn from the verdict.
std::string catalogueFetchMessage(const CatalogueFetch& f, const MessageTable& m,
                                  std::string_view langage) {
    if (f.replaced) return catalogueFetchMessage(true, langage);
    const bool fr = isFrench(langage);
    if (!f.transfer.made())
        return catalogueFetchMessage(false, langage) + "\n" +
               transferFailure(Service::Gcvs, f.transfer, m);
    std::string why;
    switch (f.check.verdict) {
        case CatalogueFileVerdict::UnknownLayout:
            why = fr ? "le fichier reçu n'est pas un catalogue GCVS (ni l'édition 5.1, ni celle "
                       "de 2013)"
                     : "the file received is not a GCVS catalogue (neither the 5.1 edition nor "
                       "the 2013 one)";
            break;
        case CatalogueFileVerdict::Incomplete:
            why = fr ? "le fichier reçu est incomplet ou a des lignes illisibles"
                     : "the file received is incomplete or has unreadable lines";
            break;
        case CatalogueFileVerdict::FewerStars:
            why = fr ? fmt::format(
                           "le fichier reçu compte {} étoiles, moins que le catalogue en "
                           "place",
                           f.check.stars)
                     : fmt::format(
                           "the file received holds {} stars, fewer than the catalogue in "
                           "use",
                           f.check.stars);
            break;
        // Not met with a result of fetchCatalogue: a whole file is either replaced or marked
        // notStored, and both cases have returned above.
        case CatalogueFileVerdict::Whole:
            break;
    }
    // The closing sentence brings its own full stop, so the reasons in `why` are written without
    // one.
    return serviceMessage(Service::Gcvs, why, m) +
           (fr ? ". Le fichier du catalogue n'a pas été remplacé."
               : ". The catalogue file was not replaced.");
}

// The address is passed as an argument and is not part of the format, so braces inside it are
// printed as they stand.
std::string catalogueDownloadOffer(std::string_view url, std::string_view langage) {
    if (isFrench(langage))
        return fmt::format("Télécharger maintenant le catalogue GCVS depuis\n{} ?", url);
    return fmt::format("Download the GCVS catalogue now from\n{}?", url);
}

// Also supplies the first line of the fuller overload's messages, so a change of wording here
// shows in both.
std::string catalogueFetchMessage(bool ok, std::string_view langage) {
    if (isFrench(langage))
        return ok ? "Fichier GCVS récupéré et enregistré"
                  : "Impossible de récupérer le fichier GCVS. URL ?";
    return ok ? "GCVS file downloaded and stored" : "Unable to download GCVS file. URL ?";
}

bool fetchObservatoryCodes(Downloader& d, const std::string& mpcBase) {
    return d.DownloadFileHttp(std::string(withoutTrailingSlash(mpcBase)) + kObsCodesPath,
                              kObsCodesFile);
}

// Takes the flag returned by fetchObservatoryCodes, which carries no reason, so the failure text
// can only suggest the address as the cause.
std::string obsCodesFetchMessage(bool ok, std::string_view langage) {
    if (isFrench(langage))
        return ok ? "Fichier ObsCodes récupéré du MPC et enregistré."
                  : "Impossible de récupérer le fichier ObsCodes du MPC. Mauvais URL ???";
    return ok ? "ObsCodes file downloaded from MPC and stored."
              : "Unable to download ObsCodes file from MPC. Bad URL ???";
}

}  // namespace taliven
