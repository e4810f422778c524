// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/astro.h"

#include <cmath>

#include "catalogue/textutil.h"

namespace taliven {

double JulianDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    // Integer arithmetic with truncation toward zero, as C++ division does.
    const std::int64_t D = day, M = month, Y = year;
    const std::int64_t a = (M + 9) / 12;
    const std::int64_t b = 7 * (Y + a) / 4;
    const std::int64_t c = (M - 9) / 7;
    const std::int64_t d = (Y + c) / 100;
    const std::int64_t e = 3 * (d + 1) / 4;
    const std::int64_t f = 275 * M / 9;
    return static_cast<double>(367 * Y - b - e + f + D) + 1721028.5;
}

double raToHours(double h, double m, double s) {
    return (h + m / 60.0) + s / 3600.0;
}

double decToDegrees(double d, double m, double s) {
    return (d + m / 60.0) + s / 3600.0;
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
