// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/times.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace taliven::analysis {

namespace {

constexpr double kMjd0 = 2400000.5;

void terrestrialTime(double jd, double& tt1, double& tt2) {
    double tai1 = 0, tai2 = 0;
    // Beyond the leap-second table ERFA says "dubious" and keeps its last offset; before 1960 it
    // fails, and the offset of 1960 is near enough for dates of the past visual archives.
    if (eraUtctai(kMjd0, jd - kMjd0, &tai1, &tai2) < 0) {
        tai1 = kMjd0;
        tai2 = jd - kMjd0 + 1.4178 / 86400.0;
    }
    eraTaitt(tai1, tai2, &tt1, &tt2);
}

void starDirection(double raHours, double decDegrees, double n[3]) {
    eraS2c(raHours * 15.0 * ERFA_DD2R, decDegrees * ERFA_DD2R, n);
}

}  // namespace

std::string_view timeScaleName(TimeScale s) {
    return s == TimeScale::HJD ? "HJD" : "BJD(TDB)";
}

double heliocentricCorrection(double jdUtc, double raHours, double decDegrees) {
    double tt1 = 0, tt2 = 0;
    terrestrialTime(jdUtc, tt1, tt2);
    double ph[2][3], pb[2][3], n[3];
    eraEpv00(tt1, tt2, ph, pb);
    starDirection(raHours, decDegrees, n);
    return eraPdp(ph[0], n) * ERFA_AULT / ERFA_DAYSEC;
}

double barycentricCorrection(double jdUtc, double raHours, double decDegrees) {
    double tt1 = 0, tt2 = 0;
    terrestrialTime(jdUtc, tt1, tt2);
    double ph[2][3], pb[2][3], n[3];
    eraEpv00(tt1, tt2, ph, pb);
    starDirection(raHours, decDegrees, n);
    // TDB - TT at the geocentre (under 2 ms), then the light time to the barycentre.
    const double ut = std::fmod(jdUtc + 0.5, 1.0);
    const double tdbMinusTt = eraDtdb(tt1, tt2, ut, 0, 0, 0) / ERFA_DAYSEC;
    return (tt1 - jdUtc) + tt2 + tdbMinusTt + eraPdp(pb[0], n) * ERFA_AULT / ERFA_DAYSEC;
}

double inScale(double jd, TimeScale from, TimeScale to, double raHours, double decDegrees) {
    if (from == to || !std::isfinite(jd)) return jd;
    auto correction = [&](TimeScale s, double jdUtc) {
        return s == TimeScale::HJD ? heliocentricCorrection(jdUtc, raHours, decDegrees)
                                   : barycentricCorrection(jdUtc, raHours, decDegrees);
    };
    // The correction changes by under a millisecond over its own size: two steps find the date.
    double utc = jd - correction(from, jd);
    utc = jd - correction(from, utc);
    return utc + correction(to, utc);
}

TimeConverter::TimeConverter(double raHours, double decDegrees, TimeScale scale)
    : ra_(raHours), dec_(decDegrees), scale_(scale) {}

double TimeConverter::correctionAt(std::int64_t day) {
    auto it = days_.find(day);
    if (it != days_.end()) return it->second;
    const double jd = static_cast<double>(day);
    const double c = scale_ == TimeScale::HJD ? heliocentricCorrection(jd, ra_, dec_)
                                              : barycentricCorrection(jd, ra_, dec_);
    days_.emplace(day, c);
    return c;
}

double TimeConverter::operator()(double jdUtc) {
    if (!std::isfinite(jdUtc)) return jdUtc;
    const double f = std::floor(jdUtc);
    const auto d = static_cast<std::int64_t>(f);
    const double x = jdUtc - f;  // 0..1 after node d
    const double c0 = correctionAt(d - 1), c1 = correctionAt(d), c2 = correctionAt(d + 1);
    // Quadratic through days d-1, d, d+1, evaluated at d + x. A leap second inside the three
    // days would make one node jump by a second: the interpolation then is a second off for at
    // most two days, far below any timing error of visual or CCD measures.
    const double a = (c2 - 2 * c1 + c0) / 2, b = (c2 - c0) / 2;
    return jdUtc + c1 + x * (b + x * a);
}

}  // namespace taliven::analysis
