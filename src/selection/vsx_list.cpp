// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/vsx_list.h"

#include <algorithm>
#include <cmath>

#include "catalogue/parallel.h"
#include "catalogue/row_name.h"
#include "catalogue/textutil.h"
#include "selection/listrows.h"

namespace taliven {

namespace {

// A magnitude column's value as the record holds it: 0 when not given.
double magnitude(std::int32_t m) {
    // The store keeps thousandths of a magnitude, so 12345 reads 12.345.
    return m == kNoMagnitude ? 0.0 : m / 1000.0;
}

// The minimum column holds either a magnitude or, when the star is marked so, an amplitude below
// the maximum: a maximum of 9500 and an amplitude of 700 give 10.2. The missing value is tested
// before any sum, so that kNoMagnitude never enters the arithmetic; an amplitude without a maximum
// gives no magnitude and reads 0.
double minimumMagnitude(const CompactStore& s, std::size_t i) {
    if (s.min[i] == kNoMagnitude) return 0.0;
    if (!s.has(i, StarMarks::kMinAmplitude)) return s.min[i] / 1000.0;
    return s.max[i] == kNoMagnitude ? 0.0 : (s.max[i] + s.min[i]) / 1000.0;
}

}  // namespace

// Each part scans its own run of the store and writes to its own vector, so the threads share only
// data they read. Joining the parts in order leaves the indexes ascending, which the set
// operations of applyVsxFilter need.
std::vector<std::uint32_t> filterVsx(const CompactStore& s, const VsxFilter& f, unsigned threads) {
    const FilterCriteria& c = f.criteria;
    // The type test once a distinct type, not once a star.
    const TypeMatcher matcher(c.types);
    // Indexed by the type number the store gives each star; filled before the threads start and
    // only read by them.
    std::vector<std::uint8_t> typeOk(s.types.size());
    for (std::size_t t = 0; t < typeOk.size(); ++t)
        typeOk[t] = matcher.matches(s.types.text(static_cast<std::uint32_t>(t))) ? 1 : 0;
    // Positions compare in the columns' integer unit: RA hours x 15 degrees.
    const auto raUnit = [](double hours) { return hours * 15.0 / kPositionUnit; };
    // The limits are converted once, rather than each star's position: an RA limit of 6 h becomes
    // 90 degrees in column units.
    const auto decUnit = [](double degrees) { return degrees / kPositionUnit; };
    const std::size_t n = s.size();
    // Shared among threads when there is enough to share: the tonight test costs a few hundred
    // nanoseconds a star, the others a few.
    const unsigned parts = c.observable.on || n >= 200'000 ? threadsFor(threads) : 1;
    std::vector<std::vector<std::uint32_t>> found(parts);
    runParts(parts, [&](unsigned t) {
        std::vector<std::uint32_t>& out = found[t];
        // Both bounds come from partStart, so a part ends exactly where the next begins and no
        // star is tested twice or left out.
        const std::size_t end = partStart(n, t + 1, parts);
        for (std::size_t i = partStart(n, t, parts); i < end; ++i) {
            // The column tests come first and the night computation last, so that only the stars
            // that passed the rest pay for it.
            if (f.confirmedOnly && s.variability(i) != 0) continue;
            if (!typeOk[s.typeId[i]]) continue;
            if (!f.constellations[s.constellation[i]]) continue;
            // The limits are strict: a star exactly at the limit is left out. An unknown maximum
            // reads 0 and so fails any limit of 0 or more.
            if (c.magMaxAbove.on && !(magnitude(s.max[i]) > c.magMaxAbove.value)) continue;
            // An unknown minimum reads 0 and therefore passes a positive limit: for "below 12", 0
            // < 12 holds.
            if (c.magMinBelow.on && !(minimumMagnitude(s, i) < c.magMinBelow.value)) continue;
            if (c.secondMinimum) continue;  // the VSX gives no second minimum
            if (c.periodBelow.on && !(s.period[i] < c.periodBelow.value)) continue;
            if (c.periodAbove.on && !(s.period[i] > c.periodAbove.value)) continue;
            const double ra = s.ra[i], dec = s.dec[i];
            if (c.raBelow.on && !(ra < raUnit(c.raBelow.value))) continue;
            if (c.raAbove.on && !(ra > raUnit(c.raAbove.value))) continue;
            if (c.decBelow.on && !(dec < decUnit(c.decBelow.value))) continue;
            if (c.decAbove.on && !(dec > decUnit(c.decAbove.value))) continue;
            if (c.observable.on) {
                const auto& o = c.observable;
                // Without a night to compute for, the criterion lets no star through.
                if (!o.night) continue;
                const SkyPosition p = s.position(i);
                // place takes the right ascension in hours, the store gives degrees, hence the
                // division by 15.
                const double m =
                    o.night->star(o.night->place(p.ra / 15.0, p.dec), o.limit).minutes();
                // The test for more than 0 matters when the minutes asked for are 0: a star that
                // is not observable at all still fails.
                if (!(m > 0 && m >= o.minutes)) continue;
            }
            out.push_back(static_cast<std::uint32_t>(i));
        }
    });
    // An element of a vector is not moved by a plain return as a local would be; the explicit move
    // spares copying the whole list.
    if (parts == 1) return std::move(found[0]);
    std::vector<std::uint32_t> all;
    std::size_t total = 0;
    for (const auto& v : found) total += v.size();
    all.reserve(total);
    // Part order is store order, so the joined list is sorted without a sort.
    for (const auto& v : found) all.insert(all.end(), v.begin(), v.end());
    return all;
}

// The filter runs over the whole store in every mode; the mode only decides how its result meets
// the current list. With current 2, 5, 9 and passing 5, 7, 9, Narrow gives 5, 9, Replace gives 5,
// 7, 9, and the remaining case gives 2, 5, 7, 9. The current list must be ascending, or the merges
// give wrong results.
std::vector<std::uint32_t> applyVsxFilter(const CompactStore& s, const VsxFilter& f,
                                          FilterMode mode,
                                          const std::vector<std::uint32_t>& current,
                                          unsigned threads) {
    if (mode == FilterMode::Narrow) {
        // Only the listed stars are tested: a store of the listed ones alone is not needed, the
        // filter's pass over all is cheap, and the two sorted lists meet.
        const std::vector<std::uint32_t> pass = filterVsx(s, f, threads);
        std::vector<std::uint32_t> out;
        std::set_intersection(current.begin(), current.end(), pass.begin(), pass.end(),
                              std::back_inserter(out));
        return out;
    }
    std::vector<std::uint32_t> pass = filterVsx(s, f, threads);
    if (mode == FilterMode::Replace) return pass;
    std::vector<std::uint32_t> out;
    // The union is never longer than the two lists together, so this reserve is enough.
    out.reserve(current.size() + pass.size());
    std::set_union(current.begin(), current.end(), pass.begin(), pass.end(),
                   std::back_inserter(out));
    return out;
}

std::vector<std::string> vsxTypeKeys(const CompactStore& s) {
    std::vector<std::string> keys;
    for (std::size_t t = 1; t < s.types.size(); ++t) {
        const std::string_view type = s.types.text(static_cast<std::uint32_t>(t));
        std::size_t start = 0;
        // The loop goes one past the last character, so that the end of the text closes the last
        // part as a separator would; the size test comes first and keeps type[k] within bounds.
        for (std::size_t k = 0; k <= type.size(); ++k) {
            if (k < type.size() && type[k] != '+' && type[k] != '/' && type[k] != '|') continue;
            // The trailing marks go in whatever order they stand: "(EA):" loses its colon, then
            // its closing bracket, then the opening one, and leaves "EA".
            std::string part(trimView(type.substr(start, k - start)));
            while (!part.empty() && (part.back() == ':' || part.back() == ')')) part.pop_back();
            while (!part.empty() && part.front() == '(') part.erase(part.begin());
            // Two separators in a row, or a part made of marks alone, leave nothing to list.
            if (!part.empty()) keys.push_back(std::move(part));
            start = k + 1;
        }
    }
    // unique drops only neighbours that are equal, so the sort has to come first.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// The designation, constellation and type are written here; the columns from the maximum on are
// cut out of a GCVS row made for the same star, so that both kinds of list print them alike. The
// row is added to what `out` already holds.
void appendVsxRow(std::string& out, const CompactStore& s, std::size_t i, bool french,
                  const variable* record) {
    const std::string_view name = s.name(i).substr(0, kVsxNameWidth);
    out.append(name);
    // The cut to kVsxNameWidth above keeps this unsigned difference from wrapping. A name of 12
    // characters is followed by 20 blanks, a full one by 2.
    out.append(kVsxNameWidth - name.size() + 2, ' ');
    // The constellation numbers start at 1 and the table at 0. A number outside 1 to 88 leaves the
    // column blank: 8 blanks in all, so the type still starts in its place.
    const int c = s.constellation[i];
    const std::string_view abbrev = c >= 1 && c <= 88 ? kConstellationAbbrevs[c - 1] : "";
    out.append(abbrev);
    // Counts on abbreviations of at most 3 characters, the difference being unsigned.
    out.append(3 - abbrev.size() + 5, ' ');
    // The whole type (the record keeps 15 characters), in 10 or more.
    const std::string_view type = s.type(i);
    out.append(type);
    // Tested before subtracting, since a type longer than the column would make the unsigned
    // difference wrap; such a type gets no padding, only the 4 blanks below.
    out.append(type.size() < kVsxTypeWidth ? kVsxTypeWidth - type.size() : 0, ' ');
    out.append(4, ' ');
    // The rest as the GCVS row writes it from its maximum on, from the record the star makes
    // (its name, constellation and type written above).
    variable v = record ? *record : vsxVariable(s, i);
    // v is a copy, so emptying these fields leaves the catalogue's record untouched. Empty, they
    // take up their plain column widths, which kBeforeMax counts on.
    v.Name.clear();
    v.VarType.clear();
    std::string gcvs;
    appendListRow(gcvs, v, "");
    // Name and blanks 7, no constellation, 5 blanks, type 7, 4 blanks.
    constexpr std::size_t kBeforeMax = kRowNameColumns + 5 + 7 + 4;
    // The min keeps substr from throwing if the GCVS row is shorter than the part to be skipped.
    out.append(std::string_view(gcvs).substr(std::min(kBeforeMax, gcvs.size())));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Written after the trailing blanks are gone, so the flag stands 3 blanks after the last
    // printed character and not in a fixed column.
    const std::string_view flag = variabilityText(s.variability(i), french);
    if (!flag.empty()) {
        out.append("   ");
        out.append(flag);
    }
}

std::string vsxRow(const CompactStore& s, std::size_t i, bool french, const variable* record) {
    std::string out;
    appendVsxRow(out, s, i, french, record);
    return out;
}

// Separators and unit marks become blanks, and the number of parts left decides the reading: 2 are
// decimal degrees, 6 are sexagesimal. "06 00 00.76 -31 00 27.8" gives RA (6 + 0.76/3600) x 15 =
// 90.00317 and Dec -(31 + 27.8/3600) = -31.00772. `p` may have been written even when the answer
// is false, so use it only on true.
bool readPosition(std::string_view text, SkyPosition& p) {
    std::string t(trimView(text));
    for (char& ch : t)
        if (ch == ':' || ch == ',' || ch == 'h' || ch == 'm' || ch == 's' || ch == 'd' ||
            ch == '\'' || ch == '"')
            ch = ' ';
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < t.size();) {
        while (k < t.size() && t[k] == ' ') ++k;
        std::size_t e = k;
        while (e < t.size() && t[e] != ' ') ++e;
        if (e > k) parts.push_back(t.substr(k, e - k));
        k = e;
    }
    const auto number = [](const std::string& x, double& v) {
        const std::optional<double> r = tryReadNumber(x);
        if (!r) return false;
        v = *r;
        return true;
    };
    double v[6];
    // The bound of 6 protects v; a text of more parts is refused below by its count.
    for (std::size_t k = 0; k < parts.size() && k < 6; ++k)
        if (!number(parts[k], v[k])) return false;
    if (parts.size() == 2) {
        p = {v[0], v[1]};
    } else if (parts.size() == 6) {
        // The sign is read from the text, because "-00" as a number no longer compares below zero:
        // "-00 30 00" must give -0.5, not +0.5.
        const bool south = parts[3].front() == '-';
        const double sign = south ? -1.0 : 1.0;
        p.ra = (v[0] + v[1] / 60 + v[2] / 3600) * 15.0;
        p.dec = sign * (std::fabs(v[3]) + v[4] / 60 + v[5] / 3600);
        // Minutes and seconds must lie from 0 to below 60. Hours and degrees are held by the range
        // test at the end: 24 h makes 360 and is refused.
        if (v[1] < 0 || v[1] >= 60 || v[2] < 0 || v[2] >= 60 || v[4] < 0 || v[4] >= 60 ||
            v[5] < 0 || v[5] >= 60)
            return false;
    } else {
        return false;
    }
    return p.ra >= 0 && p.ra < 360 && p.dec >= -90 && p.dec <= 90;
}

// A designation wins over a position: the text is read as coordinates only when no star bears it
// as a name.
VsxSearch searchVsx(const CompactStore& s, std::string_view text, double radius) {
    VsxSearch r;
    r.stars = s.findName(trimView(text));
    if (!r.stars.empty()) return r;
    SkyPosition p;
    if (!readPosition(text, p)) return r;
    // Set before the search, so a caller can tell a valid position with no star near it from a
    // text that was not understood.
    r.byPosition = true;
    for (const CompactStore::Near& near : s.within(p, radius)) r.stars.push_back(near.star);
    return r;
}

// Each line that is not blank is counted and adds at most one star. The count of found lines
// includes those whose star is already in `list`, so it is not the number of stars added.
ImportResult importVsxList(std::string_view text, const CompactStore& s,
                           std::vector<std::uint32_t>& list) {
    ImportResult r;
    std::vector<std::uint32_t> found;
    for (const std::string& line : splitLines(text)) {
        if (trimView(line).empty()) continue;
        ++r.lines;
        std::string_view whole = trimView(line);
        // Only what stands between the quotes is the designation: in "RR Lyr" with its quotes the
        // closing one is at 7, and 6 characters are taken from 1. Without a closing quote the rest
        // of the line is taken.
        if (whole.size() > 1 && whole.front() == '"') {
            const std::size_t end = whole.find('"', 1);
            whole = whole.substr(1, end == std::string_view::npos ? whole.npos : end - 1);
        }
        std::vector<std::uint32_t> stars = s.findName(whole);
        // The GCVS reading is tried only when the whole text names no star, and from the full
        // line, not the unquoted part.
        if (stars.empty())
            if (const auto d = parseListLine(line)) stars = s.findName(d->name + " " + d->abbrev);
        if (stars.empty()) continue;
        ++r.found;
        found.push_back(stars.front());
    }
    // The stars come in the order of the file's lines; set_union needs them ascending, as `list`
    // already is.
    std::sort(found.begin(), found.end());
    std::vector<std::uint32_t> merged;
    std::set_union(list.begin(), list.end(), found.begin(), found.end(),
                   std::back_inserter(merged));
    list = std::move(merged);
    return r;
}

// The stars are gathered and those without a record counted before any is made, so that the
// catalogue is cleared at most once, and before the new records rather than among them.
std::size_t recordGcvsNamed(Catalogue& cat, VsxRecords& records, const CompactStore& s) {
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < s.size(); ++i)
        if (designationConstellation(s.name(i)) != 0) named.push_back(i);
    std::size_t fresh = 0;
    for (std::uint32_t i : named) fresh += records.find(i) ? 0 : 1;
    if (static_cast<std::size_t>(cat.CatalogueCount()) + fresh >
        static_cast<std::size_t>(Catalogue::Capacity)) {
        // The current star's store index has to be taken before the clearing, as record numbers
        // are stale after it. It is recorded again first, and CurrentStar receives its new number.
        const bool current = records.has(cat.CurrentStar);
        const std::uint32_t star = current ? records.star(cat.CurrentStar) : 0;
        records.clear(cat);
        if (current) cat.CurrentStar = records.record(cat, s, star, false);
    }
    std::size_t made = 0;
    for (std::uint32_t i : named) made += records.record(cat, s, i, false) ? 1 : 0;
    // The index is sorted once, after the last record, rather than after each.
    cat.sortIndex();
    return made;
}

