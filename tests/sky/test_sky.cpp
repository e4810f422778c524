// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/sky.h"

#include "catalogue/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace taliven::sky {
namespace {

// Reference positions and times (geometric, UT) from an independent astronomy library.
constexpr Site kParis{48.8566, 2.3522, 35};
// The sky turns 15 degrees an hour, so 30 s is 0.125 degree of hour angle: looser than kDegrees,
// and the bound for rises, sets and Sun crossings.
constexpr double kSeconds = 30.0;  // time tolerance
constexpr double kDegrees = 0.01;  // angle tolerance

struct Star {
    double ra, dec;  // hours, degrees (J2000)
};
// Hours stay hours: 19 25 27.91 gives 19 + 0.41667 + 0.00775 = 19.42442. Nothing here handles a
// sign, which right ascension never has.
double hms(double h, double m, double s) {
    return h + m / 60 + s / 3600;
}
// The degrees carry the sign for the whole angle, so minutes and seconds are passed positive: -2
// 58 39.5 gives -2 - 0.96667 - 0.01097 = -2.97764. signbit covers a declination between 0 and -1,
// as -0.0 < 0 is false; such a value must be written -0.0, because an integer -0 loses its sign.
double dms(double d, double m, double s) {
    return d < 0 || std::signbit(d) ? d - m / 60 - s / 3600 : d + m / 60 + s / 3600;
}
const Star kRRLyr{hms(19, 25, 27.91), dms(42, 47, 3.7)};
const Star kOCet{hms(2, 19, 20.79), dms(-2, 58, 39.5)};
const Star kRCar{hms(9, 32, 14.60), dms(-62, 47, 20.0)};
const Star kVega{hms(18, 36, 56.34), dms(38, 47, 1.3)};

// Differences of UtcJd are in days, hence 86400. The sign is dropped, so a test that cares about
// order has to compare the instants themselves.
double seconds(UtcJd a, UtcJd b) {
    return std::fabs(a - b) * 86400.0;
}
// Takes the short way round the circle, giving 0 to 180: 359.99 against 0.01 differs by 359.98,
// returned as 0.02. A plain EXPECT_NEAR would fail for a body close to due north.
double azimuthDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

struct PositionCase {
    std::string name;
    UtcJd jd;
    enum Body { StarBody, Sun, Moon } body;
    // Read only in the star branch; the Moon row leaves it zeroed.
    Star star;
    double altitude, azimuth;
};

TEST(SkyReference, PositionsWithinTheTolerance) {
    const std::vector<PositionCase> cases = {
        {"RR Lyr 2024-08-15 21:00", utcJulianDate(2024, 8, 15, 21, 0), PositionCase::StarBody,
         kRRLyr, 81.0859, 128.9388},
        {"o Cet 2024-11-01 23:30", utcJulianDate(2024, 11, 1, 23, 30), PositionCase::StarBody,
         kOCet, 38.2668, 181.8269},
        {"Moon 2024-08-15 21:00",
         utcJulianDate(2024, 8, 15, 21, 0),
         PositionCase::Moon,
         {},
         11.1185,
         189.0741},
    };
    // Every row is computed twice, by the full reduction of Frame and by the faster Night, and
    // both must meet the same reference values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame f(kParis, c.jd);
        // Built around the row's own instant, so c.jd belongs to the night that Night chooses or
        // to the wait before it. The last argument is the Sun's altitude that counts as dark.
        const Night night(kParis, c.jd, -12);
        Horizontal exact, fast;
        if (c.body == PositionCase::Moon) {
            exact = f.moon();
            fast = night.moonAt(c.jd);
        } else {
            exact = f.star(c.star.ra, c.star.dec);
            // starAt takes a Place, not catalogue coordinates: place() does the reduction once and
            // the result can then serve for many instants.
            fast = night.starAt(night.place(c.star.ra, c.star.dec), c.jd);
        }
        EXPECT_NEAR(exact.altitude, c.altitude, kDegrees);
        // Azimuth is the stricter test high in the sky. RR Lyr stands at 81 degrees, where 0.01
        // degree of azimuth is only about 0.0015 degree on the sky (times cos 81).
        EXPECT_LT(azimuthDifference(exact.azimuth, c.azimuth), kDegrees);
        EXPECT_NEAR(fast.altitude, c.altitude, kDegrees);
        EXPECT_LT(azimuthDifference(fast.azimuth, c.azimuth), kDegrees);
    }
}

