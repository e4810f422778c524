// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/astro.h"
#include "rrlyrae/maxima.h"
#include "stars.h"

using namespace taliven;
using namespace taliven::test;

namespace {

const CivilDateTime kToday{2024, 3, 1, 10, 30, 0, 0};  // JD 2460370.5 at 0 h

struct InstantCase {
    const char* name;
    RRSearchControls controls;
    double expected;
};

// The leading flag says whether a date was entered. Without one, or with an impossible one such as
// 29 February 2001, today's date is used but the hour and minute still come from the controls:
// 2460370.5 plus 12 h gives 2460371.0, not the clock's 10:30.
TEST(SearchInstant, DateHourAndMinute) {
    const InstantCase cases[] = {
        {"midnight", {true, 2000, 1, 1, 0, 0}, 2451544.5},
        {"noon", {true, 2000, 1, 1, 12, 0}, 2451545.0},
        {"hour and minute", {true, 2000, 1, 1, 6, 36}, 2451544.5 + 6 / 24.0 + (36 / 60.0) / 24.0},
        {"date edit empty", {false, 2000, 1, 1, 12, 0}, 2460371.0},
        {"impossible date", {true, 2001, 2, 29, 12, 0}, 2460371.0},
        {"leap day", {true, 2000, 2, 29, 0, 0}, 2451603.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(searchInstant(c.controls, kToday).jd(), c.expected) << c.name;
}

// Seconds and milliseconds are cut, not rounded. Rounding 23:59:59.999 up would move the search
// into the next day, and here into the next year.
TEST(SearchInstant, NowTakesTheClocksDateHourAndMinute) {
    const struct {
        const char* name;
        CivilDateTime clock;
        int hour, minute;
    } cases[] = {
        {"half past ten", {2024, 3, 1, 10, 30, 0, 0}, 10, 30},
        {"whole minute at noon", {2024, 3, 1, 12, 7, 0, 0}, 12, 7},
        {"last instant of the day", {2024, 12, 31, 23, 59, 59, 999}, 23, 59},
    };
    for (const auto& c : cases) {
        RRSearchControls r = controlsForNow(c.clock);
        EXPECT_EQ(r.hour, c.hour) << c.name;
        EXPECT_EQ(r.minute, c.minute) << c.name;
        // Packs the date into one number, 20241231 for the last case, so a single comparison
        // covers year, month and day.
        EXPECT_EQ(r.year * 10000 + r.month * 100 + r.day,
                  c.clock.year * 10000 + c.clock.month * 100 + c.clock.day)
            << c.name;
    }
}

// The maximum lies strictly after T, so a T exactly on a maximum gives the next one. Before the
// epoch the cycle count is cut toward zero: (2457000.0 - 2457010.0) / 0.75 = -13.33 becomes -13,
// plus one is -12, and 2457010.0 - 9 = 2457001.0. Rounding down would give 2457000.25 instead.
TEST(Prediction, FirstMaximumAfterTheInstant) {
    const struct {
        const char* name;
        double epoch, period, T;
        bool hasElements;
        double tmax;
    } cases[] = {
        {"between two maxima", 57000.5, 0.5, 2457001.25, true, 2457001.5},
        {"on a maximum gives the next one", 57000.5, 0.5, 2457001.5, true, 2457002.0},
        {"on the epoch itself", 57000.5, 0.5, 2457000.5, true, 2457001.0},
        {"before the epoch, one to two periods ahead", 57010.0, 0.75, 2457000.0, true, 2457001.0},
        {"period without epoch", 0, 0.5, 2457000.25, false, 2457000.25},
        {"epoch without period", 57000.5, 0, 2457000.25, false, 2457000.25},
    };
    for (const auto& c : cases) {
        const PredictedMaximum m =
            predictMaximum(rrStar(kLyr, "RR", "RRAB", c.epoch, c.period), UtcJd(c.T));
        EXPECT_EQ(m.hasElements, c.hasElements) << c.name;
        // A zero epoch or zero period means there are no elements. The result is then T itself
        // with no hours left, so callers must test hasElements before using the time.
        EXPECT_DOUBLE_EQ(m.tmax.jd(), c.tmax) << c.name;
        EXPECT_DOUBLE_EQ(m.hoursLeft, c.hasElements ? (c.tmax - c.T) * 24 : 0.0) << c.name;
    }
}

// Fills only the hour and degree parts that the row prints; the decimal RA and Dec stay unset.
// Southern stars need all three declination parts negative.
variable positioned(variable v, double rah, double ram, double ras, double decd, double decm,
                    double decs) {
    v.RAh = rah, v.RAm = ram, v.RAs = ras;
    v.DecD = decd, v.DecM = decm, v.DecS = decs;
    return v;
}

TEST(ListRow, ByteExact) {
    variable rr = positioned(rrStar(kLyr, "RR", "RRAB/BL", 57000.5, 0.5), 19, 25, 27.9, 42, 47, 4);
    rr.MagMax = 7.06, rr.MagMin = 8.12;
    // The type is cut to seven characters, "RRAB/BL", to keep the later columns in place. At T =
    // 2457001.4375 the maximum is 0.0625 days ahead, which is 1h 30m.
    variable xx =
        positioned(rrStar(kAnd, "XX", "RRAB/BLAZHKO", 57000.5, 0.5), 1, 17, 27.4, 38, 57, 2);
    xx.MagMax = 10.04, xx.MagMin = 11.24;
    // The degrees must be -0.0: a plain 0 has no sign, and the row has to print "-0 30 15" for a
    // star just south of the equator.
    const variable south =
        positioned(rrStar(kAql, "V1333", "RRC", 0, 0.3125), 17, 40, 12.3, -0.0, -30, -15);
    // With a nova year and no elements, the year takes the place of epoch and period. The unset
    // minimum prints as dashes.
    variable nova = positioned(rrStar(kSgr, "T", "RR:"), 0, 5, 3.4, 0, 30, 0);
    nova.Year = 1901, nova.MagMax = 7.065;
    // Six characters use up one of the two blanks after a five-character name, so the abbreviation
    // still starts at character 8.
    const variable six =
        positioned(rrStar(kSgr, "V10001", "RRC", 0, 0.3125), 18, 3, 1.2, -30, -15, -2);

    const struct {
        const char* name;
        variable star;
        const char* abbrev;
        double T;
        bool french;
        const char* row;
    } cases[] = {
        {"maximum six hours ahead, French", rr, "Lyr", 2457001.25, true,
         "RR     Lyr     RRAB/BL     7.06    8.12    0.5000000  57000.5000  19 25 27.9   42 47  4"
         "   2457001.50000  (dans  6h  0m)"},
        {"long type cut, English minutes", xx, "And", 2457001.4375, false,
         "XX     And     RRAB/BL    10.04   11.24    0.5000000  57000.5000   1 17 27.4   38 57  2"
         "   2457001.50000  (within  1h 30m)"},
        {"south below one degree, no magnitudes, no epoch", south, "Aql", 2457001.0, true,
         "V1333  Aql     RRC         ---     ---     0.3125000              17 40 12.3   -0 30 15"
         "   "},
        {"nova year, north below one degree", nova, "Sgr", 2457001.0, false,
         "T      Sgr     RR:         7.07    ---                (1901)        0  5  3.4    0 30  0"
         "   "},
        {"six-character name in the first blank", six, "Sgr", 2457001.0, true,
         "V10001 Sgr     RRC         ---     ---     0.3125000              18  3  1.2  -30 15  2"
         "   "},
    };
    for (const auto& c : cases) {
        std::string row;
        appendRRRow(row, c.star, c.abbrev, predictMaximum(c.star, UtcJd(c.T)), c.french);
        // Trailing blanks count as well: a row without a maximum still ends in the three blanks
        // that would precede the time.
        EXPECT_EQ(row, c.row) << c.name;
        // Other parts read the star back from characters 1-5 and 8-10.
        EXPECT_EQ(row.substr(7, 3), c.abbrev) << c.name;
        Catalogue one;
        // A catalogue holding just this star checks the round trip, from record to row and back to
        // star 1.
        ASSERT_TRUE(one.add(c.star));
        EXPECT_EQ(findRowStar(one, row), 1) << c.name;
    }
}

// Numbers follow the order below, 1 for RR Lyr to 7 for the second XX And. The stars are picked so
// that each one left out fails for its own reason.
class RRListTest : public ::testing::Test {
  protected:
    // T = 2457001.25: RR Lyr peaks 6 h later, XX And 12 h later (T falls on one of its maxima).
    Catalogue cat = catalogueOf({
        rrStar(kLyr, "RR", "RRAB", 57000.5, 0.5), rrStar(kAnd, "XX", "RRAB", 57000.25, 0.5),
        rrStar(kAnd, "SW", "RRAB", 57000.5, 0.5),  // not in the list
        rrStar(kAql, "TV", "rrab"),                // type not upper-case "RR"
        rrStar(kAnd, "R", "M"), rrStar(kAql, "V1333", "RRC", 0, 0.3125),  // no epoch: always listed
        rrStar(kAnd, "XX", "RRC"),  // second record of the same designation
    });

    void SetUp() override {
        // Stars 4 and 5 are marked although their types do not qualify, while star 3 has a fitting
        // type but no mark. Being listed takes both.
        for (int n : {1, 2, 4, 5, 6}) cat[n].InList = true;
    }

    std::vector<std::string> listedNames(int window) {
        RRListRequest r;
        r.T = UtcJd(2457001.25);
        r.windowHours = window;
        RRList list = buildRRList(cat, r);
        std::vector<std::string> names;
        // The last row is the count, not a star. Writing the bound as i + 1 avoids the unsigned
        // wrap that size() - 1 would give on an empty list.
        for (std::size_t i = 0; i + 1 < list.rows.size(); ++i)
            names.push_back(cat.designation(findRowStar(cat, list.rows[i])));
        EXPECT_EQ(list.starCount, static_cast<int>(names.size()));
        return names;
    }
};

// The window includes its end: RR Lyr, 6 h ahead, is missing at 5 and present at 6. XX And peaks
// exactly at T, yet counts as 12 h ahead and so stays out of the zero window.
TEST_F(RRListTest, WindowMembershipAndOrder) {
    using V = std::vector<std::string>;
    const struct {
        const char* name;
        int window;
        V names;
    } cases[] = {
        {"zero window keeps only stars without elements", 0, V{"V1333 Aql"}},
        {"just short of the maximum", 5, V{"V1333 Aql"}},
        {"maximum exactly at the window", 6, V{"RR Lyr", "V1333 Aql"}},
        {"whole day, catalogue order", 24, V{"RR Lyr", "XX And", "V1333 Aql"}},
    };
    for (const auto& c : cases) EXPECT_EQ(listedNames(c.window), c.names) << c.name;
}

TEST_F(RRListTest, CountRowInBothLanguages) {
    RRListRequest r;
    r.T = UtcJd(2457001.25);
    r.windowHours = 6;
    // French is the default. The two stars are RR Lyr, exactly at the window's end, and V1333 Aql,
    // which has no epoch.
    EXPECT_EQ(buildRRList(cat, r).rows.back(), "     2 variables de type RR Lyr trouvée(s).");

    for (variable& v : cat.records()) v.InList = false;
    r.french = false;
    // The caller's text follows the number directly, so it has to bring its own leading blank.
    r.countSuffix = " RR Lyrae variable(s) found.";
    const RRList empty = buildRRList(cat, r);
    // An empty result still has its count row, so rows.back() is valid even when no star matches.
    ASSERT_EQ(empty.rows.size(), 1u);
    EXPECT_EQ(empty.rows[0], "     0 RR Lyrae variable(s) found.");
}

// Only name and abbreviation are compared, with letter case; 0 means no star. The XX And row shows
// type RRC, which belongs to star 7, but the first record, 2, is returned.
TEST_F(RRListTest, RowStarComparesExactly) {
    const struct {
        const char* name;
        const char* row;
        int star;
    } cases[] = {
        {"star row", "RR     Lyr     RRAB    ", 1},
        {"first record of a shared designation", "XX     And     RRC", 2},
        {"letter case differs", "rr     lyr     RRAB", 0},
        {"count row", "     2 variables de type RR Lyr trouvée(s).", 0},
        {"empty row", "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(findRowStar(cat, c.row), c.star) << c.name;
}

TEST(RRListSite, AltitudesAppendedAndObservableOnly) {
    // Paris; search at 2024-08-15 18:00 UT. RR Lyr peaks at 21:00 UT (geocentric) high in the
    // dark, SW And at noon the next day in daylight; V1333 Aql has no epoch.
    const UtcJd T = utcJulianDate(2024, 8, 15, 18, 0);
    // Works backwards from the wanted peak: the geocentric time is turned into a heliocentric one,
    // shortened by 2400000 and moved ten periods back. The prediction then has to count cycles
    // forward to land on the event again. A zero event leaves the epoch unset.
    auto placed = [](variable v, double ra, double dec, UtcJd event) {
        v.RA = ra;
        v.Dec = dec;
        if (event.jd() > 0)
            v.Epoch = sky::heliocentric(event, ra, dec).jd() - 2400000.0 - 10 * v.Period;
        v.InList = true;
        return v;
    };
    Catalogue cat = catalogueOf({
        placed(rrStar(kLyr, "RR", "RRAB", 0, 0.5668378), 19.4244, 42.7844,
               utcJulianDate(2024, 8, 15, 21, 0)),
        placed(rrStar(kAnd, "SW", "RRAB", 0, 0.9), 0.3953, 29.4011,
               utcJulianDate(2024, 8, 16, 12, 0)),
        placed(rrStar(kAql, "V1333", "RRC", 0, 0.3125), 17.67, -0.5, UtcJd()),
    });
    for (variable& v : cat.records()) v.InList = true;
    RRListRequest r;
    r.T = T;
    r.windowHours = 24;
    // Built before a site is set, as the baseline for the rows with altitudes.
    const RRList plain = buildRRList(cat, r);
    r.site = sky::ObservingSite{{48.8566, 2.3522, 35}, 20, -12};
    const RRList withSite = buildRRList(cat, r);
    ASSERT_EQ(withSite.rows.size(), plain.rows.size());
    // Every specified row byte stays; the altitudes follow the time left.
    for (std::size_t i = 0; i < plain.rows.size(); ++i)
        EXPECT_EQ(withSite.rows[i].substr(0, plain.rows[i].size()), plain.rows[i]) << i;
    EXPECT_EQ(withSite.rows[0].substr(plain.rows[0].size()), "   Haut.  81.1  Soleil -16.5");
    EXPECT_NE(withSite.rows[1].find("   Haut."), std::string::npos);
    EXPECT_EQ(withSite.rows[2], plain.rows[2]);  // no maximum, nothing appended

    // SW And drops out because it peaks in daylight, and V1333 Aql because it has no maximum to
    // judge. RR Lyr and the count row remain.
    r.observableOnly = true;
    r.french = false;
    const RRList observable = buildRRList(cat, r);
    ASSERT_EQ(observable.rows.size(), 2u);
    EXPECT_EQ(findRowStar(cat, observable.rows[0]), 1);
    // The figures match the French row; only the labels change with the language.
    EXPECT_NE(observable.rows[0].find("   Alt.  81.1  Sun -16.5"), std::string::npos);
    EXPECT_EQ(observable.starCount, 1);
    // Without a site the option changes nothing.
    r.site.reset();
    // observableOnly is still set here, yet all three stars and the count row return.
    EXPECT_EQ(buildRRList(cat, r).rows.size(), plain.rows.size());
}

}  // namespace