void addMarkedToList(const Catalogue& cat, const VsxRecords& records,
                     std::vector<std::uint32_t>& list) {
    std::vector<std::uint32_t> marked;
    // Record numbers run from 1 to the count inclusive. A marked record that has no star in the
    // store is passed over, since the list holds store indexes.
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].InList && records.has(n)) marked.push_back(records.star(n));
    // Records are numbered in the order they were made, not in store order, hence the sort before
    // the union.
    std::sort(marked.begin(), marked.end());
    std::vector<std::uint32_t> merged;
    std::set_union(list.begin(), list.end(), marked.begin(), marked.end(),
                   std::back_inserter(merged));
    list = std::move(merged);
}

// Only the beginning of the whole type counts: "RRAB" qualifies, "EA+RR" does not.
bool vsxRRLyraeWithElements(const CompactStore& s, std::size_t i) {
    return s.type(i).starts_with("RR") && s.period[i] > 0 && s.epoch[i] > 0;
}

namespace {

// Whether each interned type begins "RR", once a distinct type rather than once a star.
std::vector<std::uint8_t> rrTypes(const CompactStore& s) {
    std::vector<std::uint8_t> rr(s.types.size());
    for (std::size_t t = 0; t < rr.size(); ++t)
        rr[t] = s.types.text(static_cast<std::uint32_t>(t)).starts_with("RR") ? 1 : 0;
    return rr;
}

}  // namespace

