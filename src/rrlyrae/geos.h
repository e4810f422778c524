// SPDX-License-Identifier: GPL-3.0-or-later
// The GEOS RR Lyr database: the query address of one star and the elements line of its answer
// page ("Current elements:<B> 2457000.5432 + 0.566839 E": epoch of maximum as a full Julian day,
// "+", the period in days, "E").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/outcome.h"
#include "catalogue/catalogue.h"

namespace taliven {

inline constexpr const char* kGeosAnswerFile = "ReponseGEOS.html";

// page + "?" + name + "%20" + abbrev + "&", the two pieces percent-encoded (only letters,
// digits and "-._~" stay as they are).
std::string geosQueryUrl(std::string_view page, std::string_view name, std::string_view abbrev);

struct GeosElements {
    double epoch = 0;   // full Julian day
    double period = 0;  // days
};

// The elements of the first line holding "Current elements:<B>"; nullopt when the page has no
// such line, or when that line is cut or holds anything but two positive numbers there (the
// star then keeps its elements).
std::optional<GeosElements> parseGeosPage(std::string_view page);

// A star named by a row of the RR Lyrae list (name in characters 1-6, abbreviation in 8-10).
struct GeosTarget {
    std::string name;
    std::string abbrev;
};
// Every row but the last, which is the count row.
std::vector<GeosTarget> geosTargets(const std::vector<std::string>& rows);

// Writes the elements into the star's record (Epoch = JD - 2400000, Period, Updated); false when
// the designation is not in the catalogue.
bool applyGeosElements(const GeosElements& e, const GeosTarget& target, Catalogue& cat);

struct GeosUpdateHooks {
    // Fetches url into file and says what happened; used in place of `download` when set.
    std::function<TransferOutcome(const std::string& url, const std::string& file)> fetch;
    // Fetches url into file; false when the download service reports a failure.
    std::function<bool(const std::string& url, const std::string& file)> download;
    // Called before star k (1-based) of n; returning false stops before that star.
    std::function<bool(int k, int n, const GeosTarget& target)> progress;
};

struct GeosUpdateReport {
    int queried = 0;
    int updated = 0;
    int failedDownloads = 0;
    TransferOutcome firstFailure;  // what became of the first failed query, for the message
    int withoutElements = 0;
    int notInCatalogue = 0;
    bool cancelled = false;
};

// One query per target, in order, each answer stored in kGeosAnswerFile in the working
// directory. An answer file that cannot be read after a reported download throws
// std::runtime_error naming it (what was updated so far stays).
GeosUpdateReport runGeosUpdate(const std::vector<GeosTarget>& targets, const std::string& page,
                               Catalogue& cat, const GeosUpdateHooks& hooks);

}  // namespace taliven
