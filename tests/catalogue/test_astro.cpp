// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/astro.h"

using namespace taliven;

// Compares the day count and the text and numeric forms of right ascension and declination with
// fixed expected values; each check stands alone and shares no state.
TEST(JulianDay, MatchesPublishedValues) {
    struct Case {
        const char* name;
        int d, m, y;
        double jd;
    };
    const Case cases[] = {
        {"J2000 day", 1, 1, 2000, 2451544.5},
        {"Gregorian reform", 15, 10, 1582, 2299160.5},
        {"1900 March", 1, 3, 1900, 2415079.5},
        {"leap day 2000", 29, 2, 2000, 2451603.5},
        {"after leap day", 1, 3, 2000, 2451604.5},
        {"2100 not leap", 1, 3, 2100, 2488128.5},
        {"day 0 continues the count", 0, 3, 2000, 2451603.5},
    };
    for (const Case& c : cases) EXPECT_EQ(JulianDay(c.d, c.m, c.y), c.jd) << c.name;
}

TEST(ListRowPosition, RightAscensionAndDeclinationPieces) {
    EXPECT_EQ(listRowRA(5, 7, 3.4), " 5  7  3.4 ");
    EXPECT_NEAR(raToHours(5, 7, 3.4), 5.117611, 1e-6);
    // A declination above -1 degree keeps its sign only in the degrees' negative zero, so -0.0
    // must stay a double: -(5/60 + 12/3600) = -0.0866667.
    EXPECT_EQ(listRowDec(-0.0, -5, -12), " -0  5 12");
    EXPECT_NEAR(decToDegrees(-0.0, -5, -12), -0.0866667, 1e-6);
    EXPECT_EQ(listRowDec(0, 5, 12), "  0  5 12");
    EXPECT_EQ(listRowDec(-45, -3, -7), "-45  3  7");
    // 59.96 rounds to 60.0 without carrying into the minutes.
    EXPECT_EQ(listRowRA(23, 59, 59.96), "23 59 60.0 ");
}
