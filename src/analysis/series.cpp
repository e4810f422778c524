// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/series.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace taliven::analysis {

// Selects usable measures from a set into date-ordered parallel arrays, cuts a date range out of
// such a series, and names the bands it holds. The selection first gathers indices into the set,
// sorts them, then fills every array in that one order, so position k means the same measure in
// each. The indices stay with the series as the way back to the source measures. The cut relies on
// that date order, and the band names can be looked up only in the set the series was made from.
Series selectSeries(const MeasureSet& set, const SeriesRequest& request) {
    // With no band requested every flag starts true. Otherwise a requested name that is not in the
    // set matches nothing, so asking only for unknown bands gives an empty series.
    std::vector<bool> bandKept(set.bands.size(), request.bands.empty());
    for (std::size_t b = 0; b < set.bands.size(); ++b)
        for (const std::string& name : request.bands)
            if (set.bands[b] == name) bandKept[b] = true;
    const bool anyDate = request.fromJd == 0 && request.toJd == 0;

    std::vector<std::uint32_t> kept;
    kept.reserve(set.measures.size());
    for (std::size_t i = 0; i < set.measures.size(); ++i) {
        const Measure& m = set.measures[i];
        if (m.fainterThan) continue;
        // A band index outside the set's list is dropped even when every band is kept.
        if (m.band >= bandKept.size() || !bandKept[m.band]) continue;
        // A NaN date would also break the strict ordering the sort below needs.
        if (!std::isfinite(m.jd) || !std::isfinite(m.magnitude)) continue;
        if (!anyDate && (m.jd < request.fromJd || m.jd > request.toJd)) continue;
        kept.push_back(static_cast<std::uint32_t>(i));
    }
    // Sorted on the geocentric dates, before conversion. The correction is minutes long and drifts
    // slowly from day to day, so the order still holds afterwards. Measures of equal date keep
    // their order in the set.
    std::stable_sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) {
        return set.measures[a].jd < set.measures[b].jd;
    });

    Series s;
    s.scale = request.scale;
    s.t.reserve(kept.size());
    s.mag.reserve(kept.size());
    s.err.reserve(kept.size());
    s.band.reserve(kept.size());
    s.measure = kept;
    // One converter serves the whole loop, so measures of the same or neighbouring days share the
    // corrections it has stored.
    TimeConverter convert(request.raHours, request.decDegrees, request.scale);
    for (std::uint32_t i : kept) {
        const Measure& m = set.measures[i];
        s.t.push_back(convert(m.jd));
        s.mag.push_back(m.magnitude);
        // Every error stored from a measure is finite and above zero; a missing, zero or negative
        // one gets the request's default.
        s.err.push_back(std::isfinite(m.uncertainty) && m.uncertainty > 0 ? m.uncertainty
                                                                          : request.defaultError);
        s.band.push_back(m.band);
    }
    return s;
}

Series slice(const Series& s, double from, double to) {
    if (from > to) std::swap(from, to);
    // Both ends are included: for dates 1, 2, 2, 3 and the range 2 to 2, lo is 1 and hi is 3,
    // which keeps both 2s. The same two offsets cut all five arrays, so they stay parallel.
    const auto lo = std::lower_bound(s.t.begin(), s.t.end(), from) - s.t.begin();
    const auto hi = std::upper_bound(s.t.begin(), s.t.end(), to) - s.t.begin();
    Series out;
    out.scale = s.scale;
    out.t.assign(s.t.begin() + lo, s.t.begin() + hi);
    out.mag.assign(s.mag.begin() + lo, s.mag.begin() + hi);
    out.err.assign(s.err.begin() + lo, s.err.begin() + hi);
    out.band.assign(s.band.begin() + lo, s.band.begin() + hi);
    out.measure.assign(s.measure.begin() + lo, s.measure.begin() + hi);
    return out;
}

std::string bandText(const Series& s, const MeasureSet& set) {
    std::vector<std::uint32_t> seen;
    for (std::uint32_t b : s.band)
        if (std::find(seen.begin(), seen.end(), b) == seen.end()) seen.push_back(b);
    // Sorting by band index makes the text follow the set's band order, whichever band was
    // measured first.
    std::sort(seen.begin(), seen.end());
    std::string out;
    for (std::uint32_t b : seen) {
        if (!out.empty()) out += '+';
        out += b < set.bands.size() ? set.bands[b] : std::string("?");
    }
    return out;
}

}  // namespace taliven::analysis
