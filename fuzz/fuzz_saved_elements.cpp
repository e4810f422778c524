// SPDX-License-Identifier: GPL-3.0-or-later
// Saved elements files laid over a small catalogue; whatever was read must write and read back
// to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/saved_elements.h"

namespace {
taliven::Catalogue fresh() {
    taliven::Catalogue c;
    const struct {
        int constel;
        const char* name;
    } stars[] = {{52, "RR"}, {1, "R"}, {5, "V1333"}, {1, "XX"}};
    for (const auto& s : stars) {
        taliven::variable v;
        v.Constel = s.constel;
        v.Name = s.name;
        v.MagMax = 7.5;
        v.MagMin = 8.5;
        c.add(v);
    }
    c.sortIndex();
    return c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    taliven::Catalogue cat = fresh();
    taliven::overlaySavedElements(std::string_view(reinterpret_cast<const char*>(data), size), cat);
    const std::string written = taliven::formatSavedElements(cat);
    taliven::Catalogue again = fresh();
    taliven::overlaySavedElements(written, again);
    if (taliven::formatSavedElements(again) != written) std::abort();
    return 0;
}