TEST(SkyReference, MoonDistanceToAStar) {
    const UtcJd jd = utcJulianDate(2024, 8, 15, 21, 0);
    EXPECT_NEAR(Frame(kParis, jd).moonDistance(kRRLyr.ra, kRRLyr.dec), 74.560, kDegrees);
    const Night night(kParis, jd, -12);
    // Frame holds its instant, while Night covers a span and needs jd again; both must give the
    // same angle.
    EXPECT_NEAR(night.moonDistance(night.place(kRRLyr.ra, kRRLyr.dec), jd), 74.560, kDegrees);
}

TEST(SkyReference, StarRiseAndSet) {
    // Starting at noon puts the evening rise and the following morning's set in one search, so the
    // set is expected on 2 November.
    const UtcJd from = utcJulianDate(2024, 11, 1, 12, 0);
    const RiseTransitSet o = starRiseTransitSet(kParis, from, kOCet.ra, kOCet.dec, 0);
    // Stops the test here on failure, since rise and set hold real instants only for a star that
    // crosses the altitude.
    ASSERT_EQ(o.crossing, Crossing::RisesAndSets);
    EXPECT_LT(seconds(o.rise, utcJulianDate(2024, 11, 1, 17, 38, 20)), kSeconds);
    EXPECT_LT(seconds(o.set, utcJulianDate(2024, 11, 2, 5, 10, 12)), kSeconds);
    EXPECT_GT(o.transit, o.rise);
    EXPECT_LT(o.transit, o.set);
    // At transit it stands due south, at its highest.
    const Horizontal t = Frame(kParis, o.transit).star(kOCet.ra, kOCet.dec);
    // Near 38 degrees of altitude the azimuth runs at about 19 degrees an hour, so 0.05 degree
    // holds the transit to some 9 seconds.
    EXPECT_LT(azimuthDifference(t.azimuth, 180), 0.05);

    // At latitude 48.86 a star of declination 42.78 sinks no lower than 42.78 + 48.86 - 90 = 1.6
    // degrees: always above 0, but not above 20.
    const RiseTransitSet rr = starRiseTransitSet(kParis, from, kRRLyr.ra, kRRLyr.dec, 0);
    EXPECT_EQ(rr.crossing, Crossing::AlwaysAbove);
    // A rise or set that does not exist is reported as jd 0, which callers must not take for an
    // instant.
    EXPECT_EQ(rr.rise.jd(), 0);
    EXPECT_EQ(rr.set.jd(), 0);
    // R Car culminates at 90 - 48.86 - 62.79, about -21.7 degrees, so it never comes up at Paris.
    EXPECT_EQ(starRiseTransitSet(kParis, from, kRCar.ra, kRCar.dec, 0).crossing,
              Crossing::AlwaysBelow);
    // Above 20 degrees RR Lyr is no longer circumpolar from Paris.
    EXPECT_EQ(starRiseTransitSet(kParis, from, kRRLyr.ra, kRRLyr.dec, 20).crossing,
              Crossing::RisesAndSets);
}

struct SunCase {
    std::string name;
    UtcJd from;
    double altitude;
    // True for the Sun going down through the altitude (dusk), false for it coming up (dawn).
    bool setting;
    UtcJd expected;  // jd 0: never reached
};

