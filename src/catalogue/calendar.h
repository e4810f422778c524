// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar for the whole program, on ERFA's calendar functions: civil dates and times of
// the Gregorian calendar to Julian dates and back, TT from UTC, days added to a date.
#pragma once

#include <string>

#include "catalogue/timescales.h"

namespace taliven {

// A civil date and time of day, on whatever clock the caller says (UTC for the clock and the
// Julian dates, a zone's local time for what is shown as local).
struct CivilDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int msec = 0;
    // Time of day as a fraction of a day.
    double dayFraction() const {
        return ((hour * 60.0 + minute) * 60.0 + second + msec / 1000.0) / 86400.0;
    }
};

// True for a date of the (proleptic) Gregorian calendar: 30 February is not one.
bool isCivilDate(int year, int month, int day);

// The Julian date of a civil date and time of day (days of 86,400 seconds); 0 for a date that
// is not a civil date of years 1..9999.
double julianDateOf(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
inline UtcJd utcJulianDate(int year, int month, int day, int hour = 0, int minute = 0,
                           double second = 0) {
    return UtcJd(julianDateOf(year, month, day, hour, minute, second));
}
UtcJd utcJulianDate(const CivilDateTime& t);

// The civil date and time of a Julian date, to the millisecond; `roundTo` seconds (60 rounds to
// the nearest minute, carrying into the hour and the day). Dates outside years 1..9999 give
// 2000-01-01 00:00.
CivilDateTime civilOf(double jd, int roundTo = 0);
inline CivilDateTime civilOf(UtcJd t, int roundTo = 0) {
    return civilOf(t.jd(), roundTo);
}
// "2026-12-21 06:30", to the nearest minute.
std::string civilText(double jd);

// A civil date moved by whole days (negative days go back); the time of day stays.
CivilDateTime addDays(const CivilDateTime& t, int days);

// Terrestrial Time of a UTC instant (leap seconds from ERFA's table; beyond its last entry the
// last offset holds).
TtJd terrestrialTime(UtcJd t);
// The same as the two parts ERFA's functions take (2400000.5 and the rest).
void terrestrialTimeParts(UtcJd t, double& tt1, double& tt2);

}  // namespace taliven
