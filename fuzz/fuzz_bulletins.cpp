// SPDX-License-Identifier: GPL-3.0-or-later
// Both request bulletins read from any bytes against a small catalogue: the search may list
// stars and refresh magnitudes, but never crashes and never removes a star from the list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archives/bulletins.h"

namespace {

taliven::Catalogue makeCatalogue() {
    taliven::Catalogue cat;
    const struct {
        int constel;
        const char* name;
        const char* type;
    } stars[] = {
        {1, "R", "M"}, {1, "XX", "SRB"}, {52, "RR", "RRAB"}, {5, "V0398", "M"}, {70, "VX", "SRC"}};
    for (const auto& s : stars) {
        taliven::variable v;
        v.Constel = s.constel;
        v.Name = s.name;
        v.VarType = s.type;
        v.MagMax = 6;
        v.MagMin = 12;
        cat.add(v);
    }
    cat.sortIndex();
    return cat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    taliven::Catalogue cat = makeCatalogue();
    cat[2].InList = true;
    taliven::RequestSearch s;
    s.afoev = static_cast<taliven::AfoevChoice>(mode % 5);
    s.aavso = static_cast<taliven::AavsoChoice>((mode / 5) % 8);
    s.maxima = (mode & 0x40) != 0;
    s.month = 1 + (mode % 14);
    s.useFilters = (mode & 0x80) != 0;
    s.criteria.types = {"M", "SR"};
    s.criteria.magMaxAbove = {true, 5};
    taliven::searchAfoevBulletin(cat, text, s);
    taliven::searchAavsoBulletin(cat, text, s);
    if (!cat[2].InList) __builtin_trap();
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].MagMax < 0 || cat[n].MagMin < 0) __builtin_trap();
    return 0;
}