// First the size of the marked share is settled, then room is made, then the old marks are
// cleared, and only then are records made: the marked stars before the other RR Lyrae stars.
VsxMarks markVsxList(Catalogue& cat, VsxRecords& records, const CompactStore& s,
                     const std::vector<std::uint32_t>& list, std::size_t firstStars) {
    const std::size_t room = kVsxListRecords;
    const std::vector<std::uint8_t> rr = rrTypes(s);
    // The same rule as vsxRRLyraeWithElements, with the type looked up by number; the two have to
    // change together.
    const auto rrLyrae = [&](std::uint32_t i) {
        return rr[s.typeId[i]] && s.period[i] > 0 && s.epoch[i] > 0;
    };
    VsxMarks m;
    for (const std::uint32_t i : list) m.rrLyrae += rrLyrae(i) ? 1 : 0;
    // The RR Lyrae stars first: the marked share is what room they leave, up to firstStars. The
    // first k marked need k records and one for every RR Lyrae star after them, and the current
    // star one.
    const std::size_t limit = std::min(list.size(), firstStars);
    std::size_t first = 0, rrWithin = 0;
    while (first < limit) {
        const std::size_t within = rrWithin + (rrLyrae(list[first]) ? 1 : 0);
        // With room for 10 and 4 RR Lyrae stars far down the list, k marked stars need k + 4 + 1
        // records, so the share stops at 5. Marking an RR Lyrae star costs nothing more, as it
        // leaves the count of those still to come. That count cannot wrap, `within` being part of
        // the same total.
        if (first + 1 + (m.rrLyrae - within) + 1 > room) break;
        rrWithin = within;
        ++first;
    }
    std::vector<std::uint32_t> after;  // the RR Lyrae stars after the marked ones
    for (std::size_t k = first; k < list.size(); ++k)
        if (rrLyrae(list[k])) after.push_back(list[k]);
    // Only stars without a record take new room.
    std::size_t fresh = 0;
    for (std::size_t k = 0; k < first; ++k) fresh += records.find(list[k]) ? 0 : 1;
    for (std::uint32_t i : after) fresh += records.find(i) ? 0 : 1;
    // The share computed above kept one place for the current star, which is recorded again here
    // under a new number.
    if (static_cast<std::size_t>(cat.CatalogueCount()) + fresh > room) {
        const bool current = records.has(cat.CurrentStar);
        const std::uint32_t star = current ? records.star(cat.CurrentStar) : 0;
        records.clear(cat);
        if (current) cat.CurrentStar = records.record(cat, s, star, false);
    }
    // Has to precede the marking below, or marks of an earlier list would remain beside the new
    // ones.
    for (variable& v : cat.records()) v.InList = false;
    for (std::size_t k = 0; k < first; ++k)
        if (const int n = records.record(cat, s, list[k], false)) {
            cat[n].InList = true;
            ++m.marked;
            m.rrLyraeMade += rrLyrae(list[k]) ? 1 : 0;
        }
    for (std::uint32_t i : after) {
        // Passes on to the next star instead of stopping, since a later one may already have its
        // record and needs no room.
        if (!records.find(i) && static_cast<std::size_t>(cat.CatalogueCount()) >= room) continue;
        m.rrLyraeMade += records.record(cat, s, i, false) ? 1 : 0;
    }
    cat.sortIndex();
    return m;
}

