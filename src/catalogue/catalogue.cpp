// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogue.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "catalogue/textutil.h"

namespace taliven {

const std::array<const char*, 88> kConstellationAbbrevs = {
    "And", "Ant", "Aps", "Aqr", "Aql", "Ara", "Ari", "Aur", "Boo", "Cae", "Cam", "Cnc", "CVn",
    "CMa", "CMi", "Cap", "Car", "Cas", "Cen", "Cep", "Cet", "Cha", "Cir", "Col", "Com", "CrA",
    "CrB", "Crv", "Crt", "Cru", "Cyg", "Del", "Dor", "Dra", "Equ", "Eri", "For", "Gem", "Gru",
    "Her", "Hor", "Hya", "Hyi", "Ind", "Lac", "Leo", "LMi", "Lep", "Lib", "Lup", "Lyn", "Lyr",
    "Men", "Mic", "Mon", "Mus", "Nor", "Oct", "Oph", "Ori", "Pav", "Peg", "Per", "Phe", "Pic",
    "Psc", "PsA", "Pup", "Pyx", "Ret", "Sge", "Sgr", "Sco", "Scl", "Sct", "Ser", "Sex", "Tau",
    "Tel", "Tri", "TrA", "Tuc", "UMa", "UMi", "Vel", "Vir", "Vol", "Vul"};

namespace {
const std::string kNoAbbrev;

// "V0398" as "V398": a V-number without the zeros the GCVS pads it with; any other name as it is.
std::string withoutGcvsZeros(std::string_view name) {
    if (name.size() < 3 || (name[0] != 'V' && name[0] != 'v') || name[1] != '0')
        return std::string(name);
    for (char c : name.substr(1))
        if (c < '0' || c > '9') return std::string(name);
    std::size_t z = 1;
    while (z + 1 < name.size() && name[z] == '0') ++z;
    return std::string(1, name[0]) + std::string(name.substr(z));
}

// Byte-wise comparison as unsigned characters; a prefix sorts first. Not inlined: g++ 12 then
// sees an impossible length in a caller and warns.
[[gnu::noinline]] int compareBytes(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
}  // namespace

Catalogue::Catalogue() {
    for (std::size_t i = 0; i < constellations_.size(); ++i) {
        constellations_[i].Abbrev = kConstellationAbbrevs[i];
        constellations_[i].Selected = true;
    }
}

const std::string& Catalogue::abbrev(const variable& v) const {
    if (!knownConstellation(v.Constel)) return kNoAbbrev;
    return constellations_[static_cast<std::size_t>(v.Constel - 1)].Abbrev;
}

void Catalogue::selectAllConstellations(bool selected) {
    for (auto& c : constellations_) c.Selected = selected;
}

namespace {
// The records of a whole catalogue fill some ten megabytes that a new process touches for the
// first time: in 2 MiB pages the system gives them in a few steps instead of thousands.
void adviseLargePages(const Records& records) {
    const auto begin = reinterpret_cast<std::uintptr_t>(records.data());
    const auto end = begin + records.capacity() * sizeof(variable);
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
}  // namespace

void Catalogue::reserve(std::size_t n) {
    n = std::min<std::size_t>(n, Capacity);
    store_.records.reserve(n);
    store_.index.reserve(n);
    store_.places.reserve(n);
    adviseLargePages(store_.records);
}

namespace {
// Eight bytes in memory order, a-z upper-cased, as a big-endian integer. Per byte, without
// carries between bytes: bit 7 of (c & 0x7F) + 0x1F is set from 'a' (0x61) up, of
// (c & 0x7F) + 0x05 from '{' (0x7B) up; bytes from 0x80 are left alone.
std::uint64_t upperWord(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low7 = w & (0x7F * ones);
    const std::uint64_t fromA = low7 + (0x80 - 'a') * ones;
    const std::uint64_t afterZ = low7 + (0x80 - 'z' - 1) * ones;
    const std::uint64_t lower = fromA & ~afterZ & ~w & (0x80 * ones);
    return __builtin_bswap64(w - (lower >> 2));
}
}  // namespace

Catalogue::key Catalogue::makeKey(std::string_view text, std::int32_t number) {
    unsigned char bytes[kKeyBytes] = {};
    std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), kKeyBytes));
    std::uint64_t hi;
    std::uint32_t lo;
    std::memcpy(&hi, bytes, 8);
    std::memcpy(&lo, bytes + 8, 4);
    return key{__builtin_bswap64(hi), __builtin_bswap32(lo),
               static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), 255)),
               static_cast<std::uint32_t>(number)};
}

