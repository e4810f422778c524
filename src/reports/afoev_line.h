// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The time as displayed, "hh:mm:ss" with the blank positions shown as "_" (read by
    // readTimeText, so "9_:5_:3_" is 09:05:03).
    std::string timeText;
    std::string julianText;  // Julian date - 2400000, copied as it stands
    // The magnitude as displayed, blank positions as spaces (read by magnitudeFieldText, so
    // "8 .50" is 8.50).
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

// NoTime: a civil date whose time field does not read as a time of day. NoCivilDate: a civil date
// that does not exist (30 February, 31 April), which the day count would turn into another day.
enum class LineError { None, NoObject, NoObserver, NoMagnitude, NoTime, NoCivilDate };

// Whether day/month/year is a date of the Gregorian calendar.
bool isCivilDate(std::int32_t year, std::int32_t month, std::int32_t day);

struct LineResult {
    LineError error = LineError::None;
    std::string line;  // set when error is None
};

// The text of a failed check in the language of the setting Langage (French for "FR"). The
// VSNET builder spells its English name message with a capital V.
std::string lineErrorText(LineError e, bool french, bool vsnet);

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
};

// The time field as the observer typed it: three groups separated by ":", each of one or two
// digits once its blank positions ("_" or " ") are left out. A mask keeps a digit typed before
// ":" in the first column of its group, so "9:5:3" typed shows "9_:5_:3_", which is 09:05:03.
// Hours 0..23, minutes and seconds 0..59; anything else (an empty group too) does not read.
std::optional<TimeOfDay> readTimeText(std::string_view text);
std::string timeText(const TimeOfDay& t);  // "hh:mm:ss"

// The magnitude field read the same way: up to two digits, an optional point and up to two
// decimals, blank positions left out ("8 .5 ", 8.5 typed into the mask, is 8.50). Written as the
// field's format wants it, two digits with the first blank below 10 and two decimals (" 8.50",
// "18.88"). nullopt when the field holds no digit, or anything but digits, blanks and one point.
std::optional<std::string> magnitudeFieldText(std::string_view text);

// Day fraction of the time text, ((ss / 60 + mm) / 60 + hh) / 24; 0 when it does not read.
double dayFraction(std::string_view timeText);

// The date of a report line: the Julian text as it stands for a Julian entry; otherwise
// yyyymmdd and the point with three decimals of the day fraction (20100101.896).
std::string reportDate(const ObservationEntry& e);

// The AFOEV line: name, date, flag, magnitude (as read, without the blank of a magnitude below
// 10), method letter, observer code.
LineResult buildAfoevLine(const ObservationEntry& e);

// The civil date and time as Julian date - 2400000, with 3 decimals in 9 characters; nullopt when
// the time does not read.
std::optional<std::string> civilToJulianText(std::int32_t year, std::int32_t month,
                                             std::int32_t day, std::string_view timeText);

// Appends the line and CR LF to the report file, creating it when missing. Throws
// std::runtime_error naming the file when it cannot be opened or written.
void appendReportLine(const std::string& path, std::string_view line);

}  // namespace taliven
