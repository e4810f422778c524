// SPDX-License-Identifier: GPL-3.0-or-later
// The ephemeris: what the epoch is, the period's quality from both catalogue layouts, the cycle
// arithmetic and the uncertainty of a prediction; the time scales that do not mix.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "catalogue/ephemeris.h"
#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "gcvs_line.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

// Dates of different scales neither compare nor subtract; within a scale they give days.
template <class A, class B>
concept Subtractable = requires(A a, B b) {
    a - b;
};
template <class A, class B>
concept Ordered = requires(A a, B b) {
    a < b;
};
static_assert(!Subtractable<UtcJd, Hjd> && !Subtractable<Hjd, UtcJd> && !Subtractable<Hjd, TtJd>);
static_assert(!Ordered<UtcJd, Hjd> && !Ordered<UtcJd, double>);
static_assert(std::is_same_v<decltype(UtcJd{} - UtcJd{}), double>);
static_assert(std::is_same_v<decltype(Hjd{} + 1.0), Hjd>);
static_assert(!std::is_convertible_v<double, UtcJd> && !std::is_convertible_v<UtcJd, double>);

TEST(Ephemeris, OneRuleForTheKindOfEpoch) {
    const struct {
        const char* type;
        EpochKind kind;
    } cases[] = {
        {"EA/SD", EpochKind::Minimum}, {"EW/KW", EpochKind::Minimum}, {"ELL", EpochKind::Minimum},
        {"EP", EpochKind::Minimum},    {"E", EpochKind::Minimum},     {"RRAB", EpochKind::Maximum},
        {"M", EpochKind::Maximum},     {"SRB:", EpochKind::Maximum},  {"DCEP", EpochKind::Maximum},
    };
    for (const auto& c : cases) EXPECT_EQ(epochKindOf(c.type), c.kind) << c.type;
}

// The period's marks, from a 2013 line (limit at column 107, ":" at 124) and from 5.1 lines
// (limit at 111, ":" at 128).
TEST(Ephemeris, PeriodQualityFromBothLayouts) {
    const struct {
        const char* name;
        char limit, uncertain;
        PeriodQuality quality;
    } cases[] = {
        {"exact", ' ', ' ', PeriodQuality::Exact},
        {"uncertain", ' ', ':', PeriodQuality::Uncertain},
        {"below", '<', ' ', PeriodQuality::UpperLimit},
        {"above", '>', ' ', PeriodQuality::LowerLimit},
        {"mean cycle", '(', ' ', PeriodQuality::MeanCycle},
        {"mean cycle and uncertain", '(', ':', PeriodQuality::MeanCycle},
    };
    const std::vector<std::string> real = splitLines(
        readFile(test::sourcePath("tests/catalogue/data/gcvs51-five-stars.txt")).value());
    for (const auto& c : cases) {
        std::string l51 = real[0];  // R And, period 409.2
        l51[110] = c.limit;
        l51[127] = c.uncertain;
        const variable a = parseStarLine51(l51);
        EXPECT_EQ(static_cast<PeriodQuality>(a.PeriodMark), c.quality) << "5.1 " << c.name;
        EXPECT_EQ(a.Period, 409.2) << c.name;
        const std::string l2013 = test::GcvsLine()
                                      .at(1, "01")
                                      .at(9, "R")
                                      .at(38, "M")
                                      .at(88, "53820.")
                                      .at(107, std::string(1, c.limit))
                                      .at(108, "   409.2")
                                      .at(124, std::string(1, c.uncertain))
                                      .str();
        const variable b = parseStarLine(l2013);
        EXPECT_EQ(static_cast<PeriodQuality>(b.PeriodMark), c.quality) << "2013 " << c.name;
        EXPECT_EQ(b.Period, 409.2) << c.name;
        EXPECT_EQ(Ephemeris::of(b).predictsInstants(),
                  c.quality == PeriodQuality::Exact || c.quality == PeriodQuality::Uncertain)
            << c.name;
    }
    // The real file's AW And: "330." then ":".
    EXPECT_EQ(static_cast<PeriodQuality>(parseStarLine51(real[2]).PeriodMark),
              PeriodQuality::Uncertain);
}

