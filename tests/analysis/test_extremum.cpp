// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/extremum.h"
#include "synthetic.h"

using namespace taliven::analysis;

namespace {

// Checks timeExtremum, which takes dates, magnitudes, errors and a request and returns a time with
// its error, or a reason for having none. Each test runs a table of cases built from a known
// curve: noiseless curves must give back their extremum, unusable spans must give the right
// failure, and repeated noisy spans must scatter as the stated error says. Curves are in
// magnitudes, so a brightness maximum is the smallest number and a parabola opening upwards counts
// as a maximum.
struct ExactCase {
    const char* name;
    std::function<double(double)> curve;
    TimingRequest request;
    double time;
};

TEST(Extremum, NoiselessCurvesGiveTheirExtremum) {
    // A parabola's vertex, a quartic's (about a point off the middle of the span), a reflected
    // V-shaped minimum.
    const ExactCase cases[] = {
        {"maximum, parabola, degree 2",
         [](double t) { return 10 + 2 * (t - 5.3) * (t - 5.3); },
         {ExtremumKind::Maximum, TimingMethod::Polynomial, 2},
         5.3},
        {"maximum, quartic, degree chosen",
         [](double t) { return 10 + 0.5 * std::pow(t - 4.1, 2) + 0.02 * std::pow(t - 4.1, 4); },
         {ExtremumKind::Maximum, TimingMethod::Polynomial, 0},
         4.1},
        {"minimum, parabola, degree 2",
         [](double t) { return 12 - 3 * (t - 6.2) * (t - 6.2); },
         {ExtremumKind::Minimum, TimingMethod::Polynomial, 2},
         6.2},
        {"minimum, Kwee-van Woerden",
         [](double t) { return 12 + 1.5 * std::exp(-std::pow((t - 4.77) / 1.2, 2)); },
         {ExtremumKind::Minimum, TimingMethod::KweeVanWoerden},
         4.77},
    };
    // A failed ASSERT leaves the whole test, so the cases after it are not run; the trace names
    // the one that stopped it.
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> t, m, e;
        for (int i = 0; i <= 100; ++i) {
            // The offset cycles through 0, 0.013 and 0.026, giving steps of 0.113, 0.113 and
            // 0.074: uneven, yet the dates still increase.
            t.push_back(0.1 * i + 0.013 * (i % 3));  // uneven steps
            m.push_back(c.curve(t.back()));
            e.push_back(0);
        }
        const Timing r = timeExtremum(t, m, e, c.request);
        ASSERT_TRUE(r.ok()) << static_cast<int>(r.failure);
        EXPECT_NEAR(r.time, c.time, 2e-3);
        // The loop runs from 0 to 100 inclusive, and the whole span must be used, with no point
        // dropped.
        EXPECT_EQ(r.points, 101);
        EXPECT_LT(r.error, 2e-3);
    }
}

struct FailureCase {
    const char* name;
    int points;
    std::function<double(double)> curve;
    TimingRequest request;
    TimingFailure failure;
};

// The first two cases sit one point below their minimum. In the last two the extreme magnitude
// lies at an end of the span: 10 - t is smallest at t = 4, and (t - 2)^2 is largest at 0 and 4.
TEST(Extremum, SaysWhyNoTimeCanBeGiven) {
    const FailureCase cases[] = {
        {"KvW needs eight points",
         7,
         [](double t) { return t * t; },
         {ExtremumKind::Minimum, TimingMethod::KweeVanWoerden},
         TimingFailure::TooFewPoints},
        {"degree 4 needs six points",
         5,
         [](double t) { return t * t; },
         {ExtremumKind::Maximum, TimingMethod::Polynomial, 4},
         TimingFailure::TooFewPoints},
        {"a rising branch: the maximum is at the edge",
         40,
         [](double t) { return 10 - t; },
         {ExtremumKind::Maximum, TimingMethod::Polynomial, 2},
         TimingFailure::AtEdge},
        {"a minimum asked of a maximum",
         40,
         [](double t) { return (t - 2) * (t - 2); },
         {ExtremumKind::Minimum, TimingMethod::Polynomial, 2},
         TimingFailure::AtEdge},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> t, m, e(c.points, 0.0);
        for (int i = 0; i < c.points; ++i) {
            // Spreads the points evenly over 0 to 4, both ends included; seven points are 0.667
            // apart. A case needs at least two points, or this divides by zero.
            t.push_back(4.0 * i / (c.points - 1));
            m.push_back(c.curve(t.back()));
        }
        EXPECT_EQ(timeExtremum(t, m, e, c.request).failure, c.failure);
    }
}

