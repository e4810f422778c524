// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/clock.h"

#include <chrono>
#include <optional>

namespace taliven {

namespace {
// Takes the present instant from g_fixed while it is set, else from the system clock, and gets
// local civil times by shifting the Julian date.
std::optional<CivilDateTime> g_fixed;
}  // namespace

UtcJd utcNow() {
    if (g_fixed) return utcJulianDate(*g_fixed);
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Noon on 1970-01-01 is 43200000 ms, half a day: 2440588.0.
    return UtcJd(kUnixEpochJd + static_cast<double>(ms) / 86400000.0);
}

CivilDateTime utcNowCivil() {
    if (g_fixed) return *g_fixed;
    return civilOf(utcNow());
}

void setFixedClock(const CivilDateTime& utc) {
    g_fixed = utc;
}

void clearFixedClock() {
    g_fixed.reset();
}

CivilDateTime localCivil(UtcJd t, const ZoneOffset& zone) {
    // Calling an empty std::function would throw, so no zone means offset 0.
    const int offset = zone ? zone(t) : 0;
    return civilOf(t.jd() + offset / 86400.0);
}

CivilDateTime localNow(const ZoneOffset& zone) {
    // Skips the Julian date, so a fixed time comes back exactly as set.
    if (!zone) return utcNowCivil();
    return localCivil(utcNow(), zone);
}

}  // namespace taliven
