#include "selection/listrows.h"

#include <cmath>

#include "catalogue/astro.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

void appendPadCut(std::string& out, std::string_view s, std::size_t width) {
    s = s.substr(0, width);
    out.append(s);
    out.append(width - s.size(), ' ');
}

constexpr std::size_t kRowReserve = 128;

// The catalogue's hours, minutes, degrees and arcseconds are exact whole numbers, which need no
// rounding: writing them directly gives the fixed-point writer's text at a fraction of its cost
// (they are five of the ten numbers of a row). Anything else goes through the shared writers.
bool isSmallWhole(double v) {
    return v >= 0 && v < 100 && static_cast<double>(static_cast<int>(v)) == v;
}

// A whole number 0..99 right-aligned in 2.
void appendTwo(std::string& out, double v) {
    const int i = static_cast<int>(v);
    out.push_back(i >= 10 ? static_cast<char>('0' + i / 10) : ' ');
    out.push_back(static_cast<char>('0' + i % 10));
}

// The position pieces of the row, as appendListRowRA and appendListRowDec write them.
void appendPosition(std::string& out, const variable& v) {
    const double d = std::fabs(v.DecD), m = std::fabs(v.DecM), s = std::fabs(v.DecS);
    if (!(isSmallWhole(v.RAh) && isSmallWhole(v.RAm) && isSmallWhole(d) && isSmallWhole(m) &&
          isSmallWhole(s))) {
        appendListRowRA(out, v.RAh, v.RAm, v.RAs);
        out.push_back(' ');
        appendListRowDec(out, v.DecD, v.DecM, v.DecS);
        return;
    }
    appendTwo(out, v.RAh);
    out.push_back(' ');
    appendTwo(out, v.RAm);
    out.push_back(' ');
    appendFixed(out, v.RAs, 4, 1);
    out.append("  ");
    // Degrees in 3 with "-" before the digits in the south, also at 0 degrees.
    const int deg = static_cast<int>(d);
    const bool south = isSouthern(v.DecD, v.DecM, v.DecS);
    if (deg >= 10) {
        out.push_back(south ? '-' : ' ');
        appendTwo(out, d);
    } else {
        out.push_back(' ');
        out.push_back(south ? '-' : ' ');
        out.push_back(static_cast<char>('0' + deg));
    }
    out.push_back(' ');
    appendTwo(out, m);
    out.push_back(' ');
    appendTwo(out, s);
}

void appendMagnitude(std::string& out, double mag) {
    if (mag > 0)
        appendFixed(out, mag, 5, 2);
    else
        out.append(" --- ");
}

}  // namespace

void appendListRow(std::string& out, const variable& v, std::string_view abbrev) {
    appendPadCut(out, v.Name, 5);
    out.append(2, ' ');
    out.append(abbrev);
    out.append(5, ' ');
    appendPadCut(out, v.VarType, 7);
    out.append(4, ' ');
    appendMagnitude(out, v.MagMax);
    out.append(3, ' ');
    appendMagnitude(out, v.MagMin);
    out.push_back(' ');
    if (v.Period > 0)
        appendFixed(out, v.Period, 12, 7);
    else
        out.append(12, ' ');
    out.append(2, ' ');
    if (v.Epoch > 0) {
        appendFixed(out, v.Epoch, 10, 4);
    } else if (v.Year > 0) {
        out.push_back('(');
        appendFixed(out, v.Year, 4, 0);
        out.append(")     ");
    } else {
        out.append(10, ' ');
    }
    out.append(2, ' ');
    appendPosition(out, v);
    out.append(3, ' ');
    appendPadCut(out, v.SpType, 16);
}

std::string listRow(const Catalogue& cat, int n) {
    std::string s;
    const variable& v = cat[n];
    appendListRow(s, v, cat.abbrev(v));
    return s;
}

std::string countLine(int count) {
    return intText(count, 6) + " variables trouvées.";
}

ListRows buildListRows(const Catalogue& cat) {
    ListRows r;
    const int total = cat.CatalogueCount();
    for (int n = 1; n <= total; ++n) r.count += cat[n].InList ? 1 : 0;
    r.rows.reserve(static_cast<std::size_t>(r.count) + 1);
    r.numbers.reserve(static_cast<std::size_t>(r.count));
    for (int n = 1; n <= total; ++n) {
        const variable& v = cat[n];
        if (!v.InList) continue;
        // A row is about 110 characters; one reservation per row, no copy.
        std::string& row = r.rows.emplace_back();
        row.reserve(kRowReserve);
        appendListRow(row, v, cat.abbrev(v));
        r.numbers.push_back(n);
    }
    r.rows.push_back(countLine(r.count));
    return r;
}

RowDesignation rowDesignation(std::string_view row) {
    return {trim(columns(row, 1, 5)), trim(columns(row, 8, 3))};
}

namespace {

// name + " " + abbrev == n + " " + a, compared byte by byte without building either text.
bool sameDesignation(std::string_view name, std::string_view abbrev, std::string_view n,
                     std::string_view a) {
    const std::size_t size = name.size() + abbrev.size();
    if (size != n.size() + a.size()) return false;
    auto at = [](std::string_view first, std::string_view second, std::size_t i) {
        if (i < first.size()) return first[i];
        if (i == first.size()) return ' ';
        return second[i - first.size() - 1];
    };
    for (std::size_t i = 0; i <= size; ++i)
        if (at(name, abbrev, i) != at(n, a, i)) return false;
    return true;
}

}  // namespace

int findListedByRow(const Catalogue& cat, std::string_view row) {
    const RowDesignation d = rowDesignation(row);
    const int total = cat.CatalogueCount();
    for (int n = 1; n <= total; ++n) {
        const variable& v = cat[n];
        if (v.InList && sameDesignation(v.Name, cat.abbrev(v), d.name, d.abbrev)) return n;
    }
    return 0;
}

bool removeRow(Catalogue& cat, std::string_view row) {
    const int n = findListedByRow(cat, row);
    if (n == 0) return false;
    cat[n].InList = false;
    return true;
}

void clearList(Catalogue& cat) {
    for (variable& v : cat.records()) v.InList = false;
}

}  // namespace taliven
