// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/oc.h"
#include "support/tempdir.h"

using namespace taliven::analysis;

namespace {

// Checks the O-C work from cycle numbers to files. Timings are built from a known epoch, period
// and quadratic term, then fitted against trial elements, usually these, and the fit must recover
// the values that made them. Other tests mix time scales, leave out timings that do not belong,
// and refuse input that fixes no period. The file tests write timings to a working directory,
// compare the exact text and read it back, and check the CSV export.
const CycleElements kRR{2450000.500, 0.5668};

struct CycleCase {
    const char* name;
    double time;
    double E, oc;
};

// Half a cycle is 0.2834 d, the limit between two cycles. A timing 0.28 d late stays on cycle 0,
// while one 0.29 d late belongs to cycle 1 and is 0.2768 d early.
TEST(OC, CycleNumberAndOMinusC) {
    const CycleCase cases[] = {
        {"at the epoch", 2450000.500, 0, 0},
        {"ten cycles on, 0.01 d late", 2450000.500 + 10 * 0.5668 + 0.01, 10, 0.01},
        {"before the epoch, early", 2450000.500 - 3 * 0.5668 - 0.02, -3, -0.02},
        {"just under half a cycle late stays on its cycle", 2450000.500 + 0.28, 0, 0.28},
        {"just over half a cycle: the next one, early", 2450000.500 + 0.29, 1, 0.29 - 0.5668},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cycleOf(c.time, kRR), c.E);
        EXPECT_NEAR(ocOf(c.time, kRR), c.oc, 1e-9);
    }
    // Default elements give cycle 0 for any such date instead of a meaningless number.
    EXPECT_EQ(cycleOf(2450001, {}), 0);
}

// Makes one timing per cycle number at epoch + period E + q E^2 plus Gaussian noise. Scale, band
// and kind keep the record's defaults. The seed makes a set repeatable.
std::vector<TimingRecord> timingsOf(const std::vector<double>& E, double epoch, double period,
                                    double q, double noise, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(0, 1);
    std::vector<TimingRecord> out;
    for (double e : E) {
        TimingRecord r;
        r.time = epoch + period * e + q * e * e + noise * g(rng);
        // Noiseless timings still get an error above zero, the same for all, so they weigh equally
        // in a fit.
        r.error = noise > 0 ? noise : 0.001;
        out.push_back(r);
    }
    return out;
}

TEST(OC, LinearFitGivesNewElements) {
    // Timings of a true period 2.3e-5 d longer than the elements say: O-C drifts.
    const std::vector<double> E{-1200, -800, -790, -100, 0, 5, 640, 1500, 2210};
    // The drift against the trial elements is largest at cycle 2210: 2210 * 2.3e-5 + 0.0031 =
    // 0.054 d. That is far below half a cycle, so each timing still gets its true cycle number.
    const auto timings = timingsOf(E, 2450000.5031, 0.566823, 0, 0, 1);
    const LinearFit f = fitLinear(timings, kRR);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.used, 9);
    // A double near 2450000 resolves about 5e-10 d, so this tolerance is some twenty steps of the
    // date itself.
    EXPECT_NEAR(f.epoch, 2450000.5031, 1e-8);
    EXPECT_NEAR(f.period, 0.566823, 1e-11);
    // The epoch to adopt lies on the timings' mean cycle (E = 163 here), the span theirs.
    EXPECT_NEAR(f.centralEpoch, 2450000.5031 + 163 * 0.566823, 1e-7);
    // From cycle -1200 to cycle 2210 is 3410 cycles, counted with the fitted period, not the trial
    // one.
    EXPECT_NEAR(f.span, 3410 * 0.566823, 1e-6);

    // With noise: the truth within three stated errors, and the errors not absurd.
    const auto noisy = timingsOf(E, 2450000.5031, 0.566823, 0, 0.002, 2);
    const LinearFit n = fitLinear(noisy, kRR);
    ASSERT_TRUE(n.ok);
    EXPECT_NEAR(n.period, 0.566823, 3 * n.periodError);
    // Errors of 0.002 d over these nine cycles give a period error near 6e-7 d, so the limit
    // leaves a factor of about eight.
    EXPECT_LT(n.periodError, 5e-6);
    EXPECT_NEAR(n.epoch, 2450000.5031, 3 * n.epochError);
    // The epoch on the timings' middle cycle carries an error of the timings' order.
    EXPECT_GT(n.centralEpochError, 0);
    // The mean of nine timings of 0.002 d each is good to about 0.0007 d, so the central epoch
    // must do better than a single timing.
    EXPECT_LT(n.centralEpochError, 0.002);
}

