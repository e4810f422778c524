// SPDX-License-Identifier: GPL-3.0-or-later
// A small hand-made catalogue for the archive and bulletin tests.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace taliven::test {

// Lets a test describe stars in short brace lists and puts them into a Catalogue, with defaults
// for what a test does not care about. The order of the list matters, since the tests then address
// the stars by number, starting at 1.
struct StarSpec {
    const char* abbrev;
    const char* name;
    const char* type = "M";
    double magMax = 0, magMin = 0, period = 0, ra = 0, dec = 0;
};

// Counts from 1. The match is exact in letter case, and an unknown abbreviation raises no error
// but gives one more than the last number.
inline int constellationNumber(std::string_view abbrev) {
    auto it = std::find(kConstellationAbbrevs.begin(), kConstellationAbbrevs.end(), abbrev);
    return static_cast<int>(it - kConstellationAbbrevs.begin()) + 1;
}

inline void addStars(Catalogue& cat, std::initializer_list<StarSpec> stars) {
    for (const StarSpec& s : stars) {
        variable v;
        v.Constel = constellationNumber(s.abbrev);
        v.Name = s.name;
        v.VarType = s.type;
        v.MagMax = s.magMax;
        v.MagMin = s.magMin;
        v.Period = s.period;
        v.RA = s.ra;
        v.Dec = s.dec;
        cat.add(v);
    }
    cat.sortIndex();
}

}  // namespace taliven::test
