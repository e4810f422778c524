// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar module: the specified Julian day over four centuries, civil dates back from Julian
// dates with their rounding, days added, TT from UTC, and the UTC clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "catalogue/astro.h"
#include "catalogue/calendar.h"
#include "catalogue/clock.h"

using namespace taliven;

namespace {

// The catalogue's own Julian day arithmetic, step by step, with truncation toward zero.
double specifiedJulianDay(std::int64_t D, std::int64_t M, std::int64_t Y) {
    const std::int64_t a = (M + 9) / 12, b = 7 * (Y + a) / 4, c = (M - 9) / 7, d = (Y + c) / 100,
                       e = 3 * (d + 1) / 4, f = 275 * M / 9;
    return static_cast<double>(367 * Y - b - e + f + D) + 1721028.5;
}

TEST(Calendar, JulianDayKeepsItsResultsFrom1583To2300) {
    int differ = 0;
    for (int y = 1583; y <= 2300; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 0; d <= 32; ++d)  // days 0 and 32 continue the count
                if (JulianDay(d, m, y) != specifiedJulianDay(d, m, y)) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST(Calendar, CivilDatesOfJulianDates) {
    const struct {
        const char* name;
        double jd;
        int roundTo;
        CivilDateTime civil;
    } cases[] = {
        {"J2000", 2451545.0, 0, {2000, 1, 1, 12, 0, 0, 0}},
        {"Gregorian reform", 2299160.5, 0, {1582, 10, 15, 0, 0, 0, 0}},
        {"59.9 s rounds to the next minute and day",
         2451544.5 - 0.1 / 86400,
         60,
         {2000, 1, 1, 0, 0, 0, 0}},
        {"29.9 s stays", 2451545.0 + 29.9 / 86400, 60, {2000, 1, 1, 12, 0, 0, 0}},
        {"leap day", 2451603.75, 0, {2000, 2, 29, 6, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const CivilDateTime t = civilOf(c.jd, c.roundTo);
        EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::array{c.civil.year, c.civil.month, c.civil.day, c.civil.hour,
                              c.civil.minute, c.civil.second}))
            << c.name;
    }
    EXPECT_EQ(civilText(2461395.5 + 6.5 / 24), "2026-12-21 06:30");
    EXPECT_EQ(utcJulianDate(2026, 12, 21, 6, 30).jd(), 2461395.5 + 6.5 / 24);
    EXPECT_EQ(utcJulianDate(2026, 2, 30).jd(), 0);  // not a date
}

TEST(Calendar, DaysAddedAcrossMonthsAndYears) {
    const CivilDateTime t{2024, 3, 5, 21, 30, 0, 0};
    const CivilDateTime back = addDays(t, -10);
    EXPECT_EQ((std::array{back.year, back.month, back.day, back.hour}),
              (std::array{2024, 2, 24, 21}));
    const CivilDateTime next = addDays({2026, 12, 31, 0, 0, 0, 0}, 1);
    EXPECT_EQ((std::array{next.year, next.month, next.day}), (std::array{2027, 1, 1}));
}

// TT - UTC = 32.184 s + the leap seconds: 37 since 2017 (IERS Bulletin C).
TEST(Calendar, TerrestrialTime) {
    const UtcJd t = utcJulianDate(2024, 6, 1);
    EXPECT_NEAR((terrestrialTime(t).jd() - t.jd()) * 86400.0, 69.184, 1e-3);
    const UtcJd old = utcJulianDate(2000, 1, 1);
    EXPECT_NEAR((terrestrialTime(old).jd() - old.jd()) * 86400.0, 64.184, 1e-3);
}

// The clock is UTC: an instant fixed in the repeated autumn hour of a zone is still one instant.
TEST(Clock, FixedInUtc) {
    setFixedClock({2024, 10, 27, 0, 30, 0, 0});
    EXPECT_EQ(utcNow().jd(), utcJulianDate(2024, 10, 27, 0, 30).jd());
    // Paris: 02:30 summer time; an hour later 02:30 again, winter time.
    const ZoneOffset paris = [](UtcJd t) {
        return t < utcJulianDate(2024, 10, 27, 1, 0) ? 7200 : 3600;
    };
    EXPECT_EQ(localNow(paris).hour, 2);
    setFixedClock({2024, 10, 27, 1, 30, 0, 0});
    EXPECT_EQ(localNow(paris).hour, 2);
    EXPECT_EQ(utcNowCivil().hour, 1);
    clearFixedClock();
}

}  // namespace
