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

bool Catalogue::add(variable v) {
    if (records_.size() >= static_cast<std::size_t>(Capacity)) return false;
    if (v.Constel < 1 || v.Constel > ConstellationCount) return false;
    v.InList = false;
    v.Updated = false;
    std::string text = upperAscii(constellations_[static_cast<std::size_t>(v.Constel - 1)].Abbrev);
    text += upperAscii(v.Name);
    text.push_back(' ');
    records_.push_back(std::move(v));
    const std::uint64_t prefix = prefixOf(text);
    index_.push_back(key{prefix, static_cast<std::int32_t>(records_.size()), std::move(text)});
    return true;
}

std::uint64_t Catalogue::prefixOf(std::string_view text) {
    std::uint64_t p = 0;
    for (std::size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return p;
}

// Byte order as unsigned characters, a prefix first; the 8-byte prefixes decide most cases.
int Catalogue::compareKeys(std::uint64_t pa, std::string_view a, std::uint64_t pb,
                           std::string_view b) {
    if (pa != pb) return pa < pb ? -1 : 1;
    return compareBytes(a, b);
}

void Catalogue::sortIndex() {
    std::sort(index_.begin(), index_.end(), [](const key& a, const key& b) {
        return compareKeys(a.Prefix, a.Text, b.Prefix, b.Text) < 0;
    });
}

int Catalogue::lookup(std::string_view k) const {
    const int n = static_cast<int>(index_.size());
    if (n == 0) return 0;
    const std::string wanted = upperAscii(k);
    const std::uint64_t wantedPrefix = prefixOf(wanted);
    // Bounded binary search: at most floor(log2 n) + 2 failed probes before the last one.
    const int limit = static_cast<int>(std::log(static_cast<double>(n)) / std::log(2.0));
    int lo = 1, hi = n + 1, mid = std::max(1, n / 2);
    int failed = 0;
    for (;;) {
        const bool last = failed > limit + 1;
        const key& e = index_[static_cast<std::size_t>(mid - 1)];
        const int c = compareKeys(e.Prefix, e.Text, wantedPrefix, wanted);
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
    CurrentStar = 0;
}

}  // namespace taliven
