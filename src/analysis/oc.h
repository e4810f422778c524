// SPDX-License-Identifier: GPL-3.0-or-later
// O-C: the timings made of one star, kept in a file of its own in the working directory, their
// cycle numbers E and O-C against a star's elements, and the linear (new epoch and period) and
// quadratic (period change) fits of the timings against E.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/extremum.h"
#include "analysis/times.h"

namespace taliven::analysis {

struct TimingRecord {
    double time = 0;   // full Julian date in `scale`
    double error = 0;  // days; 0 when unknown
    TimingMethod method = TimingMethod::Polynomial;
    ExtremumKind kind = ExtremumKind::Maximum;
    TimeScale scale = TimeScale::HJD;
    std::string band;
    int points = 0;
    bool excluded = false;  // left out of the fits
};

// Elements to count cycles from: epoch a full Julian date (HJD), period in days, and the kind of
// extremum the epoch is (maxima, or minima for eclipsing binaries): timings of the other kind
// (secondary minima) fall half a cycle off and stay out of the fits.
// The elements are heliocentric (HJD): a timing in BJD(TDB) is brought to HJD at the star's
// place before it is counted, so one star's timings in both scales go in one fit.
struct CycleElements {
    double epoch = 0, period = 0;
    std::optional<ExtremumKind> kind;
    double raHours = 0, decDegrees = 0;  // J2000, for timings in another scale than HJD
    bool valid() const { return period > 0 && epoch > 0; }
    bool counts(const TimingRecord& r) const { return !kind || r.kind == *kind; }
};

// A timing's date in the elements' scale (HJD).
double elementsTime(const TimingRecord& r, const CycleElements& e);

// The nearest whole cycle, and O - C = T - (epoch + E * period), days.
double cycleOf(double time, const CycleElements& e);
double ocOf(double time, const CycleElements& e);

struct LinearFit {
    bool ok = false;
    int used = 0;
    double epoch = 0, epochError = 0;    // at E = 0, full Julian date
    double period = 0, periodError = 0;  // days
    double rms = 0;                      // of the O-C about the fit, days
    // The epoch moved to the whole cycle nearest the timings' weighted mean cycle, where it is
    // best known (the elements to adopt), and the span of the timings used (days).
    double centralEpoch = 0, centralEpochError = 0, span = 0;
};

struct QuadraticFit {
    bool ok = false;
    int used = 0;
    double epoch = 0, epochError = 0;
    double period = 0, periodError = 0;              // at E = 0
    double q = 0, qError = 0;                        // T = epoch + period E + q E^2
    double periodChange = 0, periodChangeError = 0;  // dP/dt = 2 q / period, days a day
    double rms = 0;
};

// The fits of the timings not excluded, E counted from `e`, weights 1/error^2 (alike when an
// error is missing); the errors are scaled by the scatter about the fit when there are more
// timings than parameters. Linear needs 2 timings on 2 cycles, quadratic 3 on 3.
LinearFit fitLinear(const std::vector<TimingRecord>& timings, const CycleElements& e);
QuadraticFit fitQuadratic(const std::vector<TimingRecord>& timings, const CycleElements& e);

// The per-star file: "instants/<name>_<abbrev>.txt", a header line then one timing a line,
// fields separated by ";": time, error, method ("KvW" or "poly"), kind ("max" or "min"),
// scale ("HJD" or "BJD(TDB)"), band, points, excluded (0 or 1). CR LF.
inline constexpr const char* kTimingsDir = "instants";
std::string timingsFile(std::string_view name, std::string_view abbrev);
std::string formatTimings(const std::vector<TimingRecord>& timings);
// Lines that do not read are skipped (and counted).
std::vector<TimingRecord> parseTimings(std::string_view text, int* unreadable = nullptr);
// The timings of a star, none when the file is missing.
std::vector<TimingRecord> loadTimings(std::string_view name, std::string_view abbrev);
// Written to a temporary beside the file and renamed over it; false when it could not be.
bool saveTimings(std::string_view name, std::string_view abbrev,
                 const std::vector<TimingRecord>& timings);

// The timings as CSV (CR LF): time (headed by its scale), error, method, band, points, E, O-C
// (days, against `e`; E and O-C empty without elements).
std::string timingsCsv(const std::vector<TimingRecord>& timings, const CycleElements& e);

}  // namespace taliven::analysis
