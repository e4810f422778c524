// SPDX-License-Identifier: GPL-3.0-or-later
// List files: plain text files of designations, one per line, added to the current list.
//   quoted: "RR LYR",...        the designation is the text between the first two double quotes
//           "V_398_AQL"         (GCVS style without a space: constellation = last three letters)
//   plain:  RR Lyr 12.3 ...     name, a space, the constellation; the rest is ignored
// Letter case does not matter; lines starting with a space, lines without a space in plain form,
// and unknown designations are skipped without a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace taliven {

struct ListDesignation {
    std::string name;    // upper-cased
    std::string abbrev;  // upper-cased
};

// The designation named by one line, or nullopt when the line is skipped.
std::optional<ListDesignation> parseListLine(std::string_view line);

struct ImportResult {
    int lines = 0;  // non-empty lines read
    int found = 0;  // lines whose star is in the catalogue (marked)
};

// Marks the stars named in the file's text; never clears a mark.
ImportResult importList(std::string_view text, Catalogue& cat);

}  // namespace taliven
