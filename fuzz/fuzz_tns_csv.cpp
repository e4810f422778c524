// SPDX-License-Identifier: GPL-3.0-or-later
// The TNS answer through the CSV reader, the table builder and the supernova exports.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transients/exports.h"
#include "transients/supernovae.h"
#include "transients/tns.h"

// Builds a supernova table from the input, checks that rows and table agree in length and that
// names and discoverers keep within the field width, then passes the table to both exports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    taliven::SupernovaCriteria c;
    // The input's length picks the criteria: 6 bytes switch on the magnitude limit and alpha, 30
    // bytes all three.
    c.useMagLimit = size % 2 == 0;
    c.magLimit = 18;
    c.useAlpha = size % 3 == 0;
    c.useDelta = size % 5 == 0;
    const taliven::TransientList l = taliven::buildSupernovae(text, c, 50);
    if (l.rows.size() != l.table.size()) __builtin_trap();
    for (const taliven::T_sn& sn : l.table)
        if (sn.Name.size() > taliven::kTnsFieldWidth ||
            sn.Discoverer.size() > taliven::kTnsFieldWidth)
            __builtin_trap();
    (void)taliven::looksLikeTnsCsv(text);
    taliven::supernovaePrism(l.table);
    taliven::supernovaeText(l.table);
    return 0;
}