std::string_view Catalogue::Store::longText(const key& k) const {
    // Entered in record order, so sorted by number: a working catalogue of VSX stars holds
    // mostly long keys, and sorting them compares many.
    const auto number = static_cast<std::int32_t>(k.Number);
    if (k.Number < longAt.size() && longAt[k.Number] != 0 && longAt[k.Number] <= longKeys.size()) {
        const auto& e = longKeys[longAt[k.Number] - 1];
        if (e.first == number) return e.second;
    }
    const auto it = std::lower_bound(
        longKeys.begin(), longKeys.end(), number,
        [](const std::pair<std::int32_t, std::string>& e, std::int32_t n) { return e.first < n; });
    if (it != longKeys.end() && it->first == number) return it->second;
    for (const auto& [n, text] : longKeys)
        if (n == number) return text;
    return {};
}

// Byte order as unsigned characters, a prefix first. Zero padding keeps that order on the first
// 12 bytes, the length decides between a text and its zero-extended form.
int Catalogue::Store::compareKeys(const key& a, const key& b, std::string_view bText) const {
    if (a.Hi != b.Hi) return a.Hi < b.Hi ? -1 : 1;
    if (a.Lo != b.Lo) return a.Lo < b.Lo ? -1 : 1;
    if (a.Len <= kKeyBytes && b.Len <= kKeyBytes)
        return a.Len < b.Len ? -1 : (a.Len > b.Len ? 1 : 0);
    // Two texts over 12 bytes with the same first 12: the rest decides, read in place (a
    // working catalogue of VSX stars sorts many such).
    if (a.Len > kKeyBytes && b.Len > kKeyBytes) {
        const std::string_view at = longText(a), bt = bText.empty() ? longText(b) : bText;
        if (at.size() >= kKeyBytes && bt.size() >= kKeyBytes) {
            const std::size_t n = std::min(at.size(), bt.size());
            for (std::size_t i = kKeyBytes; i < n; ++i)
                if (at[i] != bt[i])
                    return static_cast<unsigned char>(at[i]) < static_cast<unsigned char>(bt[i])
                               ? -1
                               : 1;
            return at.size() < bt.size() ? -1 : (at.size() > bt.size() ? 1 : 0);
        }
    }
    // A text over 12 bytes: compare the whole texts.
    auto whole = [this](const key& k, std::string_view given) {
        if (k.Len > kKeyBytes) return std::string(given.empty() ? longText(k) : given);
        std::string t;
        for (std::uint32_t i = 0; i < k.Len; ++i)
            t.push_back(
                static_cast<char>((i < 8 ? k.Hi >> (8 * (7 - i)) : k.Lo >> (8 * (11 - i))) & 0xFF));
        return t;
    };
    return compareBytes(whole(a, {}), whole(b, bText));
}

namespace {
// The abbreviations upper-cased, as a key's first three bytes in memory order.
const std::array<std::uint32_t, Catalogue::ConstellationCount> kUpperAbbrevs = [] {
    std::array<std::uint32_t, Catalogue::ConstellationCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string upper = upperAscii(kConstellationAbbrevs[i]);
        std::memcpy(&words[i], upper.data(), 3);
    }
    return words;
}();

// Each constellation's place in the order of those words as texts, which is the index's order.
const std::array<std::uint8_t, Catalogue::ConstellationCount> kPlaces = [] {
    std::array<std::uint8_t, Catalogue::ConstellationCount> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i);
    std::sort(order.begin(), order.end(), [](std::uint8_t a, std::uint8_t b) {
        return std::memcmp(&kUpperAbbrevs[a], &kUpperAbbrevs[b], 3) < 0;
    });
    std::array<std::uint8_t, Catalogue::ConstellationCount> places{};
    for (std::size_t r = 0; r < order.size(); ++r) places[order[r]] = static_cast<std::uint8_t>(r);
    return places;
}();
}  // namespace

[[gnu::always_inline]] inline Catalogue::key Catalogue::shortKey(unsigned char (&bytes)[16],
                                                                 std::size_t total, char component,
                                                                 std::int32_t number) {
    if (component != ' ') {
        bytes[total - 3] = ' ';
        bytes[total - 2] = static_cast<unsigned char>(component);
    }
    bytes[total - 1] = ' ';
    std::uint64_t hi, lo;
    std::memcpy(&hi, bytes, 8);
    std::memcpy(&lo, bytes + 8, 8);
    return key{upperWord(hi), static_cast<std::uint32_t>(upperWord(lo) >> 32),
               static_cast<std::uint32_t>(total), static_cast<std::uint32_t>(number)};
}

