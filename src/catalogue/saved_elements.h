// SPDX-License-Identifier: GPL-3.0-or-later
// The saved elements file "GEOS_RRLyr.data": elements replaced during a run, kept between runs.
//
// One star a line, CR LF:
//   columns 1-6  the name, right-aligned
//   columns 7-9  the constellation abbreviation
//   then four numbers (epoch JD - 2400000, period in days, magnitude at maximum, at minimum),
//   each a space followed by 24 characters: a sign position (" " or "-"), d.dddddddddddddddd,
//   "E", the exponent sign and three exponent digits.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace taliven {

inline constexpr const char* kSavedElementsFile = "GEOS_RRLyr.data";

// A number as the file writes it: 24 characters, 17 significant digits
// (" 5.4321500000000000E+004"). A value that is not finite is written as zero: the file must stay
// readable.
std::string savedElementsNumber(double value);

// The file's bytes for every record with Updated set, in catalogue order.
std::string formatSavedElements(const Catalogue& cat);

// Lays the file's lines over the catalogue and returns the number of stars overlaid. A line is
// used only when it holds the nine designation characters and then four readable, finite
// numbers separated by blanks (text after the fourth number is ignored); any other line (short,
// cut, binary, a designation not in the catalogue) is skipped whole, so a damaged line never
// changes a star. A last line without its line end is the rest of a cut write and is skipped.
int overlaySavedElements(std::string_view data, Catalogue& cat);

}  // namespace taliven
