// SPDX-License-Identifier: GPL-3.0-or-later
// Tarot object lists imported into a small catalogue.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/catalogue.h"
#include "rrlyrae/tarot.h"

namespace {
// Imports each input into a four-star catalogue that is built on the first call and shared by the
// later ones, then checks the count returned and one star that must stay unmarked.
taliven::Catalogue& catalogue() {
    static taliven::Catalogue cat = [] {
        taliven::Catalogue c;
        // The order counts: cat[2] in the final check is the second star here, the one of type M.
        const struct {
            int constel;
            const char* name;
            const char* type;
        } stars[] = {{52, "RR", "RRAB"}, {1, "R", "M"}, {5, "V1333", "RRC"}, {1, "XX", "RRAB"}};
        for (const auto& s : stars) {
            taliven::variable v;
            v.Constel = s.constel;
            v.Name = s.name;
            v.VarType = s.type;
            c.add(v);
        }
        c.sortIndex();
        return c;
    }();
    return cat;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    taliven::Catalogue& cat = catalogue();
    // Marks from an earlier input would otherwise survive in the shared catalogue.
    for (auto& v : cat.records()) v.InList = false;
    const int marked =
        taliven::importTarotList(std::string_view(reinterpret_cast<const char*>(data), size), cat);
    if (marked < 0) std::abort();
    if (cat[2].InList) std::abort();  // R And is not an RR Lyrae star
    return 0;
}
