// SPDX-License-Identifier: GPL-3.0-or-later
// List-file import on arbitrary bytes, against a small catalogue: never a crash, and never a mark
// cleared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/catalogue.h"
#include "selection/listfile.h"

using namespace taliven;

namespace {

// Imports the input as a star list into a small catalogue, and aborts when a mark set beforehand
// is gone or more stars are found than lines read.
Catalogue makeCatalogue() {
    Catalogue cat;
    const struct {
        int constel;
        const char* name;
    } stars[] = {{52, "RR"}, {5, "V0398"}, {31, "X"}, {21, "omi"}, {52, "R"}, {1, "XX"}};
    for (const auto& s : stars) {
        variable v;
        v.Constel = s.constel;
        v.Name = s.name;
        cat.add(v);
    }
    cat.sortIndex();
    return cat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Catalogue cat = makeCatalogue();
    // The catalogue is built once and kept between inputs, so marks from the last import are
    // cleared first; otherwise a result would depend on earlier inputs.
    for (variable& v : cat.records()) v.InList = false;
    cat[2].InList = true;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ImportResult r = importList(text, cat);
    if (!cat[2].InList || r.found > r.lines) std::abort();
    return 0;
}
