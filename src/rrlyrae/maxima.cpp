// SPDX-License-Identifier: GPL-3.0-or-later
#include "rrlyrae/maxima.h"

#include <cmath>
#include <cstdint>

#include "catalogue/astro.h"
#include "catalogue/calendar.h"
#include "catalogue/row_name.h"
#include "catalogue/textutil.h"
#include "catalogue/vsx_star.h"

namespace taliven {

namespace {

// Truncation toward zero that stays defined for any double (elements from outside sources can
// be absurd; the row must still be written).
std::int64_t truncated(double x) {
    // NaN must be caught first, since both comparisons below are false for it and the cast would
    // be undefined. The limit of 9.0e18 lies just inside the 64-bit range, so the final cast can
    // always represent its value.
    if (std::isnan(x)) return 0;
    if (x >= 9.0e18) return INT64_C(9000000000000000000);
    if (x <= -9.0e18) return -INT64_C(9000000000000000000);
    return static_cast<std::int64_t>(x);
}

}  // namespace

UtcJd searchInstant(const RRSearchControls& c, const CivilDateTime& todayUtc) {
    int y = c.year, m = c.month, d = c.day;
    // Year, month and day are replaced together, so an impossible date never mixes with parts of
    // today's.
    if (!c.dateValid || !isCivilDate(y, m, d)) {
        y = todayUtc.year;
        m = todayUtc.month;
        d = todayUtc.day;
    }
    const double jd0 = JulianDay(d, m, y);
    // Hour and minute become fractions of a day added to the Julian day of the date: 18:30 adds
    // 0.75 + 0.0208333 = 0.7708333.
    return UtcJd(jd0 + c.hour / 24.0 + (c.minute / 60.0) / 24.0);
}

RRSearchControls controlsForNow(const CivilDateTime& utc) {
    // The clock's own hour and minute: the fraction-of-day arithmetic can land a hair below a
    // whole minute and show the minute before.
    RRSearchControls c;
    c.year = utc.year;
    c.month = utc.month;
    c.day = utc.day;
    c.hour = utc.hour;
    c.minute = utc.minute;
    return c;
}

PredictedMaximum predictMaximum(const variable& v, UtcJd T) {
    PredictedMaximum m;
    const Ephemeris e = Ephemeris::of(v);
    const Hjd t = uncorrectedHeliocentric(T);
    m.hasElements = e.hasElements();
    // Without elements the maximum is set to the search instant itself. buildRRList then computes
    // a distance of zero hours, so such a star passes the time window and still gets a row.
    if (!m.hasElements) {
        m.tmax = t;
        return m;
    }
    // Truncation toward zero: before the epoch this lands between one and two periods after T.
    m.tmax = e.nextAfter(t).at;
    m.hoursLeft = (m.tmax - t) * 24.0;
    return m;
}

bool takesPartInRRList(const variable& v) {
    // The length is tested before the two characters are read, so an empty or one-letter type is
    // simply refused.
    return v.InList && v.VarType.size() >= 2 && v.VarType[0] == 'R' && v.VarType[1] == 'R';
}

void appendRRRow(std::string& out, const variable& v, std::string_view abbrev,
                 const PredictedMaximum& m, bool french) {
    // Name, abbreviation and type share the first 22 characters.
    const std::size_t start = out.size();
    // The row is appended to whatever out already holds, hence the remembered start. The 17 blanks
    // fill up a short type, and the resize cuts a long one, so the magnitudes begin at the same
    // column in every row.
    appendRowName(out, v.Name);
    out += abbrev;
    out += "     ";
    out += v.VarType;
    out.append(17, ' ');
    if (out.size() - start > 22) out.resize(start + 22);

    out += "    ";
    // An unknown magnitude is shown by a mark five characters wide, the same as the number's
    // field, to keep the columns aligned.
    if (v.hasMagMax())
        appendFixed(out, v.MagMax, 5, 2);
    else
        out += " --- ";
    out += "   ";
    if (v.hasMagMin())
        appendFixed(out, v.MagMin, 5, 2);
    else
        out += " --- ";
    out += " ";
    if (v.Period > 0)
        appendFixed(out, v.Period, 12, 7);
    else
        out.append(12, ' ');
    out += "  ";
    // The epoch takes precedence; only without one does the record's year appear in its place, in
    // parentheses.
    if (v.Epoch > 0) {
        appendFixed(out, v.Epoch, 10, 4);
    } else if (v.Year > 0) {
        out += "(";
        appendFixed(out, v.Year, 4, 0);
        out += ")     ";
    } else {
        out.append(10, ' ');
    }
    out += "  ";
    appendListRowRA(out, v.RAh, v.RAm, v.RAs);
    out += " ";
    appendListRowDec(out, v.DecD, v.DecM, v.DecS);
    out += "   ";
    if (m.hasElements) {
        appendFixed(out, m.tmax.jd(), 12, 5);
        out += french ? "  (dans " : "  (within ";
        const std::int64_t hours = truncated(m.hoursLeft);
        // Minutes come from what is left after the whole hours, and are truncated too: 5.75 hours
        // gives 5h 45m, and 2.999 hours gives 2h 59m rather than a rounded 60 minutes.
        const std::int64_t minutes = truncated((m.hoursLeft - static_cast<double>(hours)) * 60.0);
        out += intText(hours, 2);
        out += "h ";
        out += intText(minutes, 2);
        out += "m)";
    }
}

std::string rrAltitudesHeading(bool french, std::size_t shown) {
    // Every row with elements has the same width before the altitudes.
    variable v{};
    // The values only have to produce a row with elements; the row is built to be measured and is
    // then discarded, so a change in appendRRRow's layout moves the heading with it.
    v.Period = 0.5;
    v.Epoch = 45000;
    PredictedMaximum m;
    m.hasElements = true;
    m.tmax = Hjd(2460000.5);
    m.hoursLeft = 1;
    std::string row;
    appendRRRow(row, v, "Lyr", m, french);
    // The comparison keeps the unsigned subtraction from wrapping when the heading line is already
    // as long as the row; a single blank is used then.
    std::string out(row.size() > shown ? row.size() - shown : 1, ' ');
    out += french ? "   Hauteurs au maximum (°)" : "   Altitudes at maximum (°)";
    return out;
}

RRList buildRRList(const Catalogue& cat, const RRListRequest& request) {
    RRList list;
    const double window = request.windowHours;
    // The maxima kept lie within a day of T: the Earth's states of that day serve every row.
    std::optional<sky::EarthNodes> earth;
    // Filled only when there is a site. Every use of &*earth below is likewise guarded by
    // request.site, because dereferencing an empty optional is undefined.
    if (request.site) earth.emplace(request.T);
    std::string row;
    const auto& records = cat.records();
    const std::size_t count = request.stars ? request.stars->size() : records.size();
    for (std::size_t j = 0; j < count; ++j) {
        // The caller's numbers are 1-based and k is 0-based. A number 0 becomes -1, which turns
        // into a huge unsigned value, so the test below skips it together with numbers past the
        // end.
        const std::size_t k = request.stars ? static_cast<std::size_t>((*request.stars)[j] - 1) : j;
        if (k >= records.size()) continue;
        const variable& v = records[k];
        // A caller's own selection is taken as it is; the type and list test applies only when
        // walking the whole catalogue.
        if (!request.stars && !takesPartInRRList(v)) continue;
        const PredictedMaximum m = predictMaximum(v, request.T);
        // Written as a negated "<=" so that a NaN distance is dropped too; a plain ">" would let
        // it through.
        if (!((m.tmax - uncorrectedHeliocentric(request.T)) * 24.0 <= window)) continue;
        if (request.site && request.observableOnly &&
            !(m.hasElements && sky::observableAt(*request.site, v, m.tmax, &*earth)))
            continue;
        row.clear();
        if (cat.wholeNames()) {
            // The VSX's layout: the whole designation in 30, then the type in 10 where the
            // GCVS row has its 22 characters of name, constellation and type.
            std::string gcvs;
            appendRRRow(gcvs, v, cat.abbrev(v), m, request.french);
            row = padCut(cat.designation(static_cast<int>(k) + 1), kRRVsxNameWidth);
            row += "  ";
            const std::string_view type =
                request.typeOf ? request.typeOf(static_cast<int>(k) + 1) : v.VarType.view();
            row += type;
            if (type.size() < 10) row.append(10 - type.size(), ' ');
            // The first 22 characters of the GCVS row are replaced by the wider designation and
            // type. The minimum keeps the start position within the string, as append throws when
            // it lies beyond the end.
            row.append(gcvs, std::min<std::size_t>(22, gcvs.size()));
        } else {
            appendRRRow(row, v, cat.abbrev(v), m, request.french);
        }
        if (request.site && m.hasElements)
            sky::appendAltitudes(row, request.site->site, v, m.tmax, request.french, &*earth);
        list.rows.push_back(row);
        ++list.starCount;
    }
    // The count row is added even when no star was kept, so the list is never empty. geosTargets
    // relies on such a last row and leaves it out.
    list.rows.push_back(intText(list.starCount, 6) + request.countSuffix);
    return list;
}

int findRowStar(const Catalogue& cat, std::string_view row) {
    if (cat.wholeNames()) {
        const std::string_view d = trimView(row.substr(0, std::min(row.size(), kRRVsxNameWidth)));
        std::string_view name;
        const int c = designationConstellation(d, &name);
        // The constellation number is 1-based, with 0 for a designation that names none; that one
        // is looked up whole, with an empty abbreviation.
        return c ? cat.lookup(kConstellationAbbrevs[static_cast<std::size_t>(c - 1)], name)
                 : cat.lookup("", d);
    }
    // The row's parts are joined as "RR Lyr" and compared with the same joining of each record, so
    // the padding between the columns does not matter.
    std::string wanted(rowName(row));
    wanted += ' ';
    wanted += trimView(columns(row, 8, 3));
    const int count = cat.CatalogueCount();
    std::string designation;
    for (int n = 1; n <= count; ++n) {
        const variable& v = cat[n];
        designation = v.Name;
        designation += ' ';
        designation += cat.abbrev(v);
        if (designation == wanted) return n;
    }
    return 0;
}

}  // namespace taliven
