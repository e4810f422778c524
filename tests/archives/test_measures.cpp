// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "app/download.h"
#include "archives/measures.h"
#include "catalogue/astro.h"
#include "catalogue/textutil.h"
#include "rrlyrae/maxima.h"
#include "sky/sky.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// Checks the measure code from single lines of text up to whole downloads. The small tests feed
// literal text to the two readers and compare the resulting sets through expectMeasures, or check
// phases, predicted marks, dates, addresses, CSV and report texts against worked values. The last
// tests run loadLightCurve against local servers from a temporary working directory, then look at
// the merged measures, the requests that were made and the files left in the cache. The observer
// items below hold a name padded to 30 columns and then a three-letter code; XYZ stands twice so
// that a test can tell which item wins.
const std::vector<std::string> kObservers = {
    padCut("Jean Dupont", 30) + "DUP",
    padCut("Old Name", 30) + "XYZ",
    padCut("New Name", 30) + "XYZ",
};

// One measure as a reader should give it. The tables fill it by position, so the order of the
// fields matters: two booleans exchanged would still compile.
struct Expected {
    // The full Julian date, even where the text gives it less 2400000: "  55000.25" is expected as
    // 2455000.25.
    double jd;
    double mag;
    // The star was not seen down to this magnitude: a "<" before the number or a 1 in the
    // fainterThan column.
    bool fainter;
    // Set by a ":" after the magnitude, as in "9.5:", or by a Z among the comment codes.
    bool uncertain;
    const char* band;
    // The name when one is found, otherwise the observer's code, and an empty text when the answer
    // gives neither.
    const char* observer;
};

// Compares measure by measure, in order, looking up band and observer through the set that owns
// the measure. A fatal check here leaves only this function, so a caller that goes on to index the
// measures needs a size check of its own.
void expectMeasures(const MeasureSet& set, const std::vector<Expected>& want, const char* what) {
    // Must be fatal: the loop indexes set.measures by the expected count and would run past the
    // end of a shorter set.
    ASSERT_EQ(set.measures.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Measure& m = set.measures[i];
        EXPECT_DOUBLE_EQ(m.jd.jd(), want[i].jd) << what << " #" << i;
        EXPECT_DOUBLE_EQ(m.magnitude, want[i].mag) << what << " #" << i;
        EXPECT_EQ(m.fainterThan, want[i].fainter) << what << " #" << i;
        EXPECT_EQ(m.uncertain, want[i].uncertain) << what << " #" << i;
        EXPECT_EQ(set.bandOf(m), want[i].band) << what << " #" << i;
        EXPECT_EQ(set.observerOf(m), want[i].observer) << what << " #" << i;
    }
}

}  // namespace

// The lines have fixed columns: three for the observer's code, ten for the date, one for the
// method, then the magnitude. In "DUP2455000.50N12.345 remark" these are DUP, 2455000.50, N and
// 12.345, which ends at column 20, so the remark is not read. CRLF, LF and a lone CR all end a
// line.
TEST(Measures, AfoevLines) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<Expected> measures;
        int unreadable;
    } cases[] = {
        {"visual, name from the list",
         "DUP2455000.50 8.53\r\n",
         {{2455000.5, 8.53, false, false, "Vis.", "Jean Dupont"}},
         0},
        {"CCD V, columns after 20 ignored",
         "DUP2455000.50N12.345 remark",
         {{2455000.5, 12.345, false, false, "V", "Jean Dupont"}},
         0},
        {"fainter-than and uncertain",
         "DUP2455000.50 <13.0\nDUP2455001.50 9.5:\n",
         {{2455000.5, 13.0, true, false, "Vis.", "Jean Dupont"},
          {2455001.5, 9.5, false, true, "Vis.", "Jean Dupont"}},
         0},
        {"date less 2400000",
         "DUP  55000.25M10.1",
         {{2455000.25, 10.1, false, false, "B", "Jean Dupont"}},
         0},
        {"later observer item wins, unknown code shown",
         "XYZ2455000.50 8.5\rQQQ2455000.60 8.6",
         {{2455000.5, 8.5, false, false, "Vis.", "New Name"},
          {2455000.6, 8.6, false, false, "Vis.", "QQQ"}},
         0},
        {"methods in words and undefined codes",
         "DUP2455000.50B9.0\nDUP2455000.50I9.1\n",
         {{2455000.5, 9.0, false, false, "Photographic", "Jean Dupont"},
          {2455000.5, 9.1, false, false, "?I", "Jean Dupont"}},
         0},
        {"short, dateless and magnitude-less lines counted; blank lines not",
         "DUP2455000.50N\n\n   \nDUPyesterday N8.5\nDUP2455000.50 faint\nDUP2455000.50 8.5\n",
         {{2455000.5, 8.5, false, false, "Vis.", "Jean Dupont"}},
         3},
        {"a date that is no Julian date", "DUP     -12.5 8.5\nDUP9999999.00 8.5\n", {}, 2},
    };
    for (const Case& c : cases) {
        const MeasureSet set = readAfoevMeasures(c.text, kObservers);
        expectMeasures(set, c.measures, c.what);
        // A line that cannot be read gives no measure but is counted, except a blank one. In the
        // case with six lines of text and two blank ones, the missing magnitude, "yesterday" and
        // "faint" make 3.
        EXPECT_EQ(set.unreadable, c.unreadable) << c.what;
    }
}

