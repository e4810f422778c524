// SPDX-License-Identifier: GPL-3.0-or-later
// Times of the analysis: measures are dated in geocentric Julian dates (UTC); timings and
// periods are worked out in heliocentric Julian dates (UTC based, the usual scale of variable-star
// elements) or, as an option, in barycentric Julian dates in TDB.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

namespace taliven::analysis {

enum class TimeScale : std::uint8_t { HJD, BJD_TDB };

std::string_view timeScaleName(TimeScale s);  // "HJD", "BJD(TDB)"

// A date of the analysis, with its scale: the measures' geocentric UTC dates are converted once
// at the boundary and every result carries the scale it is in.
struct AnalysisTime {
    double jd = 0;
    TimeScale scale = TimeScale::HJD;
};

// Heliocentric minus geocentric date, and barycentric TDB minus geocentric UTC date, in days, of
// a star at a J2000 place.
double heliocentricCorrection(double jdUtc, double raHours, double decDegrees);
double barycentricCorrection(double jdUtc, double raHours, double decDegrees);

// A date of a star given in one scale, in another (the corrections taken at the UTC date the
// first one stands for).
double inScale(double jd, TimeScale from, TimeScale to, double raHours, double decDegrees);

// Converts many dates of one star: the corrections are computed at whole days and interpolated
// in between (a quadratic through three days: under a millisecond off), so 100,000 measures cost
// a few hundred Earth positions.
class TimeConverter {
  public:
    TimeConverter(double raHours, double decDegrees, TimeScale scale);
    double operator()(double jdUtc);
    TimeScale scale() const { return scale_; }

  private:
    double correctionAt(std::int64_t day);
    double ra_, dec_;
    TimeScale scale_;
    std::map<std::int64_t, double> days_;
};

}  // namespace taliven::analysis
