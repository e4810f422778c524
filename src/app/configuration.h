// The configuration dialog's logic: which setting each field edits, its browse buttons, its
// English captions, and its two downloads (the catalogue file and the MPC observatory codes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/download.h"
#include "app/language.h"
#include "app/settings.h"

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

// Fetches the catalogue from `url` and replaces `file` with it only when the fetched file passes
// the reader's header check; otherwise `file` stays as it was. True when replaced.
bool fetchCatalogue(Downloader& d, const std::string& url, const std::string& file);
std::string catalogueFetchMessage(bool ok, std::string_view langage);

// The MPC's page of observatory codes (at kObsCodesPath on the server `mpcBase`) saved as
// fetched in ObsCodes.txt.
bool fetchObservatoryCodes(Downloader& d, const std::string& mpcBase);
std::string obsCodesFetchMessage(bool ok, std::string_view langage);

}  // namespace taliven
