// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/listfile.h"

#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Turns lines of text into name and constellation pairs and marks the matching catalogue stars as
// listed. importList tries parseListLine first, which sends quoted lines to parseQuoted, and falls
// back on twoWordDesignation only when the catalogue lookup fails. Parsing is separate from
// lookup, so a parsed designation need not exist.
std::optional<ListDesignation> parseQuoted(std::string_view line) {
    std::string_view t = trimView(line).substr(1);
    const std::size_t close = t.find('"');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string d = upperAscii(t.substr(0, close));
    ListDesignation r;
    const std::size_t space = d.find(' ');
    if (space != std::string::npos) {
        r.name = d.substr(0, space);
        // space counts from 0 and columns from 1, so space + 2 is the character after the space: 4
        // for "RR LYR", giving LYR.
        r.abbrev = std::string(columns(d, space + 2, 3));
        return r;
    }
    // GCVS style without a space: V_398_AQL, RR_LYR.
    const std::size_t cut = d.size() >= 3 ? d.size() - 3 : 0;
    r.abbrev = d.substr(cut);
    std::string name = d.substr(0, cut);
    // Must precede the search below, which would otherwise stop at this underscore. "V_398_AQL"
    // leaves "V_398_", which becomes "V0398_", then "V0398".
    if (name.size() >= 2 && name[0] == 'V' && name[1] == '_') name[1] = '0';
    const std::size_t underscore = name.find('_');
    if (underscore != std::string::npos) name[underscore] = ' ';
    r.name = std::string(trimView(name).substr(0, 5));
    return r;
}

// A second reading for the catalogue's names that hold a space ("del 1 Aps", as the program's
// own exports write them): the name is the first two words, the constellation follows.
std::optional<ListDesignation> twoWordDesignation(std::string_view line) {
    std::string d;
    if (line[0] == '"') {
        const std::string_view t = trimView(line).substr(1);
        const std::size_t close = t.find('"');
        if (close == std::string_view::npos) return std::nullopt;
        d = upperAscii(t.substr(0, close));
    } else {
        d = upperAscii(line);
    }
    const std::size_t first = d.find(' ');
    if (first == std::string::npos || first == 0) return std::nullopt;
    const std::size_t second = d.find(' ', first + 1);
    if (second == std::string::npos || second == first + 1) return std::nullopt;
    ListDesignation r;
    r.name = d.substr(0, second);
    // For "del 1 Aps" the spaces are at 3 and 5, giving "DEL 1" and, from column 7, "APS".
    r.abbrev = std::string(trimView(columns(d, second + 2, 3)));
    return r;
}

}  // namespace

// Text that is too short after the space gives a shorter abbreviation, not a failure.
std::optional<ListDesignation> parseListLine(std::string_view line) {
    if (line.empty()) return std::nullopt;
    if (line[0] == '"') return parseQuoted(line);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    ListDesignation r;
    r.name = upperAscii(line.substr(0, space));
    r.abbrev = upperAscii(trimView(columns(line, space + 2, 3)));
    return r;
}

ImportResult importList(std::string_view text, Catalogue& cat) {
    ImportResult res;
    for (const std::string& line : splitLines(text)) {
        if (line.empty()) continue;
        ++res.lines;
        const auto d = parseListLine(line);
        if (!d) continue;
        int n = cat.lookup(d->abbrev, d->name);
        // Skipped when the first reading finds a star, so that reading wins.
        if (n == 0)
            if (const auto two = twoWordDesignation(line)) n = cat.lookup(two->abbrev, two->name);
        if (n == 0) continue;
        cat[n].InList = true;
        // Counts lines, not stars: a star named twice adds 2.
        ++res.found;
    }
    return res;
}

}  // namespace taliven
