// SPDX-License-Identifier: GPL-3.0-or-later
// VSX stars of any content through the list: each made into a record whose designation finds it
// again in the working catalogue, its row written whole, and any text searched by name and by
// position. The first byte splits the input: the file's bytes, then a search text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/textutil.h"
#include "catalogue/vsx_reader.h"
#include "catalogue/vsx_star.h"
#include "selection/vsx_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = std::min<std::size_t>(all.size(), data[0] * 4u);
    const std::string_view search = all.substr(0, cut), file = all.substr(cut);
    taliven::CompactStore s;
    taliven::parseVsx(file, s, 1);
    s.buildIndexes(1);
    taliven::Catalogue cat;
    cat.acceptWholeNames(true);
    taliven::VsxRecords records;
    for (std::uint32_t i = 0; i < s.size(); ++i) {
        const int n = records.record(cat, s, i, false);
        if (n == 0 || records.star(n) != i) __builtin_trap();
        if (taliven::vsxRow(s, i, i % 2).empty()) __builtin_trap();
    }
    cat.sortIndex();
    for (int n = 1; n <= cat.CatalogueCount(); ++n) {
        const taliven::variable& v = cat[n];
        if (v.Name.empty()) continue;
        const int found = cat.lookup(cat.abbrev(v), v.Name);
        // Letter case does not count: "V99 Dor" may find "V99 DOR".
        if (found == 0 || taliven::upperAscii(cat[found].Name) != taliven::upperAscii(v.Name))
            __builtin_trap();
    }
    taliven::SkyPosition p;
    if (taliven::readPosition(search, p) &&
        !(p.ra >= 0 && p.ra < 360 && p.dec >= -90 && p.dec <= 90))
        __builtin_trap();
    for (std::uint32_t i : taliven::searchVsx(s, search).stars)
        if (i >= s.size()) __builtin_trap();
    std::vector<std::uint32_t> list;
    taliven::importVsxList(search, s, list);
    for (std::uint32_t i : list)
        if (i >= s.size()) __builtin_trap();
    return 0;
}
