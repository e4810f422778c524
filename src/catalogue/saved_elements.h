// The saved elements file "GEOS_RRLyr.data": elements replaced during a run, kept between runs.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace taliven {

inline constexpr const char* kSavedElementsFile = "GEOS_RRLyr.data";

// The file's bytes for every record with Updated set, in catalogue order.
std::string formatSavedElements(const Catalogue& cat);
// Lays the file's lines over the catalogue; returns the number of stars overlaid.
int overlaySavedElements(std::string_view data, Catalogue& cat);

}  // namespace taliven
