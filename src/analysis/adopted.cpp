// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/adopted.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "catalogue/files.h"
#include "catalogue/textutil.h"

namespace taliven::analysis {

namespace {

bool sameStar(const AdoptedElements& e, std::string_view name, std::string_view abbrev) {
    return e.name == trimView(name) && e.abbrev == trimView(abbrev);
}

int starOf(const Catalogue& cat, const AdoptedElements& e) {
    return cat.lookup(e.abbrev, e.name);
}

bool readDouble(std::string_view s, double& out) {
    s = trimView(s);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool readInt(std::string_view s, int& out) {
    s = trimView(s);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string clean(std::string_view s) {
    std::string out = trim(s);
    for (char& c : out)
        if (c == ';' || c == '\r' || c == '\n') c = '_';
    return out;
}

}  // namespace

const AdoptedElements* AdoptedTable::find(std::string_view name, std::string_view abbrev) const {
    for (const AdoptedElements& e : entries)
        if (sameStar(e, name, abbrev)) return &e;
    return nullptr;
}

int AdoptedTable::overlay(Catalogue& cat) {
    int n = 0;
    for (AdoptedElements& e : entries) {
        const int star = starOf(cat, e);
        if (star < 1) continue;
        variable& v = cat[star];
        e.formerEpoch = v.Epoch;
        e.formerPeriod = v.Period;
        v.Epoch = e.epoch;
        v.Period = e.period;
        ++n;
    }
    return n;
}

void AdoptedTable::adopt(Catalogue& cat, int star, AdoptedElements e) {
    if (star < 1 || star > cat.CatalogueCount()) return;
    variable& v = cat[star];
    e.name = trim(v.Name);
    e.abbrev = trim(cat.abbrev(v));
    e.formerEpoch = v.Epoch;
    e.formerPeriod = v.Period;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (sameStar(*it, e.name, e.abbrev)) {
            e.formerEpoch = it->formerEpoch;  // the star's own, not the earlier adoption
            e.formerPeriod = it->formerPeriod;
            entries.erase(it);
            break;
        }
    v.Epoch = e.epoch;
    v.Period = e.period;
    entries.push_back(std::move(e));
}

bool AdoptedTable::drop(Catalogue& cat, int star) {
    if (star < 1 || star > cat.CatalogueCount()) return false;
    variable& v = cat[star];
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (sameStar(*it, v.Name, cat.abbrev(v))) {
            v.Epoch = it->formerEpoch;
            v.Period = it->formerPeriod;
            entries.erase(it);
            return true;
        }
    return false;
}

void AdoptedTable::restoreAll(Catalogue& cat) const {
    for (const AdoptedElements& e : entries) {
        const int star = starOf(cat, e);
        if (star < 1) continue;
        cat[star].Epoch = e.formerEpoch;
        cat[star].Period = e.formerPeriod;
    }
}

std::string formatAdopted(const AdoptedTable& t) {
    std::string out;
    for (const AdoptedElements& e : t.entries)
        out += fmt::format("{};{};{:.6f};{:.9f};{};{:.1f};{}\r\n", clean(e.name), clean(e.abbrev),
                           e.epoch, e.period, e.timings, e.spanDays, clean(e.date));
    return out;
}

AdoptedTable parseAdopted(std::string_view text) {
    AdoptedTable t;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        std::vector<std::string_view> f;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = line.find(';', from);
            f.push_back(line.substr(from, at == line.npos ? line.npos : at - from));
            if (at == line.npos) break;
            from = at + 1;
        }
        AdoptedElements e;
        if (f.size() != 7 || trimView(f[0]).empty() || trimView(f[1]).empty()) continue;
        if (!readDouble(f[2], e.epoch) || !readDouble(f[3], e.period) ||
            !readInt(f[4], e.timings) || !readDouble(f[5], e.spanDays) || !(e.period > 0))
            continue;
        e.name = trim(f[0]);
        e.abbrev = trim(f[1]);
        e.date = trim(f[6]);
        bool dup = false;
        for (AdoptedElements& old : t.entries)
            if (sameStar(old, e.name, e.abbrev)) old = e, dup = true;  // the later line wins
        if (!dup) t.entries.push_back(std::move(e));
    }
    return t;
}

std::optional<AdoptedTable> loadAdopted() {
    const auto text = readFile(kAdoptedElementsFile);
    if (!text) return std::nullopt;
    return parseAdopted(*text);
}

bool saveAdopted(const AdoptedTable& t) {
    return writeFileAtomic(kAdoptedElementsFile, formatAdopted(t));
}

}  // namespace taliven::analysis
