// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-written catalogue stars for the selection and sheet tests.
#pragma once

#include <string>

#include "catalogue/astro.h"
#include "catalogue/catalogue.h"

namespace taliven::test {

inline int constellationNumber(const std::string& abbrev) {
    for (int i = 0; i < 88; ++i)
        if (abbrev == kConstellationAbbrevs[static_cast<std::size_t>(i)]) return i + 1;
    return 0;
}

// A star by designation, type and position; other fields are set by the caller.
struct Star {
    variable v;
    Star(const std::string& name, const std::string& abbrev, const std::string& type) {
        v.Name = name;
        v.Constel = constellationNumber(abbrev);
        v.VarType = type;
    }
    Star& mags(double max, double min, double min2 = 0) {
        v.MagMax = max, v.MagMin = min, v.MagMin2 = min2;
        return *this;
    }
    // Magnitude fields the catalogue gave as written, zero included (variable::kMaxGiven ...).
    Star& given(std::uint8_t fields) {
        v.MagGiven = fields;
        return *this;
    }
    Star& component(char letter) {
        v.Component = letter;
        return *this;
    }
    Star& elements(double epoch, double period, double year = 0) {
        v.Epoch = epoch, v.Period = period, v.Year = year;
        return *this;
    }
    // Declination parts as the reader stores them: all three negative in the south, the degrees
    // a negative zero at 0 degrees south.
    Star& at(double h, double m, double s, bool south, double d, double dm, double ds) {
        v.RAh = h, v.RAm = m, v.RAs = s;
        const double sign = south ? -1.0 : 1.0;
        v.DecD = sign * d, v.DecM = sign * dm, v.DecS = sign * ds;
        v.RA = raToHours(v.RAh, v.RAm, v.RAs);
        v.Dec = decToDegrees(v.DecD, v.DecM, v.DecS);
        return *this;
    }
    Star& spectrum(const std::string& s) {
        v.SpType = s;
        return *this;
    }
};

// Adds the stars in order (numbers 1..n) and sorts the index.
inline void fill(Catalogue& cat, std::initializer_list<Star> stars) {
    for (const Star& s : stars) cat.add(s.v);
    cat.sortIndex();
    cat.CurrentStar = 1;
}

}  // namespace taliven::test
