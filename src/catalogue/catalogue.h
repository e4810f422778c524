// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory catalogue: records numbered 1..count in file order (never moved, so every part
// may keep catalogue numbers), the constellation table and the sorted designation index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/variable.h"

namespace taliven {

// The records' allocator: a record added or made room for is left unwritten, for the reader
// writes every byte of it (records are trivially copyable, without padding), from several
// threads at once for a whole catalogue. Any other record is built whole.
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <class U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}  // NOLINT
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using Records = std::vector<variable, UnwrittenAllocator<variable>>;

// The 88 constellations in GCVS numbering (1..88).
extern const std::array<const char*, 88> kConstellationAbbrevs;

// A designation the catalogue no longer gives a star of, and the one that star now has: W Car is
// "V Vel".
// The 1-sigma errors (days) of elements the observer fitted to a star's timings, kept beside the
// records, which have no room for them, with the elements they belong to: a record that holds
// other elements since (a GEOS update) is not given them.
struct ElementErrors {
    double epoch = 0, period = 0;  // the elements (JD - 2400000, days)
    double epochError = 0, periodError = 0;
};

struct CrossReference {
    std::string name, abbrev;  // "W", "Car"
    std::string designation;   // "V Vel", as the catalogue writes it
};

class Catalogue {
  public:
    static constexpr int Capacity = 100000;
    static constexpr int ConstellationCount = 88;
    // A constellation number the table has (1..88); a record with another is not stored.
    static constexpr bool knownConstellation(std::int32_t n) {
        return n >= 1 && n <= ConstellationCount;
    }

    Catalogue();

    int CatalogueCount() const { return static_cast<int>(store_.records.size()); }
    bool empty() const { return store_.records.empty(); }
    // Record n, 1..CatalogueCount.
    variable& operator[](int n) { return store_.records[static_cast<std::size_t>(n - 1)]; }
    const variable& operator[](int n) const {
        return store_.records[static_cast<std::size_t>(n - 1)];
    }
    Records& records() { return store_.records; }
    const Records& records() const { return store_.records; }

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
    // number or 0. A component's key goes on with its letter and a space ("PEGEQ A "); the key
    // without the letter finds the first component.
    int lookup(std::string_view key) const;
    int lookup(std::string_view abbrev, std::string_view name) const;
    // A component of a star listed by parts ("EQ Peg A": "Peg", "EQ", 'A').
    int lookup(std::string_view abbrev, std::string_view name, char component) const;
    // Name, a space and the abbreviation ("RR Lyr"), then a space and the component letter of a
    // star listed by parts ("EQ Peg A").
    std::string designation(int n) const;

    // The cross-references the catalogue file gave, and the one of a designation (any letter
    // case; nullptr when none).
    void setCrossReferences(std::vector<CrossReference> refs) {
        crossReferences_ = std::move(refs);
    }
    const std::vector<CrossReference>& crossReferences() const { return crossReferences_; }
    const CrossReference* crossReference(std::string_view abbrev, std::string_view name) const;

    // The fitted errors of star n's elements, or nullptr when it has none or holds other
    // elements now; errors of 0 forget them.
    void setElementErrors(int n, const ElementErrors& e);
    const ElementErrors* elementErrors(int n) const;

    void clear();
    // A working catalogue of VSX stars: a record may have constellation 0, its Name then being
    // the whole designation (a survey name, which names no constellation).
    void acceptWholeNames(bool on) { store_.wholeNames = on; }
    bool wholeNames() const { return store_.wholeNames; }
    // The stars of `other` (records, index, current star) in place of these; the constellation
    // table stays as it is.
    void takeStars(Catalogue&& other);

    int CurrentStar = 0;

    // Reader's path: the next record filled in place, then kept (true) or dropped.
    variable& beginRecord() { return store_.records.emplace_back(); }
    bool commitRecord() { return store_.commitRecord(); }

    // A run of the catalogue's records filled by a reader of its own (a part of the file read by
    // a thread), in place, with their index entries sorted among themselves.
    class Piece;
    // The pieces' index entries merged into the catalogue's index, in ranges of keys that
    // several threads merge at once.
    class Join;
    // Reading in pieces: size the store for the stars (resize), start each piece at its first
    // record, let the pieces fill their records (from several threads at once), then index them
    // together (a Join).
    void resize(std::size_t n);

