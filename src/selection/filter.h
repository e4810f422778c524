// SPDX-License-Identifier: GPL-3.0-or-later
// The filter of the observing list: criteria as data, one star tested at a time, and the run
// over the whole catalogue that sets the in-list marks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/variable.h"
#include "sky/sky.h"

namespace taliven {

// One numeric criterion: when `on`, the star's value must be strictly beyond `value`.
struct Bound {
    bool on = false;
    double value = 0;
};

struct FilterCriteria {
    Bound magMaxAbove;           // MagMax > value (magnitudes)
    Bound magMinBelow;           // MagMin < value
    bool secondMinimum = false;  // MagMin2 > 0
    Bound periodBelow;           // Period < value (days)
    Bound periodAbove;           // Period > value
    Bound raBelow;               // RA < value (decimal hours, no wrap at 0 h)
    Bound raAbove;               // RA > value
    Bound decBelow;              // Dec < value (decimal degrees)
    Bound decAbove;              // Dec > value
    // Ticked type keys; a star passes when one of them occurs inside its VarType (case-sensitive).
    // None ticked: no star passes.
    std::vector<std::string> types;
    // Above `limit` degrees during at least `minutes` (and more than none) of the night's
    // darkness. Without a night (no site given) no star passes.
    struct Observable {
        bool on = false;
        double minutes = 60;
        double limit = 20;
        std::shared_ptr<const sky::Night> night;
    } observable;
};

enum class FilterMode {
    Replace,  // InList = match
    Add,      // InList = InList or match
    Narrow,   // InList = InList and match
};

// The ticked keys prepared for the substring test (keys grouped by their first byte, so a type of
// a few letters is checked against a handful of keys instead of all 65).
class TypeMatcher {
  public:
    explicit TypeMatcher(const std::vector<std::string>& keys);
    bool matches(std::string_view varType) const;
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<std::string> keys_;           // sorted by first byte, then shorter first
    std::array<std::uint16_t, 257> start_{};  // keys_[start_[b] .. start_[b+1]) begin with byte b
};

// Every criterion except the constellation, which lives in the catalogue's table.
bool passesCriteria(const variable& v, const FilterCriteria& c, const TypeMatcher& types);
// All eleven tests: type, constellation Selected, and the nine numeric criteria.
bool passesFilter(const Catalogue& cat, const variable& v, const FilterCriteria& c,
                  const TypeMatcher& types);

// Updates every in-list mark; returns the number of listed stars afterwards.
int runFilter(Catalogue& cat, const FilterCriteria& c, FilterMode mode);
int listedCount(const Catalogue& cat);

// The status line after a filter: the count and, when the list came out empty, the reason a
// user can act on (no type ticked, no constellation ticked, an empty list to narrow, or no star
// passing the criteria ticked). `listedBefore`: the count before the run.
std::string filterResultText(const Catalogue& cat, const FilterCriteria& c, FilterMode mode,
                             int listedBefore, int count, bool french);

// The 65 keys of the type list, in the list's (sorted) order.
extern const std::array<const char*, 65> kTypeKeys;

struct TypePreset {
    const char* button;  // objectName of the button
    const char* french;  // caption
    const char* english;
    std::vector<const char*> keys;  // ticked by exact text; nothing is unticked
};
const std::vector<TypePreset>& typePresets();
// The preset of a button, or nullptr.
const TypePreset* typePreset(std::string_view button);

// A short description of a type key for "Voir détails..." on the type list ("" when unknown).
std::string typeDescription(std::string_view key, bool french);

}  // namespace taliven