// A working catalogue of VSX stars: designations kept whole (constellation 0) beside split
// ones, V-numbers without their zeros; no constellation places, so the sort is a plain one.
bool Catalogue::Store::indexWholeName(variable& v, std::int32_t number) {
    const bool whole = v.Constel == 0;
    if (!whole && !knownConstellation(v.Constel)) return false;
    const std::string_view abbrev =
        whole ? std::string_view() : kConstellationAbbrevs[static_cast<std::size_t>(v.Constel - 1)];
    // The VSX writes "V398 Aql" where the GCVS writes "V0398 Aql": among VSX stars a V-number
    // is indexed without its zeros, and looked up so (lookup(abbrev, name)).
    const std::string unzeroed = withoutGcvsZeros(v.Name);
    const std::string_view name = unzeroed;
    // A component's key goes on with its letter and a space: "PEGEQ A ".
    const bool part = v.Component != ' ';
    const std::size_t total = abbrev.size() + name.size() + (part ? 3 : 1);
    if (total > kKeyBytes) {
        std::string text = upperAscii(std::string(abbrev) + std::string(name) + " ");
        if (part) text += std::string{v.Component, ' '};
        index.push_back(makeKey(text, number));
        longKeys.emplace_back(number, std::move(text));
        return true;
    }
    unsigned char bytes[16] = {};
    if (!abbrev.empty()) std::memcpy(bytes, abbrev.data(), abbrev.size());
    if (!name.empty()) std::memcpy(bytes + abbrev.size(), name.data(), name.size());
    index.push_back(shortKey(bytes, total, v.Component, number));
    return true;
}

// Inlined into both commits: it runs once a star.
[[gnu::always_inline]] inline bool Catalogue::Store::indexRecord(variable& v, std::int32_t number) {
    v.InList = false;
    v.Updated = false;
    v.ElementsFrom = 0;  // the catalogue's own
    if (wholeNames) return indexWholeName(v, number);
    if (!knownConstellation(v.Constel)) return false;
    places.push_back(kPlaces[static_cast<std::size_t>(v.Constel - 1)]);
    // A component's key goes on with its letter and a space: "PEGEQ A ".
    const bool part = v.Component != ' ';
    const std::size_t nameSize = v.Name.size();
    const std::size_t total = 3 + nameSize + (part ? 3 : 1);
    if (total > kKeyBytes) {
        const std::string_view abbrev =
            kConstellationAbbrevs[static_cast<std::size_t>(v.Constel - 1)];
        std::string text = upperAscii(std::string(abbrev) + v.Name + " ");
        if (part) text += std::string{v.Component, ' '};
        index.push_back(makeKey(text, number));
        longKeys.emplace_back(number, std::move(text));
        return true;
    }
    // The name's room holds zeros after its text, so its first eight bytes are the name
    // zero-padded (a name in such a key has at most eight). The key's bytes are put together in
    // a register, as shortKey lays them out: written one by one into memory and read back as
    // words, they would wait for each write to land.
    static_assert(decltype(v.Name)::Capacity >= 8);
    using u128 = unsigned __int128;
    std::uint64_t name;
    std::memcpy(&name, v.Name.data(), sizeof name);
    u128 bytes = (kUpperAbbrevs[static_cast<std::size_t>(v.Constel - 1)] & 0xFFFFFFu) |
                 static_cast<u128>(name) << 24;
    if (part)
        bytes |= static_cast<u128>(' ') << (8 * (total - 3)) |
                 static_cast<u128>(static_cast<unsigned char>(v.Component)) << (8 * (total - 2));
    bytes |= static_cast<u128>(' ') << (8 * (total - 1));
    index.push_back(
        key{upperWord(static_cast<std::uint64_t>(bytes)),
            static_cast<std::uint32_t>(upperWord(static_cast<std::uint64_t>(bytes >> 64)) >> 32),
            static_cast<std::uint32_t>(total), static_cast<std::uint32_t>(number)});
    return true;
}

