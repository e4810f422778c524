// SPDX-License-Identifier: GPL-3.0-or-later
// The observing list over the VSX: the filter run on the store's columns (millions of stars,
// no record made), the type list from the types present, the rows made for the stars shown,
// the searches by designation and by position, and the listed stars made into records for the
// sheets that work on records (RR Lyrae, Tonight, exports).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/compact_store.h"
#include "catalogue/vsx_star.h"
#include "selection/filter.h"
#include "selection/listfile.h"

namespace taliven {

struct VsxFilter {
    FilterCriteria criteria;
    // Ticked constellations by GCVS number 1..88 (entry 0 unused), the constellation being the
    // one the star's position lies in.
    std::array<bool, 89> constellations{};
    // Only the stars the VSX holds variable (flag 0): suspected, non-variable and possibly
    // duplicated records left out.
    bool confirmedOnly = true;
    VsxFilter() { constellations.fill(true); }
};

// The stars that pass (indexes into the store, in file order). The criteria read as the GCVS
// filter reads them from records (an unknown magnitude or period is 0, a minimum given as an
// amplitude is the maximum plus it); `threads` share the stars (0: one a processor, at most 8).
std::vector<std::uint32_t> filterVsx(const CompactStore& s, const VsxFilter& f,
                                     unsigned threads = 0);
// The list after a filter in `mode` over the list `current` (sorted).
std::vector<std::uint32_t> applyVsxFilter(const CompactStore& s, const VsxFilter& f,
                                          FilterMode mode,
                                          const std::vector<std::uint32_t>& current,
                                          unsigned threads = 0);

// The keys of the type list: every type the store holds, cut into its parts ("EA+DSCT" gives EA
// and DSCT; the ":" of an uncertain type dropped), sorted.
std::vector<std::string> vsxTypeKeys(const CompactStore& s);

// Row layout of a VSX star (widths in characters):
//   designation 30 | 2 | constellation 3 | 5 | type 10 (a longer one whole, pushing the rest) | 4
//   | then the GCVS row from its maximum: max 5.2 | 3 | min 5.2 | 1 | period 12.7 | 2 | epoch
//   10.4 | 2 | RA | 1 | Dec | then, for a star the VSX does not hold variable, 3 blanks and what
//   its flag says.
// The constellation is the one of the position. `record`, when given, is the star's record as the
// program holds it (elements updated or adopted), which the GCVS columns come from; else they
// come from one made from the store.
void appendVsxRow(std::string& out, const CompactStore& s, std::size_t i, bool french,
                  const variable* record = nullptr);
std::string vsxRow(const CompactStore& s, std::size_t i, bool french,
                   const variable* record = nullptr);
inline constexpr std::size_t kVsxNameWidth = 30;
inline constexpr std::size_t kVsxTypeWidth = 10;

// The stars whose designation is `text` (letters of any case, GCVS zeros or none), in file
// order; else, when `text` is a position ("06 00 00.76 -31 00 27.8", "90.0032 -31.0077"), the
// stars within `radius` degrees of it, nearest first.
struct VsxSearch {
    std::vector<std::uint32_t> stars;
    bool byPosition = false;
};
VsxSearch searchVsx(const CompactStore& s, std::string_view text, double radius = 10.0 / 60);

// A J2000 position typed as sexagesimal ("hh mm ss.s sdd mm ss", ":" or blanks) or decimal
// degrees ("ra dec"); false when the text is not one.
bool readPosition(std::string_view text, SkyPosition& p);

// A list file's stars added to `list` (sorted): a line names a star by its whole designation
// (quoted or not), or as the GCVS list files do (selection/listfile.h).
ImportResult importVsxList(std::string_view text, const CompactStore& s,
                           std::vector<std::uint32_t>& list);

// Records for every star of the store whose designation names a constellation (the GCVS's
// stars and those named like them), so that the searches by GCVS designation (bulletins, GEOS)
// find them in the working catalogue; begun again when it would overflow. Returns how many.
std::size_t recordGcvsNamed(Catalogue& cat, VsxRecords& records, const CompactStore& s);
// The stars of the records marked InList added to `list` (sorted).
void addMarkedToList(const Catalogue& cat, const VsxRecords& records,
                     std::vector<std::uint32_t>& list);

// A long list's share of the working catalogue (whose records take 192 bytes each): the list's
// first kVsxMarkedStars stars are marked InList, in the list's order (Tonight and the archives of
// the list take those), and beside them every listed RR Lyrae star with elements has a record
// (the RR Lyrae sheet takes them all: few among the VSX's millions), as far as there is room.
// The RR Lyrae stars come first: the marked share shrinks to leave them room. The exports of the
// list take every star, made one at a time while the file is written. (kVsxMarkedStars:
// catalogue/vsx_star.h.)
// The list's records stop this short of the working catalogue's capacity, so that the stars
// found and shown one at a time still get theirs.
inline constexpr std::size_t kVsxListRecords = Catalogue::Capacity - 10'000;

// An RR Lyrae star with elements: its whole type begins "RR" (as the sheet chooses records), and
// it has an epoch and a period.
bool vsxRRLyraeWithElements(const CompactStore& s, std::size_t i);

struct VsxMarks {
    std::size_t marked = 0;       // the list's first stars, marked InList (Tonight's)
    std::size_t rrLyrae = 0;      // the listed RR Lyrae stars with elements
    std::size_t rrLyraeMade = 0;  // of those, the ones with a record
};

// Marks the listed stars in the working catalogue as said above: InList set on the list's first
// stars and cleared on every other record, records made for the listed RR Lyrae stars with
// elements. When the working catalogue would overflow, it is begun again (numbers kept before
// are then stale: the caller shows again what it showed).
VsxMarks markVsxList(Catalogue& cat, VsxRecords& records, const CompactStore& s,
                     const std::vector<std::uint32_t>& list,
                     std::size_t firstStars = kVsxMarkedStars);

// The RR Lyrae sheet's records, in the list's order: every listed RR Lyrae star with elements
// (its record made when it has none, while there is room), and the marked ones without.
std::vector<int> vsxRRLyraeRecords(Catalogue& cat, VsxRecords& records, const CompactStore& s,
                                   const std::vector<std::uint32_t>& list);

// The marked records (InList) in the list's order: Tonight's stars.
std::vector<int> vsxMarkedRecords(const Catalogue& cat, const VsxRecords& records,
                                  const std::vector<std::uint32_t>& list);

}  // namespace taliven
