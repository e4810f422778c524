#include "reports/afoev_line.h"

#include "catalogue/astro.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// A whole number as the time groups are read: leading blanks allowed, nothing after the digits,
// so a group with a blank position ("2_", "2 ") does not read and counts as 0.
std::int64_t groupInt(std::string_view g) {
    if (g.empty() || isBlank(static_cast<unsigned char>(g.back()))) return 0;
    return readInt(g);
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
        case LineError::None:
            break;
    }
    return {};
}

double dayFraction(std::string_view timeText) {
    const double hh = static_cast<double>(groupInt(columns(timeText, 1, 2)));
    const double mm = static_cast<double>(groupInt(columns(timeText, 4, 2)));
    const double ss = static_cast<double>(groupInt(columns(timeText, 7, 2)));
    return ((ss / 60.0 + mm) / 60.0 + hh) / 24.0;
}

std::string reportDate(const ObservationEntry& e) {
    if (e.dateType != 0) return e.julianText;
    std::string d = intText(e.year, 4);
    d += zeroPadded(e.month, 2);
    d += zeroPadded(e.day, 2);
    // Rounded to five decimals first, then cut to three: 21:30:45 (0.896354) gives 0.89635 and
    // then .896, and 00:01:26 (0.000995) gives .001.
    const std::string f = fixed(dayFraction(e.timeText), 7, 5);
    d += columns(f, 2, 4);
    return d;
}

LineResult buildAfoevLine(const ObservationEntry& e) {
    if (e.objectName.empty()) return {LineError::NoObject, {}};
    if (e.afoevObserver.empty()) return {LineError::NoObserver, {}};
    const std::string magnitude = trim(e.magnitudeText);
    if (!tryReadNumber(magnitude)) return {LineError::NoMagnitude, {}};

    std::string flag;
    if (e.fainter) flag = "<";
    if (e.brighter) flag = ">";
    if (e.uncertain) flag = ":";
    std::string letter;
    if (e.mode > 0 && e.filter >= 0 && e.filter < static_cast<int>(kMethodLetters.size()))
        letter = kMethodLetters[static_cast<std::size_t>(e.filter)];

    LineResult r;
    r.line = e.objectName + " " + reportDate(e) + " " + flag + magnitude + letter + " " +
             e.afoevObserver;
    return r;
}

std::string civilToJulianText(std::int32_t year, std::int32_t month, std::int32_t day,
                              std::string_view timeText) {
    const double jd0 = JulianDay(day, month, year);
    const double h = readNumber(columns(timeText, 1, 2));
    const double m = readNumber(columns(timeText, 4, 2));
    const double s = readNumber(columns(timeText, 7, 2));
    const double value = jd0 + (h + (s / 60.0 + m) / 60.0) / 24.0 - 2400000.0;
    return fixed(value, 9, 3);
}

void appendReportLine(const std::string& path, std::string_view line) {
    std::string bytes(line);
    bytes += CRLF;
    appendFile(path, bytes);
}

}  // namespace taliven