bool Catalogue::Store::commitRecord() {
    if (records.size() > static_cast<std::size_t>(Capacity) ||
        !indexRecord(records.back(), static_cast<std::int32_t>(records.size()))) {
        records.pop_back();
        return false;
    }
    return true;
}

bool Catalogue::add(variable v) {
    if (store_.records.size() >= static_cast<std::size_t>(Capacity)) return false;
    beginRecord() = std::move(v);
    return commitRecord();
}

// The index in key order, equal keys in catalogue order. Every key begins with its
// constellation's abbreviation, and the catalogue lists each constellation's stars in a few
// runs already in order (R..Z, RR..ZZ, AA..QZ, V0335...): the keys go into one bucket a
// constellation, and each bucket's runs are merged, a few passes over a few hundred keys. Keys
// of more than 12 bytes, which their first 12 bytes do not order, are then sorted within their
// run of equal first bytes by the whole text.
void Catalogue::sortIndex() {
    std::vector<key> scratch;
    store_.sortIndex(scratch);
}

void Catalogue::Store::sortIndex(std::vector<key>& scratch) {
    const std::size_t n = index.size();
    if (n < 2) return;
    if (places.size() != n) {  // keys added after a sort
        places = {};
        std::stable_sort(index.begin(), index.end(), keyBefore);
        sortLongRuns();
        return;
    }
    std::array<std::uint32_t, ConstellationCount + 1> start{};
    for (const std::uint8_t r : places) ++start[static_cast<std::size_t>(r) + 1];
    for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    scratch.resize(n);
    {
        std::array<std::uint32_t, ConstellationCount + 1> at = start;
        for (std::size_t i = 0; i < n; ++i) scratch[at[places[i]]++] = index[i];
        places = {};
    }
    // Runs of a bucket: bounds[i] .. bounds[i + 1], merged two by two from one room into the
    // other until one is left.
    std::vector<std::uint32_t> bounds, merged;
    for (std::size_t r = 0; r < ConstellationCount; ++r) {
        const std::uint32_t b = start[r], e = start[r + 1];
        if (b == e) continue;
        key* from = scratch.data() + b;
        key* to = index.data() + b;
        const std::uint32_t m = e - b;
        bounds.assign(1, 0);
        for (std::uint32_t i = 1; i < m; ++i)
            if (keyBefore(from[i], from[i - 1])) bounds.push_back(i);
        bounds.push_back(m);
        while (bounds.size() > 2) {
            merged.assign(1, 0);
            std::size_t i = 0;
            for (; i + 2 < bounds.size(); i += 2) {
                std::merge(from + bounds[i], from + bounds[i + 1], from + bounds[i + 1],
                           from + bounds[i + 2], to + bounds[i], keyBefore);
                merged.push_back(bounds[i + 2]);
            }
            if (i + 1 < bounds.size()) {
                std::copy(from + bounds[i], from + bounds[i + 1], to + bounds[i]);
                merged.push_back(bounds[i + 1]);
            }
            bounds.swap(merged);
            std::swap(from, to);
        }
        if (from != index.data() + b) std::copy(from, from + m, index.data() + b);
    }
    sortLongRuns();
}

// Keys over 12 bytes, by their whole texts within their run of equal first 12 bytes.
void Catalogue::Store::sortLongRuns() {
    if (longKeys.empty()) return;
    longAt.assign(index.size() + 1, 0);
    for (std::size_t e = 0; e < longKeys.size(); ++e) {
        const auto n = static_cast<std::size_t>(longKeys[e].first);
        if (n < longAt.size()) longAt[n] = static_cast<std::uint32_t>(e + 1);
    }
    const std::size_t n = index.size();
    const auto byText = [this](const key& a, const key& b) {
        const int c = compareKeys(a, b, {});
        return c != 0 ? c < 0 : a.Number < b.Number;
    };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        bool anyLong = index[i].Len > kKeyBytes;
        while (j < n && index[j].Hi == index[i].Hi && index[j].Lo == index[i].Lo)
            anyLong |= index[j++].Len > kKeyBytes;
        if (anyLong && j - i > 1)
            std::sort(index.begin() + static_cast<std::ptrdiff_t>(i),
                      index.begin() + static_cast<std::ptrdiff_t>(j), byText);
        i = j;
    }
}

