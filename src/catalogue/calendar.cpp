// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/calendar.h"

#include <erfa.h>

#include <cmath>

#include "catalogue/textutil.h"

namespace taliven {

namespace {
constexpr double kMjd0 = 2400000.5;
constexpr double kTaiMinusUtcLast = 37.0;  // seconds, since 2017
}  // namespace

bool isCivilDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    double djm0 = 0, djm = 0;
    return eraCal2jd(year, month, day, &djm0, &djm) == 0;
}

double julianDateOf(int year, int month, int day, int hour, int minute, double second) {
    double djm0 = 0, djm = 0;
    if (year < 1 || year > 9999 || !isCivilDate(year, month, day) ||
        eraCal2jd(year, month, day, &djm0, &djm) != 0)
        return 0;
    return djm0 + djm + ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
}

UtcJd utcJulianDate(const CivilDateTime& t) {
    return utcJulianDate(t.year, t.month, t.day, t.hour, t.minute, t.second + t.msec / 1000.0);
}

CivilDateTime civilOf(double jd, int roundTo) {
    CivilDateTime c;
    // 1 January 1 to 31 December 9999.
    if (!std::isfinite(jd) || jd < 1721425.5 || jd >= 5373484.5) return c;
    // Whole days from the Julian day number, the time of day in milliseconds (rounded to the
    // step asked), carried into the date.
    const double shifted = jd + 0.5;
    double dayNumber = std::floor(shifted);
    const long long stepMs = roundTo > 0 ? roundTo * 1000LL : 1;
    long long ms =
        std::llround((shifted - dayNumber) * 86400000.0 / static_cast<double>(stepMs)) * stepMs;
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        dayNumber += 1;
    }
    int iy = 0, im = 0, id = 0;
    double fd = 0;
    if (eraJd2cal(dayNumber, -0.5, &iy, &im, &id, &fd) != 0) return c;
    c.year = iy;
    c.month = im;
    c.day = id;
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.msec = static_cast<int>(ms % 1000);
    return c;
}

std::string civilText(double jd) {
    const CivilDateTime c = civilOf(jd, 60);
    return zeroPadded(c.year, 4) + "-" + zeroPadded(c.month, 2) + "-" + zeroPadded(c.day, 2) + " " +
           zeroPadded(c.hour, 2) + ":" + zeroPadded(c.minute, 2);
}

CivilDateTime addDays(const CivilDateTime& t, int days) {
    double djm0 = 0, djm = 0;
    // Status -3 (a day outside the month) still gives the continued count.
    const int status = eraCal2jd(t.year, t.month, t.day, &djm0, &djm);
    if (status == -1 || status == -2) return t;
    CivilDateTime out = civilOf(djm0 + djm + days);
    out.hour = t.hour;
    out.minute = t.minute;
    out.second = t.second;
    out.msec = t.msec;
    return out;
}

void terrestrialTimeParts(UtcJd t, double& tt1, double& tt2) {
    double tai1 = 0, tai2 = 0;
    // Dates beyond the leap-second table are "dubious" (status 1) but still use its last entry;
    // before 1960 there is no UTC, and the last offset stands in.
    if (eraUtctai(kMjd0, t.jd() - kMjd0, &tai1, &tai2) < 0) {
        tai1 = kMjd0;
        tai2 = t.jd() - kMjd0 + kTaiMinusUtcLast / 86400.0;
    }
    eraTaitt(tai1, tai2, &tt1, &tt2);
}

TtJd terrestrialTime(UtcJd t) {
    double tt1 = 0, tt2 = 0;
    terrestrialTimeParts(t, tt1, tt2);
    return TtJd(tt1 + tt2);
}

}  // namespace taliven
