// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/adopted.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "catalogue/ephemeris.h"
#include "catalogue/files.h"
#include "catalogue/textutil.h"

namespace taliven::analysis {

namespace {

// Designations compare without ASCII letter case, as the catalogue looks them up: "rr lyr" and
// "RR Lyr" are one star.
bool sameText(std::string_view a, std::string_view b) {
    // Equal lengths are settled first, so b[i] below stays in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Only the arguments are trimmed: adopt and parseAdopted trim the entry's own name and
// abbreviation before storing them.
bool sameStar(const AdoptedElements& e, std::string_view name, std::string_view abbrev) {
    return sameText(e.name, trimView(name)) && sameText(e.abbrev, trimView(abbrev));
}

// The callers take a result below 1 as a star the catalogue does not have.
int starOf(const Catalogue& cat, const AdoptedElements& e) {
    return cat.lookup(e.abbrev, e.name);
}

constexpr auto kAdopted = static_cast<std::uint8_t>(ElementsSource::Adopted);

// Exact comparison of doubles works because lay copies the entry's values unchanged. A star given
// other elements since then fails it, and so does one with equal numbers from another source.
bool holds(const variable& v, const AdoptedElements& e) {
    return v.Epoch == e.epoch && v.Period == e.period && v.ElementsFrom == kAdopted;
}

void lay(variable& v, const AdoptedElements& e) {
    v.Epoch = e.epoch;
    v.Period = e.period;
    v.ElementsFrom = kAdopted;
}

// The fit's errors go with the elements, beside the record.
void lay(Catalogue& cat, int star, const AdoptedElements& e) {
    lay(cat[star], e);
    cat.setElementErrors(star, {e.epoch, e.period, e.epochError, e.periodError});
}

// Lays the entry over the star, remembering the star's own elements to give back.
void layKeepingFormer(Catalogue& cat, int star, AdoptedElements& e) {
    const variable& v = cat[star];
    e.formerEpoch = v.Epoch;
    e.formerPeriod = v.Period;
    e.formerFrom = v.ElementsFrom;
    lay(cat, star, e);
}

// Undoes lay on the record alone; the errors kept beside it are the caller's to clear.
void giveBack(variable& v, const AdoptedElements& e) {
    v.Epoch = e.formerEpoch;
    v.Period = e.formerPeriod;
    v.ElementsFrom = e.formerFrom;
}

// The whole trimmed field must be a number: "1.5x" stops the parser before the end and is refused,
// as are an empty field, "inf" and "nan". The output may have been written even when this returns
// false.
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

// A separator or line break inside a text would shift the fields or split the line when read back,
// so each becomes "_": "A;B" is written "A_B".
std::string clean(std::string_view s) {
    std::string out = trim(s);
    for (char& c : out)
        if (c == ';' || c == '\r' || c == '\n') c = '_';
    return out;
}

}  // namespace

// The pointer goes into entries, so it must not be kept across an adopt or a drop, which add and
// erase there.
const AdoptedElements* AdoptedTable::find(std::string_view name, std::string_view abbrev) const {
    for (const AdoptedElements& e : entries)
        if (sameStar(e, name, abbrev)) return &e;
    return nullptr;
}

// Null has three causes: a number outside 1 to CatalogueCount, no entry for the star, or an entry
// whose elements the star no longer holds.
const AdoptedElements* AdoptedTable::inUse(const Catalogue& cat, int star) const {
    if (star < 1 || star > cat.CatalogueCount()) return nullptr;
    const variable& v = cat[star];
    const AdoptedElements* e = find(v.Name, cat.abbrev(v));
    return e && holds(v, *e) ? e : nullptr;
}

int AdoptedTable::overlay(Catalogue& cat) {
    int n = 0;
    for (AdoptedElements& e : entries) {
        const int star = starOf(cat, e);
        if (star < 1) continue;
        layKeepingFormer(cat, star, e);
        ++n;
    }
    return n;
}

bool AdoptedTable::layOver(Catalogue& cat, int star) {
    if (star < 1 || star > cat.CatalogueCount()) return false;
    const variable& v = cat[star];
    for (AdoptedElements& e : entries)
        if (sameStar(e, v.Name, cat.abbrev(v))) {
            layKeepingFormer(cat, star, e);
            return true;
        }
    return false;
}

// Nothing is remembered for giving back, and the fit's errors are not passed on, since they are
// set in a catalogue by star number.
bool AdoptedTable::layOver(variable& v, std::string_view abbrev) const {
    const AdoptedElements* e = find(v.Name, abbrev);
    if (e) lay(v, *e);
    return e != nullptr;
}

// The entry is taken by value because its name, abbreviation and former elements are filled in
// here from the record, whatever the caller put there.
void AdoptedTable::adopt(Catalogue& cat, int star, AdoptedElements e) {
    if (star < 1 || star > cat.CatalogueCount()) return;
    variable& v = cat[star];
    e.name = trim(v.Name);
    e.abbrev = trim(cat.abbrev(v));
    // These stand unless the star still holds an earlier adoption. With an own period of 0.5,
    // adopting 0.6 and then 0.7 carries the 0.5 over from the first entry, so a later drop gives
    // back 0.5 and not 0.6.
    e.formerEpoch = v.Epoch;
    e.formerPeriod = v.Period;
    e.formerFrom = v.ElementsFrom;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (sameStar(*it, e.name, e.abbrev)) {
            if (holds(v, *it)) {  // the star's own, not the earlier adoption
                e.formerEpoch = it->formerEpoch;
                e.formerPeriod = it->formerPeriod;
                e.formerFrom = it->formerFrom;
            }
            // Erasing invalidates the iterator, so the loop must end here.
            entries.erase(it);
            break;
        }
    // Comes after the former elements are read, as it overwrites the same record, and before the
    // entry is moved into the table.
    lay(cat, star, e);
    entries.push_back(std::move(e));
}

bool AdoptedTable::drop(Catalogue& cat, int star) {
    if (star < 1 || star > cat.CatalogueCount()) return false;
    variable& v = cat[star];
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (sameStar(*it, v.Name, cat.abbrev(v))) {
            if (holds(v, *it)) giveBack(v, *it);
            // The errors are cleared even when the star had newer elements and kept them.
            cat.setElementErrors(star, {});
            entries.erase(it);
            return true;
        }
    return false;
}

// The entries stay in the table, so overlay can lay them again afterwards.
void AdoptedTable::restoreAll(Catalogue& cat) const {
    for (const AdoptedElements& e : entries) {
        const int star = starOf(cat, e);
        if (star < 1) continue;
        // Elements replaced since (a GEOS update) are the star's own now: they stay.
        variable& v = cat[star];
        if (holds(v, e)) giveBack(v, e);
    }
}

// The former elements are not written; overlay takes them afresh from the catalogue. The span is
// rounded to one decimal, so 12.34 days comes back as 12.3.
std::string formatAdopted(const AdoptedTable& t) {
    std::string out;
    for (const AdoptedElements& e : t.entries) {
        // Epoch and period in their shortest exact form: read back, they are the same doubles.
        out += fmt::format("{};{};{};{};{};{:.1f};{}", clean(e.name), clean(e.abbrev), e.epoch,
                           e.period, e.timings, e.spanDays, clean(e.date));
        // Without errors the line stays as lines were before errors were kept.
        if (e.epochError > 0 || e.periodError > 0)
            out += fmt::format(";{};{}", e.epochError, e.periodError);
        out += "\r\n";
    }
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
        // CR LF, a lone CR and a lone LF each end one line. Blank lines give a single empty field
        // and are skipped below.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        std::vector<std::string_view> f;
        std::size_t from = 0;
        // Empty fields count: "a;;" gives three, which lets an empty abbreviation keep its place.
        for (;;) {
            const std::size_t at = line.find(';', from);
            f.push_back(line.substr(from, at == line.npos ? line.npos : at - from));
            if (at == line.npos) break;
            from = at + 1;
        }
        AdoptedElements e;
        // A survey designation names no constellation: its abbreviation is empty.
        if ((f.size() != 7 && f.size() != 9) || trimView(f[0]).empty()) continue;
        if (!readDouble(f[2], e.epoch) || !readDouble(f[3], e.period) ||
            !readInt(f[4], e.timings) || !readDouble(f[5], e.spanDays) || !(e.period > 0))
            continue;
        // With nine fields both errors must read and be zero or more; otherwise the whole line is
        // dropped, not just its errors.
        if (f.size() == 9 && (!readDouble(f[7], e.epochError) || !readDouble(f[8], e.periodError) ||
                              e.epochError < 0 || e.periodError < 0))
            continue;
        e.name = trim(f[0]);
        e.abbrev = trim(f[1]);
        e.date = trim(f[6]);
        bool dup = false;
        // The later values take the earlier entry's place, so the order of the table does not
        // change.
        for (AdoptedElements& old : t.entries)
            if (sameStar(old, e.name, e.abbrev)) old = e, dup = true;  // the later line wins
        if (!dup) t.entries.push_back(std::move(e));
    }
    return t;
}

// An empty file gives an empty table, which is distinct from nullopt.
std::optional<AdoptedTable> loadAdopted() {
    const auto text = readFile(kAdoptedElementsFile);
    if (!text) return std::nullopt;
    return parseAdopted(*text);
}

// The whole table is rewritten, including entries whose stars the current catalogue lacks.
bool saveAdopted(const AdoptedTable& t) {
    return writeFileAtomic(kAdoptedElementsFile, formatAdopted(t));
}

}  // namespace taliven::analysis