int Catalogue::lookup(std::string_view k) const {
    const std::vector<key>& index_ = store_.index;
    const int n = static_cast<int>(index_.size());
    if (n == 0) return 0;
    const std::string wanted = upperAscii(k);
    const key w = makeKey(wanted, 0);
    // Bounded binary search: at most floor(log2 n) + 2 failed probes before the last one.
    const int limit = static_cast<int>(std::log(static_cast<double>(n)) / std::log(2.0));
    int lo = 1, hi = n + 1, mid = std::max(1, n / 2);
    int failed = 0;
    for (;;) {
        const bool last = failed > limit + 1;
        const key& e = index_[static_cast<std::size_t>(mid - 1)];
        const int c = store_.compareKeys(e, w, wanted);
        if (c == 0) return e.Number;
        ++failed;
        if (c > 0) {
            hi = mid;
            mid = (lo + mid) / 2;
        } else {
            lo = mid;
            mid = (hi + mid) / 2;
        }
        if (mid < 1) mid = 1;
        if (mid > n) mid = n;
        if (last) return firstComponent(k);
    }
}

int Catalogue::lookup(std::string_view abbrev, std::string_view name) const {
    std::string k(trimView(abbrev));
    if (store_.wholeNames)
        k += withoutGcvsZeros(trimView(name));
    else
        k += trimView(name);
    k.push_back(' ');
    return lookup(k);
}

int Catalogue::lookup(std::string_view abbrev, std::string_view name, char component) const {
    std::string k(trimView(abbrev));
    k += trimView(name);
    k.push_back(' ');
    k.push_back(component);
    k.push_back(' ');
    return lookup(k);
}

int Catalogue::firstComponent(std::string_view k) const {
    const std::vector<key>& index_ = store_.index;
    const std::string wanted = upperAscii(k);
    if (wanted.empty() || wanted.back() != ' ' || wanted.size() + 2 > kKeyBytes) return 0;
    const key w = makeKey(wanted, 0);
    const std::size_t n = wanted.size();
    // The keys that go on from `wanted` follow it in order; other names among them ("W 2 Z"
    // after "W") come before or after the components' letters.
    for (auto it = std::upper_bound(index_.begin(), index_.end(), w, keyBefore); it != index_.end();
         ++it) {
        unsigned char bytes[kKeyBytes];
        for (std::size_t i = 0; i < kKeyBytes; ++i)
            bytes[i] = static_cast<unsigned char>(
                (i < 8 ? it->Hi >> (8 * (7 - i)) : it->Lo >> (8 * (11 - i))) & 0xFF);
        if (std::memcmp(bytes, wanted.data(), n) != 0) return 0;
        if (it->Len == n + 2 && bytes[n] >= 'A' && bytes[n] <= 'Z' && bytes[n + 1] == ' ')
            return static_cast<int>(it->Number);
    }
    return 0;
}

std::string Catalogue::designation(int n) const {
    const variable& v = (*this)[n];
    if (v.Constel == 0) return v.Name.str();  // a whole designation
    std::string d = v.Name + " " + abbrev(v);
    if (v.Component != ' ') d += std::string{' ', v.Component};
    return d;
}

const CrossReference* Catalogue::crossReference(std::string_view abbrev,
                                                std::string_view name) const {
    const std::string a = upperAscii(trimView(abbrev)), n = upperAscii(trimView(name));
    for (const CrossReference& x : crossReferences_)
        if (upperAscii(x.abbrev) == a && upperAscii(x.name) == n) return &x;
    return nullptr;
}

void Catalogue::setElementErrors(int n, const ElementErrors& e) {
    std::erase_if(elementErrors_, [n](const auto& p) { return p.first == n; });
    if (e.epochError > 0 || e.periodError > 0) elementErrors_.emplace_back(n, e);
}

const ElementErrors* Catalogue::elementErrors(int n) const {
    if (n < 1 || n > CatalogueCount()) return nullptr;
    const variable& v = (*this)[n];
    for (const auto& [star, e] : elementErrors_)
        if (star == n) return v.Epoch == e.epoch && v.Period == e.period ? &e : nullptr;
    return nullptr;
}

void Catalogue::clear() {
    const bool whole = store_.wholeNames;
    store_ = Store{};
    store_.wholeNames = whole;
    crossReferences_.clear();
    elementErrors_.clear();
    CurrentStar = 0;
}

void Catalogue::takeStars(Catalogue&& other) {
    const bool whole = store_.wholeNames;
    store_ = std::move(other.store_);
    store_.wholeNames = whole;
    other.store_ = Store{};
    crossReferences_ = std::move(other.crossReferences_);
    other.crossReferences_.clear();
    elementErrors_ = std::move(other.elementErrors_);
    other.elementErrors_.clear();
    CurrentStar = other.CurrentStar;
    other.CurrentStar = 0;
}

