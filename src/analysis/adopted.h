// SPDX-License-Identifier: GPL-3.0-or-later
// Adopted elements: an epoch and a period the observer fitted to a star's own timings, with where
// they came from, kept in "Elements_adoptes.data" beside the saved GEOS elements and read at
// start-up. While a star has adopted elements its predictions (RR Lyrae sheet, Tonight, the light
// curve) use them; dropping them gives the catalogue's (or GEOS's) back.
//
// One star a line, CR LF, fields separated by ";": name, constellation abbreviation, epoch
// (HJD - 2400000), period (days), number of timings, their span (days), the date adopted
// (YYYY-MM-DD), then the fit's 1-sigma errors of the epoch and the period (days), when the fit gave
// them (a line without them ends at the date). A VSX star that no constellation names ("ASASSN-V
// J053012.34+102030.5") has its whole designation as the name and an empty abbreviation. The GCVS's
// and the VSX's stars share the file: a run on either keeps the other's lines.
#pragma once

#include <cstdint>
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
    // The fit's 1-sigma errors (days), 0 when unknown: predictions take them as their
    // uncertainty in place of the decimals of the epoch and the period.
    double epochError = 0, periodError = 0;
    // The star's elements before these were laid over them (and where they came from), given
    // back when they are dropped.
    double formerEpoch = 0, formerPeriod = 0;
    std::uint8_t formerFrom = 0;
};

class AdoptedTable {
  public:
    std::vector<AdoptedElements> entries;

    const AdoptedElements* find(std::string_view name, std::string_view abbrev) const;
    // The star's adoption when its predictions use it: the star holds those elements still, as
    // adopted ones (a GEOS update may have replaced them since).
    const AdoptedElements* inUse(const Catalogue& cat, int star) const;
    // Lays every entry over its catalogue star (epoch and period, their source then "adopted",
    // so that the star's ephemeris says so), keeping the star's own;
    // entries of stars not in the catalogue stay in the table, unused. Returns how many stars.
    int overlay(Catalogue& cat);
    // Lays the star's entry, if it has one, over record `star` made after the start-up (a VSX
    // star's record is made when a window first needs it), keeping the record's own. Returns
    // whether it had one.
    bool layOver(Catalogue& cat, int star);
    // The same over a record that is no catalogue's (a VSX star's line being exported), of the
    // constellation `abbrev` ("" for a survey designation); the entry is left as it is.
    bool layOver(variable& v, std::string_view abbrev) const;
    // Adopts for the star (replacing an earlier adoption) and sets its elements.
    void adopt(Catalogue& cat, int star, AdoptedElements e);
    // Gives the star its former elements back and forgets the adoption; false when it had none.
    bool drop(Catalogue& cat, int star);
    // Gives every star its former elements (the saved GEOS elements must not take adopted ones).
    // A star whose elements were replaced since (a GEOS update) keeps those.
    void restoreAll(Catalogue& cat) const;
};

std::string formatAdopted(const AdoptedTable& t);
// Lines that do not read whole are skipped.
AdoptedTable parseAdopted(std::string_view text);
std::optional<AdoptedTable> loadAdopted();  // nullopt when the file is missing
bool saveAdopted(const AdoptedTable& t);    // temporary and rename; false when it fails

}  // namespace taliven::analysis
