// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sample_catalogue.h"

#include <sys/stat.h>

#include "catalogue/files.h"

namespace taliven {

// Checks the size with stat, then compares the bytes; if either step fails, the file does not
// count as the sample.
bool isSampleCatalogue(const std::string& path) {
    const std::string_view sample = sampleCatalogueBytes();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || static_cast<std::size_t>(st.st_size) != sample.size())
        return false;
    // One byte more is requested, so a file that grew after the stat compares unequal.
    const auto bytes = readFileStart(path, sample.size() + 1);
    return bytes && *bytes == sample;
}

}  // namespace taliven
