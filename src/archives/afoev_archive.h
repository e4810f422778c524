// SPDX-License-Identifier: GPL-3.0-or-later
// The AFOEV measure archive: one text file per star on the CDS FTP server, rewritten into
// readable lines (date, magnitude, photometric method in words, observer's name).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/language.h"
#include "catalogue/catalogue.h"

namespace taliven {

class Downloader;
struct TransferOutcome;

// Local copy of the last file fetched, in the working directory.
inline constexpr const char* kMeasuresFile = "mesures_AFOEV.txt";

// "/pub/afoev/" + abbreviation + "/" + name, letters A-Z lowered: /pub/afoev/lyr/rr.
std::string afoevRemotePath(std::string_view abbrev, std::string_view name);

// The 12-character description of a method code (column 14); 12 blanks for an unknown code.
std::string_view methodDescription(char code);

// Observer items hold the name in characters 1-30 and the code in 31-33. The name (trimmed) of
// the last item whose code is `code` exactly (letter case counts); the code itself when none.
std::string observerName(const std::vector<std::string>& observers, std::string_view code);

// One archive line, columns from 1: observer code 1-3, date 4-13, method code 14, magnitude
// 15-20, the rest ignored. Shown as: date, two blanks, magnitude (characters 15-20 of the line
// followed by three blanks), a blank, the method description, a blank, the observer's name.
// A line shorter than 14 characters carries no method and no magnitude, so it is not decoded
// (that would invent a visual measure): it is shown as read, trailing blanks dropped. Control
// bytes (tabs, binary) show as blanks so the fixed-pitch columns stay aligned.
std::string measureLine(std::string_view line, const std::vector<std::string>& observers);

// The displayed lines of a whole archive file; blank lines are left out.
std::vector<std::string> measureLines(std::string_view fileText,
                                      const std::vector<std::string>& observers);

// Retrieves one remote file into the local copy and reads it back. nullopt when the retrieval
// failed or left no readable local copy: either way there is nothing to show for the star.
using MeasureFetch = std::function<std::optional<std::string>(const std::string& remotePath)>;
// `failure`, when given, receives what became of the last transfer that failed.
MeasureFetch ftpMeasureFetch(Downloader& download, std::string hostPort, std::string email,
                             TransferOutcome* failure = nullptr);

// What the measures window shows for the star of the Variable sheet.
struct StarMeasures {
    bool fetched = false;
    std::string title;               // the window's label
    std::vector<std::string> lines;  // the text box
    std::string failure;             // message box text when not fetched
};

// `serverAddress` names the server in the failure message (always English).
StarMeasures starMeasures(const Catalogue& cat, int star, const std::vector<std::string>& observers,
                          std::string_view langage, std::string_view serverAddress,
                          const MeasureFetch& fetch);

// Catalogue numbers of the listed stars, in catalogue order.
std::vector<int> listedStars(const Catalogue& cat);

// The question asked before fetching more than five stars; nullopt for five or fewer.
std::optional<std::string> listConfirmation(int starCount, std::string_view langage);

struct ListMeasures {
    std::string title;
    std::vector<std::string> lines;
    int found = 0;           // stars whose file was fetched
    bool cancelled = false;  // stopped by the progress callback
};

// Called before star k (1..n) is fetched; returning false stops the run there.
using ListProgress = std::function<bool(int k, int n, const std::string& designation)>;

// Fetches every star in turn: a fetched star adds its heading, an empty line, its measures and an
// empty line; a failed one is left out silently. With nothing fetched (also when cancelled before
// the first success) the text is the no-measure line alone.
ListMeasures listMeasures(const Catalogue& cat, const std::vector<int>& stars,
                          const std::vector<std::string>& observers, const MessageTable& messages,
                          const MeasureFetch& fetch, const ListProgress& progress = {});

}  // namespace taliven