// Fields are separated by "@@@", so a comma in "Smith, John" needs no quoting. Columns are found
// by their header names, whatever their order or case, and only the date and the magnitude have to
// be there: with "MAG@@@jd" alone the band is "?" and the observer empty.
TEST(Measures, AidAnswers) {
    const std::string header =
        "obsType@@@JD@@@mag@@@uncert@@@band@@@fainterThan@@@obsCode@@@obsName@@@starName\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<Expected> measures;
        int unreadable;
    } cases[] = {
        {"comma inside an observer's name",
         header + "Visual@@@2460000.1234@@@8.6@@@@@@Vis.@@@0@@@ABC@@@Smith, John@@@SS Cyg\n",
         {{2460000.1234, 8.6, false, false, "Vis.", "Smith, John"}},
         0},
        {"fainter-than column, uncertainty, code when no name",
         header + "CCD@@@2460001.5@@@14.2@@@0.05@@@V@@@1@@@XYZ@@@@@@SS Cyg\r\n" +
             "CCD@@@2460002.5@@@11.9:@@@@@@TG@@@0@@@XYZ@@@ @@@SS Cyg\r\n",
         {{2460001.5, 14.2, true, false, "V", "XYZ"}, {2460002.5, 11.9, false, true, "TG", "XYZ"}},
         0},
        {"short line and unreadable numbers counted",
         header + "Visual@@@2460000.5\n" + "Visual@@@soon@@@8.6@@@@@@Vis.@@@0@@@A@@@B@@@C\n" +
             "Visual@@@2460000.5@@@bright@@@@@@Vis.@@@0@@@A@@@B@@@C\n" +
             "Visual@@@2460003.5@@@<15.0@@@@@@Vis.@@@0@@@A@@@Ann@@@C\n",
         {{2460003.5, 15.0, true, false, "Vis.", "Ann"}},
         3},
        {"columns found by name in any order, names without case, line cut after mag",
         "MAG@@@jd\n9.1@@@2460004.5\n",
         {{2460004.5, 9.1, false, false, "?", ""}},
         0},
    };
    for (const Case& c : cases) {
        const AidAnswer a = readAidMeasures(c.text);
        // Every answer of this table has a usable header, so neither flag may be set, even where
        // some lines are unreadable.
        EXPECT_FALSE(a.empty) << c.what;
        EXPECT_FALSE(a.notATable) << c.what;
        expectMeasures(a.set, c.measures, c.what);
        EXPECT_EQ(a.set.unreadable, c.unreadable) << c.what;
    }
    // The numeric uncertainty is not part of Expected, so it is checked apart, on the case whose
    // first line gives 0.05. It does not make the measure uncertain: that case expects false for
    // the flag.
    EXPECT_DOUBLE_EQ(readAidMeasures(cases[1].text).set.measures[0].uncertainty, 0.05);

    // Answers without a measure must stay distinguishable, because the loader reports them
    // differently: nothing but white space means an unknown star, a header alone means a known
    // star without measures, and anything else without the expected header is no table.
    struct Kind {
        const char* what;
        const char* text;
        bool empty, notATable;
    } kinds[] = {
        {"empty answer: unknown star", "", true, false},
        {"blank answer", "\r\n \n", true, false},
        {"header only: no measures", "JD@@@mag@@@band\r\n", false, false},
        {"error page", "<html><body>Service unavailable</body></html>\n", false, true},
        {"comma-separated header", "JD,mag,band\n2460000.5,8.0,V\n", false, true},
    };
    for (const Kind& k : kinds) {
        const AidAnswer a = readAidMeasures(k.text);
        EXPECT_EQ(a.empty, k.empty) << k.what;
        EXPECT_EQ(a.notATable, k.notATable) << k.what;
        EXPECT_TRUE(a.set.measures.empty()) << k.what;
    }
}

// Heliocentric minus geocentric Julian date by the low-precision solar coordinates of the
// Astronomical Almanac (section C, accurate to 0.01 degree), its longitude of date taken back
// to the J2000 equinox of the star's place by the general precession (1.397 degrees a century):
// the Earth is opposite the Sun.
double almanacCorrection(double jd, double raHours, double decDegrees) {
    // n counts days from J2000 (JD 2451545.0), the origin of the linear terms below.
    const double rad = 3.14159265358979323846 / 180, n = jd - 2451545.0;
    // L stays in degrees while g is already in radians. The sines can thus take g directly, and
    // the conversion of L waits until the longitude is complete.
    const double L = 280.460 + 0.9856474 * n, g = (357.528 + 0.9856003 * n) * rad;
    const double lambda =
        (L + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g) - 1.39697 * n / 36525) * rad;
    // The distance to the Sun in astronomical units, which swings by about 1.7 percent over the
    // year as g goes round.
    const double R = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g);
    // The obliquity is held fixed, in keeping with a longitude brought back to the J2000 equinox.
    // For 2024 that step takes off about 0.34 degree; left in, it would shift the correction for
    // this star by about a second, several times the tolerance of the test.
    const double eps = 23.4393 * rad;
    const double a = raHours * 15 * rad, d = decDegrees * rad;
    // Light crosses one astronomical unit in 1/173.14 day, about 499 seconds, the largest size the
    // correction can reach but for the small change of R.
    const double lightDay = 173.1446327;  // au a day
    // The bracket is the cosine of the angle between the Sun and the star. The minus sign follows:
    // with the star in the Sun's direction, its light passes the Sun before it reaches the Earth,
    // so the heliocentric date is the earlier one, by up to R/173.14 day.
    return -R / lightDay *
           (std::cos(lambda) * std::cos(a) * std::cos(d) +
            std::sin(lambda) *
                (std::cos(eps) * std::sin(a) * std::cos(d) + std::sin(eps) * std::sin(d)));
}

