// SPDX-License-Identifier: GPL-3.0-or-later
// Adopted elements: an epoch and a period the observer fitted to a star's own timings, with where
// they came from, kept in "Elements_adoptes.data" beside the saved GEOS elements and read at
// start-up. While a star has adopted elements its predictions (RR Lyrae sheet, Tonight, the light
// curve) use them; dropping them gives the catalogue's (or GEOS's) back.
//
// One star a line, CR LF, fields separated by ";": name, constellation abbreviation, epoch
// (HJD - 2400000), period (days), number of timings, their span (days), the date adopted
// (YYYY-MM-DD).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace taliven::analysis {

inline constexpr const char* kAdoptedElementsFile = "Elements_adoptes.data";

struct AdoptedElements {
    std::string name, abbrev;
    double epoch = 0;   // HJD - 2400000, as the catalogue keeps epochs
    double period = 0;  // days
    int timings = 0;
    double spanDays = 0;
    std::string date;  // "2026-12-21"
    // The star's elements before these were laid over them, given back when they are dropped.
    double formerEpoch = 0, formerPeriod = 0;
};

class AdoptedTable {
  public:
    std::vector<AdoptedElements> entries;

    const AdoptedElements* find(std::string_view name, std::string_view abbrev) const;
    // Lays every entry over its catalogue star (epoch and period), keeping the star's own;
    // entries of stars not in the catalogue stay in the table, unused. Returns how many stars.
    int overlay(Catalogue& cat);
    // Adopts for the star (replacing an earlier adoption) and sets its elements.
    void adopt(Catalogue& cat, int star, AdoptedElements e);
    // Gives the star its former elements back and forgets the adoption; false when it had none.
    bool drop(Catalogue& cat, int star);
    // Gives every star its former elements (the saved GEOS elements must not take adopted ones).
    void restoreAll(Catalogue& cat) const;
};

std::string formatAdopted(const AdoptedTable& t);
// Lines that do not read whole are skipped.
AdoptedTable parseAdopted(std::string_view text);
std::optional<AdoptedTable> loadAdopted();  // nullopt when the file is missing
bool saveAdopted(const AdoptedTable& t);    // temporary and rename; false when it fails

}  // namespace taliven::analysis
