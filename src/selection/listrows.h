// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-pitch rows of the GCVS list: one per listed star, in catalogue order, then the count
// line. The sheets that read a star back from a row take the name from characters 1-5 (1-6 for
// a 6-character name, catalogue/row_name.h) and the constellation from characters 8-10.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/row_texts.h"

namespace taliven {

// Column layout of a row (widths in characters; a number wider than its field pushes the rest):
//   name 5 | 2 (a 6th name character takes the first) | constellation 3 | 5 | type 7 | 4 | max 5.2
//   | 3 | min 5.2 | 1 | period 12.7 | 2 | epoch 10.4 or "(yyyy)     " | 2 | RA "hh mm ss.s " | 1 |
//   Dec "sdd mm ss" | 3 | spectrum 16
// appendListRow is the general writer; listRow and buildListRows write the rows of ordinary
// stars (every number of a sensible size) straight into their buffer, with the same bytes.
void appendListRow(std::string& out, const variable& v, std::string_view abbrev);
std::string listRow(const Catalogue& cat, int n);

// The count line: the number right-aligned in 6, then " variables trouvées." (French in both
// languages).
std::string countLine(int count);

struct ListRows {
    RowTexts rows;             // the listed stars' rows, then the count line
    std::vector<int> numbers;  // catalogue number of each star row
    int count = 0;             // listed stars
};
ListRows buildListRows(const Catalogue& cat);

// Name (characters 1-6) and constellation (characters 8-10) of a row, trimmed.
struct RowDesignation {
    std::string name, abbrev;
};
RowDesignation rowDesignation(std::string_view row);

// The first listed record whose Name, a space and Abbrev equal the row's name, a space and
// constellation exactly (case-sensitive), found by walking the catalogue from record 1; 0 when
// none (the count line, a star no longer listed).
int findListedByRow(const Catalogue& cat, std::string_view row);

// Removes the star of a row from the list; false when no listed star matches.
bool removeRow(Catalogue& cat, std::string_view row);
void clearList(Catalogue& cat);

}  // namespace taliven