// RR Lyr folded on GEOS-like elements: the phases are those of the measures' heliocentric dates.
TEST(Measures, PhasesInHeliocentricTime) {
    const double ra = 19.4244, dec = 42.7844;
    // The epoch is given less 2400000 and the period in days. The expected phase further down has
    // to take off both 57000.5432 and 2400000.
    const Ephemeris e(57000.5432, 0.566839, EpochKind::Maximum);
    std::vector<Measure> ms;
    // Sixteen dates over the whole of 2024, so that the Earth goes all the way round and the
    // correction takes both its extremes. The step of 23.37 days is no whole number of periods,
    // which spreads the phases.
    for (double jd = 2460310.5; jd < 2460676.5; jd += 23.37) {
        Measure m;
        m.jd = UtcJd(jd);
        ms.push_back(m);
    }
    // The range given reaches beyond the first and last dates folded, so each request to at()
    // falls inside it.
    const auto corrections =
        std::make_shared<sky::HeliocentricCorrections>(ra, dec, UtcJd(2460300.0), UtcJd(2460700.0));
    // The correction is passed as a function of the date; foldPhases adds it before folding.
    const std::vector<double> phases =
        foldPhases(ms, e, [&](UtcJd t) { return corrections->at(t); });
    // An empty function means no correction: the dates are folded as they stand, which gives the
    // set to compare with.
    const std::vector<double> geocentric = foldPhases(ms, e, {});
    ASSERT_EQ(phases.size(), ms.size());
    double largest = 0;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const double hjd = ms[i].jd.jd() + almanacCorrection(ms[i].jd.jd(), ra, dec);
        // Cycles since the epoch, worked out here without foldPhases. Taking off the floor leaves
        // the fraction, in [0, 1) before the epoch too: -0.25 gives 0.75.
        const double c = (hjd - 57000.5432 - 2400000.0) / 0.566839;
        const double expected = c - std::floor(c);
        // Phases lie on a circle, so the distance is the shorter way round: 0.999999 and 0.000001
        // differ by 0.000002, not by 0.999998. The limit of 5e-6 cycle is 5e-6 x 0.566839 day,
        // about 0.24 second.
        double d = std::abs(phases[i] - expected);
        // A quarter of a second: the almanac formula's own accuracy.
        EXPECT_LT(std::min(d, 1.0 - d), 5e-6) << ms[i].jd.jd();
        d = std::abs(geocentric[i] - expected);
        // Only the largest gap is checked, since the correction goes through zero twice a year and
        // some dates then fold to nearly the same phase either way.
        largest = std::max(largest, std::min(d, 1.0 - d));
    }
    // Folded on the geocentric dates, RR Lyr is up to 3.8 minutes off: 0.0046 in phase.
    EXPECT_GT(largest, 0.004);
    // Without a period there is no phase. The result is empty rather than one value per measure,
    // so a caller must check its size before indexing it beside the measures.
    EXPECT_TRUE(foldPhases(ms, Ephemeris(57000.5, 0, EpochKind::Maximum), {}).empty());
    // Before the epoch and just below a whole cycle, phases stay in [0, 1).
    Measure before;
    before.jd = UtcJd(2457000.5432 - 1e-12);
    const double p = foldPhases({before}, e, {})[0];
    EXPECT_GE(p, 0.0);
    EXPECT_LT(p, 1.0);
}

// Ties predictedMarks to predictMaximum: the curve must mark the very instants the list gives. The
// cases put the date before, at and after the epoch, and on a maximum 30000 cycles later, where
// rounding could select the neighbouring cycle.
TEST(Measures, PredictedMarksHoldTheListsMaxima) {
    variable v;
    v.VarType = "RRAB";
    v.Period = 0.5668;
    v.Epoch = 42923.4193;
    v.RA = 19.4244;
    v.Dec = 42.7844;
    const Ephemeris e = Ephemeris::of(v);
    struct Case {
        const char* what;
        double T;
    } cases[] = {
        {"after the epoch", 2460000.3},
        {"on a maximum", 42923.4193 + 2400000 + 30000 * 0.5668},
        {"before the epoch", 2440000.0},
        {"at the epoch", 2442923.4193},
    };
    // Computes the correction directly for each instant. It holds v by reference, so it must not
    // outlive this test.
    const CorrectionAt correction = [&v](UtcJd t) {
        return sky::heliocentricCorrection(t, v.RA, v.Dec);
    };
    for (const Case& c : cases) {
        // The listed maximum is a heliocentric instant, hence the two comparisons: as it stands
        // with uncorrected marks, and with the correction added back to the drawn ones.
        const PredictedMaximum listed = predictMaximum(v, UtcJd(c.T));
        // Uncorrected, the marks are the heliocentric numbers the RR Lyrae rows give.
        const PredictedMarks marks =
            predictedMarks(e, UtcJd(c.T - 3 * v.Period), UtcJd(c.T + 3 * v.Period), {});
        ASSERT_FALSE(marks.times.empty()) << c.what;
        // std::find compares with ==, with no tolerance given here, so both functions have to
        // arrive at the same instant for the same cycle.
        EXPECT_NE(std::find(marks.times.begin(), marks.times.end(), UtcJd(listed.tmax.jd())),
                  marks.times.end())
            << c.what;
        // Neighbouring marks must be one period apart, which shows that no cycle is skipped or
        // given twice. The loop starts at 1 because each mark is compared with the one before.
        for (std::size_t i = 1; i < marks.times.size(); ++i)
            EXPECT_NEAR(marks.times[i] - marks.times[i - 1], v.Period, 1e-6) << c.what;
        // Drawn at their geocentric instants: the heliocentric instant less the correction.
        const PredictedMarks drawn =
            predictedMarks(e, UtcJd(c.T - 3 * v.Period), UtcJd(c.T + 3 * v.Period), correction);
        bool found = false;
        // A drawn mark is the heliocentric instant less the correction, so adding the correction
        // at the mark must give the listed maximum again. The limit of 1e-7 day is under a
        // hundredth of a second, far below the minutes the correction can reach.
        for (UtcJd t : drawn.times)
            if (std::fabs(t.jd() + correction(t).days - listed.tmax.jd()) < 1e-7) found = true;
        EXPECT_TRUE(found) << c.what;
    }
    // A zero period, like the zero epoch checked next, means the value is not known: the result is
    // no marks, neither an endless series nor a division by zero.
    EXPECT_TRUE(predictedMarks(Ephemeris(42923.4193, 0, EpochKind::Maximum), UtcJd(2460000),
                               UtcJd(2460100), {})
                    .times.empty());
    EXPECT_TRUE(
        predictedMarks(Ephemeris(0, 0.5668, EpochKind::Maximum), UtcJd(2460000), UtcJd(2460100), {})
            .times.empty());
    // No instant from a mean cycle.
    EXPECT_TRUE(
        predictedMarks(Ephemeris(42923.4193, 60, EpochKind::Maximum, PeriodQuality::MeanCycle),
                       UtcJd(2460000), UtcJd(2460100), {})
            .times.empty());
    // A period of 0.01 day over 60000 days would make about six million marks, far above the limit
    // of 5000. The list is then left empty rather than cut, and tooMany tells this from a star
    // without elements; minima is filled in all the same.
    const PredictedMarks dense = predictedMarks(Ephemeris(1.0, 0.01, EpochKind::Minimum),
                                                UtcJd(2400000), UtcJd(2460000), {}, 5000);
    EXPECT_TRUE(dense.tooMany);
    EXPECT_TRUE(dense.times.empty());
    EXPECT_TRUE(dense.minima);
}

