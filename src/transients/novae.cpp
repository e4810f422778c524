// SPDX-License-Identifier: GPL-3.0-or-later
#include "transients/novae.h"

#include <vector>

#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Picks novae out of an HTML page by plain text search and gives each a table entry, a discovery
// date and a fixed-layout row. scanNovae goes down the page once, and nextLineWith takes it from a
// nova's title line to its date, coordinate and magnitude lines, each sought below the one before.
// A nova is dropped by the criteria only after all its lines are found.
constexpr std::string_view kAnchor = "<a name=\"N";
constexpr std::string_view kNovaMarker = "\">Nova ";
constexpr std::string_view kDiscovered = "discovered";
constexpr std::string_view kRAMarker = ">R.A. =";
constexpr std::string_view kMagMarker = "/>Mag";

// Index of the first line after `from` that holds `marker`, or lines.size().
std::size_t nextLineWith(const std::vector<std::string>& lines, std::size_t from,
                         std::string_view marker) {
    for (std::size_t j = from + 1; j < lines.size(); ++j)
        if (lines[j].find(marker) != std::string::npos) return j;
    return lines.size();
}

}  // namespace

std::string novaeDateText(int year, int month, int day) {
    // The zero padding lets text order stand for date order: "2024/03/09" sorts before
    // "2024/03/10", while an unpadded 9 would sort after 10.
    return zeroPadded(year, 4) + "/" + zeroPadded(month, 2) + "/" + zeroPadded(day, 2);
}

std::string novaRow(const T_sn& nova) {
    std::string r;
    r.reserve(80);
    appendListName(r, nova.Name);
    r += "  ";
    r += leftPadded(nova.Host, 12);
    r += nova.RA;
    r += "  ";
    r += nova.Dec;
    r += "   ";
    r += nova.MagText;
    r += "        ";
    return r;
}

TransientList scanNovae(std::string_view page, const NovaeCriteria& c, std::size_t capacity) {
    TransientList out;
    const std::vector<std::string> lines = splitLines(page);
    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n && columns(lines[i], 1, kAnchor.size()) != kAnchor) ++i;
    // The page's last line is never taken as the start of a nova.
    for (; i + 1 < n; ++i) {
        const std::string line = trim(lines[i]);
        const std::size_t marker = line.find(kNovaMarker);
        if (marker == std::string::npos) continue;
        T_sn nova;
        const std::string_view after = std::string_view(line).substr(marker + kNovaMarker.size());
        const std::size_t space = after.find(' ');
        if (space == std::string_view::npos) {
            nova.Name = std::string(after.substr(0, 8));
        } else {
            nova.Host = std::string(after.substr(0, space));
            nova.Name = std::string(after.substr(space + 1, 8));
        }

        const std::size_t d = nextLineWith(lines, i, kDiscovered);
        // No later line holds the marker, so no later nova could be complete either and the scan
        // ends.
        if (d == n) break;
        const std::string& dl = lines[d];
        // columns counts from 1 and find from 0: in "discovered 2024/03/10" the word is found at
        // 0, so column 12 is the first digit of the year.
        nova.Date = trim(columns(dl, dl.find(kDiscovered) + 12, 10));
        bool kept = !c.useStartDate || nova.Date > c.startText;

        const std::size_t r = nextLineWith(lines, d, kRAMarker);
        if (r == n) break;
        const std::string_view ra = std::string_view(lines[r]).substr(lines[r].find(kRAMarker));
        // Characters 34 to 38 hold the page's code of the degree sign.
        nova.RA = trim(columns(ra, 9, 12));
        nova.Dec = std::string(columns(ra, 31, 3)) + "°" + std::string(columns(ra, 39, 8));

        const std::size_t m = nextLineWith(lines, r, kMagMarker);
        if (m == n) break;
        nova.MagText = trim(columns(lines[m], lines[m].find("Mag") + 5, 4));
        if (c.useMagLimit && readNumber(nova.MagText) > c.magLimit) kept = false;
        // Set for a rejected nova too, so that the next title is sought below this one's magnitude
        // line.
        i = m;

        if (!kept) continue;
        if (out.table.size() >= capacity) {
            ++out.leftOut;
            continue;
        }
        // The three lists grow together, so index k means the same nova in each; the move comes
        // last because the row is built from nova.
        out.firstColumn.push_back(nova.Date);
        out.rows.push_back(novaRow(nova));
        out.table.push_back(std::move(nova));
    }
    return out;
}

}  // namespace taliven
