// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/tonight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace taliven::sky {
namespace {

constexpr Site kParis{48.8566, 2.3522, 35};
constexpr int kLyr = 52, kCet = 21, kPer = 63;

variable star(int constel, const char* name, const char* type, double raHours, double dec,
              double period = 0, double epoch = 0) {
    variable v;
    v.InList = true;
    v.Constel = constel;
    v.Name = name;
    v.VarType = type;
    v.RA = raHours;
    v.Dec = dec;
    v.Period = period;
    v.Epoch = epoch;
    return v;
}

// An epoch (JD - 2400000, heliocentric) that puts an event at the geocentric instant `jd`.
double epochAt(double jd, double ra, double dec) {
    return jd + heliocentricCorrection(jd, ra, dec) - 2400000.0;
}

Catalogue listed(std::vector<variable> stars) {
    Catalogue cat;
    for (const variable& v : stars) cat.add(v);
    cat.sortIndex();
    for (variable& v : cat.records()) v.InList = true;
    return cat;
}

struct KindCase {
    const char* type;
    EventKind expected;
};

TEST(Tonight, WhichTypesHavePredictedEvents) {
    const std::vector<KindCase> cases = {
        {"RRAB", EventKind::Maximum},  {"RRC:", EventKind::Maximum}, {"DCEP", EventKind::Maximum},
        {"CWA", EventKind::Maximum},   {"M", EventKind::Maximum},    {"SRB", EventKind::Maximum},
        {"EA/DM", EventKind::Minimum}, {"EB", EventKind::Minimum},   {"EW", EventKind::Minimum},
        {"E", EventKind::Minimum},     {"ELL", EventKind::None},     {"MISC", EventKind::None},
        {"UGSS", EventKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(predictedEvent(star(kLyr, "X", c.type, 0, 0, 0.5, 50000)), c.expected);
    }
    EXPECT_EQ(predictedEvent(star(kLyr, "X", "RRAB", 0, 0, 0, 50000)), EventKind::None);
    EXPECT_EQ(predictedEvent(star(kLyr, "X", "EA", 0, 0, 1.2, 0)), EventKind::None);
}

TEST(Tonight, EventTimesAreGeocentric) {
    const double ra = 19.4244, dec = 42.78;
    const double target = julianDate(2024, 8, 15, 22, 30);
    const variable v = star(kLyr, "RR", "RRAB", ra, dec, 0.5668378, epochAt(target, ra, dec));
    const std::vector<double> t = eventTimes(v, target - 0.1, target + 0.6);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_LT(std::fabs(t[0] - target) * 86400, 1.0);
    EXPECT_NEAR(t[1] - t[0], 0.5668378, 1e-9);
    // The uncorrected epoch would be off by minutes.
    EXPECT_GT(std::fabs(heliocentricCorrection(target, ra, dec)) * 1440, 1.0);
}

TEST(Tonight, EventsInTheDarkAboveTheLimitByTime) {
    // 2024-11-01 at Paris, dark (-12) from about 17:40 to 05:35 UT.
    const Night night(kParis, julianDate(2024, 11, 1, 14, 0), -12);
    const double late = julianDate(2024, 11, 2, 1, 0), early = julianDate(2024, 11, 1, 20, 0);
    const double daytime = julianDate(2024, 11, 2, 10, 0);
    Catalogue cat = listed({
        // o Cet is high at 23 h, below 20 degrees before 19 h.
        star(kCet, "o", "M", 2.3224, -2.9777, 332, epochAt(late, 2.3224, -2.9777)),
        // Algol's minimum early in the evening.
        star(kPer, "bet", "EA/SD", 3.1361, 40.9556, 2.867328, epochAt(early, 3.1361, 40.9556)),
        // A minimum in daylight and a star without elements: no events, but a window row.
        star(kPer, "X", "EA", 3.0, 40.0, 3.5, epochAt(daytime, 3.0, 40.0)),
        star(kLyr, "Y", "RRAB", 19.0, 40.0),
        star(kCet, "Z", "RRAB", 2.3, -3.0, 0.5, 60000),
    });
    cat[5].InList = false;
    cat[2].RiseOrEclipse = 8;  // percent of the period
    const Tonight t = buildTonight(cat, night, 20);
    ASSERT_EQ(t.stars.size(), 4u);
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0].star, 2);
    EXPECT_EQ(t.events[0].kind, EventKind::Minimum);
    EXPECT_LT(std::fabs(t.events[0].jd - early) * 86400, 1.0);
    EXPECT_NEAR(t.events[0].durationHours, 0.08 * 2.867328 * 24, 1e-9);
    EXPECT_EQ(t.events[1].star, 1);
    EXPECT_EQ(t.events[1].durationHours, 0);
    EXPECT_EQ(t.events[1].kind, EventKind::Maximum);
    for (const TonightEvent& e : t.events) {
        EXPECT_GT(e.position.altitude, 20);
        EXPECT_LT(e.sunAltitude, -12);
        EXPECT_GT(e.moonDistance, 0);
    }