TEST(Measures, CivilDatesOfJulianDates) {
    struct Case {
        const char* what;
        double jd;
        const char* text;
    } cases[] = {
        {"J2000", 2451545.0, "2000-01-01 12:00"},
        {"midnight starting a year", JulianDay(1, 1, 2025), "2025-01-01 00:00"},
        {"a minute rounds into the next day", JulianDay(1, 3, 2024) - 0.1 / 1440,
         "2024-03-01 00:00"},
        {"leap day", JulianDay(29, 2, 2024) + 0.75, "2024-02-29 18:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(civilText(c.jd), c.text) << c.what;
}

// A range is cut at each 1 January. From 21 December 2024 to 21 December 2026 it touches three
// calendar years, hence three pieces, although it lasts only two years.
TEST(Measures, RequestAddressesInYearlyPieces) {
    const std::vector<YearPiece> pieces =
        yearPieces(JulianDay(21, 12, 2024) + 0.25, JulianDay(21, 12, 2026));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].year, 2024);
    EXPECT_EQ(pieces[2].year, 2026);
    // Neighbouring pieces share their boundary exactly, so no instant falls between two requests.
    EXPECT_DOUBLE_EQ(pieces[0].toJd, pieces[1].fromJd);
    EXPECT_DOUBLE_EQ(pieces[1].fromJd, 2460676.5);
    // The slash that ends the base address is dropped before the query, and the space in the
    // star's name becomes %20. The middle piece is the whole of 2025, from 2460676.5 to 2461041.5.
    EXPECT_EQ(
        aidRequestUrl("https://vsx.aavso.org/index.php/", aidStarName("SS", "Cyg"), pieces[1]),
        "https://vsx.aavso.org/index.php?view=api.delim&ident=SS%20Cyg&fromjd=2460676.5"
        "&tojd=2461041.5&delimiter=@@@");
    // A range that ends before it starts gives no piece, and so no request.
    EXPECT_TRUE(yearPieces(2460000, 2459000).empty());

    // Zeros that pad a variable's number are removed for the database, V0398 becoming V398. Zeros
    // inside or at the end of a number stay, as in V1500, and so does a number that is nothing but
    // zero.
    struct Name {
        const char* name;
        const char* abbrev;
        const char* shown;
    } names[] = {{"RR", "Lyr", "RR Lyr"},
                 {"V0398", "Aql", "V398 Aql"},
                 {"V1500", "Cyg", "V1500 Cyg"},
                 {"V", "Sgr", "V Sgr"},
                 {"V0", "Aql", "V0 Aql"}};
    for (const Name& n : names) EXPECT_EQ(aidStarName(n.name, n.abbrev), n.shown) << n.shown;
    // Without encoding, "&" and "=" in a name would start a new parameter. The first 40 characters
    // end just after the "%" of the encoded space.
    EXPECT_EQ(aidRequestUrl("http://h", "R&D=1 Cyg", pieces[0]).substr(0, 40),
              "http://h?view=api.delim&ident=R%26D%3D1%");
}

// The directory is built from the star's name, so characters that could lead out of "courbes" are
// replaced one for one. "../.." gives five underscores, the joint one more and the slash of "/etc"
// a seventh. Unlike the name sent to the database, V0398 keeps its zero here.
TEST(Measures, CacheDirectoriesStayInside) {
    EXPECT_EQ(curveCacheDir("RR", "Lyr", MeasureSource::AFOEV), "courbes/RR_Lyr/afoev");
    EXPECT_EQ(curveCacheDir("V0398", "Aql", MeasureSource::AAVSO), "courbes/V0398_Aql/aavso");
    EXPECT_EQ(curveCacheDir("../..", "/etc", MeasureSource::AAVSO), "courbes/_______etc/aavso");
}

// A field holding a comma or a quote is put in quotes, with its own quotes doubled. Dates get five
// decimals and magnitudes three, and an uncertainty that was not given stays empty instead of
// showing as 0. The "<" goes to the FainterThan column, so Magnitude remains a plain number.
TEST(Measures, CsvExport) {
    MeasureSet set = readAidMeasures(
                         "JD@@@mag@@@band@@@obsName@@@uncert@@@fainterThan\n"
                         "2460000.5@@@8.25@@@Vis.@@@Smith, John@@@@@@0\n"
                         "2460001.25@@@<14.0@@@V@@@A \"Bee\"@@@0.012@@@1\n")
                         .set;
    EXPECT_EQ(measuresCsv(set),
              "JD,Date,Magnitude,FainterThan,Uncertain,Uncertainty,Band,Observer,Source\r\n"
              "2460000.50000,2023-02-25 00:00,8.250,0,0,,Vis.,\"Smith, John\",AAVSO\r\n"
              "2460001.25000,2023-02-25 18:00,14.000,1,0,0.012,V,\"A \"\"Bee\"\"\",AAVSO\r\n");
}