void Catalogue::Piece::start(Catalogue& cat, std::size_t first, std::size_t room) {
    records_ = cat.store_.records.data() + first;
    first_ = first;
    room_ = room;
    count_ = 0;
    overflowed_ = false;
    keys_ = Store{};
    keys_.index.reserve(room);
    keys_.places.reserve(room);
    scratch_.clear();
    scratch_.reserve(room);
}

bool Catalogue::Piece::commitRecord() {
    const variable& v = beginRecord();
    if (!knownConstellation(v.Constel)) return false;
    if (count_ >= room_) {
        overflowed_ = true;
        return false;
    }
    keys_.indexRecord(records_[count_], static_cast<std::int32_t>(first_ + count_ + 1));
    ++count_;
    return true;
}

void Catalogue::resize(std::size_t n) {
    n = std::min<std::size_t>(n, Capacity);
    // In small pages: the threads that fill the records take their pages at once, where a
    // large page would have them wait for the one that touched it first.
    store_.records.resize(n);
}

// Each piece's entries are in order already. The key space is cut at keys sampled from every
// piece; range r of the index is piece 0's entries of that range, then piece 1's ..., merged
// stably, so that equal keys keep catalogue order, as one sort of the whole would.
Catalogue::Join::Join(Catalogue& cat, std::vector<Piece*> pieces, std::size_t count,
                      unsigned ranges)
    : cat_(cat), pieces_(std::move(pieces)), count_(count), ranges_(std::max(1u, ranges)) {
    std::vector<key> sample;
    for (const Piece* piece : pieces_)
        for (std::size_t i = 0; i < piece->keys_.index.size(); i += 16)
            sample.push_back(piece->keys_.index[i]);
    std::sort(sample.begin(), sample.end(), keyBefore);
    const std::size_t stride = pieces_.size() + 1;
    bounds_.assign((ranges_ + 1) * stride, 0);
    for (unsigned r = 0; r <= ranges_; ++r) {
        std::size_t at = 0;
        for (std::size_t p = 0; p < pieces_.size(); ++p) {
            const std::vector<key>& keys = pieces_[p]->keys_.index;
            std::size_t bound = keys.size();
            if (r == 0) {
                bound = 0;
            } else if (r < ranges_ && !sample.empty()) {
                const key& cut = sample[sample.size() * r / ranges_];
                bound = static_cast<std::size_t>(
                    std::lower_bound(keys.begin(), keys.end(), cut, keyBefore) - keys.begin());
            }
            bounds_[r * stride + p] = bound;
            at += bound;
        }
        bounds_[r * stride + pieces_.size()] = at;
    }
    Store& store = cat_.store_;
    store.index.clear();
    store.index.resize(bounds_[ranges_ * stride + pieces_.size()]);
    scratch_.resize(store.index.size());
    store.longKeys.clear();
}

// The range's runs, one a piece, merged one after the other, to and fro between the index and
// the scratch room beside it.
void Catalogue::Join::mergeRange(unsigned r) {
    const std::size_t stride = pieces_.size() + 1;
    const std::size_t* from = &bounds_[r * stride];
    const std::size_t* to = &bounds_[(r + 1) * stride];
    const auto first = static_cast<std::ptrdiff_t>(from[pieces_.size()]);
    const auto out = cat_.store_.index.begin() + first;
    auto merged = out, spare = scratch_.begin() + first;
    std::ptrdiff_t length = 0;
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
        const std::vector<key>& keys = pieces_[p]->keys_.index;
        const auto runBegin = keys.begin() + static_cast<std::ptrdiff_t>(from[p]);
        const auto runEnd = keys.begin() + static_cast<std::ptrdiff_t>(to[p]);
        if (runBegin == runEnd) continue;
        std::merge(merged, merged + length, runBegin, runEnd, spare, keyBefore);
        length += runEnd - runBegin;
        std::swap(merged, spare);
    }
    if (merged != out) std::copy(merged, merged + length, out);
}

void Catalogue::Join::finish() {
    Store& store = cat_.store_;
    store.records.resize(count_);
    for (Piece* piece : pieces_)
        for (auto& entry : piece->keys_.longKeys) store.longKeys.push_back(std::move(entry));
    store.sortLongRuns();
}

}  // namespace taliven
