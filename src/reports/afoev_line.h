// The observation entered on the report sheet and the AFOEV report line built from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace taliven {

// What the report sheet's fields hold, as the controls show them.
struct ObservationEntry {
    std::string objectName;  // untrimmed
    int dateType = 1;        // 0 civil, anything else Julian (radio index, -1 when none)
    std::int32_t year = 2000, month = 1, day = 1;
    // The time as displayed, "hh:mm:ss" with the blank positions shown as "_", so that a group
    // keeps its two columns when a digit is missing.
    std::string timeText;
    std::string julianText;  // Julian date - 2400000, copied as it stands
    // The magnitude as displayed, blank positions as spaces (" 8.50" when the first digit is
    // blank): the VSNET tenths are cut by column from this text.
    std::string magnitudeText;
    bool fainter = false;       // "<"
    bool brighter = false;      // ">"
    bool uncertain = false;     // ":"
    int mode = 1;               // 0 visual, anything above CCD
    int filter = 3;             // 0..7, see kMethodLetters
    std::string afoevObserver;  // untrimmed
    std::string vsnetObserver;  // untrimmed
};

// Method letter of a CCD observation by filter: clear, U, B, V, R, I, BRT, green BRT.
inline constexpr std::string_view kMethodLetters = "QLMNOPUW";

enum class LineError { None, NoObject, NoObserver, NoMagnitude };

struct LineResult {
    LineError error = LineError::None;
    std::string line;  // set when error is None
};

// The text of a failed check in the language of the setting Langage (French for "FR"). The
// VSNET builder spells its English name message with a capital V.
std::string lineErrorText(LineError e, bool french, bool vsnet);

// Day fraction of the time text, ((ss / 60 + mm) / 60 + hh) / 24, each two-character group at
// columns 1-2, 4-5 and 7-8 read as a whole number (0 when it does not read).
double dayFraction(std::string_view timeText);

// The date of a report line: the Julian text as it stands for a Julian entry; otherwise
// yyyymmdd and the point with three decimals of the day fraction (20100101.896).
std::string reportDate(const ObservationEntry& e);

// The AFOEV line: name, date, flag, magnitude as typed, method letter, observer code.
LineResult buildAfoevLine(const ObservationEntry& e);

// The civil date and time as Julian date - 2400000, with 3 decimals in 9 characters.
std::string civilToJulianText(std::int32_t year, std::int32_t month, std::int32_t day,
                              std::string_view timeText);

// Appends the line and CR LF to the report file, creating it when missing. Throws
// std::runtime_error naming the file when it cannot be opened or written.
void appendReportLine(const std::string& path, std::string_view line);

}  // namespace taliven