// The database's real answer: 27 columns in its own order, the observer's code in "by", the
// comment codes, the validation flag and the fainter-than column.
TEST(Measures, AidAnswersInTheRealLayout) {
    const std::vector<std::string> columns = {
        "JD",        "mag",         "uncert",   "band",        "by",      "comCode",   "compStar1",
        "compStar2", "charts",      "comment",  "transformed", "airmass", "val",       "cmag",
        "kmag",      "starName",    "obsAffil", "mtype",       "adsRef",  "digitizer", "credit",
        "obsID",     "fainterThan", "obsType",  "software",    "obsName", "obsCountry"};
    ASSERT_EQ(columns.size(), 27u);
    // A line of the answer with the fields named set, the others empty.
    const auto line = [&](std::map<std::string, std::string> f) {
        std::string l;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) l += "@@@";
            l += f[columns[i]];
        }
        return l + "\n";
    };
    std::string header;
    for (std::size_t i = 0; i < columns.size(); ++i) header += (i ? "@@@" : "") + columns[i];
    header += "\n";
    struct Row {
        const char* what;
        std::map<std::string, std::string> fields;
        Expected measure;
        // Kept apart from Expected because only this layout gives it: "T" in the val column sets
        // it, while "Z", "V" and an empty field do not.
        bool discrepant;
    } rows[] = {
        {"the name when given",
         {{"JD", "2460000.1"},
          {"mag", "8.6"},
          {"band", "Vis."},
          {"by", "SMJ"},
          {"obsName", "Smith, John"},
          {"val", "Z"},
          {"fainterThan", "0"}},
         {2460000.1, 8.6, false, false, "Vis.", "Smith, John"},
         false},
        {"the code in \"by\" when the name is empty",
         {{"JD", "2460000.2"}, {"mag", "8.7"}, {"band", "Vis."}, {"by", "XYZ"}, {"obsName", ""}},
         {2460000.2, 8.7, false, false, "Vis.", "XYZ"},
         false},
        {"fainterThan 1",
         {{"JD", "2460000.3"},
          {"mag", "14.0"},
          {"band", "Vis."},
          {"by", "XYZ"},
          {"fainterThan", "1"}},
         {2460000.3, 14.0, true, false, "Vis.", "XYZ"},
         false},
        {"\"<\" before the magnitude with fainterThan 0",
         {{"JD", "2460000.4"},
          {"mag", "<14.1"},
          {"band", "Vis."},
          {"by", "XYZ"},
          {"fainterThan", "0"}},
         {2460000.4, 14.1, true, false, "Vis.", "XYZ"},
         false},
        {"comment code Z: uncertain",
         {{"JD", "2460000.5"}, {"mag", "9.0"}, {"band", "Vis."}, {"by", "XYZ"}, {"comCode", "Z"}},
         {2460000.5, 9.0, false, true, "Vis.", "XYZ"},
         false},
        {"comment codes together, Z among them",
         {{"JD", "2460000.6"}, {"mag", "9.1"}, {"band", "Vis."}, {"by", "XYZ"}, {"comCode", "BZY"}},
         {2460000.6, 9.1, false, true, "Vis.", "XYZ"},
         false},
        {"other comment codes: certain",
         {{"JD", "2460000.7"}, {"mag", "9.2"}, {"band", "Vis."}, {"by", "XYZ"}, {"comCode", "BY"}},
         {2460000.7, 9.2, false, false, "Vis.", "XYZ"},
         false},
        {"validation T: discrepant",
         {{"JD", "2460000.8"},
          {"mag", "6.0"},
          {"band", "V"},
          {"by", "QQQ"},
          {"val", "T"},
          {"comment", "moon, haze"}},
         {2460000.8, 6.0, false, false, "V", "QQQ"},
         true},
        {"other validation flags are not",
         {{"JD", "2460000.9"}, {"mag", "8.9"}, {"band", "V"}, {"by", "QQQ"}, {"val", "V"}},
         {2460000.9, 8.9, false, false, "V", "QQQ"},
         false},
    };
    for (const Row& r : rows) {
        // One line at a time under the full header, so a failure points to the row that caused it.
        const AidAnswer a = readAidMeasures(header + line(r.fields));
        ASSERT_FALSE(a.notATable) << r.what;
        expectMeasures(a.set, {r.measure}, r.what);
        // expectMeasures cannot stop this test when the sizes differ, so the size is checked again
        // before element 0 is read.
        ASSERT_EQ(a.set.measures.size(), 1u) << r.what;
        EXPECT_EQ(a.set.measures[0].discrepant, r.discrepant) << r.what;
    }
    // The discrepant ones are left out of what is shown and analysed unless asked for.
    std::string all = header;
    // The same rows in one answer: they must give as many measures as there are rows, and
    // withoutDiscrepant must drop just the one with validation T.
    for (const Row& r : rows) all += line(r.fields);
    const AidAnswer a = readAidMeasures(all);
    const MeasureSet kept = withoutDiscrepant(a.set);
    EXPECT_EQ(a.set.measures.size(), std::size(rows));
    EXPECT_EQ(kept.measures.size(), std::size(rows) - 1);
    // The list of observers comes through unchanged, since the measures that remain still look up
    // their names in it.
    EXPECT_EQ(kept.observers, a.set.observers);
}

