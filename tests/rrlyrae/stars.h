// SPDX-License-Identifier: GPL-3.0-or-later
// Small hand-made catalogues for the RR Lyrae tests.
#pragma once

#include <string>

#include "catalogue/catalogue.h"

namespace taliven::test {

// Constellation numbers of the GCVS table used by the fixtures.
inline constexpr int kAnd = 1, kAql = 5, kLyr = 52, kSgr = 72;

inline variable rrStar(int constel, const std::string& name, const std::string& type = "RRAB",
                       double epoch = 0, double period = 0) {
    variable v;
    v.Constel = constel;
    v.Name = name;
    v.VarType = type;
    v.Epoch = epoch;
    v.Period = period;
    return v;
}

// Adds the stars in order (numbers 1..n) and sorts the index.
inline Catalogue catalogueOf(std::initializer_list<variable> stars) {
    Catalogue cat;
    for (const variable& v : stars) cat.add(v);
    cat.sortIndex();
    cat.CurrentStar = 1;
    return cat;
}

}  // namespace taliven::test
