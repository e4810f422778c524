// The in-memory catalogue: records numbered 1..count in file order (never moved, so every part
// may keep catalogue numbers), the constellation table and the sorted designation index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/variable.h"

namespace taliven {

// The 88 constellations in GCVS numbering (1..88).
extern const std::array<const char*, 88> kConstellationAbbrevs;

class Catalogue {
  public:
    static constexpr int Capacity = 100000;
    static constexpr int ConstellationCount = 88;

    Catalogue();

    int CatalogueCount() const { return static_cast<int>(records_.size()); }
    bool empty() const { return records_.empty(); }
    // Record n, 1..CatalogueCount.
    variable& operator[](int n) { return records_[static_cast<std::size_t>(n - 1)]; }
    const variable& operator[](int n) const { return records_[static_cast<std::size_t>(n - 1)]; }
    std::vector<variable>& records() { return records_; }
    const std::vector<variable>& records() const { return records_; }

    // Constellation entry 1..88.
    T_Constellation& constellation(int i) {
        return constellations_[static_cast<std::size_t>(i - 1)];
    }
    const T_Constellation& constellation(int i) const {
        return constellations_[static_cast<std::size_t>(i - 1)];
    }
    // Abbrev of a record's constellation ("" for a number outside 1..88).
    const std::string& abbrev(const variable& v) const;
    void selectAllConstellations(bool selected);

    // Appends a record (InList and Updated cleared) and its index entry. Refused (false) when the
    // store is full or the constellation number is outside 1..88.
    bool add(variable v);
    void reserve(std::size_t n);
    // Sorts the index once, after the last record.
    void sortIndex();
    // Designation lookup: key = abbreviation + name + one space, any letter case; the catalogue
    // number or 0.
    int lookup(std::string_view key) const;
    int lookup(std::string_view abbrev, std::string_view name) const;
    // Name, a space and the abbreviation ("RR Lyr").
    std::string designation(int n) const;

    void clear();

    int CurrentStar = 0;

  private:
    struct key {
        std::uint64_t Prefix;  // first 8 bytes of Text, big-endian, for fast comparisons
        std::int32_t Number;
        std::string Text;
    };
    static std::uint64_t prefixOf(std::string_view text);
    static int compareKeys(std::uint64_t pa, std::string_view a, std::uint64_t pb,
                           std::string_view b);
    std::vector<variable> records_;
    std::vector<key> index_;
    std::array<T_Constellation, 88> constellations_;
};

}  // namespace taliven
