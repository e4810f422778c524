// SPDX-License-Identifier: GPL-3.0-or-later
#include "rrlyrae/tarot.h"

#include "catalogue/textutil.h"

namespace taliven {

// Adds the RR Lyrae stars of a Tarot object list to the current list. Each line is reduced to name
// and abbreviation, looked up in the catalogue and checked for its type before the record is
// marked.
TarotDesignation tarotDesignation(std::string_view line) {
    const std::string_view t = trimView(line);
    if (t.empty() || t[0] == '-') return {};
    const std::string_view designation = trimView(t.substr(0, 10));
    const std::size_t space = designation.find(' ');
    if (space == std::string_view::npos) return {};
    return {trim(designation.substr(0, space)), trim(designation.substr(space + 1))};
}

int importTarotList(std::string_view text, Catalogue& cat) {
    int marked = 0;
    for (const std::string& line : splitLines(text)) {
        const TarotDesignation d = tarotDesignation(line);
        if (d.empty()) continue;
        const int n = cat.lookup(d.abbrev, d.name);
        if (n == 0) continue;
        variable& v = cat[n];
        if (trimView(v.VarType).substr(0, 2) != "RR") continue;
        // The mark is only ever set, so stars already listed stay. A star named on two lines
        // counts twice.
        v.InList = true;
        ++marked;
    }
    return marked;
}

}  // namespace taliven
