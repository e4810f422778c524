// SPDX-License-Identifier: GPL-3.0-or-later
// The small sample catalogue that comes with the program (sample/iii.csv), known by its bytes so
// that the program can say when it is the catalogue in use.
#pragma once

#include <string>
#include <string_view>

namespace taliven {

// The bytes of sample/iii.csv as built into the program.
std::string_view sampleCatalogueBytes();

// Whether the file holds exactly the sample catalogue (only a file of the sample's size is read).
bool isSampleCatalogue(const std::string& path);

}  // namespace taliven