// The RR Lyrae sheet's rule: n = trunc((T - E - 2400000) / P) + 1, Tmax = n P + E + 2400000.
TEST(Ephemeris, NextEventByTheSheetsArithmetic) {
    const struct {
        const char* name;
        double epoch, period, T, next;
    } cases[] = {
        {"between two maxima", 57000.5, 0.5, 2457001.25, 2457001.5},
        {"on a maximum gives the next one", 57000.5, 0.5, 2457001.5, 2457002.0},
        {"before the epoch, one to two periods ahead", 57010.0, 0.75, 2457000.0, 2457001.0},
    };
    for (const auto& c : cases) {
        const Ephemeris e(c.epoch, c.period, EpochKind::Maximum);
        const double n = std::trunc((c.T - c.epoch - 2400000.0) / c.period) + 1.0;
        EXPECT_EQ(e.nextAfter(Hjd(c.T)).at.jd(), n * c.period + c.epoch + 2400000.0) << c.name;
        EXPECT_DOUBLE_EQ(e.nextAfter(Hjd(c.T)).at.jd(), c.next) << c.name;
    }
}

// FN Aps in the 2013 file: P = 5.73075 d (five decimals), epoch 2416589.757 (three). About 7,750
// cycles later the half unit of the period's last decimal alone is 7,750 x 0.000005 d = 56 min.
TEST(Ephemeris, UncertaintyGrowsWithTheCyclesFromTheDecimals) {
    const Ephemeris fnAps(16589.757, 5.73075, EpochKind::Minimum);
    const Prediction p = fnAps.nextAfter(Hjd(2461000.0));
    EXPECT_NEAR(p.cycle, 7750, 1);
    EXPECT_NEAR(p.plusMinus * 1440.0, 56, 0.5);
    // At the epoch only the epoch's own rounding: half a thousandth of a day.
    EXPECT_NEAR(fnAps.plusMinus(0) * 1440.0, 0.72, 0.01);
    // Long-period stars: the wander of their cycles when it is the larger.
    variable mira;
    mira.VarType = "M";
    mira.Epoch = 53820.0;
    mira.Period = 409.2;
    const Ephemeris m = Ephemeris::of(mira);
    EXPECT_TRUE(m.longPeriod());
    EXPECT_NEAR(m.datePlusMinus(3), 0.05 * 409.2, 1e-9);
}

TEST(Ephemeris, SpansAroundEvents) {
    const struct {
        const char* name;
        EpochKind kind;
        double period, percent, half;
    } cases[] = {
        {"eclipse of 10 percent of 2 days", EpochKind::Minimum, 2.0, 10, 0.1},
        {"rise of 15 percent of half a day", EpochKind::Maximum, 0.5, 15, 0.075},
        {"no D: one hour", EpochKind::Minimum, 2.0, 0, 1 / 24.0},
        {"no M-m: one hour", EpochKind::Maximum, 0.5, 0, 1 / 24.0},
    };
    for (const auto& c : cases) {
        const Ephemeris e(57000.5, c.period, c.kind, PeriodQuality::Exact,
                          ElementsSource::Catalogue, c.percent);
        EXPECT_DOUBLE_EQ(e.halfSpan(), c.half) << c.name;
    }
    // An eclipse whose middle is before the range but overlaps it is found.
    const Ephemeris ea(57000.0, 2.0, EpochKind::Minimum, PeriodQuality::Exact,
                       ElementsSource::Catalogue, 20);  // 0.4 d long
    const auto found = ea.between(Hjd(2457002.1), Hjd(2457002.5));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].at.jd(), 2457002.0);
}

}  // namespace
