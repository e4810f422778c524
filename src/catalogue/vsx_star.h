// SPDX-License-Identifier: GPL-3.0-or-later
// A VSX star as a catalogue record, made when a window needs it: the windows that show one star
// (the Variable sheet, Tonight, light curves, analysis, RR Lyrae maxima, exports) work on
// records, and the VSX's millions stay in their columns. The records made so far form a working
// catalogue, kept beside the compact store.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/compact_store.h"
#include "catalogue/variable.h"

namespace taliven {

// The record of star `i` (0-based) of the store. A GCVS designation ("RR Lyr", "V398 Aql")
// gives the name and the constellation as the GCVS would; any other (NSV, survey names) is kept
// whole in Name, with constellation 0: it names none. The epoch becomes HJD - 2400000, an
// amplitude at minimum a magnitude, the limit marks and the period's notes the record's marks.
variable vsxVariable(const CompactStore& store, std::size_t i);

// The constellation number a designation ends with ("RR Lyr": Lyr's), and the name before it;
// 0 when it ends with none.
int designationConstellation(std::string_view designation, std::string_view* name = nullptr);

// What the variability flag says, for the Variable sheet: "" for a variable.
std::string_view variabilityText(int flag, bool french);

// How many of a VSX list's first stars are marked in the working catalogue for the sheets that
// take the marked records (selection/vsx_list.h, markVsxList).
inline constexpr std::size_t kVsxMarkedStars = 50'000;

// The VSX stars made into records of a working catalogue, each once.
class VsxRecords {
  public:
    // The catalogue number of star `i`, its record made when it has none yet; 0 when the
    // working catalogue is full.
    // `sort`: the designation index sorted again at once (a caller that adds many sorts once
    // after the last).
    int record(Catalogue& cat, const CompactStore& store, std::uint32_t i, bool sort = true);
    // The star of record n (1..count).
    std::uint32_t star(int n) const { return stars_[static_cast<std::size_t>(n - 1)]; }
    bool has(int n) const { return n >= 1 && static_cast<std::size_t>(n) <= stars_.size(); }
    // Record n of star i, or 0.
    int find(std::uint32_t i) const;
    void clear(Catalogue& cat);
    // Called on every record just made (its number), before the index is sorted: what the
    // program lays over the catalogue's elements at start-up (adopted elements) goes over the
    // records made later too.
    std::function<void(Catalogue&, int)> onMade;

  private:
    std::vector<std::uint32_t> stars_;
    std::unordered_map<std::uint32_t, int> records_;
};

}  // namespace taliven