// Repeated noisy spans around a known extremum: the stated error is honest when the truth lies
// within one error in about 68 % of trials and within two in about 95 %.
struct HonestyCase {
    const char* name;
    std::function<double(double)> curve;  // extremum at 0
    // Half the width of the observed span, in days; it also scales how far the span's centre may
    // wander.
    double halfSpan;
    int points;
    double noise;
    TimingRequest request;
};

TEST(Extremum, StatedErrorsAreHonest) {
    const HonestyCase cases[] = {
        {"Algol minimum by Kwee-van Woerden",
         taliven::test::algol(0, 2.867, 1.3, 0.1),
         0.12,
         80,
         0.03,
         {ExtremumKind::Minimum, TimingMethod::KweeVanWoerden}},
        {"RRab maximum by a polynomial of chosen degree",
         taliven::test::rrabSmooth(0, 0.5668),
         0.06,
         60,
         0.03,
         {ExtremumKind::Maximum, TimingMethod::Polynomial, 0}},
        {"Algol minimum by a polynomial of degree 4",
         taliven::test::algol(0, 2.867, 1.3, 0.1),
         0.1,
         60,
         0.03,
         {ExtremumKind::Minimum, TimingMethod::Polynomial, 4}},
    };
    for (const HonestyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded afresh for each case, so adding or reordering cases leaves the draws of the
        // others unchanged.
        std::mt19937_64 rng(1956);
        std::normal_distribution<double> g(0, 1);
        std::uniform_real_distribution<double> u(-1, 1);
        int within1 = 0, within2 = 0, done = 0, formula1 = 0;
        double meanError = 0;
        constexpr int kTrials = 300;
        for (int trial = 0; trial < kTrials; ++trial) {
            // The span is not centred on the extremum: the observer picks it by eye.
            const double centre = 0.15 * c.halfSpan * u(rng);
            std::vector<double> t, m, e;
            // The centre moves by at most 15 % of the half span (0.018 d for 0.12 d), so the
            // extremum at 0 stays well inside.
            for (int i = 0; i < c.points; ++i) t.push_back(centre + c.halfSpan * u(rng));
            // The dates are sorted before the magnitudes are made from them, so the two vectors
            // stay matched.
            std::sort(t.begin(), t.end());
            for (double x : t) {
                m.push_back(c.curve(x) + c.noise * g(rng));
                e.push_back(c.noise);
            }
            const Timing r = timeExtremum(t, m, e, c.request);
            // A trial without a time counts neither for nor against the errors; the check on done
            // limits how many may be lost.
            if (!r.ok()) continue;
            ++done;
            // The true time is 0, so the returned time is itself the deviation; the comparison
            // adds 0 or 1.
            within1 += std::abs(r.time) < r.error;
            within2 += std::abs(r.time) < 2 * r.error;
            formula1 += std::abs(r.time) < r.formulaError;
            meanError += r.error;
        }
        // At least 285 of the 300 trials must give a time, which also keeps the divisions by done
        // away from zero.
        ASSERT_GE(done, kTrials * 0.95);
        const double f1 = double(within1) / done, f2 = double(within2) / done;
        std::printf("%s: within 1 sigma %.3f, 2 sigma %.3f, mean error %.5f d\n", c.name, f1, f2,
                    meanError / done);
        // The share within formulaError is printed for comparison only; no check depends on it.
        if (c.request.method == TimingMethod::KweeVanWoerden)
            std::printf("  (with the error of the original formula: within 1 sigma %.3f)\n",
                        double(formula1) / done);
        // With 300 trials a true share of 0.68 scatters by about 0.027, so 0.58 leaves nearly four
        // times that. The upper limit catches errors stated too large, which would pass the other
        // two checks easily.
        EXPECT_GE(f1, 0.58);
        EXPECT_LE(f1, 0.85);  // not huge either
        EXPECT_GE(f2, 0.88);
    }
}

}  // namespace
