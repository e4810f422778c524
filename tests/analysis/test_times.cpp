// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/times.h"

using namespace taliven::analysis;

namespace {

constexpr double kRRLyrRa = 19 + 25 / 60.0 + 27.91 / 3600, kRRLyrDec = 42 + 47 / 60.0 + 3.7 / 3600;

TEST(Times, HeliocentricCorrectionOfRRLyrOver2024) {
    // PyEphem's values for the year: from -3.65 to +3.77 minutes.
    double lo = 1e9, hi = -1e9;
    for (double jd = 2460310.5; jd < 2460676.5; jd += 0.25) {
        const double c = heliocentricCorrection(jd, kRRLyrRa, kRRLyrDec) * 1440;
        lo = std::min(lo, c), hi = std::max(hi, c);
    }
    EXPECT_NEAR(lo, -3.65, 0.01);
    EXPECT_NEAR(hi, 3.77, 0.01);
}

TEST(Times, BarycentricTdbAddsTheClockOffsets) {
    // In 2024 TT - UTC = 37 s + 32.184 s; the barycentre is within 0.01 au of the Sun's centre
    // (5 s of light) and TDB - TT within 2 ms.
    for (double jd : {2460310.5, 2460400.2, 2460500.7, 2460600.1}) {
        const double d = (barycentricCorrection(jd, kRRLyrRa, kRRLyrDec) -
                          heliocentricCorrection(jd, kRRLyrRa, kRRLyrDec)) *
                         86400;
        EXPECT_NEAR(d, 69.184, 5.0) << jd;
    }
}

TEST(Times, ConverterInterpolatesWithinAMillisecond) {
    for (TimeScale scale : {TimeScale::HJD, TimeScale::BJD_TDB}) {
        TimeConverter convert(kRRLyrRa, kRRLyrDec, scale);
        for (double jd = 2460310.5; jd < 2460676.5; jd += 3.37) {
            const double exact =
                jd + (scale == TimeScale::HJD ? heliocentricCorrection(jd, kRRLyrRa, kRRLyrDec)
                                              : barycentricCorrection(jd, kRRLyrRa, kRRLyrDec));
            EXPECT_NEAR(convert(jd), exact, 1e-3 / 86400) << jd;
        }
    }
}

}  // namespace
