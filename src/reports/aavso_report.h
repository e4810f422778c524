// SPDX-License-Identifier: GPL-3.0-or-later
// The AAVSO report files: the Visual format (visual estimates) and the Extended format (CCD),
// one observation a line, built from the report sheet and appended to the AAVSO report file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "reports/afoev_line.h"

namespace taliven {

inline constexpr const char* kAavsoReportFile = "RapportAAVSO.txt";

// Visual mode of the sheet writes the Visual format, CCD mode the Extended format.
enum class AavsoFormat { Visual, Extended };
AavsoFormat aavsoFormat(const ObservationEntry& e);

// The files always separate fields by a comma, declared as "#DELIM=comma".
inline constexpr char kAavsoDelimiter = ',';

// AAVSO filter code by filter of the sheet; plain BRT has none and is refused. The clear filter
// is reported with the V zero point, as comparison stars are given in V.
inline constexpr std::array<std::string_view, 8> kAavsoFilters = {"CV", "U", "B", "V",
                                                                  "R",  "I", "",  "TG"};
inline constexpr std::array<std::string_view, 8> kFilterCaptions = {
    "Sans Filtre", "Johnson U", "Johnson B", "Johnson V",
    "Cousins R",   "Cousins I", "BRT",       "BRT Vert"};

// The one-letter comment codes of the Visual format; Z (magnitude uncertain) is added for an
// uncertain estimate.
inline constexpr std::string_view kAavsoCommentCodes = "BDIKLSUVWYZ";

// The AAVSO block of the report sheet, as its controls hold the texts (untrimmed). In visual
// mode the comparison and check stars are COMP1 and COMP2; in CCD mode CNAME and KNAME with
// their magnitudes.
struct AavsoFields {
    std::string observerCode;
    std::string compStar;
    std::string compMag;
    std::string checkStar;
    std::string checkMag;
    std::string magError;
    std::string airmass;
    std::string group;
    std::string chart;
    std::string commentCodes;  // Visual only
    std::string notes;
};

enum class AavsoError {
    None,
    NoObject,
    NoObserver,
    NoMagnitude,
    NoDate,            // the Julian field does not read as a date
    NoTime,            // a civil date whose time field does not read as a time of day
    BrighterThan,      // neither format has a brighter-than mark
    NoFilterCode,      // `found` is the filter's caption
    BadCommentCode,    // `found` is the letter
    NotANumber,        // `field`
    TooWide,           // `field`, `limit`
    HoldsDelimiter,    // `field`
    ControlCharacter,  // `field`
    StartsWithHash,    // `field`: the line would read as a comment
    NotAReportFile,    // the existing file has no #TYPE line
    OtherFormat,       // the existing file's #TYPE is `found`
    OtherParameter,    // the existing file declares `field` as `found`
};

struct AavsoResult {
    AavsoError error = AavsoError::None;
    std::string field;  // the format's name of the field at fault ("CNAME", "#OBSCODE")
    std::size_t limit = 0;
    std::string found;
    std::string line;  // the observation line, without its end, when error is None
};

// The Julian date of the observation in full, with decimals: the civil date and time with five
// decimals, or 2400000 added to the Julian field with its own decimals (at least one). Empty
// when the Julian field is not a plain decimal number.
std::string aavsoJulianDate(const ObservationEntry& e);

// The observation line of the format of the entry's mode. Checks run in order: object, observer
// code, magnitude, brighter-than, date, filter, comment codes, numbers, widths, delimiter.
AavsoResult buildAavsoLine(const ObservationEntry& e, const AavsoFields& f);

// The parameter lines that open a new file, each ended by CR LF.
std::string aavsoParameters(AavsoFormat format, std::string_view observerCode,
                            std::string_view software);

// Whether an observation of `format` by `observerCode` may go into a file holding `existing`:
// an empty file takes it (with the parameter lines); otherwise the leading parameter lines must
// declare this format, the same observer code, the comma, JD dates and the same observation
// type (names and values compared without letter case).
AavsoResult checkAavsoFile(std::string_view existing, AavsoFormat format,
                           std::string_view observerCode);

// Builds the line and appends it to the file at `path`, preceded by the parameter lines when
// the file is missing or empty. The file gets the whole addition or stays as it was: a refused
// line leaves it untouched, and a failed write is undone and throws std::runtime_error naming
// the file. The result's line is the observation line.
AavsoResult addAavsoObservation(const std::string& path, const ObservationEntry& e,
                                const AavsoFields& f, std::string_view software);

// The message of a refusal, French or English; `path` names the report file.
std::string aavsoErrorText(const AavsoResult& r, bool french, const std::string& path);

}  // namespace taliven
