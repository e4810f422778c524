// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/astro.h"

#include <erfa.h>

#include <cmath>

#include "catalogue/textutil.h"

namespace taliven {

double JulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    // ERFA's day count is linear in the day, so day 0 or 32 continue the count as the
    // catalogue's arithmetic does; a month outside 1..12 is carried into the year.
    std::int64_t m = month - 1;
    std::int64_t y = year + (m >= 0 ? m / 12 : (m - 11) / 12);
    m -= (y - year) * 12;
    double djm0 = 0, djm = 0;
    if (y < -4799 || y > 1000000) return 0;
    // Status -3 (a day outside the month) still gives the continued count.
    const int status = eraCal2jd(static_cast<int>(y), static_cast<int>(m + 1), day, &djm0, &djm);
    if (status == -1 || status == -2) return 0;
    return djm0 + djm;
}

bool isSouthern(double decd, double decm, double decs) {
    return std::signbit(decd) || decm < 0 || decs < 0;
}

void appendListRowRA(std::string& out, double rah, double ram, double ras) {
    appendFixed(out, rah, 2, 0);
    out.push_back(' ');
    appendFixed(out, ram, 2, 0);
    out.push_back(' ');
    appendFixed(out, ras, 4, 1);
    out.push_back(' ');
}

std::string listRowRA(double rah, double ram, double ras) {
    std::string s;
    appendListRowRA(s, rah, ram, ras);
    return s;
}

void appendListRowDec(std::string& out, double decd, double decm, double decs) {
    std::string deg;
    if (isSouthern(decd, decm, decs)) deg.push_back('-');
    appendFixed(deg, std::fabs(decd), 0, 0);
    out += rightAligned(deg, 3);
    out.push_back(' ');
    appendFixed(out, std::fabs(decm), 2, 0);
    out.push_back(' ');
    appendFixed(out, std::fabs(decs), 2, 0);
}

std::string listRowDec(double decd, double decm, double decs) {
    std::string s;
    appendListRowDec(s, decd, decm, decs);
    return s;
}

}  // namespace taliven
