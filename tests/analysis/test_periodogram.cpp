// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "analysis/periodogram.h"
#include "support/tempdir.h"
#include "synthetic.h"

using namespace taliven::analysis;
using taliven::test::Synthetic;

namespace {

// Checks the period search at each stage: the power at one frequency against hand-worked values,
// the fast sums against that direct formula, the frequency grid, and the peaks picked from a whole
// periodogram. Synthetic series pass through here to become input, frequencyGrid turns their span
// and a period range into a grid, lombScargle or phaseDispersion fills it, and bestPeaks ranks the
// result. Further tests cover false alarms on pure noise, cancelling, too few measures, and
// agreement with astropy when it is installed.
PeriodogramInput inputOf(const Synthetic& s) {
    return {s.t, s.mag, s.err};
}

// Zechmeister & Kürster (2009), eqs. 5-20, worked by hand on four points a quarter of a cycle
// apart, one of them bright, at f = 1 cycle a day.
struct HandCase {
    const char* name;
    // One error per point. All zeros means equal weights; otherwise a point weighs 1/err^2, so an
    // error of 0.5 counts four times as much as an error of 1.
    std::vector<double> err;
    double power;
};

TEST(LombScargle, PublishedFormulasOnAHandWorkedCase) {
    const std::vector<double> t{0, 0.25, 0.5, 0.75}, y{1, 0, 0, 0};
    const HandCase cases[] = {
        // Y = 1/4, YY = 3/16, YC = 1/4, YS = 0, CC = SS = 1/2, CS = 0: p = 2/3.
        {"equal weights", {0, 0, 0, 0}, 2.0 / 3},
        // Weights 1, 1, 1, 4 (over 7): YY = 6/49, YC = 1/7, YS = 3/49, CC = 2/7, SS = 26/49.
        {"weights from the errors", {1, 1, 1, 0.5}, 25.0 / 39},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodogramInput in{t, y, c.err};
        // The power is (YC^2/CC + YS^2/SS)/YY when CS = 0. Equal weights give (1/16)/(1/2) = 1/8,
        // divided by 3/16: 2/3. With the weights 1, 1, 1, 4 the bracket is 1/14 + 9/1274 =
        // 100/1274, and dividing by 6/49 gives 25/39.
        EXPECT_NEAR(lombScarglePower(in, 1.0), c.power, 1e-12);
        // The dates' origin does not matter: the mean floats.
        std::vector<double> shifted;
        for (double x : t) shifted.push_back(x + 2451545.0);
        // The tolerance is wider than for the small dates: at 2451545 days the phase is some 15
        // million radians, which leaves fewer digits for its fraction of a turn.
        EXPECT_NEAR(lombScarglePower({shifted, y, c.err}, 1.0), c.power, 1e-9);
        // Nor does a constant added to the magnitudes.
        std::vector<double> brighter;
        for (double m : y) brighter.push_back(m + 12.3);
        EXPECT_NEAR(lombScarglePower({t, brighter, c.err}, 1.0), c.power, 1e-12);
    }
}

struct AlgorithmCase {
    const char* name;
    LombScargleAlgorithm algorithm;
    // The largest difference in power allowed from the direct formula; extirpolation is an
    // approximation, so it gets more room than the recurrences.
    double tolerance;
};

TEST(LombScargle, FastSumsAgreeWithTheDirectFormula) {
    const Synthetic s = taliven::test::observe({.years = 3, .visualPerNight = 3, .ccdPerNight = 20},
                                               taliven::test::rrab(2458000.3, 0.5668), 7);
    const GridResult g = frequencyGrid(s.t.back() - s.t.front(), 0.2, 5.0, 5);
    ASSERT_TRUE(g.ok);
    const AlgorithmCase cases[] = {
        {"trigonometric recurrences", LombScargleAlgorithm::Recurrence, 1e-9},
        {"extirpolation and FFT", LombScargleAlgorithm::Extirpolation, 2e-6},
    };
    for (const AlgorithmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Periodogram p = lombScargle(inputOf(s), g.grid, nullptr, 0, c.algorithm);
        // The loop below indexes the power by grid position, so a size mismatch has to stop the
        // test first.
        ASSERT_EQ(p.power.size(), g.grid.count);
        double worst = 0;
        // The direct formula goes through the whole series for each frequency, so only every 97th
        // is compared. A step of 97 shares no factor with a power of two, so the sample does not
        // keep to one place in blocks of such a size.
        for (std::size_t k = 0; k < g.grid.count; k += 97)
            worst = std::max(
                worst, std::abs(p.power[k] - lombScarglePower(inputOf(s), g.grid.frequency(k))));
        EXPECT_LT(worst, c.tolerance);
        // Single thread or many: the same numbers.
        const Periodogram one = lombScargle(inputOf(s), g.grid, nullptr, 1, c.algorithm);
        // Strict equality, not a tolerance: how the grid is shared out among threads must not
        // change even the rounding. A recurrence restarted at other frequencies would already
        // differ in the last digits.
        EXPECT_EQ(one.power, p.power);
    }
}

struct GridCase {
    const char* name;
    double span, pMin, pMax, oversampling;
    // The most frequencies the grid may have; beyond it the step grows and the range stays.
    std::size_t cap;
    bool ok;
    double f0, df;
    std::size_t count;
};

TEST(FrequencyGrid, FromTheSpanAndThePeriodRange) {
    // The step is 1/(oversampling * span): 1/(10 * 100) = 0.001. Periods 0.5 to 2 d are
    // frequencies 2 to 0.5, so there are 1.5/0.001 + 1 = 1501 of them, both ends counted. With a
    // cap of 751 the step becomes 1.5/750 = 0.002.
    const GridCase cases[] = {
        {"step 1/(10 T)", 100, 0.5, 2, 10, kMaxFrequencies, true, 0.5, 0.001, 1501},
        {"periods in either order", 100, 2, 0.5, 10, kMaxFrequencies, true, 0.5, 0.001, 1501},
        {"oversampling 5", 200, 1, 10, 5, kMaxFrequencies, true, 0.1, 0.001, 901},
        {"capped: the step widens", 100, 0.5, 2, 10, 751, true, 0.5, 0.002, 751},
        {"period not above 0", 100, 0, 2, 10, kMaxFrequencies, false, 0, 0, 0},
        {"no span", 0, 0.5, 2, 10, kMaxFrequencies, false, 0, 0, 0},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GridResult r = frequencyGrid(c.span, c.pMin, c.pMax, c.oversampling, c.cap);
        ASSERT_EQ(r.ok, c.ok);
        // A refused grid has no meaningful contents, so only the refusal is checked.
        if (!c.ok) continue;
        EXPECT_NEAR(r.grid.f0, c.f0, 1e-12);
        EXPECT_NEAR(r.grid.df, c.df, 1e-12);
        EXPECT_EQ(r.grid.count, c.count);
        // The last frequency must reach the shortest period even when the cap widened the step:
        // 0.5 + 750 * 0.002 = 2.
        EXPECT_NEAR(r.grid.frequency(r.grid.count - 1), 1 / std::min(c.pMin, c.pMax), 1e-9);
    }
}

struct StarCase {
    const char* name;
    taliven::test::Campaign campaign;
    std::function<double(double)> shape;
    double period, pMin, pMax;
    PeriodMethod method;
    bool oneDayAlias;  // the one-day alias must be among the peaks, flagged
};

// Each case runs the full chain from a simulated campaign to ranked peaks. The search range is
// much wider than the true period's surroundings, so the right peak has to win against aliases and
// multiples.
TEST(PeriodSearch, FindsTheTruePeriodOfRealLookingSeries) {
    const StarCase cases[] = {
        {"RRab, V runs and visual estimates",
         {.years = 2, .visualPerNight = 1, .ccdPerNight = 25},
         taliven::test::rrab(2458000.21, 0.566805),
         0.566805,
         0.2,
         1.2,
         PeriodMethod::LombScargle,
         true},
        {"Mira, visual estimates over ten years",
         {.years = 10, .clearNights = 0.3, .visualPerNight = 1},
         taliven::test::mira(2458100, 332.0),
         332.0,
         100,
         1000,
         PeriodMethod::LombScargle,
         false},
        {"Algol-type binary, phase dispersion",
         {.years = 2, .visualPerNight = 2, .ccdPerNight = 20, .ccdNightFraction = 0.4},
         taliven::test::algol(2458000.4, 2.867328),
         2.867328,
         0.5,
         10,
         PeriodMethod::PhaseDispersion,
         false},
    };
    for (const StarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed seed gives the same nights and noise on every run.
        const Synthetic s = taliven::test::observe(c.campaign, c.shape, 20261221);
        const GridResult g = frequencyGrid(s.t.back() - s.t.front(), c.pMin, c.pMax);
        ASSERT_TRUE(g.ok);
        const Periodogram p = c.method == PeriodMethod::LombScargle
                                  ? lombScargle(inputOf(s), g.grid)
                                  : phaseDispersion(inputOf(s), g.grid);
        // Peaks come best first, so index 0 is the period found; ten are asked for so that an
        // alias has room to appear.
        const std::vector<Peak> peaks = bestPeaks(inputOf(s), p, 10);
        ASSERT_FALSE(peaks.empty());
        EXPECT_NEAR(peaks[0].period, c.period, 1e-3 * c.period);
        EXPECT_EQ(peaks[0].alias, AliasKind::None);
        EXPECT_GT(peaks[0].periodError, 0);
        // The stated error is honest: the truth within a few of it.
        EXPECT_LT(std::abs(peaks[0].period - c.period), 5 * peaks[0].periodError);
        // The false alarm probability is checked for Lomb-Scargle only; the phase dispersion case
        // makes no claim about it.
        if (c.method == PeriodMethod::LombScargle) EXPECT_LT(peaks[0].falseAlarm, 1e-10);
        if (!c.oneDayAlias) continue;
        // Nightly gaps repeat a frequency one cycle a day away. For 0.566805 d, or 1.7643 per day,
        // that is 2.7643 (0.3618 d), inside the range; 0.7643 is 1.308 d, beyond the 1.2 d limit.
        bool flagged = false;
        for (const Peak& q : peaks)
            if (std::abs(std::abs(q.frequency - peaks[0].frequency) - 1) < 0.01) {
                EXPECT_EQ(q.alias, AliasKind::OneDay) << q.period;
                // aliasOf is a position in the list of peaks, here the best one.
                EXPECT_EQ(q.aliasOf, 0);
                flagged = true;
            }
        EXPECT_TRUE(flagged);
    }
}

TEST(PeriodSearch, FalseAlarmProbabilityOfPureNoiseIsNotOverconfident) {
    // Baluev's estimate bounds the probability from above: among noise-only series, those whose
    // best peak it calls significant at 10 % must not be more than about 10 %.
    std::mt19937_64 rng(42);
    std::normal_distribution<double> g(0, 1);
    std::uniform_real_distribution<double> u(0, 100);
    int below10 = 0, below50 = 0;
    constexpr int kTrials = 200;
    for (int trial = 0; trial < kTrials; ++trial) {
        // Errors of 1 match the noise drawn below, so the weights are equal and true to the
        // scatter.
        std::vector<double> t(150), y(150), e(150, 1.0);
        for (double& x : t) x = u(rng);
        // The span is taken as last date minus first, so the dates have to be in order before the
        // grid is made.
        std::sort(t.begin(), t.end());
        for (double& x : y) x = g(rng);
        const GridResult gr = frequencyGrid(t.back() - t.front(), 0.5, 20, 5);
        const Periodogram p = lombScargle({t, y, e}, gr.grid, nullptr, 1);
        const auto peaks = bestPeaks({t, y, e}, p, 1);
        ASSERT_EQ(peaks.size(), 1u);
        below10 += peaks[0].falseAlarm < 0.1;
        below50 += peaks[0].falseAlarm < 0.5;
    }
    // Allows 32 series out of 200 where 20 are expected; chance alone scatters that count by about
    // 4.
    EXPECT_LE(below10, kTrials * 0.16);
    // An exact probability would put about 100 of the 200 series below 0.5. Requiring 50 rejects a
    // bound so loose that it would hardly ever call a peak significant.
    EXPECT_GE(below50, kTrials * 0.25);  // and not useless: it is a close bound
}

TEST(PeriodSearch, CancelledBeforeStartGivesNothing) {
    const Synthetic s = taliven::test::observe({}, taliven::test::rrab(2458000.2, 0.57), 3);
    const GridResult g = frequencyGrid(s.t.back() - s.t.front(), 0.2, 1);
    Progress progress;
    // Set before the call, so the search must notice it before finishing any frequency; the count
    // of finished work stays at 0.
    progress.cancel = true;
    for (PeriodMethod m : {PeriodMethod::LombScargle, PeriodMethod::PhaseDispersion}) {
        const Periodogram p = m == PeriodMethod::LombScargle
                                  ? lombScargle(inputOf(s), g.grid, &progress)
                                  : phaseDispersion(inputOf(s), g.grid, &progress);
        EXPECT_TRUE(p.cancelled);
        EXPECT_EQ(progress.done.load(), 0u);
    }
}

// A sinusoid with a floating mean has three free values and would fit two points perfectly at
// almost any frequency. The power is therefore 0 throughout rather than a misleading 1.
TEST(PeriodSearch, TooFewMeasuresGiveAFlatPeriodogram) {
    const std::vector<double> t{1, 2}, y{3, 4}, e{0, 0};
    const GridResult g = frequencyGrid(1, 0.5, 2);
    const Periodogram p = lombScargle({t, y, e}, g.grid);
    for (double v : p.power) EXPECT_EQ(v, 0);
}

// The Lomb-Scargle of astropy, when installed, computed on the same series and grid.
TEST(LombScargle, AgreesWithAstropyWhenInstalled) {
    // A non-zero status, whether Python or the package is absent, skips the test instead of
    // failing it.
    if (std::system("/usr/bin/python3 -c 'import astropy.timeseries' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "astropy is not installed";
    // The series, script and result files use relative names, so they all land in this temporary
    // directory.
    taliven::test::TempWorkDir dir;
    const Synthetic s = taliven::test::observe({.years = 1, .visualPerNight = 2, .ccdPerNight = 10},
                                               taliven::test::rrab(2458000.21, 0.5668), 11);
    const GridResult g = frequencyGrid(s.t.back() - s.t.front(), 0.3, 1.0, 5);
    {
        std::ofstream f("series.txt");
        // Seventeen significant digits carry a double through text unchanged, so both programs
        // work on the same numbers. The block closes the file, which flushes it before Python
        // reads it.
        f.precision(17);
        for (std::size_t i = 0; i < s.t.size(); ++i)
            f << s.t[i] << ' ' << s.mag[i] << ' ' << s.err[i] << '\n';
    }
    {
        std::ofstream py("gls.py");
        py.precision(17);
        // The options match the method under test: a floating mean, weights from the errors, and
        // the direct sums, so that no approximation on astropy's side enters the comparison. The
        // grid is rebuilt from the same start, step and count.
        py << "import numpy as np\n"
              "from astropy.timeseries import LombScargle\n"
              "t, y, e = np.loadtxt('series.txt', unpack=True)\n"
              "f = "
           << g.grid.f0 << " + " << g.grid.df << " * np.arange(" << g.grid.count
           << ")\n"
              "p = LombScargle(t, y, e, fit_mean=True, center_data=True).power(f, method='slow')\n"
              "np.savetxt('power.txt', p)\n";
    }
    ASSERT_EQ(std::system("/usr/bin/python3 gls.py"), 0);
    std::ifstream in("power.txt");
    const Periodogram p = lombScargle(inputOf(s), g.grid);
    double worst = 0, v = 0;
    std::size_t k = 0;
    while (in >> v && k < p.power.size()) worst = std::max(worst, std::abs(v - p.power[k++]));
    // A short or unreadable result file would end the loop early and leave a small worst
    // difference, so the count must reach the full grid.
    EXPECT_EQ(k, p.power.size());
    EXPECT_LT(worst, 1e-8);
}

}  // namespace
