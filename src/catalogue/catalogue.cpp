#include "catalogue/catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Byte-wise comparison as unsigned characters; a prefix sorts first.
int compareBytes(std::string_view a, std::string_view b) {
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
    if (v.Constel < 1 || v.Constel > ConstellationCount) return kNoAbbrev;
    return constellations_[static_cast<std::size_t>(v.Constel - 1)].Abbrev;
}

void Catalogue::selectAllConstellations(bool selected) {
    for (auto& c : constellations_) c.Selected = selected;
}

void Catalogue::reserve(std::size_t n) {
    n = std::min<std::size_t>(n, Capacity);
    records_.reserve(n);
    index_.reserve(n);
}

Catalogue::key Catalogue::makeKey(std::string_view text, std::int32_t number) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), 16));
    std::uint64_t hi, lo;
    std::memcpy(&hi, bytes, 8);
    std::memcpy(&lo, bytes + 8, 8);
    return key{__builtin_bswap64(hi), __builtin_bswap64(lo),
               static_cast<std::uint32_t>(text.size()), number};
}

std::string_view Catalogue::longText(const key& k) const {
    for (const auto& [number, text] : longKeys_)
        if (number == k.Number) return text;
    return {};
}

// Byte order as unsigned characters, a prefix first. Zero padding keeps that order on the first
// 16 bytes, the length decides between a text and its zero-extended form.
int Catalogue::compareKeys(const key& a, const key& b, std::string_view bText) const {
    if (a.Hi != b.Hi) return a.Hi < b.Hi ? -1 : 1;
    if (a.Lo != b.Lo) return a.Lo < b.Lo ? -1 : 1;
    if (a.Len <= 16 && b.Len <= 16) return a.Len < b.Len ? -1 : (a.Len > b.Len ? 1 : 0);
    // A text over 16 bytes: compare the whole texts.
    auto whole = [this](const key& k, std::string_view given) {
        if (k.Len > 16) return std::string(given.empty() ? longText(k) : given);
        std::string t;
        for (std::uint32_t i = 0; i < k.Len; ++i)
            t.push_back(
                static_cast<char>((i < 8 ? k.Hi >> (8 * (7 - i)) : k.Lo >> (8 * (15 - i))) & 0xFF));
        return t;
    };
    return compareBytes(whole(a, {}), whole(b, bText));
}

variable& Catalogue::beginRecord() {
    return records_.emplace_back();
}

bool Catalogue::indexLast() {
    variable& v = records_.back();
    v.InList = false;
    v.Updated = false;
    if (v.Constel < 1 || v.Constel > ConstellationCount) return false;
    const std::string& abbrev = constellations_[static_cast<std::size_t>(v.Constel - 1)].Abbrev;
    char buf[24];
    std::size_t n = 0;
    std::string text;
    const std::size_t total = abbrev.size() + v.Name.size() + 1;
    auto put = [&](char c) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (total <= sizeof buf)
            buf[n++] = c;
        else
            text.push_back(c);
    };
    for (char c : abbrev) put(c);
    for (char c : v.Name) put(c);
    put(' ');
    const auto number = static_cast<std::int32_t>(records_.size());
    if (total <= sizeof buf) {
        index_.push_back(makeKey(std::string_view(buf, n), number));
    } else {
        index_.push_back(makeKey(text, number));
        longKeys_.emplace_back(number, std::move(text));
    }
    return true;
}

bool Catalogue::commitRecord() {
    if (records_.size() > static_cast<std::size_t>(Capacity) || !indexLast()) {
        records_.pop_back();
        return false;
    }
    return true;
}

bool Catalogue::add(variable v) {
    if (records_.size() >= static_cast<std::size_t>(Capacity)) return false;
    beginRecord() = std::move(v);
    return commitRecord();
}

void Catalogue::sortIndex() {
    std::sort(index_.begin(), index_.end(),
              [this](const key& a, const key& b) { return compareKeys(a, b, {}) < 0; });
}

int Catalogue::lookup(std::string_view k) const {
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
        const int c = compareKeys(e, w, wanted);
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
        if (last) return 0;
    }
}

int Catalogue::lookup(std::string_view abbrev, std::string_view name) const {
    std::string k(trimView(abbrev));
    k += trimView(name);
    k.push_back(' ');
    return lookup(k);
}

std::string Catalogue::designation(int n) const {
    const variable& v = (*this)[n];
    return v.Name + " " + abbrev(v);
}

void Catalogue::clear() {
    records_.clear();
    records_.shrink_to_fit();
    index_.clear();
    index_.shrink_to_fit();
    longKeys_.clear();
    CurrentStar = 0;
}

}  // namespace taliven
