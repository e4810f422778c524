// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "analysis/series.h"

using namespace taliven;
using namespace taliven::analysis;

namespace {

// Checks how a set of measures becomes a series for analysis: which ones are kept, in what order,
// with what dates and errors. This sample feeds each test with five measures, entered out of date
// order, in three bands, one of them fainter-than and one discrepant. Their magnitudes all differ,
// so a list of magnitudes shows exactly which were selected.
MeasureSet sample() {
    MeasureSet s;
    auto add = [&](double jd, double mag, const char* band, double err = 0, bool fainter = false,
                   bool discrepant = false) {
        Measure m;
        m.jd = UtcJd(jd);
        m.magnitude = mag;
        m.uncertainty = err;
        m.fainterThan = fainter;
        m.discrepant = discrepant;
        m.band = s.bandIndex(band);
        s.measures.push_back(m);
    };
    add(2460003.5, 8.0, "V", 0.01);
    add(2460001.5, 8.1, "Vis.");
    add(2460002.5, 9.5, "Vis.", 0, true);         // fainter than
    add(2460004.5, 8.3, "V", 0.02, false, true);  // discrepant
    add(2460005.5, 8.4, "B", 0.02);
    return s;
}

struct SelectionCase {
    const char* name;
    SeriesRequest request;
    std::vector<double> magnitudes;  // in date order
};

TEST(Series, MeasuresKeptForAnAnalysis) {
    const SelectionCase cases[] = {
        {"every band: fainter-than and discrepant ones left out", {}, {8.1, 8.0, 8.4}},
        {"discrepant ones when asked for", {.includeDiscrepant = true}, {8.1, 8.0, 8.3, 8.4}},
        {"bands chosen", {.bands = {"V", "Vis."}}, {8.1, 8.0}},
        {"a date range", {.fromJd = 2460002, .toJd = 2460004}, {8.0}},
    };
    const MeasureSet set = sample();
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison covers order as well as content: 8.0 was entered first but comes after
        // 8.1, whose date is earlier.
        EXPECT_EQ(selectSeries(set, c.request).mag, c.magnitudes);
    }
}

TEST(Series, DatesMadeHeliocentricAndErrorsFilled) {
    SeriesRequest r;
    r.raHours = 19.424419, r.decDegrees = 42.784361;  // RR Lyr
    const Series s = selectSeries(sample(), r);
    // Guards the indexing below; the fainter-than and discrepant measures are the two missing.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s.t[0], 2460001.5 + heliocentricCorrection(2460001.5, r.raHours, r.decDegrees),
                1e-8);
    EXPECT_EQ(s.err[0], 0.2);  // a visual estimate without an error
    EXPECT_EQ(s.err[1], 0.01);
    // Bands are named in the order they entered the set, not by date, or Vis. would come first.
    EXPECT_EQ(bandText(s, sample()), "V+Vis.+B");
    // Only the measure of 2460003.5 lies between the limits; its heliocentric shift is a few
    // minutes at most.
    EXPECT_EQ(slice(s, 2460002, 2460004).size(), 1u);
}

}  // namespace
