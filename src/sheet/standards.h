// SPDX-License-Identifier: GPL-3.0-or-later
// Photometric standards of an AAVSO chart: the VSP answer's "photometry" array turned into the
// standards file (comma-separated, one star per line) and the rows of the standards grid.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/language.h"

namespace taliven {

// Grid and file order of the bands; a band of another name (letter case counts) is ignored.
inline constexpr std::array<const char*, 8> kStandardBands = {"U",  "B", "V", "Rc",
                                                              "Ic", "J", "H", "K"};
inline constexpr const char* kNoPhotometryLine = "Pas de photométrie.";

struct StandardStar {
    std::string auid, ra, dec, label;  // as in the answer (the grid shows them so)
    std::array<std::string, 8> bands;  // magnitude with 3 decimals, or "-"
};

struct StandardsAnswer {
    enum class Status {
        Standards,   // at least one standard star
        None,        // "photometry" empty, missing or null
        Refused,     // the service answered with "errors"
        Unreadable,  // empty, not a JSON object, or a member of the wrong kind
    };
    Status status = Status::Unreadable;
    std::string chartLine;  // the file's first line for Standards (without its end)
    std::vector<StandardStar> stars;
    std::string detail;  // what was wrong, for Refused and Unreadable
};

// Reads the first line of the answer. `designation` is Name, a space and Abbrev for a star, or
// empty for a typed position (the chart line then begins with "Zone").
StandardsAnswer readStandardsAnswer(std::string_view firstLine, const std::string& designation);

// The files of the chart directory: answer and standards file of a star or of "zone".
struct StandardsFiles {
    std::string answer;     // "RR Lyr.json" / "zone.json"
    std::string standards;  // "RR Lyr_etalon_json.txt" / "zone_etalon_json.txt"
};
StandardsFiles standardsFiles(const std::string& chartDir, const std::string& designation);

// The bytes the request writes to the standards file (CR LF ends): the chart line and one line
// per standard star, or the single "Pas de photométrie." line.
std::string standardsFileText(const StandardsAnswer& a);
// auid, converted ra and dec, label, then U, B, V, Rc, Ic, J, H, K: twelve fields.
std::string standardLine(const StandardStar& s);

// 18:27:16.03 -> 18h27m16.030s; a text without ":" only receives "0s" (an empty one stays empty).
std::string convertRaText(std::string_view ra);
// +43:34:51.5 -> +43d34m51.500s; a text without ":" only receives "00s".
std::string convertDecText(std::string_view dec);
// A chart centre given in degrees: 276.8168 -> 18h27m16.032s, -5.1175 -> -05d07m03.000s.
std::string raFromDegrees(double degrees);
std::string decFromDegrees(double degrees);

// The number of standards followed by the singular or plural suffix of the message table.
std::string standardsCountMessage(std::size_t n, const MessageTable& m);
// The message for a Refused or Unreadable answer (French or English).
std::string standardsProblemMessage(const StandardsAnswer& a, bool french);

}  // namespace taliven