// The elements are judged from the store's columns. A star that has them gets its number, from an
// existing record or a new one; when there is no room for a new one it is left out.
std::vector<int> vsxRRLyraeRecords(Catalogue& cat, VsxRecords& records, const CompactStore& s,
                                   const std::vector<std::uint32_t>& list) {
    const std::vector<std::uint8_t> rr = rrTypes(s);
    std::vector<int> out;
    bool made = false;
    for (const std::uint32_t i : list) {
        if (!rr[s.typeId[i]]) continue;
        int n = records.find(i);
        if (s.period[i] > 0 && s.epoch[i] > 0) {
            // The record is made inside the condition, after the room test, so `made` becomes true
            // only when a new record really exists.
            if (!n && static_cast<std::size_t>(cat.CatalogueCount()) < kVsxListRecords &&
                (n = records.record(cat, s, i, false)))
                made = true;
        } else if (n && !cat[n].InList) {
            // Only leaves the star out of the result; its record stays in the catalogue.
            n = 0;
        }
        if (n) out.push_back(n);
    }
    if (made) cat.sortIndex();
    return out;
}

std::vector<int> vsxMarkedRecords(const Catalogue& cat, const VsxRecords& records,
                                  const std::vector<std::uint32_t>& list) {
    // Counting the marks first lets the walk below stop once it has met them all. As the marks
    // stand at the head of a list, this usually spares going through the rest of a very long one.
    std::size_t marked = 0;
    for (const variable& v : cat.records()) marked += v.InList ? 1 : 0;
    std::vector<int> out;
    out.reserve(marked);
    for (std::size_t k = 0; k < list.size() && out.size() < marked; ++k)
        if (const int n = records.find(list[k]); n && cat[n].InList) out.push_back(n);
    return out;
}

}  // namespace taliven
