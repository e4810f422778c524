// SPDX-License-Identifier: GPL-3.0-or-later
// The RR Lyrae sheet's list: the next maximum predicted by each listed RR Lyrae star's elements
// after a search instant, and the fixed-pitch rows that show it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/clock.h"
#include "catalogue/ephemeris.h"
#include "sky/tonight.h"

namespace taliven {

// What the sheet's date edit and spin edits hold. The instant is Universal Time.
struct RRSearchControls {
    bool dateValid = true;  // false when the date edit holds no date
    int year = 2000, month = 1, day = 1;
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};

// The search instant T (UT). A missing or impossible date counts as the date of `todayUtc`
// (hour and minute are still those of the controls).
UtcJd searchInstant(const RRSearchControls& c, const CivilDateTime& todayUtc);

// The controls' values for the clock ("Maintenant"): the date, the hour and the minute in UT,
// as the fields' "T.U." labels say.
RRSearchControls controlsForNow(const CivilDateTime& utc);

struct PredictedMaximum {
    bool hasElements = false;  // period and epoch both non-zero
    Hjd tmax;                  // heliocentric, as the elements; T's number without elements
    double hoursLeft = 0;      // (tmax - T) * 24
};

// The first maximum after T from the star's ephemeris, by the sheet's arithmetic: the instant
// T in UT is taken as it is against the heliocentric elements (as the rows are specified).
PredictedMaximum predictMaximum(const variable& v, UtcJd T);

struct RRListRequest {
    UtcJd T;              // search instant
    int windowHours = 6;  // W: rows whose maximum is more than W hours away are dropped
    bool french = true;   // "(dans " or "(within "
    std::string countSuffix = " variables de type RR Lyr trouvée(s).";
    // With a site, each maximum's row ends with the star's and the Sun's altitude at it; with
    // observableOnly too, only the maxima with the star above its limit in the dark are kept
    // (stars without elements have none and are left out).
    std::optional<sky::ObservingSite> site;
    bool observableOnly = false;
    // The records to walk, in this order, chosen by the caller (the VSX's RR Lyrae stars of the
    // list, by their whole types); null: every record that takes part, in catalogue order.
    const std::vector<int>* stars = nullptr;
    // The type a VSX row shows of record n (the star's whole one, which the record cuts at 15
    // characters); the record's when not given.
    std::function<std::string_view(int)> typeOf;
};

struct RRList {
    std::vector<std::string> rows;  // star rows then the count row
    int starCount = 0;
};

// True for a record the list takes part in: in the current list and of a type beginning "RR".
bool takesPartInRRList(const variable& v);

// One star's row, given its predicted maximum.
void appendRRRow(std::string& out, const variable& v, std::string_view abbrev,
                 const PredictedMaximum& m, bool french);

// The heading of the altitudes appended to the rows with a site: blanks up to the piece's
// column, counted from the row's start, then "   Hauteurs au maximum (°)" ("Altitudes at
// maximum"); `shown` characters of the heading line stand before it already.
std::string rrAltitudesHeading(bool french, std::size_t shown);

// Walks the catalogue in order and builds every row, the count row last.
RRList buildRRList(const Catalogue& cat, const RRListRequest& request);

// The star of a list row (name in characters 1-6, abbreviation in 8-10): the first record, in
// catalogue order, whose name and abbreviation equal them exactly; 0 when none does (the count
// row, for instance).
// In a working catalogue of VSX stars (Catalogue::wholeNames) a row begins with the whole
// designation in this many characters, then two blanks and the type in 10 (a longer one whole,
// pushing the rest), then the columns of the GCVS row after its 22nd character.
inline constexpr std::size_t kRRVsxNameWidth = 30;
int findRowStar(const Catalogue& cat, std::string_view row);

}  // namespace taliven
