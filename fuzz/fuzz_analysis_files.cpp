// SPDX-License-Identifier: GPL-3.0-or-later
// The timings file and the adopted elements file as read back from the disk: whatever was read
// must write and read back to the same bytes, and adopted elements laid over a catalogue and
// taken off again leave its elements as they were.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/adopted.h"
#include "analysis/oc.h"
#include "catalogue/catalogue.h"

namespace {
taliven::Catalogue fresh() {
    taliven::Catalogue c;
    const struct {
        int constel;
        const char* name;
    } stars[] = {{52, "RR"}, {1, "R"}, {5, "V1333"}};
    for (const auto& s : stars) {
        taliven::variable v;
        v.Constel = s.constel;
        v.Name = s.name;
        v.Epoch = 45000.5;
        v.Period = 0.5;
        c.add(v);
    }
    c.sortIndex();
    return c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace taliven::analysis;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string timings = formatTimings(parseTimings(text));
    if (formatTimings(parseTimings(timings)) != timings) std::abort();
    // The fits take whatever was read.
    fitLinear(parseTimings(text), {2450000.5, 0.5668});
    fitQuadratic(parseTimings(text), {2450000.5, 0.5668});

    AdoptedTable t = parseAdopted(text);
    const std::string adopted = formatAdopted(t);
    if (formatAdopted(parseAdopted(adopted)) != adopted) std::abort();
    taliven::Catalogue cat = fresh();
    t.overlay(cat);
    t.restoreAll(cat);
    for (int i = 1; i <= cat.CatalogueCount(); ++i)
        if (cat[i].Epoch != 45000.5 || cat[i].Period != 0.5) std::abort();
    return 0;
}
