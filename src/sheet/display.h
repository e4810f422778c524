// SPDX-License-Identifier: GPL-3.0-or-later
// The Variable sheet's texts for one star, the search by designation and its live check, the
// choice of the chart picture, and the small rules of the sheet's edits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace taliven {

// What the Variable sheet shows of a star, one text per edit (as written, before the position edits
// trim).
struct StarTexts {
    std::string name;    // LabeledEdit8: "RR Lyr"
    std::string type;    // LabeledEdit9
    std::string spType;  // LabeledEdit10
    std::string dec;     // LabeledEdit15: "sdd°mm'ss\"", degrees in 3 with the sign, the rest in 2
    std::string ra;      // LabeledEdit14: "hhhmmmsss", each part in 2, no decimals
    std::string max;     // LabeledEdit12: 3 decimals in 6, or "indéfini"
    std::string min;     // LabeledEdit13
    std::string epoch;   // LabeledEdit11: full Julian day, 4 decimals in 12, or "indéfinie"
    std::string period;  // LabeledEdit16: 6 decimals, trimmed, or "indéfinie"
    std::string min2;    // LabeledEditMin2
};
StarTexts starTexts(const Catalogue& cat, int n);

// Search ("Chercher dans le GCVS..."): the text trimmed; when longer than 4 characters the
// last three are the constellation and everything before the separator is the name. 0 when not
// found (or 4 characters or fewer).
// A designation with its component letter after it ("EQ Peg A") finds that component.
int searchStar(const Catalogue& cat, std::string_view entry);
// The search of the sheet: as searchStar, and for a designation the catalogue gives only as a
// cross-reference ("W Car"), the cross-reference and the star it points to (0 when the catalogue
// lacks that one too).
struct StarSearch {
    int star = 0;
    const CrossReference* crossReference = nullptr;
};
StarSearch findStar(const Catalogue& cat, std::string_view entry);
// What the sheet says of a cross-reference: "W Car est désormais V Vel." when that star is shown,
// "W Car est désormais V Vel, absente de la base GCVS." when the catalogue lacks it too.
std::string crossReferenceText(const CrossReference& x, bool shown, bool french);
// Live check of the search entry: the same, except that everything before the constellation is
// the name (so "V1333Aql" is checked as V1333 in Aql while the search looks up V133).
bool liveCheckFinds(const Catalogue& cat, std::string_view entry);

// The chart files of a designation in the chart directory, in the order they are tried (.png,
// then .jpg), keeping those that can be opened for reading.
std::vector<std::string> chartCandidates(const std::string& directory, const std::string& base);

// A position edit holds its text trimmed; both non-empty enable the chart and standards buttons.
inline bool positionsComplete(std::string_view ra, std::string_view dec) {
    return !ra.empty() && !dec.empty();
}
// Chart option edits are shown black when the whole trimmed text reads as a number (an empty
// text does not), red otherwise.
bool readsAsNumber(std::string_view text);

// List navigation: the nearest listed star before / after `current`, or 0.
int previousListed(const Catalogue& cat, int current);
int nextListed(const Catalogue& cat, int current);

inline constexpr const char* kUndefined = "indéfini";
inline constexpr const char* kUndefinedFem = "indéfinie";

}  // namespace taliven
