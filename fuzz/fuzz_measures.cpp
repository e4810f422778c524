// SPDX-License-Identifier: GPL-3.0-or-later
// Measure answers as they come from the archive and the database: any bytes, read into measures
// whose band and observer indexes always name an entry, and folded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archives/measures.h"

namespace {

void check(const taliven::MeasureSet& set) {
    for (const taliven::Measure& m : set.measures) {
        if (m.band >= set.bands.size() || m.observer >= set.observers.size()) __builtin_trap();
        if (!std::isfinite(m.jd.jd()) || !std::isfinite(m.magnitude)) __builtin_trap();
    }
    const taliven::Ephemeris e(42923.4193, 0.5668, taliven::EpochKind::Maximum);
    for (double phase : taliven::foldPhases(set.measures, e, {}))
        if (!(phase >= 0.0 && phase < 1.0)) __builtin_trap();
    (void)taliven::measuresCsv(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(taliven::readAidMeasures(text).set);
    check(taliven::readAidMeasures(text, ",").set);
    check(taliven::readAfoevMeasures(text, {"Observer Example              XYZ"}));
    taliven::MeasureSet both = taliven::readAidMeasures(text).set;
    both.append(taliven::readAfoevMeasures(text, {}));
    both.sortByDate();
    check(both);
    return 0;
}