  private:
    // Index entry, 16 bytes: the key text (upper-cased abbreviation + name + one space) held as
    // its first 12 bytes, big-endian and zero-padded, so that comparing two entries is comparing
    // integers; longer texts (never produced by the catalogue's names of 5 or 6 characters) are
    // kept whole aside. Len is the text's length up to 255 (more reads as 255).
    static constexpr std::uint32_t kKeyBytes = 12;
    struct key {
        std::uint64_t Hi;  // bytes 0-7
        std::uint32_t Lo;  // bytes 8-11
        std::uint32_t Len : 8;
        std::uint32_t Number : 24;  // up to Capacity
    };
    static key makeKey(std::string_view upperText, std::int32_t number);
    // The key of a designation of at most 12 bytes laid in `bytes` (zeros after it), with the
    // component's letter and the closing space put in.
    static key shortKey(unsigned char (&bytes)[16], std::size_t total, char component,
                        std::int32_t number);
    // The first component of the star a key without its letter names ("PEGEQ " for EQ Peg A),
    // or 0.
    int firstComponent(std::string_view key) const;
    // The index order on the first 12 bytes of the key texts.
    static bool keyBefore(const key& a, const key& b) {
        return a.Hi != b.Hi ? a.Hi < b.Hi : a.Lo < b.Lo;
    }

    // Records and their index: the catalogue's, or a piece's.
    struct Store {
        Records records;
        std::vector<key> index;
        std::vector<std::pair<std::int32_t, std::string>> longKeys;  // (number, text), rare
        bool wholeNames = false;  // constellation 0 taken (acceptWholeNames)
        // longKeys' entry (+ 1) of each number, made where many long keys are compared.
        std::vector<std::uint32_t> longAt;
        // Each entry's constellation as its place in the index's order, until the sort.
        std::vector<std::uint8_t> places;

        // Index entry for record `number`, which InList and Updated are cleared in; false for a
        // constellation number outside 1..88.
        bool indexRecord(variable& v, std::int32_t number);
        bool indexWholeName(variable& v, std::int32_t number);
        bool commitRecord();
        // Sorts with `scratch` as room for a copy of the entries.
        void sortIndex(std::vector<key>& scratch);
        void sortLongRuns();
        int compareKeys(const key& a, const key& b, std::string_view bText) const;
        std::string_view longText(const key& k) const;
    };

    Store store_;
    std::array<T_Constellation, 88> constellations_;
    std::vector<CrossReference> crossReferences_;
    std::vector<std::pair<int, ElementErrors>> elementErrors_;  // few: the adopted elements
};

class Catalogue::Join {
  public:
    // The pieces in file order, holding `count` records in all; the keys cut into `ranges`.
    Join(Catalogue& cat, std::vector<Piece*> pieces, std::size_t count, unsigned ranges);
    // Merges range r (0..ranges-1) into the index: from any thread, one a range.
    void mergeRange(unsigned r);
    // After every range: the long keys, and the count of records.
    void finish();

  private:
    Catalogue& cat_;
    std::vector<Piece*> pieces_;
    std::size_t count_;
    // bounds_[r * (pieces + 1) + p]: where range r starts in piece p's entries (p < pieces), and
    // in the index (p = pieces).
    std::vector<std::size_t> bounds_;
    std::vector<key> scratch_;  // beside the index, for merging
    unsigned ranges_;
};

class Catalogue::Piece {
  public:
    // Records first .. first + room - 1 (0-based) of `cat`, sized beforehand.
    void start(Catalogue& cat, std::size_t first, std::size_t room);
    int CatalogueCount() const { return static_cast<int>(count_); }
    // The next record to fill; past the room given, a spare one that is never kept.
    variable& beginRecord() { return count_ < room_ ? records_[count_] : spare_; }
    bool commitRecord();
    bool overflowed() const { return overflowed_; }
    void sortIndex() { keys_.sortIndex(scratch_); }

  private:
    friend class Catalogue;
    friend class Catalogue::Join;
    variable* records_ = nullptr;
    std::size_t first_ = 0, room_ = 0, count_ = 0;
    variable spare_;
    bool overflowed_ = false;
    Store keys_;  // index and long keys only
    std::vector<key> scratch_;
};

}  // namespace taliven
