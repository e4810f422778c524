// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/afoev_line.h"

#include "catalogue/astro.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Both blank marks count in either field, since the time shows its gaps as "_" and the magnitude
// as spaces.
constexpr bool isFieldBlank(char c) {
    return c == '_' || c == ' ';
}

// The digits of one group of a masked field, its blank positions left out; nullopt when it
// holds anything else or more than `maxDigits` digits.
std::optional<std::string> groupDigits(std::string_view g, std::size_t maxDigits) {
    // Blanks are dropped before digits are counted, so "9_", "_9" and "9" all give "9". A group of
    // blanks alone gives an empty string, not nullopt, and each caller decides whether that is
    // allowed.
    std::string d;
    for (char c : g) {
        if (isFieldBlank(c)) continue;
        // The size is tested before the digit is added, so with a limit of 2 a third digit refuses
        // the group instead of being cut off.
        if (c < '0' || c > '9' || d.size() == maxDigits) return std::nullopt;
        d.push_back(c);
    }
    return d;
}

}  // namespace

std::string lineErrorText(LineError e, bool french, bool vsnet) {
    switch (e) {
        case LineError::NoObject:
            if (french) return "Variable indéfini";
            return vsnet ? "Undefined Variable" : "Undefined variable";
        case LineError::NoObserver:
            return french ? "Code Observateur indéfini" : "Undefined Observer code";
        case LineError::NoMagnitude:
            return french ? "Magnitude indéfinie" : "Undefined Magnitude";
        case LineError::NoTime:
            return french ? "Heure indéfinie" : "Undefined Time";
        case LineError::NoCivilDate:
            return french ? "Date civile impossible" : "Impossible civil date";
        // None gives an empty text.
        case LineError::None:
            break;
    }
    return {};
}

bool isCivilDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    // The month must be checked first, as it indexes kDays below.
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2004 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<TimeOfDay> readTimeText(std::string_view text) {
    int parts[3] = {};
    const int limits[3] = {23, 59, 59};
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = text.find(':');
        // The first two groups must be followed by a colon and the last must not: "9:5" stops at
        // the second group, "9:5:3:1" at the third.
        if ((i < 2) != (colon != std::string_view::npos)) return std::nullopt;
        const auto digits = groupDigits(text.substr(0, colon), 2);
        if (!digits || digits->empty()) return std::nullopt;
        parts[i] = static_cast<int>(readInt(*digits));
        // Only the upper limit needs a test, because groupDigits lets no sign through. 24:00:00
        // does not read.
        if (parts[i] > limits[i]) return std::nullopt;
        text = i < 2 ? text.substr(colon + 1) : std::string_view();
    }
    return TimeOfDay{parts[0], parts[1], parts[2]};
}

std::string timeText(const TimeOfDay& t) {
    return zeroPadded(t.hour, 2) + ":" + zeroPadded(t.minute, 2) + ":" + zeroPadded(t.second, 2);
}

std::optional<std::string> magnitudeFieldText(std::string_view text) {
    const std::size_t point = text.find('.');
    const auto whole = groupDigits(text.substr(0, point), 2);
    // A second point lands in the decimals, where groupDigits refuses it.
    const auto decimals = point == std::string_view::npos ? std::optional<std::string>("")
                                                          : groupDigits(text.substr(point + 1), 2);
    // One side may be empty: ".5" becomes " 0.50" and "8." becomes " 8.00", but a lone point is
    // refused.
    if (!whole || !decimals || (whole->empty() && decimals->empty())) return std::nullopt;
    // Whole magnitudes without their leading zero, blank-padded to two; decimals to two.
    const std::int64_t units = whole->empty() ? 0 : readInt(*whole);
    // The subtraction cannot wrap below zero, since groupDigits returned at most two decimals.
    return intText(units, 2) + "." + *decimals + std::string(2 - decimals->size(), '0');
}

double dayFraction(std::string_view timeText) {
    const std::optional<TimeOfDay> t = readTimeText(timeText);
    // An unreadable time looks the same as midnight here, so buildAfoevLine tests readTimeText
    // itself before it asks for the date.
    if (!t) return 0;
    return ((t->second / 60.0 + t->minute) / 60.0 + t->hour) / 24.0;
}

std::string reportDate(const ObservationEntry& e) {
    if (e.dateType != 0) return e.julianText;
    std::string d = intText(e.year, 4);
    d += zeroPadded(e.month, 2);
    d += zeroPadded(e.day, 2);
    // Rounded to five decimals first, then cut to three: 21:30:45 (0.896354) gives 0.89635 and
    // then .896, and 00:01:26 (0.000995) gives .001.
    const std::string f = fixed(dayFraction(e.timeText), 7, 5);
    // Takes the point and three decimals, leaving out the leading 0. Cutting keeps the last second
    // of a day on its own date: 23:59:59 is 0.99999 and gives .999.
    d += columns(f, 2, 4);
    return d;
}

LineResult buildAfoevLine(const ObservationEntry& e) {
    if (e.objectName.empty()) return {LineError::NoObject, {}};
    if (e.afoevObserver.empty()) return {LineError::NoObserver, {}};
    const std::optional<std::string> field = magnitudeFieldText(e.magnitudeText);
    if (!field) return {LineError::NoMagnitude, {}};
    if (e.dateType == 0 && !readTimeText(e.timeText)) return {LineError::NoTime, {}};
    if (e.dateType == 0 && !isCivilDate(e.year, e.month, e.day))
        return {LineError::NoCivilDate, {}};
    // Drops the leading blank of a magnitude below 10, so that the flag touches the number:
    // "<8.50", not "< 8.50".
    const std::string magnitude = trim(*field);

    std::string flag;
    // The line holds one flag at most. Each test overwrites the one before, so uncertain wins over
    // brighter, and brighter over fainter.
    if (e.fainter) flag = "<";
    if (e.brighter) flag = ">";
    if (e.uncertain) flag = ":";
    std::string letter;
    // A visual observation, or a filter outside the table, gets no letter. The range test also
    // guards the index.
    if (e.mode > 0 && e.filter >= 0 && e.filter < static_cast<int>(kMethodLetters.size()))
        letter = kMethodLetters[static_cast<std::size_t>(e.filter)];

    LineResult r;
    r.line = e.objectName + " " + reportDate(e) + " " + flag + magnitude + letter + " " +
             e.afoevObserver;
    return r;
}

std::optional<std::string> civilToJulianText(std::int32_t year, std::int32_t month,
                                             std::int32_t day, std::string_view timeText) {
    const std::optional<TimeOfDay> t = readTimeText(timeText);
    if (!t) return std::nullopt;
    const double jd0 = JulianDay(day, month, year);
    const double h = t->hour, m = t->minute, s = t->second;
    // The time is added as a fraction of a day: 06:00:00 adds 0.25. Taking off 2400000 gives the
    // short form that julianText holds.
    const double value = jd0 + (h + (s / 60.0 + m) / 60.0) / 24.0 - 2400000.0;
    return fixed(value, 9, 3);
}

void appendReportLine(const std::string& path, std::string_view line) {
    // The line and its end are joined first, so they go to the file in a single append.
    std::string bytes(line);
    bytes += CRLF;
    appendFile(path, bytes);
}

}  // namespace taliven
