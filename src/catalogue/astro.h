// SPDX-License-Identifier: GPL-3.0-or-later
// Julian days and sky-position conversions shared by the sheets.
#pragma once

#include <cstdint>
#include <string>

namespace taliven {

// Julian day at 0 h of a Gregorian date (day, month, year). Arguments are not validated: day 0
// or 32 simply continue the count, a month outside 1..12 moves the year. 0 before -4799.
double JulianDay(std::int32_t day, std::int32_t month, std::int32_t year);

// (h + m/60) + s/3600, in this order. Inline: the readers compute it for every star.
inline double raToHours(double h, double m, double s) {
    return (h + m / 60.0) + s / 3600.0;
}
// The three parts already carry the sign of the declination.
inline double decToDegrees(double d, double m, double s) {
    return (d + m / 60.0) + s / 3600.0;
}

// The 11-character right-ascension piece of a list row: "hh mm ss.s ".
std::string listRowRA(double rah, double ram, double ras);
void appendListRowRA(std::string& out, double rah, double ram, double ras);
// The 9-character declination piece: degrees in 3 with "-" for a southern declination (also at
// 0 degrees), then minutes and seconds (absolute) in 2 each.
std::string listRowDec(double decd, double decm, double decs);
void appendListRowDec(std::string& out, double decd, double decm, double decs);

// True when the declination parts describe a southern position (a negative zero counts).
bool isSouthern(double decd, double decm, double decs);

}  // namespace taliven
