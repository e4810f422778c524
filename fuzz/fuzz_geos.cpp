// SPDX-License-Identifier: GPL-3.0-or-later
// GEOS answer pages: the elements line reader, and the query built from list rows.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/textutil.h"
#include "rrlyrae/geos.h"

// Reads the input first as an answer page, then as list rows. Elements found must be finite and
// above zero, and the query address made for each target must hold only printable ASCII without
// blanks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    // No elements is a valid answer for a page, so only a filled result is checked.
    if (auto e = taliven::parseGeosPage(page)) {
        if (!(std::isfinite(e->epoch) && e->epoch > 0 && std::isfinite(e->period) && e->period > 0))
            std::abort();
    }
    for (const taliven::GeosTarget& t : taliven::geosTargets(taliven::splitLines(page))) {
        const std::string url = taliven::geosQueryUrl("http://127.0.0.1/q.php", t.name, t.abbrev);
        for (char c : url)
            if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
                std::abort();
    }
    return 0;
}
