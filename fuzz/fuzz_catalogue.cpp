// Catalogue files of any content: never a crash, every stored record within its table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/gcvs_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    taliven::Catalogue cat;
    taliven::LoadReport rep = taliven::parseGcvs(text, cat);
    for (int i = 1; i <= cat.CatalogueCount(); ++i) {
        const auto& v = cat[i];
        if (v.Constel < 1 || v.Constel > 88) __builtin_trap();
        if (cat.lookup(cat.abbrev(v), v.Name) == 0) __builtin_trap();
    }
    (void)rep;
    return 0;
}