TEST(SkyReference, SunCrossings) {
    const UtcJd june = utcJulianDate(2024, 6, 21, 12, 0),
                december = utcJulianDate(2024, 12, 21, 12, 0);
    // The June row at -18 has no answer because the Sun's lowest point at Paris is then about -(90
    // - 48.86 - 23.44) = -17.7 degrees. Both searches start at noon, so the December dawn falls on
    // the next date.
    const std::vector<SunCase> cases = {
        {"sunset -0:50", june, -50.0 / 60.0, true, utcJulianDate(2024, 6, 21, 19, 57, 57)},
        {"civil dusk -6", june, -6, true, utcJulianDate(2024, 6, 21, 20, 40, 37)},
        {"nautical dusk -12", june, -12, true, utcJulianDate(2024, 6, 21, 21, 41, 21)},
        {"no astronomical night in June", june, -18, true, UtcJd()},
        {"astronomical dusk in December", december, -18, true,
         utcJulianDate(2024, 12, 21, 17, 52, 35)},
        {"astronomical dawn in December", december, -18, false,
         utcJulianDate(2024, 12, 22, 5, 45, 39)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UtcJd got = sunCrossing(kParis, c.from, c.altitude, c.setting);
        // An expected jd of 0 means that no crossing may be reported, so it is compared exactly
        // and not within a tolerance.
        if (c.expected.jd() == 0)
            EXPECT_EQ(got.jd(), 0);
        else
            EXPECT_LT(seconds(got, c.expected), kSeconds);
    }
}

TEST(Night, DuskAndDawnOfTheNightInProgress) {
    // Evening, after midnight, and the next morning: the same December night until its dawn.
    for (UtcJd now : {utcJulianDate(2024, 12, 21, 15, 0), utcJulianDate(2024, 12, 22, 2, 0)}) {
        const Night n(kParis, now, -18);
        ASSERT_EQ(n.darkness(), Darkness::Night);
        EXPECT_LT(seconds(n.dusk(), utcJulianDate(2024, 12, 21, 17, 52, 35)), kSeconds);
        EXPECT_LT(seconds(n.dawn(), utcJulianDate(2024, 12, 22, 5, 45, 39)), kSeconds);
    }
    // 08:00 is past the dawn of 05:45, so the night moves on to the coming evening. Even the wider
    // bound of 120 s rules out the previous dusk, a day earlier.
    const Night morning(kParis, utcJulianDate(2024, 12, 22, 8, 0), -18);
    EXPECT_LT(seconds(morning.dusk(), utcJulianDate(2024, 12, 22, 17, 53, 0)), 120.0);

    const Night june(kParis, utcJulianDate(2024, 6, 21, 22, 0), -12);
    ASSERT_EQ(june.darkness(), Darkness::Night);
    EXPECT_LT(seconds(june.dusk(), utcJulianDate(2024, 6, 21, 21, 41, 21)), kSeconds);
    EXPECT_FALSE(june.isDark(utcJulianDate(2024, 6, 21, 21, 30)));
    EXPECT_TRUE(june.isDark(utcJulianDate(2024, 6, 21, 23, 30)));
    // Puts the dusk found back into the Sun's position, which checks the two against each other
    // without the reference time.
    EXPECT_NEAR(june.sunAt(june.dusk()).altitude, -12, kDegrees);
}

// Which night to show: the dark interval that contains now, or else the next one to begin
// (reference intervals from an independent library; the others checked against the Sun).
TEST(Night, WhichNight) {
    // At 80 N the night runs from 11:15:30 to 10:25:23 the next day, 23 h 10 min, so dusk comes
    // before noon and a rule tied to noon or to the date would pick the wrong night.
    const Site arctic{80, 15, 0};
    const struct {
        const char* name;
        Site site;
        double dark;
        UtcJd now;
        Darkness darkness;
        UtcJd dusk, dawn;  // jd 0: not given by the reference
    } cases[] = {
        {"80 N in January, now inside a night of 23 hours", arctic, -11.567,
         utcJulianDate(2025, 1, 12, 18, 0), Darkness::Night, utcJulianDate(2025, 1, 12, 11, 15, 30),
         utcJulianDate(2025, 1, 13, 10, 25, 23)},
        {"Paris, the morning after a night without darkness", kParis, -18,
         utcJulianDate(2024, 6, 30, 9, 0), Darkness::Night, utcJulianDate(2024, 6, 30, 23, 41, 32),
         utcJulianDate(2024, 7, 1, 0, 7, 34)},
        {"Paris in December, evening", kParis, -18, utcJulianDate(2024, 12, 21, 15, 0),
         Darkness::Night, utcJulianDate(2024, 12, 21, 17, 52, 35),
         utcJulianDate(2024, 12, 22, 5, 45, 39)},
        {"the same night, morning", kParis, -18, utcJulianDate(2024, 12, 22, 5, 0), Darkness::Night,
         utcJulianDate(2024, 12, 21, 17, 52, 35), utcJulianDate(2024, 12, 22, 5, 45, 39)},
        {"southern winter night",
         {-33.45, -70.67, 520},
         -18,
         utcJulianDate(2024, 6, 21, 3, 0),
         Darkness::Night,
         UtcJd(),
         UtcJd()},
        {"polar night",
         {69.65, 18.96, 0},
         -0.8333,
         utcJulianDate(2024, 12, 21, 22, 0),
         Darkness::DarkAllDay,
         UtcJd(),
         UtcJd()},
        {"midnight sun",
         {69.65, 18.96, 0},
         -0.8333,
         utcJulianDate(2024, 6, 21, 22, 0),
         Darkness::NoNight,
         UtcJd(),
         UtcJd()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Night n(c.site, c.now, c.dark);
        ASSERT_EQ(n.darkness(), c.darkness);
        // Rows without reference times still go through the order and altitude checks below.
        if (c.dusk.jd() != 0) {
            EXPECT_LT(seconds(n.dusk(), c.dusk), kSeconds);
            EXPECT_LT(seconds(n.dawn(), c.dawn), kSeconds);
        }
        // Without a night there is no dark interval for the remaining checks to apply to.
        if (c.darkness == Darkness::NoNight) continue;
        // Now is inside the night or before it; the Sun is at the darkness altitude at its
        // crossings, and the midnight lies inside.
        EXPECT_LT(c.now, n.dawn());
        EXPECT_GT(n.midnight(), n.dusk());
        EXPECT_LT(n.midnight(), n.dawn());
        // When it is dark all day the bounds are the ends of the span and the Sun is not at the
        // darkness altitude there, so only true crossings are checked.
        if (n.duskIsCrossing()) EXPECT_NEAR(Frame(c.site, n.dusk()).sun().altitude, c.dark, 0.01);
        if (n.dawnIsCrossing()) EXPECT_NEAR(Frame(c.site, n.dawn()).sun().altitude, c.dark, 0.01);
    }
}

struct DarknessCase {
    std::string name;
    Site site;
    UtcJd now;
    double darkAltitude;
    Darkness expected;
};

TEST(Night, NightsWithoutACrossing) {
    const Site tromso{69.65, 18.96, 0};
    const std::vector<DarknessCase> cases = {
        {"Paris in June at -18", kParis, utcJulianDate(2024, 6, 21, 22, 0), -18, Darkness::NoNight},
        {"Paris in June at -18, after midnight", kParis, utcJulianDate(2026, 6, 22, 1, 0), -18,
         Darkness::NoNight},
        {"midnight sun", tromso, utcJulianDate(2024, 6, 21, 22, 0), -0.8333, Darkness::NoNight},
        {"polar night", tromso, utcJulianDate(2024, 12, 21, 22, 0), -0.8333, Darkness::DarkAllDay},
        {"southern winter",
         {-33.45, -70.67, 520},
         utcJulianDate(2024, 6, 21, 3, 0),
         -18,
         Darkness::Night},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Night n(c.site, c.now, c.darkAltitude);
        EXPECT_EQ(n.darkness(), c.expected);
        // o Cet, close to the equator, rises at all the sites used, so an empty result comes from
        // the lack of darkness and not from the star.
        const StarNight s = n.star(n.place(kOCet.ra, kOCet.dec), 0);
        switch (c.expected) {
            case Darkness::NoNight:
                EXPECT_EQ(s.count, 0);
                EXPECT_FALSE(n.isDark(n.start() + 0.5));
                // The span drawn is the one around the midnight of the night named.
                EXPECT_NEAR(n.midnight() - n.start(), 0.25, 1e-9);
                // A quarter of a day on each side: the span is 12 hours, centred on midnight.
                EXPECT_NEAR(n.end() - n.midnight(), 0.25, 1e-9);
                break;
            case Darkness::DarkAllDay:
                // With no crossing to mark them, dusk and dawn take the ends of the span.
                EXPECT_EQ(n.dusk(), n.start());
                EXPECT_EQ(n.dawn(), n.end());
                EXPECT_GT(s.minutes(), 0);
                break;
            case Darkness::Night:
                EXPECT_LT(n.dusk(), n.dawn());
                break;
        }
    }
}

TEST(Night, StarWindowsInTheDark) {
    const Night n(kParis, utcJulianDate(2024, 12, 21, 15, 0), -18);
    // Vega sets in the evening and rises again before dawn: two windows.
    const Place vega = n.place(kVega.ra, kVega.dec);
    const StarNight v = n.star(vega, 20);
    // Guards the use of windows[1] below. Vega's lowest point at Paris is 38.78 + 48.86 - 90 =
    // -2.4 degrees, so it spends part of the night under 20.
    ASSERT_EQ(v.count, 2);
    // Already above 20 degrees at dusk, so the darkness and not the star opens this window; dawn
    // closes the second in the same way.
    EXPECT_EQ(v.windows[0].from, n.dusk());
    EXPECT_NEAR(n.starAt(vega, v.windows[0].to).altitude, 20, kDegrees);
    EXPECT_NEAR(n.starAt(vega, v.windows[1].from).altitude, 20, kDegrees);
    EXPECT_EQ(v.windows[1].to, n.dawn());
    EXPECT_NEAR(v.minutes(), (v.windows[0].days() + v.windows[1].days()) * 1440, 1e-6);

    // o Cet: one window inside the night, bounded by its crossings of 20 degrees, transit inside.
    const Place ocet = n.place(kOCet.ra, kOCet.dec);
    const StarNight o = n.star(ocet, 20);
    ASSERT_EQ(o.count, 1);
    EXPECT_NEAR(n.starAt(ocet, o.windows[0].to).altitude, 20, kDegrees);
    EXPECT_GT(o.transit, o.windows[0].from);
    EXPECT_LT(o.transit, o.windows[0].to);

    // Circumpolar: the whole night; never rising: nothing.
    const StarNight rr = n.star(n.place(kRRLyr.ra, kRRLyr.dec), 0);
    ASSERT_EQ(rr.count, 1);
    EXPECT_EQ(rr.windows[0].from, n.dusk());
    EXPECT_EQ(rr.windows[0].to, n.dawn());
    EXPECT_EQ(n.star(n.place(kRCar.ra, kRCar.dec), 0).count, 0);
}

TEST(Night, SouthernSite) {
    const Site santiago{-33.45, -70.67, 520};
    const UtcJd jd = utcJulianDate(2024, 6, 21, 4, 0);
    const Frame f(santiago, jd);
    const Night n(santiago, jd, -12);
    // R Car is circumpolar there, RR Lyr rises and sets, o Cet transits to the north.
    EXPECT_EQ(n.star(n.place(kRCar.ra, kRCar.dec), 0).crossing, Crossing::AlwaysAbove);
    const Place ocet = n.place(kOCet.ra, kOCet.dec);
    const StarNight o = n.star(ocet, 0);
    const Horizontal t = n.starAt(ocet, o.transit);
    EXPECT_LT(azimuthDifference(t.azimuth, 0), 0.05);
    // The altitude on the meridian is 90 less the gap between latitude and declination: about 90 -
    // (33.45 - 2.9) = 59.4. Place holds radians, and its own declination is used because
    // precession since J2000 shifts it by some 0.1 degree, ten times the tolerance.
    EXPECT_NEAR(t.altitude, 90 - std::fabs(santiago.latitude - ocet.dec * 180 / M_PI), kDegrees);
    // The fast hour-angle path agrees with the full reduction.
    const Horizontal a = f.star(kRRLyr.ra, kRRLyr.dec);
    const Horizontal b = n.starAt(n.place(kRRLyr.ra, kRRLyr.dec), jd);
    EXPECT_NEAR(a.altitude, b.altitude, 0.002);
    EXPECT_LT(azimuthDifference(a.azimuth, b.azimuth), 0.002);
    const Horizontal sa = f.sun(), sb = n.sunAt(jd);
    EXPECT_NEAR(sa.altitude, sb.altitude, 0.003);
    // The Sun is about 76 degrees below the horizon, where 0.01 degree of azimuth is only some
    // 0.0024 degree on the sky.
    EXPECT_LT(azimuthDifference(sa.azimuth, sb.azimuth), 0.01);
}

TEST(Sky, MoonPhases) {
    // Full Moon 2024-08-19 18:26 UT, new Moon 2024-08-04 11:13 UT.
    EXPECT_GT(Frame(kParis, utcJulianDate(2024, 8, 19, 18, 26)).moonIlluminatedFraction(), 0.99);
    EXPECT_LT(Frame(kParis, utcJulianDate(2024, 8, 4, 11, 13)).moonIlluminatedFraction(), 0.01);
    // First quarter 2024-08-12 15:19 UT: half lit.
    const double q = Frame(kParis, utcJulianDate(2024, 8, 12, 15, 19)).moonIlluminatedFraction();
    // The lit fraction changes fastest at the quarters, by about 0.1 a day, so 0.02 allows some 4
    // to 5 hours. Near full it hardly moves, and 0.99 is a much looser check on time.
    EXPECT_NEAR(q, 0.5, 0.02);
}

TEST(Sky, HeliocentricCorrectionOverAYear) {
    // These starting values are replaced only if the correction goes below 1 and above -1, as the
    // expected range does.
    double lo = 1, hi = -1;
    for (int day = 0; day < 366; ++day) {
        const double c =
            heliocentricCorrection(utcJulianDate(2024, 1, 1) + day, kRRLyr.ra, kRRLyr.dec).days *
            1440;
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    // The size follows from light time: 8.32 minutes for 1 au, times the cosine of RR Lyr's
    // ecliptic latitude (about 63.5 degrees), is 3.7 minutes.
    EXPECT_NEAR(lo, -3.65, 0.01);
    EXPECT_NEAR(hi, 3.77, 0.01);
    // The night's interpolated Earth gives the same within a tenth of a second.
    const Night n(kParis, utcJulianDate(2024, 3, 20, 18, 0), -12);
    for (UtcJd t : {n.start(), n.start() + 0.3, n.end()})
        EXPECT_NEAR(n.heliocentricCorrection(t, kRRLyr.ra, kRRLyr.dec).days,
                    heliocentricCorrection(t, kRRLyr.ra, kRRLyr.dec).days, 0.1 / 86400);
    // Over years, the interpolated corrections of a light curve within a second.
    const HeliocentricCorrections over(kRRLyr.ra, kRRLyr.dec, utcJulianDate(2020, 1, 1),
                                       utcJulianDate(2024, 1, 1));
    for (int day = 3; day < 1461; day += 97) {
        // The fraction 0.37 keeps the samples off whole days, and the last one, day 1458.37, stays
        // inside the 1461 days covered.
        const UtcJd t = utcJulianDate(2020, 1, 1) + day + 0.37;
        EXPECT_NEAR(over.at(t).days, heliocentricCorrection(t, kRRLyr.ra, kRRLyr.dec).days,
                    1.0 / 86400);
    }
    // A star on the ecliptic gets the full light time of the Earth's distance, here near
    // perihelion (0.983 au).
    double eclipticMax = 0;
    for (int day = 0; day < 366; ++day)
        eclipticMax = std::max(
            eclipticMax,
            heliocentricCorrection(utcJulianDate(2024, 1, 1) + day, 6.0, 23.44).days * 1440);
    // 0.983 au times 8.32 minutes per au is 8.18. The point at 6 h, +23.44 is opposite the Sun at
    // the December solstice, about two weeks before perihelion.
    EXPECT_NEAR(eclipticMax, 8.18, 0.02);
}

}  // namespace
}  // namespace taliven::sky