// One report is changed step by step, so each text depends on the assignments above it. The two
// languages differ in more than words: French has a space before the colon, and its adjective
// agrees in number, "1 discordante" but "2 discordantes".
TEST(Measures, SourceReportTexts) {
    SourceReport r;
    r.source = MeasureSource::AAVSO;
    r.measures = 120;
    r.unreadable = 3;
    EXPECT_EQ(sourceReportText(r, false), "AAVSO : 120 mesures, 3 lignes illisibles");
    EXPECT_EQ(sourceReportText(r, true), "AAVSO: 120 measures, 3 unreadable lines");
    r.discrepant = 2;
    EXPECT_EQ(sourceReportText(r, false),
              "AAVSO : 120 mesures (2 discordantes), 3 lignes illisibles");
    EXPECT_EQ(sourceReportText(r, true), "AAVSO: 120 measures (2 discrepant), 3 unreadable lines");
    r.discrepant = 1;
    EXPECT_EQ(sourceReportText(r, false),
              "AAVSO : 120 mesures (1 discordante), 3 lignes illisibles");
    r.discrepant = 0;
    // With an unknown star the text leaves out the counts, although measures is still 120.
    r.status = SourceStatus::UnknownStar;
    r.unreadable = 0;
    EXPECT_EQ(sourceReportText(r, true), "AAVSO: star unknown to the database");
    // After a failure the 120 measures still in the report are presented as coming from the cache.
    r.status = SourceStatus::Failed;
    r.source = MeasureSource::AFOEV;
    r.address = "/pub/afoev/lyr/rr";
    r.why = "no answer";
    EXPECT_EQ(sourceReportText(r, false),
              "AFOEV : échec de la récupération de\n/pub/afoev/lyr/rr : no answer — 120 mesures du "
              "cache");
    // With no measure left, the part about the cache goes; cutShort puts its own words in place of
    // the reason in why.
    r.measures = 0;
    r.cutShort = true;
    EXPECT_EQ(sourceReportText(r, true), "AFOEV: failed to fetch\n/pub/afoev/lyr/rr: cut short");
}

// Both sources through real servers on the loopback address: the archive by FTP and the database
// by HTTP, answers kept in the cache and reused until a refresh.
class LightCurveLoad : public ::testing::Test {
  protected:
    // The order matters: the directories before the file, the handler before its server starts,
    // and the archive before the FTP server that is given its path. The fatal check at the end
    // keeps the test body from running without a server.
    void SetUp() override {
        archive_ = work_.path() / "ftproot";
        std::filesystem::create_directories(archive_ / "pub/afoev/lyr");
        // The loads ask for 1 June 2024 to 1 June 2025, JD 2460462.5 to 2460827.5. Of these four
        // lines one is inside, with an uncertain magnitude, two are outside and "DUPshort" is
        // unreadable, hence "1 measure, 1 unreadable line".
        writeArchive("DUP2460300.50 8.5\nDUP2460700.50N9.0:\nDUPshort\nDUP2400000.50 7.0\n");
        http_.server().Get(
            "/index.php", [this](const httplib::Request& req, httplib::Response& res) {
                // The handler runs on a thread of the server, so the record of requests is written
                // under the lock.
                std::lock_guard lock(mutex_);
                asked_.push_back(req.get_param_value("ident") + " " +
                                 req.get_param_value("fromjd") + " " + req.get_param_value("tojd") +
                                 " " + req.get_param_value("delimiter"));
                if (req.get_param_value("ident") == "RZ Lyr") {  // a page that is no table
                    res.set_content("<html><body>Maintenance</body></html>", "text/html");
                    return;
                }
                // Nothing is set as content, so the answer succeeds with an empty body, which the
                // reader takes for an unknown star.
                if (req.get_param_value("ident") != "RR Lyr") return;  // unknown: empty answer
                // The 2024 answer also holds a measure dated exactly 1 January 2025, which the
                // 2025 answer repeats with another observer's name. This shows which of the two
                // pieces keeps it.
                if (req.get_param_value("fromjd") == "2460310.5") {    // 2024
                    res.set_content(
                        "JD@@@mag@@@band@@@obsName\n2460500.5@@@8.1@@@V@@@Smith, J.\n"
                        "2460676.5@@@8.2@@@V@@@on the boundary\nbroken\n",
                        "text/plain");
                    return;
                }
                res.set_content("JD@@@mag@@@band@@@obsName\n2460676.5@@@8.2@@@V@@@Smith, J.\n",
                                "text/plain");
            });
        http_.start();
        ftp_ = std::make_unique<test::LocalFtpServer>(archive_.string());
        ASSERT_TRUE(ftp_->running());
    }

    void writeArchive(const std::string& text) { work_.write("ftproot/pub/afoev/lyr/rr", text); }

    // Runs loadLightCurve for one year that touches two calendar years, so the database is asked
    // for two pieces. The two fetch functions use the real downloader and turn its outcome into a
    // FetchResult.
    LightCurveData load(const std::string& name, bool refresh, int cancelAt = 0) {
        CurveRequest r;
        r.name = name;
        r.abbrev = "Lyr";
        r.fromJd = JulianDay(1, 6, 2024);
        r.toJd = JulianDay(1, 6, 2025);
        r.refresh = refresh;
        r.aidBase = http_.url("/index.php");
        const CurveFetch ftp = [this](const std::string& path, const std::string& file) {
            // Counted on each call, so a test can tell a load answered by the cache from one that
            // went to the archive.
            ++ftpCount_;
            const TransferOutcome o =
                download_.fetchFtp(ftp_->hostPort(), path, file, "anonymous", "a@b");
            return FetchResult{o.made(), false, "not found", o.endKnown};
        };
        // cancelAt: the user cancels the transfer of that piece (1 for the first).
        int piece = 0;
        const CurveFetch http = [&, this](const std::string& url, const std::string& file) {
            // Returns before any transfer: the server sees no request and no file is written.
            if (++piece == cancelAt) return FetchResult{false, true, ""};
            const TransferOutcome o = download_.fetchHttp(url, file);
            return FetchResult{o.made(), false, "no answer", o.endKnown};
        };
        return loadLightCurve(r, {padCut("Jean Dupont", 30) + "DUP"}, ftp, http);
    }

