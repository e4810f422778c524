// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue of millions of stars (the VSX) in columns: one vector a field, the names in one
// pool, the repeated texts (types, passbands, period notes) interned. Stars are numbered
// 0..size()-1 in file order. About 60 bytes a star besides its name.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/constellation_finder.h"

namespace taliven {

// Distinct texts numbered from 0 in the order first seen; 0 is always the empty text.
class TextTable {
  public:
    TextTable() { id(""); }
    TextTable(const TextTable& other) : texts_(other.texts_) { index(); }
    TextTable& operator=(const TextTable& other) {
        texts_ = other.texts_;
        index();
        return *this;
    }
    TextTable(TextTable&&) = default;
    TextTable& operator=(TextTable&&) = default;
    std::uint32_t id(std::string_view text);
    std::string_view text(std::uint32_t id) const { return texts_[id]; }
    std::size_t size() const { return texts_.size(); }
    void clear();

  private:
    void index();
    std::deque<std::string> texts_;  // never moved, so that the map may hold views of them
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

// The flags of a star, one 16-bit word.
struct StarMarks {
    static constexpr std::uint16_t kVariability = 0x3;  // 0..3, as the VSX gives it
    // A limit mark as the file writes it: 0 none, 1 "<", 2 ">", kept as the character (what
    // it says, brighter or fainter than, is for the texts shown to tell); a period's 3 is "(",
    // a mean cycle.
    static constexpr int kMaxLimitShift = 2;
    static constexpr std::uint16_t kMaxUncertain = 1 << 4;
    static constexpr std::uint16_t kMinAmplitude = 1 << 5;  // min is an amplitude
    static constexpr int kMinLimitShift = 6;
    static constexpr std::uint16_t kMinUncertain = 1 << 8;
    static constexpr std::uint16_t kEpochUncertain = 1 << 9;
    static constexpr int kPeriodLimitShift = 10;
    enum Limit : std::uint8_t { None = 0, Less = 1, Greater = 2, MeanCycle = 3 };
};

// A magnitude in thousandths; a blank field is kNoMagnitude (a given 0 is a magnitude).
inline constexpr std::int32_t kNoMagnitude = INT32_MIN;
// Positions in 1e-5 degree, the file's own resolution, so that they are kept exactly.
inline constexpr double kPositionUnit = 1e-5;

// Room for a column of millions of entries, mapped apart in pages of 2 MB where the system
// gives them (one fault and one clearing for 512 small pages: the faults of a survey's columns
// cost more than reading the file), any other allocation below a few megabytes. Freed with the
// same size.
void* allocateColumn(std::size_t bytes);
void freeColumn(void* p, std::size_t bytes) noexcept;

// A column's allocator: an entry made room for is left unwritten, for the reader writes every
// one (from several threads); the room from allocateColumn.
template <class T>
struct ColumnAllocator : UnwrittenAllocator<T> {
    template <class U>
    struct rebind {
        using other = ColumnAllocator<U>;
    };
    ColumnAllocator() = default;
    template <class U>
    ColumnAllocator(const ColumnAllocator<U>&) noexcept {}  // NOLINT
    T* allocate(std::size_t n) { return static_cast<T*>(allocateColumn(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeColumn(p, n * sizeof(T)); }
};

// A column: sized for a reading that writes every entry (from several threads), so not
// written first.
template <class T>
using StoreColumn = std::vector<T, ColumnAllocator<T>>;
// The names one after the other.
using NamePool = std::basic_string<char, std::char_traits<char>, ColumnAllocator<char>>;

class CompactStore {
  public:
    std::size_t size() const { return oid.size(); }
    bool empty() const { return oid.empty(); }

    std::string_view name(std::size_t i) const {
        return std::string_view(names).substr(nameStart[i], nameStart[i + 1] - nameStart[i]);
    }
    SkyPosition position(std::size_t i) const {
        return {ra[i] * kPositionUnit, dec[i] * kPositionUnit};
    }
    std::string_view type(std::size_t i) const { return types.text(typeId[i]); }
    int variability(std::size_t i) const { return marks[i] & StarMarks::kVariability; }
    StarMarks::Limit maxLimit(std::size_t i) const { return limit(i, StarMarks::kMaxLimitShift); }
    StarMarks::Limit minLimit(std::size_t i) const { return limit(i, StarMarks::kMinLimitShift); }
    StarMarks::Limit periodLimit(std::size_t i) const {
        return limit(i, StarMarks::kPeriodLimitShift);
    }
    bool has(std::size_t i, std::uint16_t mark) const { return (marks[i] & mark) != 0; }

    // Stars whose name is `name`, in file order: letters of any case, blanks as one, and a GCVS
    // number with or without its zeros ("V0398 Aql" is "V398 Aql").
    std::vector<std::uint32_t> findName(std::string_view name) const;

    struct Near {
        std::uint32_t star;
        double distance;  // degrees
    };
    // Stars within `radius` degrees of a J2000 position, nearest first.
    std::vector<Near> within(SkyPosition center, double radius) const;

    // Builds the name and position indexes (after the columns are filled); `threads` share the
    // work (0: one a processor, at most 8).
    void buildIndexes(unsigned threads = 0);
    // The same with each star's nameHash(name(i)) already made (by the reader, while the name
    // was at hand).
    void buildIndexes(const std::uint32_t* nameHashes, unsigned threads);
    void clear();
    // The bytes the store holds: columns, names, indexes (not the interned texts' few).
    std::size_t bytes() const;

    // The columns, one entry a star.
    StoreColumn<std::uint32_t> oid;
    StoreColumn<std::int32_t> ra, dec;            // J2000, in kPositionUnit
    StoreColumn<std::int32_t> max, min;           // thousandths of a magnitude, or kNoMagnitude
    StoreColumn<std::uint16_t> marks;             // StarMarks
    StoreColumn<std::uint16_t> maxBand, minBand;  // in bands
    StoreColumn<std::uint32_t> typeId;            // in types
    StoreColumn<double> epoch;                // of maximum or minimum, full HJD; 0 when not given
    StoreColumn<double> period;               // days; 0 when not given
    StoreColumn<std::uint16_t> periodNote;    // in notes
    StoreColumn<std::uint8_t> constellation;  // GCVS number 1..88, from the position
    StoreColumn<std::uint32_t> nameStart{0};  // size() + 1 offsets into names
    NamePool names;
    TextTable types, bands, notes;

    // The name search key of a name: upper-case, one blank between words, no GCVS zeros.
    static std::string nameKey(std::string_view name);
    static std::uint32_t nameHash(std::string_view name);
    // The same of the name of n bytes at p, with 32 bytes readable from p (in a line's room).
    static std::uint32_t paddedNameHash(const char* p, std::size_t n);

  private:
    StarMarks::Limit limit(std::size_t i, int shift) const {
        return static_cast<StarMarks::Limit>((marks[i] >> shift) & 3);
    }

    // The stars by the hash of their name, then in file order.
    StoreColumn<std::uint32_t> nameIndex_;
    // The stars by declination zone, then right ascension; zoneStart_ has kZones + 1 entries.
    static constexpr int kZones = 1800;  // 0.1 degree each
    StoreColumn<std::uint32_t> zoneOrder_;
    std::vector<std::uint32_t> zoneStart_;
};

}  // namespace taliven
