// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/listrows.h"

#include <cmath>
#include <cstring>

#include "catalogue/astro.h"
#include "catalogue/row_name.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

void appendPadCut(std::string& out, std::string_view s, std::size_t width) {
    s = s.substr(0, width);
    out.append(s);
    out.append(width - s.size(), ' ');
}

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

// A magnitude the catalogue gives, zero and negative ones included; " --- " for none.
void appendMagnitude(std::string& out, double mag, bool given) {
    if (given)
        appendFixed(out, mag, 5, 2);
    else
        out.append(" --- ");
}

// The same row written straight into a buffer, for the stars whose every number has a size a
// catalogue gives (below 1e9, positions in whole hours, minutes, degrees and arcseconds): at
// most kRowRoom bytes.
constexpr std::size_t kRowRoom = 256;
constexpr std::size_t kUsualRow = 107;  // every piece at its width, the year form of the epoch

bool isSensible(double v) {
    return v > -1e9 && v < 1e9;
}

bool isOrdinary(const variable& v, std::string_view abbrev) {
    return isSensible(v.MagMax) && isSensible(v.MagMin) && isSensible(v.Period) &&
           isSensible(v.Epoch) && isSensible(v.Year) && isSensible(v.RAs) && isSmallWhole(v.RAh) &&
           isSmallWhole(v.RAm) && isSmallWhole(std::fabs(v.DecD)) &&
           isSmallWhole(std::fabs(v.DecM)) && isSmallWhole(std::fabs(v.DecS)) &&
           abbrev.size() <= 16;
}

char* writeSpaces(char* p, std::size_t n) {
    std::memset(p, ' ', n);
    return p + n;
}

char* writeText(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

char* writePadCut(char* p, std::string_view s, std::size_t width) {
    s = s.substr(0, width);
    return writeSpaces(writeText(p, s), width - s.size());
}

char* writeTwo(char* p, double v) {
    const int i = static_cast<int>(v);
    *p++ = i >= 10 ? static_cast<char>('0' + i / 10) : ' ';
    *p++ = static_cast<char>('0' + i % 10);
    return p;
}

char* writeMagnitude(char* p, double mag, bool given) {
    return given ? writeFixed(p, mag, 5, 2) : writeText(p, " --- ");
}

char* writeOrdinaryRow(char* p, const variable& v, std::string_view abbrev) {
    p = writeRowName(p, v.Name);
    p = writeText(p, abbrev);
    p = writeSpaces(p, 5);
    p = writePadCut(p, v.VarType, 7);
    p = writeSpaces(p, 4);
    p = writeMagnitude(p, v.MagMax, v.hasMagMax());
    p = writeSpaces(p, 3);
    p = writeMagnitude(p, v.MagMin, v.hasMagMin());
    *p++ = ' ';
    p = v.Period > 0 ? writeFixed(p, v.Period, 12, 7) : writeSpaces(p, 12);
    p = writeSpaces(p, 2);
    if (v.Epoch > 0) {
        p = writeFixed(p, v.Epoch, 10, 4);
    } else if (v.Year > 0) {
        *p++ = '(';
        p = writeFixed(p, v.Year, 4, 0);
        p = writeText(p, ")     ");
    } else {
        p = writeSpaces(p, 10);
    }
    p = writeSpaces(p, 2);
    p = writeTwo(p, v.RAh);
    *p++ = ' ';
    p = writeTwo(p, v.RAm);
    *p++ = ' ';
    p = writeFixed(p, v.RAs, 4, 1);
    p = writeSpaces(p, 2);
    const double d = std::fabs(v.DecD);
    const bool south = isSouthern(v.DecD, v.DecM, v.DecS);
    if (d >= 10) {
        *p++ = south ? '-' : ' ';
        p = writeTwo(p, d);
    } else {
        *p++ = ' ';
        *p++ = south ? '-' : ' ';
        *p++ = static_cast<char>('0' + static_cast<int>(d));
    }
    *p++ = ' ';
    p = writeTwo(p, std::fabs(v.DecM));
    *p++ = ' ';
    p = writeTwo(p, std::fabs(v.DecS));
    p = writeSpaces(p, 3);
    return writePadCut(p, v.SpType, 16);
}

void addRow(RowTexts& rows, const variable& v, std::string_view abbrev) {
    if (isOrdinary(v, abbrev)) {
        rows.endRow(writeOrdinaryRow(rows.room(kRowRoom), v, abbrev));
    } else {
        std::string row;
        appendListRow(row, v, abbrev);
        rows.push_back(row);
    }
}

}  // namespace

void appendListRow(std::string& out, const variable& v, std::string_view abbrev) {
    appendRowName(out, v.Name);
    out.append(abbrev);
    out.append(5, ' ');
    appendPadCut(out, v.VarType, 7);
    out.append(4, ' ');
    appendMagnitude(out, v.MagMax, v.hasMagMax());
    out.append(3, ' ');
    appendMagnitude(out, v.MagMin, v.hasMagMin());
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
    RowTexts rows;
    const variable& v = cat[n];
    addRow(rows, v, cat.abbrev(v));
    return std::string(rows[0]);
}

std::string countLine(int count) {
    return intText(count, 6) + " variables trouvées.";
}

ListRows buildListRows(const Catalogue& cat) {
    ListRows r;
    const int total = cat.CatalogueCount();
    for (int n = 1; n <= total; ++n) r.count += cat[n].InList ? 1 : 0;
    const auto count = static_cast<std::size_t>(r.count);
    // Room for every usual row, so that the rows are written without a move of the buffer; the
    // rest is given back at the end.
    r.rows.reserve(count + 1, count * kUsualRow + kRowRoom + 32);
    r.numbers.reserve(count);
    for (int n = 1; n <= total; ++n) {
        const variable& v = cat[n];
        if (!v.InList) continue;
        addRow(r.rows, v, cat.abbrev(v));
        r.numbers.push_back(n);
    }
    r.rows.push_back(countLine(r.count));
    r.rows.shrinkToFit();
    return r;
}

RowDesignation rowDesignation(std::string_view row) {
    return {std::string(rowName(row)), trim(columns(row, 8, 3))};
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
