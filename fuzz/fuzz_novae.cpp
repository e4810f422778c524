// SPDX-License-Identifier: GPL-3.0-or-later
// The novae page scan and the novae exports, which cut the texts the scan stored.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transients/exports.h"
#include "transients/novae.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    taliven::NovaeCriteria c;
    c.useStartDate = size % 2 == 0;
    c.startText = "2021/01/01";
    c.useMagLimit = size % 3 == 0;
    c.magLimit = 18.5;
    const taliven::TransientList l = taliven::scanNovae(page, c, 50);
    if (l.rows.size() != l.table.size() || l.firstColumn.size() != l.table.size()) __builtin_trap();
    taliven::novaePrism(l.table);
    taliven::novaeText(l.table);
    return 0;
}
