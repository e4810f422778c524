// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog's logic: which setting each field edits, its browse buttons, its
// English captions, and its two downloads (the catalogue file and the MPC observatory codes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/download.h"
#include "app/language.h"
#include "app/settings.h"
#include "catalogue/gcvs_reader.h"
#include "catalogue/vsx_reader.h"

namespace taliven {

inline constexpr const char* kObsCodesFile = "./ObsCodes.txt";
inline constexpr const char* kObsCodesPath = "/iau/lists/ObsCodes.html";

// An edit field of the dialog and the text setting it stores at every change.
struct ConfigField {
    const char* objectName;
    std::string Settings::*setting;
};
const std::vector<ConfigField>& configFields();

// A "..." button: the field it fills, whether it asks for a directory (otherwise a file), and
// its dialog title in each language.
struct BrowseButton {
    const char* objectName;
    const char* field;
    bool directory;
    const char* titleFR;
    const char* titleEN;
};
const std::vector<BrowseButton>& browseButtons();
// The title for the current setting `Langage`: French for "FR", English otherwise.
std::string browseTitle(const BrowseButton& b, std::string_view langage);

// The captions replaced when the dialog is shown with Langage "EN" (the others stay French).
const std::vector<CaptionText>& configEnglishCaptions();

// Fetches the catalogue from `url` and replaces `file` with it only when the fetched file, in
// either layout, reads whole and holds no fewer stars than `starsInUse` (the catalogue loaded
// now, 0 when none); otherwise `file` stays as it was.
struct CatalogueFetch {
    TransferOutcome transfer;  // the download
    CatalogueFileCheck check;  // the fetched file's, when the download was made
    bool replaced = false;     // `file` now holds the fetched catalogue
};
CatalogueFetch fetchCatalogue(Downloader& d, const std::string& url, const std::string& file,
                              int starsInUse);
// The message after a fetch: stored; or why not (the transfer's failure, a file that is not a
// whole catalogue, fewer stars than the one in use).
std::string catalogueFetchMessage(const CatalogueFetch& f, const MessageTable& m,
                                  std::string_view langage);
std::string catalogueFetchMessage(bool ok, std::string_view langage);

// The VSX file (plain or gzip-compressed) fetched from `url` into `file` the same way: replaced
// only by a file that reads whole and holds no fewer stars than `starsInUse`.
struct VsxFetch {
    TransferOutcome transfer;
    VsxReport report;  // the fetched file's reading
    bool whole = false, fewer = false, replaced = false;
};
VsxFetch fetchVsxCatalogue(Downloader& d, const std::string& url, const std::string& file,
                           std::size_t starsInUse);
std::string vsxFetchMessage(const VsxFetch& f, const MessageTable& m, std::string_view langage);

// The offer made at start-up when no catalogue could be read: download it now from `url`.
std::string catalogueDownloadOffer(std::string_view url, std::string_view langage);

// The MPC's page of observatory codes (at kObsCodesPath on the server `mpcBase`) saved as
// fetched in ObsCodes.txt.
bool fetchObservatoryCodes(Downloader& d, const std::string& mpcBase);
std::string obsCodesFetchMessage(bool ok, std::string_view langage);

}  // namespace taliven