TEST(OC, TimingsInBothScalesGoInOneFit) {
    // RR Lyr's place; in 2024 BJD(TDB) runs 37 s + 32.184 s ahead of HJD(UTC), within the 5 s
    // of light between the Sun's centre and the barycentre.
    CycleElements e = kRR;
    e.raHours = 19 + 25 / 60.0 + 27.91 / 3600, e.decDegrees = 42 + 47 / 60.0 + 3.7 / 3600;
    e.epoch = 2460300.5;
    const std::vector<double> E{0, 150, 300, 450, 600};
    auto timings = timingsOf(E, e.epoch, e.period, 0, 0, 1);
    // Converts the second and fourth timings only, so the fit receives both scales in alternation.
    for (std::size_t i = 1; i < timings.size(); i += 2) {
        const double hjd = timings[i].time;
        timings[i].time = inScale(hjd, TimeScale::HJD, TimeScale::BJD_TDB, e.raHours, e.decDegrees);
        timings[i].scale = TimeScale::BJD_TDB;
        EXPECT_NEAR((timings[i].time - hjd) * 86400, 69.184, 5.0);
        // Converting there and back must return the date within a millisecond; a double holds such
        // a date to about 0.04 ms.
        EXPECT_NEAR(
            inScale(timings[i].time, TimeScale::BJD_TDB, TimeScale::HJD, e.raHours, e.decDegrees),
            hjd, 1e-3 / 86400);
        // The timing has to be brought to the elements' scale before its O-C is taken; otherwise
        // the 69 s offset would show up as a delay.
        EXPECT_NEAR(ocOf(elementsTime(timings[i], e), e), 0, 1e-3 / 86400);
    }
    const LinearFit f = fitLinear(timings, e);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.period, e.period, 1e-9);
    // Left unconverted, two timings out of five some 69 s late would give a scatter of tens of
    // seconds, against the 0.01 s allowed.
    EXPECT_NEAR(f.rms * 86400, 0, 0.01);
}

TEST(OC, QuadraticFitRecoversAPeriodChange) {
    // dP/dt = 2q / P: q = 1e-10 d per cycle^2 on P = 0.5668 d is 3.5e-10 d/d (0.13 d/Myr, in
    // the range of RR Lyrae stars' measured changes); O-C reaches 0.04 d at the ends.
    std::vector<double> E;
    // Gives 55 cycle numbers, from -20000 to 19582, almost symmetric about the epoch.
    for (int e = -20000; e <= 20000; e += 733) E.push_back(e);
    const double q = 1e-10;
    int within = 0;
    constexpr int kTrials = 50;
    for (int trial = 0; trial < kTrials; ++trial) {
        const auto timings = timingsOf(E, 2450000.5, 0.5668, q, 0.003, 100 + trial);
        // A new seed for each trial gives independent noise on the same cycles.
        const QuadraticFit f = fitQuadratic(timings, kRR);
        ASSERT_TRUE(f.ok);
        within += std::abs(f.q - q) < 2 * f.qError;
        // Four stated errors, not two, because each of the 50 trials has to pass this one.
        EXPECT_NEAR(f.periodChange, 2 * q / 0.5668, 4 * f.periodChangeError);
    }
    // Two errors should hold the truth about 95 % of the time, or 47 trials of 50; 43 are enough
    // here.
    EXPECT_GE(within, kTrials * 0.85);
    const auto exact = timingsOf(E, 2450000.5, 0.5668, q, 0, 1);
    const QuadraticFit f = fitQuadratic(exact, kRR);
    EXPECT_NEAR(f.q, q, 1e-13);
    EXPECT_NEAR(f.periodChange, 2 * q / 0.5668, 1e-12);
}

TEST(OC, ExcludedTimingsAndTooFewTimings) {
    auto timings = timingsOf({0, 100, 200, 300}, 2450000.5, 0.5668, 0, 0, 1);
    TimingRecord outlier = timings[1];
    // 0.2 d is less than half a cycle, so the copy still falls on cycle 100 and would pull the fit
    // if its flag were ignored.
    outlier.time += 0.2;
    outlier.excluded = true;
    timings.push_back(outlier);
    const LinearFit f = fitLinear(timings, kRR);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.used, 4);
    EXPECT_NEAR(f.period, 0.5668, 1e-11);

    // A timing of the other kind (a minimum against elements of maxima) stays out too.
    TimingRecord secondary = timings[2];
    // Half a period late, as a secondary minimum would be. The list now has six entries, and the
    // fit must leave out both this one and the excluded one.
    secondary.time += 0.5668 / 2;
    secondary.kind = ExtremumKind::Minimum;
    timings.push_back(secondary);
    CycleElements ofMaxima = kRR;
    ofMaxima.kind = ExtremumKind::Maximum;  // timingsOf makes maxima
    const LinearFit k = fitLinear(timings, ofMaxima);
    EXPECT_EQ(k.used, 4);
    EXPECT_NEAR(k.period, 0.5668, 1e-11);

    const auto one = timingsOf({0}, 2450000.5, 0.5668, 0, 0, 1);
    EXPECT_FALSE(fitLinear(one, kRR).ok);
    // Two timings of the same cycle give no period.
    const auto sameCycle = timingsOf({5, 5}, 2450000.5, 0.5668, 0, 0, 1);
    EXPECT_FALSE(fitLinear(sameCycle, kRR).ok);
    // Two distinct cycles are enough for a line but not for the three coefficients of a parabola.
    EXPECT_FALSE(fitQuadratic(timingsOf({0, 10}, 2450000.5, 0.5668, 0, 0, 1), kRR).ok);
    // Without a period in the elements no cycle numbers can be given, so even good timings yield
    // no fit.
    EXPECT_FALSE(fitLinear(timings, {}).ok);
}