    test::TempWorkDir work_;
    std::filesystem::path archive_;
    test::LocalHttpServer http_;
    // Held by pointer because the server needs the archive's path, which is known only once SetUp
    // runs.
    std::unique_ptr<test::LocalFtpServer> ftp_;
    CurlDownloader download_{"taliven-test"};
    std::mutex mutex_;
    std::vector<std::string> asked_;
    int ftpCount_ = 0;
};

// Three loads in a row: the first fills the cache, the second must not leave it, the third asks
// for everything again.
TEST_F(LightCurveLoad, BothSourcesCachedUntilRefresh) {
    const LightCurveData first = load("RR", false);
    ASSERT_EQ(first.reports.size(), 2u);
    EXPECT_EQ(sourceReportText(first.reports[0], true), "AFOEV: 1 measure, 1 unreadable line");
    EXPECT_EQ(sourceReportText(first.reports[1], true), "AAVSO: 2 measures, 1 unreadable line");
    // Whole calendar years are asked for, although the curve covers only June to June. A file
    // named after a year thus holds that year, whatever range was asked for.
    EXPECT_EQ(asked_, (std::vector<std::string>{"RR Lyr 2460310.5 2460676.5 @@@",
                                                "RR Lyr 2460676.5 2461041.5 @@@"}));
    // A piece takes its first instant but not its last: the measure at 2460676.5 belongs to 2025,
    // and its observer below is therefore "Smith, J." and not "on the boundary". With the
    // archive's measure at 2460700.5 this makes three.
    ASSERT_EQ(first.set.measures.size(), 3u);  // by date, the boundary measure once
    EXPECT_DOUBLE_EQ(first.set.measures[0].jd.jd(), 2460500.5);
    EXPECT_EQ(first.set.observerOf(first.set.measures[0]), "Smith, J.");
    EXPECT_DOUBLE_EQ(first.set.measures[1].jd.jd(), 2460676.5);
    EXPECT_EQ(first.set.observerOf(first.set.measures[1]), "Smith, J.");
    EXPECT_EQ(first.set.measures[2].source, MeasureSource::AFOEV);
    EXPECT_TRUE(first.set.measures[2].uncertain);
    EXPECT_TRUE(work_.exists("courbes/RR_Lyr/aavso/2024.txt"));
    EXPECT_TRUE(work_.exists("courbes/RR_Lyr/afoev/archive.txt"));

    // The archive now holds only a measure outside the range. The second load still shows three
    // measures, which proves that it read the cached copy and not this one.
    writeArchive("DUP2460300.50 8.5\n");
    const LightCurveData again = load("RR", false);
    EXPECT_EQ(asked_.size(), 2u);
    EXPECT_EQ(ftpCount_, 1);
    EXPECT_TRUE(again.reports[0].fromCache);
    EXPECT_TRUE(again.reports[1].fromCache);
    EXPECT_EQ(again.set.measures.size(), 3u);

    // The refresh asks for both pieces again, which brings the requests to four. It also takes the
    // changed archive, which was read properly but has nothing in the range: NoMeasures, not
    // Failed.
    const LightCurveData fresh = load("RR", true);
    EXPECT_EQ(asked_.size(), 4u);
    EXPECT_EQ(fresh.reports[0].status, SourceStatus::NoMeasures);
    EXPECT_EQ(sourceReportText(fresh.reports[0], false), "AFOEV : aucune mesure");
}

// The two sources fail independently and each keeps its own report. A missing archive file counts
// as a failed transfer, while an empty answer from the database is a valid one saying that the
// star is unknown.
TEST_F(LightCurveLoad, UnknownStarAndFailedSource) {
    const LightCurveData d = load("XX", false);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_EQ(d.reports[0].status, SourceStatus::Failed);
    EXPECT_EQ(sourceReportText(d.reports[0], true),
              "AFOEV: failed to fetch\n/pub/afoev/lyr/xx: not found");
    EXPECT_EQ(d.reports[1].status, SourceStatus::UnknownStar);
    EXPECT_TRUE(d.set.measures.empty());
    // A failed transfer must leave no file, or the next load would take it for a cached archive.
    EXPECT_FALSE(work_.exists("courbes/XX_Lyr/afoev/archive.txt"));
}

TEST_F(LightCurveLoad, CancelledPieceEndsTheSource) {
    // The second piece, 2025, is the cancelled one. The archive is not affected and still gives
    // its measure.
    const LightCurveData d = load("RR", false, 2);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_EQ(d.reports[1].status, SourceStatus::Cancelled);
    // One measure, not two: the one at 2460676.5 in the 2024 answer stays out even though the 2025
    // piece is missing.
    EXPECT_EQ(sourceReportText(d.reports[1], false),
              "AAVSO : annulé — 1 mesure du cache, 1 ligne illisible");
    EXPECT_EQ(asked_.size(), 1u);  // the first piece only
    EXPECT_EQ(d.reports[0].status, SourceStatus::Read);
    EXPECT_EQ(d.set.measures.size(), 2u);  // the archive's and the first piece's
    // The first piece stays in the cache; the cancelled one is asked for again next time.
    EXPECT_TRUE(work_.exists("courbes/RR_Lyr/aavso/2024.txt"));
    EXPECT_FALSE(work_.exists("courbes/RR_Lyr/aavso/2025.txt"));
    // This load finds 2024 in the cache and asks only for 2025, so the count goes from 1 to 2.
    load("RR", false);
    EXPECT_EQ(asked_.size(), 2u);
}

// The answer arrives whole, so the transfer itself succeeds; it is the content that is refused. It
// must not be cached, or the maintenance page would be read again at each later load.
TEST_F(LightCurveLoad, AnswerThatIsNoTableIsNotKept) {
    const LightCurveData d = load("RZ", false);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_EQ(d.reports[1].status, SourceStatus::NotATable);
    EXPECT_EQ(sourceReportText(d.reports[1], true),
              "AAVSO: no table of measures in the answer of\n" + http_.url("/index.php") +
                  "?view=api.delim&ident=RZ%20Lyr&fromjd=2460310.5&tojd=2460676.5&delimiter=@@@");
    EXPECT_FALSE(work_.exists("courbes/RZ_Lyr/aavso/2024.txt"));
    // The source stops at the first answer that is no table; the 2025 piece is not asked for.
    EXPECT_EQ(asked_.size(), 1u);
}

