// SPDX-License-Identifier: GPL-3.0-or-later
#include "rrlyrae/maxima.h"

#include <cmath>
#include <cstdint>

#include "catalogue/astro.h"
#include "catalogue/row_name.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

constexpr double kJulianOffset = 2400000.0;  // epochs are stored as JD - 2400000

bool isCivilDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

// Truncation toward zero that stays defined for any double (elements from outside sources can
// be absurd; the row must still be written).
std::int64_t truncated(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.0e18) return INT64_C(9000000000000000000);
    if (x <= -9.0e18) return -INT64_C(9000000000000000000);
    return static_cast<std::int64_t>(x);
}

}  // namespace

double searchInstant(const RRSearchControls& c, const LocalDateTime& today) {
    int y = c.year, m = c.month, d = c.day;
    if (!c.dateValid || !isCivilDate(y, m, d)) {
        y = today.year;
        m = today.month;
        d = today.day;
    }
    const double jd0 = JulianDay(d, m, y);
    return jd0 + c.hour / 24.0 + (c.minute / 60.0) / 24.0;
}

RRSearchControls controlsForNow(const LocalDateTime& t) {
    // The clock's own hour and minute: the fraction-of-day arithmetic can land a hair below a
    // whole minute and show the minute before.
    RRSearchControls c;
    c.year = t.year;
    c.month = t.month;
    c.day = t.day;
    c.hour = t.hour;
    c.minute = t.minute;
    return c;
}

PredictedMaximum predictMaximum(const variable& v, double T) {
    PredictedMaximum m;
    const double P = v.Period, E = v.Epoch;
    m.hasElements = P != 0 && E != 0;
    if (!m.hasElements) {
        m.tmax = T;
        return m;
    }
    // Truncation toward zero: before the epoch this lands between one and two periods after T.
    const double n = std::trunc((T - E - kJulianOffset) / P) + 1.0;
    m.tmax = n * P + E + kJulianOffset;
    m.hoursLeft = (m.tmax - T) * 24.0;
    return m;
}

bool takesPartInRRList(const variable& v) {
    return v.InList && v.VarType.size() >= 2 && v.VarType[0] == 'R' && v.VarType[1] == 'R';
}

void appendRRRow(std::string& out, const variable& v, std::string_view abbrev,
                 const PredictedMaximum& m, bool french) {
    // Name, abbreviation and type share the first 22 characters.
    const std::size_t start = out.size();
    appendRowName(out, v.Name);
    out += abbrev;
    out += "     ";
    out += v.VarType;
    out.append(17, ' ');
    if (out.size() - start > 22) out.resize(start + 22);

    out += "    ";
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
        appendFixed(out, m.tmax, 12, 5);
        out += french ? "  (dans " : "  (within ";
        const std::int64_t hours = truncated(m.hoursLeft);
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
    v.Period = 0.5;
    v.Epoch = 45000;
    PredictedMaximum m;
    m.hasElements = true;
    m.tmax = 2460000.5;
    m.hoursLeft = 1;
    std::string row;
    appendRRRow(row, v, "Lyr", m, french);
    std::string out(row.size() > shown ? row.size() - shown : 1, ' ');
    out += french ? "   Hauteurs au maximum (°)" : "   Altitudes at maximum (°)";
    return out;
}

RRList buildRRList(const Catalogue& cat, const RRListRequest& request) {
    RRList list;
    const double window = request.windowHours;
    // The maxima kept lie within a day of T: the Earth's states of that day serve every row.
    std::optional<sky::EarthNodes> earth;
    if (request.site) earth.emplace(request.T);
    std::string row;
    for (const variable& v : cat.records()) {
        if (!takesPartInRRList(v)) continue;
        const PredictedMaximum m = predictMaximum(v, request.T);
        if (!((m.tmax - request.T) * 24.0 <= window)) continue;
        if (request.site && request.observableOnly &&
            !(m.hasElements && sky::observableAt(*request.site, v, m.tmax, &*earth)))
            continue;
        row.clear();
        appendRRRow(row, v, cat.abbrev(v), m, request.french);
        if (request.site && m.hasElements)
            sky::appendAltitudes(row, request.site->site, v, m.tmax, request.french, &*earth);
        list.rows.push_back(row);
        ++list.starCount;
    }
    list.rows.push_back(intText(list.starCount, 6) + request.countSuffix);
    return list;
}

int findRowStar(const Catalogue& cat, std::string_view row) {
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
