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

// The delimiters a new file may take, as "#DELIM=" declares them (the format allows any ASCII
// character from 32 to 126 but "#" and the blank, and the word "tab" for a tab). An existing file
// keeps its own.
struct AavsoDelimiter {
    char character;
    std::string_view declared;  // "#DELIM=" value
};
inline constexpr std::array<AavsoDelimiter, 5> kAavsoDelimiters = {
    {{',', "comma"}, {';', ";"}, {'|', "|"}, {'!', "!"}, {'\t', "tab"}}};
inline constexpr char kAavsoDelimiter = ',';  // that of a new file unless chosen otherwise
// The delimiter a "#DELIM=" value declares ("comma", "tab", or the character itself), or 0.
char aavsoDelimiterOf(std::string_view declared);

// The magnitude types of the Extended format: standardised, absolute, differential.
inline constexpr std::array<std::string_view, 3> kAavsoMagnitudeTypes = {"STD", "ABS", "DIF"};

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
    bool transformed = false;           // Extended only: TRANSFORMED YES
    std::string magnitudeType = "STD";  // Extended only: MTYPE, one of kAavsoMagnitudeTypes
};

enum class AavsoError {
    None,
    NoObject,
    NoObserver,
    NoMagnitude,
    NoDate,                  // the Julian field does not read as a date
    NoTime,                  // a civil date whose time field does not read as a time of day
    BrighterThan,            // neither format has a brighter-than mark
    NoFilterCode,            // `found` is the filter's caption
    BadCommentCode,          // `found` is the letter
    NotANumber,              // `field`
    TooWide,                 // `field`, `limit`
    HoldsDelimiter,          // `field`
    ControlCharacter,        // `field`
    StartsWithHash,          // `field`: the line would read as a comment
    NotAReportFile,          // the existing file has no #TYPE line
    OtherFormat,             // the existing file's #TYPE is `found`
    OtherParameter,          // the existing file declares `field` as `found`
    BadDate,                 // a civil date that does not exist (30 February)
    BadMagnitudeType,        // `found`: not one of kAavsoMagnitudeTypes
    ColumnNamesWithoutHash,  // the existing file's column-name line (line `limit`) lacks its "#"
    RepeatsLastLine,         // the line is the file's last one already: not added unless allowed
};

struct AavsoResult {
    AavsoError error = AavsoError::None;
    std::string field;  // the format's name of the field at fault ("CNAME", "#OBSCODE")
    std::size_t limit = 0;
    std::string found;
    std::string line;                  // the observation line, without its end, when error is None
    char delimiter = kAavsoDelimiter;  // the line's (that of the existing file)
};

// The Julian date of the observation in full, with decimals: the civil date and time with five
// decimals, or 2400000 added to the Julian field with its own decimals (at least one). Empty
// when the Julian field is not a plain decimal number.
std::string aavsoJulianDate(const ObservationEntry& e);

// The observation line of the format of the entry's mode, its fields separated by `delimiter`.
// Checks run in order: object, observer code, magnitude, brighter-than, time, civil date, date,
// filter, comment codes, magnitude type, numbers, widths, delimiter.
AavsoResult buildAavsoLine(const ObservationEntry& e, const AavsoFields& f,
                           char delimiter = kAavsoDelimiter);

// The parameter lines that open a new file, each ended by CR LF.
std::string aavsoParameters(AavsoFormat format, std::string_view observerCode,
                            std::string_view software, char delimiter = kAavsoDelimiter);

// What an existing report file says of itself, read as the AAVSO reads it: a UTF-8 byte-order
// mark skipped; "#TYPE" among the parameter lines before the first observation; "#OBSCODE",
// "#SOFTWARE", "#DELIM", "#DATE" and "#OBSTYPE" there or given again further down, each line
// after one adhering to it, so the values are those in force at the end of the file; other "#"
// lines comments.
struct AavsoFileState {
    bool empty = true;  // nothing but blanks (and a byte-order mark): a new file
    bool hasType = false, hasObscode = false, hasDelim = false, hasDate = false, hasObstype = false;
    std::string type, obscode, delim, date, obstype;
    char delimiter = 0;  // of `delim`, 0 when it declares none the format allows
    // The first line that names the columns without its "#" ("NAME,DATE,MAG,..."), 1-based; 0
    // when none.
    int columnNamesLine = 0;
    std::string lastLine;  // the last observation line, without its end
};
AavsoFileState readAavsoFile(std::string_view text);

// Whether an observation of `format` by `observerCode` may go into a file holding `existing`:
// an empty file takes it (with the parameter lines); otherwise the file must declare this
// format, and in force at its end the same observer code, a delimiter the format allows, JD
// dates and the same observation type (absent: the format's own, Visual or CCD), names and values
// compared without letter case; and no line may name the columns without its "#". The result's
// delimiter is the file's.
AavsoResult checkAavsoFile(std::string_view existing, AavsoFormat format,
                           std::string_view observerCode);

struct AavsoAddOptions {
    char newFileDelimiter = kAavsoDelimiter;  // for a file made now
    bool allowRepeat = false;                 // add a line identical to the file's last one
};

// Builds the line and appends it to the file at `path`, preceded by the parameter lines when
// the file is missing or empty. The line takes the file's delimiter (that of the options for a
// new file); a line that repeats the file's last one is refused as RepeatsLastLine unless the
// options allow it. The file gets the whole addition or stays as it was: a refused line leaves it
// untouched, and a failed write is undone and throws std::runtime_error naming the file. The
// result's line is the observation line.
AavsoResult addAavsoObservation(const std::string& path, const ObservationEntry& e,
                                const AavsoFields& f, std::string_view software,
                                const AavsoAddOptions& options = {});

// The message of a refusal, French or English; `path` names the report file. For RepeatsLastLine,
// the question to ask.
std::string aavsoErrorText(const AavsoResult& r, bool french, const std::string& path);
// The status line after an addition.
std::string aavsoAddedText(const AavsoResult& r, bool french, const std::string& path);

}  // namespace taliven
