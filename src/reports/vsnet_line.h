// SPDX-License-Identifier: GPL-3.0-or-later
// The VSNET report line built from the observation of the report sheet.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "reports/afoev_line.h"

namespace taliven {

// Band code of a CCD observation by filter; BRT shares "U" with Johnson U.
inline constexpr std::array<std::string_view, 8> kBandCodes = {"CR", "U", "B", "V",
                                                               "R",  "I", "U", "W"};

// The magnitude in tenths: the first four characters of the displayed magnitude, without the
// third (the point), trimmed. The hundredths are dropped, never rounded.
std::string magnitudeTenths(std::string_view magnitudeText);

// The VSNET line: name, date, "<" for a fainter-than, tenths, ":" when uncertain, band code,
// VSNET observer code.
LineResult buildVsnetLine(const ObservationEntry& e);

}  // namespace taliven