// The database behind a server that misbehaves on the second yearly piece: a piece is cached
// only when its answer ended properly, and a piece that cannot be had or stored leaves the
// cached ones showing.
TEST(LightCurveCache, APieceCutShortOrNotStoredIsNotCachedAndTheCacheStillShows) {
    const std::string first = "JD@@@mag@@@band@@@obsName\n2460500.5@@@8.1@@@V@@@Smith, J.\n";
    const std::string second =
        "JD@@@mag@@@band@@@obsName\n2460800.5@@@8.3@@@V@@@Smith, J.\n"
        "2460801.5@@@8.4@@@V@@@Smith, J.\n";
    const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    // The length announced is separate from the body sent, so an answer can promise more than it
    // delivers.
    auto sized = [&](const std::string& body, std::size_t length) {
        return ok + "Content-Length: " + std::to_string(length) + "\r\n\r\n" + body;
    };
    struct Case {
        const char* name;
        std::string secondAnswer;
        bool secondCached;
        int measures;  // shown
        SourceStatus status;
    };
    // The second answer has 90 characters: 26 of header and two lines of 32. A cut at 70 falls 12
    // characters into the last line, and one at 60 only 2. Without a length, the closing of the
    // connection is the sole sign of the end, so a complete last line decides. The cut answers
    // show 1 measure, since even their complete line is not used.
    const std::vector<Case> cases = {
        {"closed in the middle of a line, no length", ok + "\r\n" + second.substr(0, 70), false, 1,
         SourceStatus::Failed},
        {"a length announced, closed early", sized(second.substr(0, 60), second.size()), false, 1,
         SourceStatus::Failed},
        {"no length, ended with its last line", ok + "\r\n" + second, true, 3, SourceStatus::Read},
        {"whole, with its length", sized(second, second.size()), true, 3, SourceStatus::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempWorkDir dir;
        // The 2024 piece is answered whole in every case, so the cache always holds one good piece
        // when the second goes wrong.
        test::RawHttpServer server([&](const std::string&, const std::string& path) {
            return path.find("fromjd=2460310.5") != std::string::npos ? sized(first, first.size())
                                                                      : c.secondAnswer;
        });
        CurlDownloader dl{"taliven-test"};
        // Limits the wait on a connection that goes quiet.
        dl.setStallTimeoutSeconds(2);
        CurveRequest r;
        r.name = "RR";
        r.abbrev = "Lyr";
        r.fromJd = JulianDay(1, 6, 2024);
        r.toJd = JulianDay(1, 6, 2025);
        // With this source off its fetch function is not needed, so an empty one is passed below
        // and only one report is expected.
        r.afoev = false;
        r.aidBase = server.url("/index.php");
        const CurveFetch http = [&](const std::string& url, const std::string& file) {
            const TransferOutcome o = dl.fetchHttp(url, file);
            FetchResult got{o.made(), false, "no answer", o.endKnown};
            // A file that could not be written is told apart from an answer that did not come; the
            // report then names the writing of the file as the cause.
            if (o.result == TransferOutcome::Result::NotStored) got.notStored = file;
            return got;
        };
        const LightCurveData d = loadLightCurve(r, {}, {}, http);
        ASSERT_EQ(d.reports.size(), 1u);
        EXPECT_EQ(d.reports[0].status, c.status);
        EXPECT_EQ(static_cast<int>(d.set.measures.size()), c.measures);
        EXPECT_TRUE(dir.exists("courbes/RR_Lyr/aavso/2024.txt"));
        EXPECT_EQ(dir.exists("courbes/RR_Lyr/aavso/2025.txt"), c.secondCached);
        if (c.secondCached) EXPECT_EQ(dir.read("courbes/RR_Lyr/aavso/2025.txt"), second);
        std::vector<std::string> left;
        // The relative path is the one loadLightCurve itself writes to, under the temporary
        // working directory. Counting the entries catches a partial file left under any name.
        for (const auto& e : std::filesystem::directory_iterator("courbes/RR_Lyr/aavso"))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left.size(), c.secondCached ? 2u : 1u) << "no temporary left";

        // A refresh on a full disk (a file-size limit in a child stands for it) stores nothing,
        // and the pieces cached before still show.
        if (!c.secondCached) continue;
        // The limit holds for a whole process and could not be raised again here, so it is set in
        // a child. The server keeps running in the parent and answers the child's requests, since
        // only the forking thread lives on in the child.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // By default this signal ends the process at the first write past the limit. Ignored,
            // it lets the write fail with an error, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            // Both answers are longer than 20 bytes, at 58 and 90, so neither can be stored whole.
            const rlimit lim{20, 20};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            CurveRequest again = r;
            again.refresh = true;
            const LightCurveData full = loadLightCurve(again, {}, {}, http);
            // A failed refresh must say that the file could not be written and still show the
            // three measures cached before. The child reports by its exit status, and leaves by
            // _exit so that it neither removes the parent's temporary directory nor runs the rest
            // of the tests.
            const bool shown =
                full.reports[0].status == SourceStatus::Failed && full.set.measures.size() == 3 &&
                sourceReportText(full.reports[0], false).find("impossible d'écrire le fichier") !=
                    std::string::npos;
            ::_exit(shown ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal fails too: WEXITSTATUS has a meaning only when WIFEXITED is
        // true.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The cached piece must be unchanged to the byte, so the refresh may not have emptied or
        // shortened it before the new answer was stored.
        EXPECT_EQ(dir.read("courbes/RR_Lyr/aavso/2025.txt"), second);
    }
}
