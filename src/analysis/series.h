// SPDX-License-Identifier: GPL-3.0-or-later
// The series an analysis works on: the light curve's measures of the chosen bands (fainter-than
// measures always left out), dated in HJD or BJD(TDB), as parallel arrays ordered by date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/times.h"
#include "archives/measures.h"

namespace taliven::analysis {

struct Series {
    TimeScale scale = TimeScale::HJD;
    std::vector<double> t;    // days, in `scale`
    std::vector<double> mag;  // magnitudes
    std::vector<double> err;  // magnitudes (the request's default where the measure gives none)
    std::vector<std::uint32_t> band;     // band index of the measure set
    std::vector<std::uint32_t> measure;  // index of the measure in the set
    std::size_t size() const { return t.size(); }
    bool empty() const { return t.empty(); }
    double span() const { return t.empty() ? 0.0 : t.back() - t.front(); }
};

struct SeriesRequest {
    std::vector<std::string> bands;  // names kept; empty keeps every band
    double fromJd = 0, toJd = 0;     // geocentric UTC range kept; both 0 keep every date
    bool includeDiscrepant = false;  // measures the database marks discrepant are left out
    TimeScale scale = TimeScale::HJD;
    double raHours = 0, decDegrees = 0;  // the star's J2000 place, for the time corrections
    // The error of a measure that gives none: visual estimates come without one, and 0.2 mag is
    // their usual scatter, so that CCD measures with their small errors weigh more.
    double defaultError = 0.2;
};

Series selectSeries(const MeasureSet& set, const SeriesRequest& request);

// The part of a series with from <= t <= to, in its scale.
Series slice(const Series& s, double from, double to);

// The band names of the series ("V", "Vis.+V" for several), for a timing's record.
std::string bandText(const Series& s, const MeasureSet& set);

}  // namespace taliven::analysis
