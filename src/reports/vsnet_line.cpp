// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/vsnet_line.h"

#include "catalogue/textutil.h"

namespace taliven {

// Checks an observation and formats it as one VSNET line. The checks run in a fixed order, and the
// first that fails decides the error returned, with an empty line. magnitudeTenths then shortens
// the already validated magnitude text.
std::string magnitudeTenths(std::string_view magnitudeText) {
    std::string t(magnitudeText.substr(0, 4));
    // The erased character is the point: "14.83" is cut to "14.8" and becomes "148", while " 9.53"
    // ends as "95" after trimming.
    if (t.size() >= 3) t.erase(2, 1);
    return trim(t);
}

LineResult buildVsnetLine(const ObservationEntry& e) {
    if (e.objectName.empty()) return {LineError::NoObject, {}};
    if (e.vsnetObserver.empty()) return {LineError::NoObserver, {}};
    const std::optional<std::string> magnitude = magnitudeFieldText(e.magnitudeText);
    if (!magnitude) return {LineError::NoMagnitude, {}};
    // Time and civil date are checked only for date type 0.
    if (e.dateType == 0 && !readTimeText(e.timeText)) return {LineError::NoTime, {}};
    if (e.dateType == 0 && !isCivilDate(e.year, e.month, e.day))
        return {LineError::NoCivilDate, {}};

    // An upper limit is marked before the magnitude, as the lists read it ("<148"); the
    // brighter-than box has no VSNET mark.
    const std::string limit = e.fainter ? "<" : "";
    const std::string flag = e.uncertain ? ":" : "";
    std::string band;
    if (e.mode > 0 && e.filter >= 0 && e.filter < static_cast<int>(kBandCodes.size()))
        band = kBandCodes[static_cast<std::size_t>(e.filter)];

    LineResult r;
    r.line = e.objectName + " " + reportDate(e) + " " + limit + magnitudeTenths(*magnitude) + flag +
             band + " " + e.vsnetObserver;
    return r;
}

}  // namespace taliven
