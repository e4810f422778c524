// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky/tonight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/calendar.h"
#include "catalogue/textutil.h"

namespace taliven::sky {
namespace {

constexpr Site kParis{48.8566, 2.3522, 35};
constexpr Site kTromso{69.65, 18.96, 0};
constexpr Site kSantiago{-33.45, -70.67, 520};
constexpr int kLyr = 52, kCet = 21, kPer = 63, kAps = 3, kUMa = 84;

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

// An epoch (JD - 2400000, heliocentric) that puts an event at the geocentric instant `t`.
double epochAt(UtcJd t, double ra, double dec) {
    return heliocentric(t, ra, dec).jd() - 2400000.0;
}

Catalogue listed(std::vector<variable> stars) {
    Catalogue cat;
    for (const variable& v : stars) cat.add(v);
    cat.sortIndex();
    for (variable& v : cat.records()) v.InList = true;
    return cat;
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Paris, 2024-11-01: dark (-12) from about 17:40 to 05:35 UT.
Night parisNovember(int hour = 14) {
    return Night(kParis, utcJulianDate(2024, 11, 1, hour, 0), -12);
}

TEST(Tonight, InstantsDatesOrNothing) {
    const struct {
        const char* name;
        variable v;
        PeriodQuality quality;
        Predicted expected;
    } cases[] = {
        {"RR Lyrae", star(kLyr, "RR", "RRAB", 19.4, 42.8, 0.5668, 50000), PeriodQuality::Exact,
         Predicted::Instants},
        {"uncertain period still predicts", star(kLyr, "X", "EA", 19, 40, 1.2, 50000),
         PeriodQuality::Uncertain, Predicted::Instants},
        {"Mira", star(kCet, "o", "M", 2.3, -3, 332, 50000), PeriodQuality::Exact, Predicted::Dates},
        {"semi-regular of 15 days", star(kCet, "Y", "SRB", 2.3, -3, 15, 50000),
         PeriodQuality::Exact, Predicted::Dates},
        {"eclipsing star of 25 days", star(kPer, "Z", "EA", 3, 40, 25, 50000), PeriodQuality::Exact,
         Predicted::Dates},
        {"mean cycle of a dwarf nova", star(kCet, "U", "UGSS", 2, 0, 60, 50000),
         PeriodQuality::MeanCycle, Predicted::Nothing},
        {"period below a limit", star(kLyr, "W", "RRAB", 19, 40, 0.5, 50000),
         PeriodQuality::UpperLimit, Predicted::Nothing},
        {"no epoch", star(kLyr, "V", "RRAB", 19, 40, 0.5, 0), PeriodQuality::Exact,
         Predicted::Nothing},
    };
    for (auto c : cases) {
        c.v.PeriodMark = static_cast<std::uint8_t>(c.quality);
        EXPECT_EQ(predictedAs(Ephemeris::of(c.v)), c.expected) << c.name;
    }
}

// A circumpolar star (never below 28 degrees at Paris) is observable from dusk to dawn, so the
// observable part of each span is its overlap with the dark.
TEST(Tonight, EventsAsSpansNearDuskAndDawn) {
    const Night night = parisNovember();
    const double ra = 3.0, dec = 70.0, P = 2.867328, rr = 0.5668378;
    const double hour = 1.0 / 24;
    const struct {
        const char* name;
        const char* type;
        double period;
        UtcJd at;
        double percent;  // D or M-m
        bool listed, whole;
        double observableHours;
    } cases[] = {
        // 14 percent of 2.867328 d: an eclipse of 9.63 hours, its middle 20 minutes before dusk.
        {"eclipse 20 min before dusk", "EA", P, night.dusk() - 20.0 / 1440, 14, true, false,
         0.14 * P * 12 - 1.0 / 3},
        {"no D, 20 min before dusk", "EA", P, night.dusk() - 20.0 / 1440, 0, true, false,
         1 - 1.0 / 3},
        {"no D, 2 h before dusk", "EA", P, night.dusk() - 2 * hour, 0, false, false, 0},
        {"eclipse 2 h before dusk", "EA", P, night.dusk() - 2 * hour, 14, true, false,
         0.14 * P * 12 - 2},
        {"no D, 30 min after dawn", "EA", P, night.dawn() + 0.5 * hour, 0, true, false, 0.5},
        // Two minutes of the span before dawn are not an event to observe; five are.
        {"no D, 58 min after dawn", "EA", P, night.dawn() + 58.0 / 1440, 0, false, false, 0},
        {"no D, 55 min after dawn", "EA", P, night.dawn() + 55.0 / 1440, 0, true, false, 5.0 / 60},
        {"eclipse at midnight", "EA", P, night.dusk() + 5 * hour, 8, true, true, 0.08 * P * 24},
        // M-m 15 percent: the rise of 2.04 hours before the maximum and as long after.
        {"maximum 1 h after dawn", "RRAB", rr, night.dawn() + hour, 15, true, false,
         0.15 * rr * 24 - 1},
        {"no M-m, 1 h 10 min after dawn", "RRAB", rr, night.dawn() + 70.0 / 1440, 0, false, false,
         0},
    };
    for (const auto& c : cases) {
        variable v = star(kUMa, "X", c.type, ra, dec, c.period, epochAt(c.at, ra, dec));
        v.RiseOrEclipse = c.percent;
        const Catalogue cat = listed({v});
        const Tonight t = buildTonight(cat, night, 20);
        // Events of other cycles may fall in the night too: the one asked for is nearest.
        const TonightEvent* e = nullptr;
        for (const TonightEvent& x : t.events)
            if (std::fabs(x.at - c.at) < 60.0 / 86400) e = &x;
        EXPECT_EQ(e != nullptr, c.listed) << c.name;
        if (!e) continue;
        EXPECT_LT(std::fabs(e->at - c.at) * 86400, 1.0) << c.name;
        EXPECT_EQ(e->whole, c.whole) << c.name;
        EXPECT_NEAR(e->observable * 24, c.observableHours, 1e-3) << c.name;
        const TonightTexts x = tonightTexts(cat, night, t, true, {});
        const std::string duration = fixed(e->span.days() * 24, 5, 1) + " h  ";
        bool shown = false;
        for (const std::string& row : x.events)
            if (contains(row, duration + (c.whole ? "en entier" : "en partie ("))) shown = true;
        EXPECT_TRUE(shown) << c.name;
    }
}

TEST(Tonight, MiraNearMaximumByDate) {
    const Night night = parisNovember();
    const double ra = 2.3224, dec = -2.9777;
    // o Cet's maximum three days after tonight's midnight, M-m 38 percent.
    variable mira = star(kCet, "o", "M", ra, dec, 332, epochAt(night.midnight() + 3, ra, dec));
    mira.RiseOrEclipse = 38;
    variable far = star(kCet, "R", "M", ra, dec, 332, epochAt(night.midnight() + 60, ra, dec));
    const Catalogue cat = listed({mira, far});
    // The minimum that precedes a maximum by the rise M-m: 0.38 x 332 = 126.2 days.
    variable rising = star(kCet, "S", "M", ra, dec, 332, epochAt(night.midnight() + 120, ra, dec));
    rising.RiseOrEclipse = 38;
    const Catalogue withMinimum = listed({rising});
    const Tonight m = buildTonight(withMinimum, night, 20);
    ASSERT_EQ(m.dated.size(), 1u);
    EXPECT_EQ(m.dated[0].kind, EpochKind::Minimum);
    // (The heliocentric correction moves by minutes over the 120 days.)
    EXPECT_NEAR(m.dated[0].at - night.midnight(), 120 - 0.38 * 332, 0.02);
    EXPECT_TRUE(contains(tonightTexts(withMinimum, night, m, true, {}).dated[0], "il y a 6 j"));
    const Tonight t = buildTonight(cat, night, 20);
    EXPECT_TRUE(t.events.empty());  // never an instant to the minute
    ASSERT_EQ(t.dated.size(), 1u);
    EXPECT_EQ(t.dated[0].star, 1);
    EXPECT_EQ(t.dated[0].kind, EpochKind::Maximum);
    EXPECT_NEAR(t.dated[0].at - night.midnight(), 3, 1e-4);
    EXPECT_NEAR(t.dated[0].plusMinus, 0.05 * 332, 1e-9);  // the wander of a Mira's cycles
    const TonightTexts x = tonightTexts(cat, night, t, true, {});
    ASSERT_EQ(x.dated.size(), 1u);
    EXPECT_EQ(x.dated[0].substr(0, 10), civilText((night.midnight() + 3).jd()).substr(0, 10));
    EXPECT_TRUE(contains(x.dated[0], "\u00b117 j     Maximum   o      Cet  M")) << x.dated[0];
    EXPECT_TRUE(contains(x.dated[0], "dans 3 j")) << x.dated[0];
    const TonightTexts en = tonightTexts(cat, night, t, false, {});
    EXPECT_TRUE(contains(en.dated[0], "in 3 d"));
}

// The dated list says how far the date it shows is, in whole days of that (UT) calendar: on the
// night of 21-22 December, a maximum dated the 20th is yesterday whatever the two hours.
TEST(Tonight, DatedRowsCountDaysOfTheDateShown) {
    const Catalogue cat = listed({star(kCet, "R", "M", 2.4, 0.2, 167)});
    const struct {
        UtcJd now, at;
        const char *fr, *en;
    } cases[] = {
        // 11 h 30 apart: half a day does not make it today.
        {utcJulianDate(2026, 12, 21, 10, 30), utcJulianDate(2026, 12, 20, 23, 0), "il y a 1 j",
         "1 d ago"},
        // 21 h apart on the same date: today.
        {utcJulianDate(2026, 12, 21, 22, 0), utcJulianDate(2026, 12, 21, 1, 0), "aujourd'hui",
         "today"},
        {utcJulianDate(2026, 12, 21, 10, 30), utcJulianDate(2026, 12, 21, 20, 0), "aujourd'hui",
         "today"},
        // 12 h ahead, past midnight: tomorrow.
        {utcJulianDate(2026, 12, 21, 20, 0), utcJulianDate(2026, 12, 22, 8, 0), "dans 1 j",
         "in 1 d"},
        {utcJulianDate(2026, 12, 21, 23, 50), utcJulianDate(2026, 12, 25, 0, 10), "dans 4 j",
         "in 4 d"},
        // Rounded to the minute as the date is: 23:59:50 is shown as the next day's 00:00.
        {utcJulianDate(2026, 12, 21, 12, 0), utcJulianDate(2026, 12, 21, 23, 59, 50), "dans 1 j",
         "in 1 d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(civilText(c.now.jd()) + " / " + civilText(c.at.jd()));
        const Night night(kParis, c.now, -12);
        Tonight t;
        DatedEvent d;
        d.star = 1;
        d.at = c.at;
        t.dated.push_back(d);
        const std::string fr = tonightTexts(cat, night, t, true, {}).dated[0];
        EXPECT_EQ(fr.substr(0, 10), civilText(c.at.jd()).substr(0, 10));
        EXPECT_EQ(fr.substr(fr.size() - std::string(c.fr).size()), c.fr) << fr;
        const std::string en = tonightTexts(cat, night, t, false, {}).dated[0];
        EXPECT_EQ(en.substr(en.size() - std::string(c.en).size()), c.en) << en;
    }
}

// FN Aps, 2013 elements (P = 5.73075 d, epoch 2416589.757): about 7,750 cycles from late 2025.
TEST(Tonight, OldElementsSayHowSureTheyAre) {
    const double ra = 15 + 51 / 60.0 + 33.3 / 3600, dec = -(72 + 22 / 60.0 + 22 / 3600.0);
    const Catalogue cat = listed({star(kAps, "FN", "EA/SD", ra, dec, 5.73075, 16589.757)});
    std::string row;
    for (int day = 0; day < 24 && row.empty(); ++day) {
        const Night n(kSantiago, utcJulianDate(2025, 9, 20) + day + 0.75, -12);
        const Tonight t = buildTonight(cat, n, 20);
        if (!t.events.empty()) row = tonightTexts(cat, n, t, true, {}).events[0];
    }
    ASSERT_FALSE(row.empty());
    EXPECT_TRUE(contains(row, "Minimum   FN     Aps  EA/SD       \u00b156 min")) << row;
}

TEST(Tonight, PastAndOngoingEventsSaySo) {
    const double ra = 3.0, dec = 70.0;
    const Night evening = parisNovember();
    // A minimum at 20:00, read at 22:00: past; one at 22:30: in progress.
    const UtcJd at20 = utcJulianDate(2024, 11, 1, 20, 0),
                at2230 = utcJulianDate(2024, 11, 1, 22, 30);
    Catalogue cat = listed({star(kUMa, "A", "EA", ra, dec, 3.1, epochAt(at20, ra, dec)),
                            star(kUMa, "B", "EA", ra, dec, 3.3, epochAt(at2230, ra, dec))});
    cat[2].PeriodMark = static_cast<std::uint8_t>(PeriodQuality::Uncertain);
    const Night late(kParis, utcJulianDate(2024, 11, 1, 22, 0), -12);
    const TonightTexts x = tonightTexts(cat, late, buildTonight(cat, late, 20), true, {});
    ASSERT_EQ(x.events.size(), 2u);
    EXPECT_TRUE(contains(x.events[0], ", passé"));
    EXPECT_TRUE(contains(x.events[1], ", en cours"));
    EXPECT_TRUE(contains(x.events[1], "  Minimum:  B  "));  // the period is uncertain
    EXPECT_TRUE(contains(x.title, "(commencée à "));
    const TonightTexts before =
        tonightTexts(cat, evening, buildTonight(cat, evening, 20), true, {});
    EXPECT_FALSE(contains(before.events[0], ", passé"));
    EXPECT_FALSE(contains(before.title, "commencée"));
}

// A span of days reaches tonight from a maximum of another day: the row gives that day.
TEST(Tonight, EventsOfAnotherDaySayWhich) {
    const double ra = 3.0, dec = 70.0, day = 1.0;
    const Night night = parisNovember();
    const struct {
        const char* name;
        UtcJd at;
        bool french;
        const char* tail;  // "" when the instant is in the night
    } cases[] = {
        {"two days before", night.dusk() - 2 * day, true, ", maximum le 30 oct."},
        {"two days before, English", night.dusk() - 2 * day, false, ", maximum on 30 Oct"},
        {"the day after", night.dawn() + 1.5 * day, true, ", maximum le 3 nov."},
        {"in the night", night.dusk() + 3.0 / 24, true, ""},
    };
    for (const auto& c : cases) {
        // A Cepheid of 5 days rising over 60 percent of it: three days up, three down.
        variable v = star(kUMa, "X", "DCEP", ra, dec, 5.0, epochAt(c.at, ra, dec));
        v.RiseOrEclipse = 60;
        const Catalogue cat = listed({v});
        const TonightTexts x = tonightTexts(cat, night, buildTonight(cat, night, 20), c.french, {});
        ASSERT_FALSE(x.events.empty()) << c.name;
        const std::string& row = x.events[0];
        if (*c.tail)
            EXPECT_TRUE(row.ends_with(c.tail)) << c.name << ": " << row;
        else
            EXPECT_FALSE(contains(row, ", maximum ")) << c.name << ": " << row;
    }
}

TEST(Tonight, NightsByTheirLocalDates) {
    const ZoneOffset paris = [](UtcJd) { return 3600; };
    const struct {
        const char* name;
        UtcJd now;
        const char *french, *english;
    } cases[] = {
        {"evening", utcJulianDate(2026, 12, 21, 15, 0), "nuit du 21 au 22 décembre 2026",
         "night of 21\u201322 December 2026"},
        {"morning of the same night", utcJulianDate(2026, 12, 22, 4, 0),
         "nuit du 21 au 22 décembre 2026", "night of 21\u201322 December 2026"},
        {"new year", utcJulianDate(2026, 12, 31, 20, 0),
         "nuit du 31 décembre 2026 au 1er janvier 2027",
         "night of 31 December 2026 \u2013 1 January 2027"},
        {"end of a month", utcJulianDate(2026, 4, 30, 20, 0), "nuit du 30 avril au 1er mai 2026",
         "night of 30 April \u2013 1 May 2026"},
        // No darkness at -18 in June: the bright night in progress after its midnight.
        {"June, after midnight", utcJulianDate(2026, 6, 22, 1, 0), "nuit du 21 au 22 juin 2026",
         "night of 21\u201322 June 2026"},
    };
    for (const auto& c : cases) {
        const Night n(kParis, c.now, -18);
        EXPECT_EQ(nightName(n, true, paris), c.french) << c.name;
        EXPECT_EQ(nightName(n, false, paris), c.english) << c.name;
    }
}

// Each local time takes the zone's offset at its own instant: on the nights the clocks change,
// dusk and dawn have different offsets. Santiago's dark (-18) begins at 23:52:53 UT, 20:52:53
// on its clock; Tromso's (-12) ends at 01:15:17 UT, 03:15:17 on its clock.
TEST(Tonight, LocalTimesAcrossAClockChange) {
    const struct {
        const char* name;
        Site site;
        double dark;
        UtcJd now, change;  // the change of the zone's offset, UTC
        int before, after;  // offsets, seconds
        const char* local;
    } cases[] = {
        // Santiago: summer time (-3 h) ends on 2024-04-07 at 03:00 UTC.
        {"Santiago", kSantiago, -18, utcJulianDate(2024, 4, 6, 20, 0),
         utcJulianDate(2024, 4, 7, 3, 0), -3 * 3600, -4 * 3600, "(20:53 à 05:37 heure locale)"},
        // Tromso: summer time (+2 h) begins on 2024-03-31 at 01:00 UTC.
        {"Tromso", kTromso, -12, utcJulianDate(2024, 3, 30, 15, 0),
         utcJulianDate(2024, 3, 31, 1, 0), 3600, 2 * 3600, "(21:20 à 03:15 heure locale)"},
    };
    for (const auto& c : cases) {
        const ZoneOffset zone = [&c](UtcJd t) { return t < c.change ? c.before : c.after; };
        const Night n(c.site, c.now, c.dark);
        ASSERT_EQ(n.darkness(), Darkness::Night) << c.name;
        ASSERT_LT(n.dusk(), c.change) << c.name;
        ASSERT_GT(n.dawn(), c.change) << c.name;
        const std::string line = tonightTexts(listed({}), n, {}, true, zone).night;
        EXPECT_TRUE(contains(line, c.local)) << c.name << ": " << line;
    }
}

TEST(Tonight, PolarNightRowsInWords) {
    // RR Lyr and alf UMi stay above 20 degrees at Tromso; a star of declination +10 rises and
    // sets through the polar night.
    const Catalogue cat =
        listed({star(kLyr, "RR", "RRAB", 19.4244, 42.78), star(kUMa, "alf", "CEP", 2.53, 89.26),
                star(kCet, "X", "M", 18.5, 10.0)});
    const struct {
        const char* name;
        Site site;
    } cases[] = {{"Tromso", kTromso}, {"North Pole", {90, 0, 0}}};
    for (const auto& c : cases) {
        const Night n(c.site, utcJulianDate(2024, 12, 21, 12, 0), -0.8333);
        ASSERT_EQ(n.darkness(), Darkness::DarkAllDay) << c.name;
        const TonightTexts x = tonightTexts(cat, n, buildTonight(cat, n, 20), true, {});
        EXPECT_TRUE(contains(x.stars[0], "toute la nuit (nuit polaire)")) << c.name;
        EXPECT_TRUE(contains(x.stars[1], "toute la nuit (nuit polaire)")) << c.name;
        for (const std::string& row : x.stars) {
            const std::string bound = clockText(n.dusk());
            EXPECT_FALSE(contains(row, bound + "-" + bound)) << c.name << ": " << row;
        }
    }
    const Night tromso(kTromso, utcJulianDate(2024, 12, 21, 12, 0), -0.8333);
    const TonightTexts x = tonightTexts(cat, tromso, buildTonight(cat, tromso, 20), false, {});
    EXPECT_TRUE(contains(x.stars[2], "until ")) << x.stars[2] << "\n" << x.night;
    EXPECT_TRUE(contains(x.stars[2], ", from ")) << x.stars[2];
}

// A period of one decimal over a century of cycles: tonight's instant is known to about 4,000
// days, against a period of half a day, so no event of it is listed; the sentence says why.
TEST(Tonight, ElementsThatNoLongerPlaceTheCycle) {
    const Night night = parisNovember();
    const double ra = 3.0, dec = 70.0;
    variable lost = star(kUMa, "A", "EA", ra, dec, 0.5, 20000.5);
    variable kept =
        star(kUMa, "B", "EA", ra, dec, 0.5123456, epochAt(night.dusk() + 5.0 / 24, ra, dec));
    const Catalogue cat = listed({lost, kept});
    const Tonight t = buildTonight(cat, night, 20);
    ASSERT_EQ(t.phaseLost, std::vector<int>{1});
    ASSERT_FALSE(t.events.empty());
    for (const TonightEvent& e : t.events) EXPECT_EQ(e.star, 2);
    EXPECT_EQ(t.stars.size(), 2u);  // still among the night's stars
    const TonightTexts fr = tonightTexts(cat, night, t, true, {});
    EXPECT_EQ(fr.phaseLost,
              "Une étoile sans instant : ses éléments ne situent plus le cycle (± d'une "
              "demi-période ou plus).");
    EXPECT_TRUE(contains(tonightExport(fr), fr.phaseLost + "\r\n"));
    Catalogue both = listed({lost, lost});
    EXPECT_EQ(tonightTexts(both, night, buildTonight(both, night, 20), false, {}).phaseLost,
              "2 stars without an instant: their elements no longer place the cycle (± of half a "
              "period or more).");
    const Catalogue none = listed({kept});
    EXPECT_EQ(tonightTexts(none, night, buildTonight(none, night, 20), true, {}).phaseLost, "");
}

TEST(Tonight, AnEmptyListGivesSentences) {
    const Night night = parisNovember();
    const Catalogue cat = listed({});
    const TonightTexts x = tonightTexts(cat, night, buildTonight(cat, night, 20), true, {});
    ASSERT_EQ(x.stars.size(), 1u);
    EXPECT_EQ(x.stars[0].substr(0, 37), "Aucune étoile dans la liste actuelle");
    // The row and the curve's note, side by side in the window, name things alike: the list as
    // the Filters sheet's boxes do, the sheets as the rest of the interface does.
    const std::string note = tonightEmptyCurveText(buildTonight(cat, night, 20), true);
    for (const std::string& said : {x.stars[0], note}) {
        SCOPED_TRACE(said);
        EXPECT_TRUE(contains(said, "liste actuelle"));
        EXPECT_TRUE(contains(said, "onglet Filtres"));
        EXPECT_FALSE(contains(said, "feuille") || contains(said, "courante"));
    }
    const std::string noteEn = tonightEmptyCurveText(buildTonight(cat, night, 20), false);
    const std::string rowEn =
        tonightTexts(cat, night, buildTonight(cat, night, 20), false, {}).stars[0];
    for (const std::string& said : {rowEn, noteEn}) {
        SCOPED_TRACE(said);
        EXPECT_TRUE(contains(said, "present list"));
        EXPECT_FALSE(contains(said, "current"));
    }
    ASSERT_EQ(x.events.size(), 1u);
    ASSERT_EQ(x.dated.size(), 1u);
    const std::string out = tonightExport(x);
    EXPECT_EQ(out.substr(0, x.title.size() + 2), x.title + "\r\n");
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST(Tonight, AltitudeCurveOverTheNight) {
    const Night night = parisNovember();
    const UtcJd early = utcJulianDate(2024, 11, 1, 20, 0);
    variable algol =
        star(kPer, "bet", "EA/SD", 3.1361, 40.9556, 2.867328, epochAt(early, 3.1361, 40.9556));
    algol.RiseOrEclipse = 14;
    const AltitudeCurve c = altitudeCurve(night, algol, 20, 121);
    ASSERT_EQ(c.star.size(), 121u);
    EXPECT_NEAR(c.from - night.dusk(), -1.5 / 24, 1e-9);
    EXPECT_NEAR(c.to - night.dawn(), 1.5 / 24, 1e-9);
    // The Sun's curve passes the darkness altitude at dusk and dawn; the ends are in twilight.
    EXPECT_GT(c.sun.front(), -12);
    EXPECT_GT(c.sun.back(), -12);
    EXPECT_LT(c.sun[60], -12);
    EXPECT_NEAR(
        c.star[60],
        night.starAt(night.place(algol.RA, algol.Dec), c.from + (c.to - c.from) / 2).altitude,
        1e-9);
    ASSERT_EQ(c.events.size(), 1u);
    EXPECT_LT(std::fabs(c.events[0] - early) * 86400, 1.0);
    ASSERT_EQ(c.spans.size(), 1u);
    EXPECT_NEAR(c.spans[0].days(), 0.14 * 2.867328, 1e-9);
    EXPECT_EQ(c.kind, EpochKind::Minimum);
}

TEST(Tonight, ClockTextRoundsToTheMinuteAndWraps) {
    EXPECT_EQ(clockText(utcJulianDate(2024, 1, 1, 23, 59, 29)), "23:59");
    EXPECT_EQ(clockText(utcJulianDate(2024, 1, 1, 23, 59, 31)), "00:00");
    const ZoneOffset plusOne = [](UtcJd) { return 3600; },
                     minusThree = [](UtcJd) { return -3 * 3600; };
    EXPECT_EQ(localClockText(utcJulianDate(2024, 1, 1, 23, 30), plusOne), "00:30");
    EXPECT_EQ(localClockText(utcJulianDate(2024, 1, 1, 0, 30), minusThree), "21:30");
    EXPECT_EQ(plusMinusText(4.9 / 1440, true), "");
    EXPECT_EQ(plusMinusText(56.3 / 1440, true), "\u00b156 min");
    EXPECT_EQ(plusMinusText(177.0 / 1440, true), "\u00b12.9 h");
    EXPECT_EQ(plusMinusText(805.0 / 1440, false), "\u00b113 h");
    EXPECT_EQ(plusMinusText(1.54, false), "\u00b11.5 d");
}

TEST(Tonight, ObservableMaximumAtAFixedInstant) {
    const ObservingSite site{kParis, 20, -12};
    const variable rr = star(kLyr, "RR", "RRAB", 19.4244, 42.78);
    const UtcJd evening = utcJulianDate(2024, 8, 15, 21, 0),
                noon = utcJulianDate(2024, 8, 15, 12, 0);
    EXPECT_TRUE(observableAt(site, rr, heliocentric(evening, rr.RA, rr.Dec)));
    EXPECT_FALSE(observableAt(site, rr, heliocentric(noon, rr.RA, rr.Dec)));
    std::string row = "start";
    appendAltitudes(row, kParis, rr, heliocentric(evening, rr.RA, rr.Dec), true);
    EXPECT_EQ(row, "start   Haut.  81.1  Soleil -16.5");
    row.clear();
    appendAltitudes(row, kParis, rr, heliocentric(noon, rr.RA, rr.Dec), false);
    EXPECT_EQ(row.substr(0, 7), "   Alt.");
    EXPECT_NE(row.find("  Sun"), std::string::npos);
}

TEST(Tonight, ObservableMinutesOfAStar) {
    const Night night(kParis, utcJulianDate(2024, 12, 21, 15, 0), -18);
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
