// SPDX-License-Identifier: GPL-3.0-or-later
// The object list of the Tarot telescope: plain text, one object a line, the designation
// ("RR Lyr") in the first ten characters. Importing it adds its RR Lyrae stars to the current
// list.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace taliven {

// Name and constellation abbreviation of one list line; both empty for a line that names no
// star (empty, a "-" line, or a designation without a space between the two parts).
struct TarotDesignation {
    std::string name;
    std::string abbrev;
    bool empty() const { return name.empty() && abbrev.empty(); }
};
TarotDesignation tarotDesignation(std::string_view line);

// Sets InList on every star the list names whose type begins with "RR"; returns how many lines
// found such a star. Lines that find no star, or a star of another type, are ignored.
int importTarotList(std::string_view text, Catalogue& cat);

}  // namespace taliven
