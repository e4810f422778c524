// SPDX-License-Identifier: GPL-3.0-or-later
// "Now" for the whole program, in UTC: the computer's clock, or a fixed instant that tests set.
// Local times are that instant shown in a time zone, with the zone's offset at each instant.
#pragma once

#include <functional>

#include "catalogue/calendar.h"

namespace taliven {

// The Julian date of 1970-01-01 00:00 UTC, where the system's clocks count from.
inline constexpr double kUnixEpochJd = 2440587.5;

UtcJd utcNow();
// The same as a civil date and time in UTC.
CivilDateTime utcNowCivil();
// Fixes the clock at a UTC date and time (tests); clearFixedClock returns to the computer's.
void setFixedClock(const CivilDateTime& utc);
void clearFixedClock();

// A time zone: the offset of its clocks from UTC at an instant, seconds, east positive.
using ZoneOffset = std::function<int(UtcJd)>;

// The zone's civil time at an instant (UTC without a zone), to the millisecond.
CivilDateTime localCivil(UtcJd t, const ZoneOffset& zone);
// "Now" in a zone: today's date there, for the sheets that show local dates.
CivilDateTime localNow(const ZoneOffset& zone);

}  // namespace taliven