TEST(TimingsFile, RoundTripInTheWorkingDirectory) {
    // Must exist before the first save, since the timings file has a path relative to the working
    // directory.
    taliven::test::TempWorkDir dir;
    TimingRecord a{2460300.512345,
                   0.0015,
                   TimingMethod::KweeVanWoerden,
                   ExtremumKind::Minimum,
                   TimeScale::HJD,
                   "V",
                   42,
                   false};
    TimingRecord b{2460301.1,
                   0.004,
                   TimingMethod::Polynomial,
                   ExtremumKind::Maximum,
                   TimeScale::BJD_TDB,
                   "Vis.;V",
                   17,
                   true};
    ASSERT_TRUE(saveTimings("RR", "Lyr", {a, b}));
    EXPECT_EQ(timingsFile("RR", "Lyr"), "instants/RR_Lyr.txt");
    // Compares every byte: the header, CRLF line ends, six decimals and the short codes. The
    // semicolon in the band becomes an underscore, because it would otherwise add a field to the
    // line.
    EXPECT_EQ(dir.read("instants/RR_Lyr.txt"),
              "temps;erreur;methode;type;echelle;bande;points;exclu\r\n"
              "2460300.512345;0.001500;KvW;min;HJD;V;42;0\r\n"
              "2460301.100000;0.004000;poly;max;BJD(TDB);Vis._V;17;1\r\n");
    const auto back = loadTimings("RR", "Lyr");
    ASSERT_EQ(back.size(), 2u);
    // Exact equality holds because the date has no more than the six decimals written, so the text
    // reads back to the same double.
    EXPECT_EQ(back[0].time, 2460300.512345);
    EXPECT_EQ(back[0].method, TimingMethod::KweeVanWoerden);
    EXPECT_EQ(back[0].kind, ExtremumKind::Minimum);
    EXPECT_EQ(back[1].scale, TimeScale::BJD_TDB);
    EXPECT_EQ(back[1].band, "Vis._V");
    EXPECT_TRUE(back[1].excluded);
    // A star with no saved file gives an empty list, not an error.
    EXPECT_TRUE(loadTimings("V0398", "Aql").empty());
}

TEST(TimingsFile, DamagedLinesAreSkippedAndAFailedWriteSaysSo) {
    int bad = 0;
    // The lines end in LF, CRLF or a lone CR, and all three are accepted. The blank line is passed
    // over without counting as bad, and no header is required.
    const auto t = parseTimings(
        "2460300.5;0.001;KvW;min;HJD;V;42;0\n"
        "2460300.5;0.001;KvW;min;HJD;V;42\n"       // cut
        "2460300.5x;0.001;KvW;min;HJD;V;42;0\r\n"  // not a number
        "2460300.5;0.001;DCDFT;min;HJD;V;42;0\r"   // unknown method
        "\r\n"
        "2460301.5;0.002;poly;max;HJD;B;9;0",  // last line without its end: whole, kept
        &bad);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(bad, 3);

    taliven::test::TempWorkDir dir;
    // A plain file takes the directory's name, so the directory cannot be made and the save has to
    // report failure.
    dir.write("instants", "a file where the directory should be");
    EXPECT_FALSE(saveTimings("RR", "Lyr", {}));
}

TEST(TimingsFile, CsvExport) {
    const std::vector<TimingRecord> t{
        {2450000.5 + 10 * 0.5668 + 0.01, 0.002, TimingMethod::Polynomial, ExtremumKind::Maximum,
         TimeScale::HJD, "V", 30, false},
        {2450000.5 - 2 * 0.5668, 0.0005, TimingMethod::KweeVanWoerden, ExtremumKind::Minimum,
         TimeScale::HJD, "Vis., CV", 12, true},
    };
    // Rows keep the order of the list, and the excluded timing is exported like the other. The
    // comma in the band becomes an underscore so the columns stay aligned, and an O-C that rounds
    // to zero has no minus sign.
    EXPECT_EQ(timingsCsv(t, kRR),
              "HJD,error,method,band,points,E,O-C\r\n"
              "2450006.178000,0.002000,poly,V,30,10,0.010000\r\n"
              "2449999.366400,0.000500,KvW,Vis._ CV,12,-2,0.000000\r\n");
    // Without elements E and O-C are left empty, but their commas remain, so each row has seven
    // columns.
    EXPECT_EQ(timingsCsv({t[0]}, {}),
              "HJD,error,method,band,points,E,O-C\r\n2450006.178000,0.002000,poly,V,30,,\r\n");
}

}  // namespace