    const TonightTexts x = tonightTexts(cat, night, t, true, 3600);
    ASSERT_EQ(x.events.size(), 2u);
    EXPECT_EQ(x.events[0].substr(0, 45), "20:00  21:00  Minimum   bet    Per  EA/SD    ");
    EXPECT_EQ(x.events[0].substr(x.events[0].size() - 9), "    5.5 h");
    EXPECT_EQ(x.events[1].substr(0, 24), "01:00  02:00  Maximum   ");
    EXPECT_EQ(x.stars[3].substr(0, 22), "Y      Lyr  RRAB      ");
    EXPECT_EQ(x.night.substr(0, 14), "Nuit noire de ");
    const TonightTexts en = tonightTexts(cat, night, t, false, 0);
    EXPECT_EQ(en.night.substr(0, 10), "Dark from ");
    const std::string out = tonightExport(en);
    EXPECT_NE(out.find("\r\n" + en.eventsHeader + "\r\n" + en.events[0] + "\r\n"),
              std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST(Tonight, AltitudeCurveOverTheNight) {
    const Night night(kParis, julianDate(2024, 11, 1, 14, 0), -12);
    const double early = julianDate(2024, 11, 1, 20, 0);
    const variable algol =
        star(kPer, "bet", "EA/SD", 3.1361, 40.9556, 2.867328, epochAt(early, 3.1361, 40.9556));
    const AltitudeCurve c = altitudeCurve(night, algol, 20, 121);
    ASSERT_EQ(c.star.size(), 121u);
    EXPECT_NEAR(c.from, night.dusk() - 1.5 / 24, 1e-9);
    EXPECT_NEAR(c.to, night.dawn() + 1.5 / 24, 1e-9);
    // The Sun's curve passes the darkness altitude at dusk and dawn; the ends are in twilight.
    EXPECT_GT(c.sun.front(), -12);
    EXPECT_GT(c.sun.back(), -12);
    EXPECT_LT(c.sun[60], -12);
    EXPECT_NEAR(c.star[60],
                night.starAt(night.place(algol.RA, algol.Dec), (c.from + c.to) / 2).altitude, 1e-9);
    ASSERT_EQ(c.events.size(), 1u);
    EXPECT_LT(std::fabs(c.events[0] - early) * 86400, 1.0);
    EXPECT_EQ(c.kind, EventKind::Minimum);
    // No dark night: evening to morning.
    const Night june(kParis, julianDate(2024, 6, 21, 14, 0), -18);
    const AltitudeCurve n = altitudeCurve(june, algol, 20);
    EXPECT_NEAR(n.to - n.from, 0.5, 1e-9);
}

TEST(Tonight, ClockTextRoundsToTheMinuteAndWraps) {
    EXPECT_EQ(clockText(julianDate(2024, 1, 1, 23, 59, 29), 0), "23:59");
    EXPECT_EQ(clockText(julianDate(2024, 1, 1, 23, 59, 31), 0), "00:00");
    EXPECT_EQ(clockText(julianDate(2024, 1, 1, 23, 30), 3600), "00:30");
    EXPECT_EQ(clockText(julianDate(2024, 1, 1, 0, 30), -3 * 3600), "21:30");
}

TEST(Tonight, ObservableMaximumAtAFixedInstant) {
    const ObservingSite site{kParis, 20, -12};
    const variable rr = star(kLyr, "RR", "RRAB", 19.4244, 42.78);
    const double evening = julianDate(2024, 8, 15, 21, 0), noon = julianDate(2024, 8, 15, 12, 0);
    EXPECT_TRUE(observableAt(site, rr, evening + heliocentricCorrection(evening, rr.RA, rr.Dec)));
    EXPECT_FALSE(observableAt(site, rr, noon));
    std::string row = "start";
    appendAltitudes(row, kParis, rr, evening + heliocentricCorrection(evening, rr.RA, rr.Dec),
                    true);
    EXPECT_EQ(row, "start   Haut.  81.1  Soleil -16.5");
    row.clear();
    appendAltitudes(row, kParis, rr, noon, false);
    EXPECT_EQ(row.substr(0, 7), "   Alt.");
    EXPECT_NE(row.find("  Sun"), std::string::npos);
}

TEST(Tonight, ObservableMinutesOfAStar) {
    const Night night(kParis, julianDate(2024, 12, 21, 15, 0), -18);
    const double darkMinutes = (night.dawn() - night.dusk()) * 1440;
    EXPECT_NEAR(observableMinutes(night, star(kLyr, "A", "M", 19.4244, 70.0), 20), darkMinutes,
                1e-6);
    EXPECT_EQ(observableMinutes(night, star(kLyr, "B", "M", 9.5, -62.8), 20), 0);
    const double m = observableMinutes(night, star(kCet, "o", "M", 2.3224, -2.9777), 20);
    EXPECT_GT(m, 60);
    EXPECT_LT(m, darkMinutes);
}

}  // namespace
}  // namespace taliven::sky
