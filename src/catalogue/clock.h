// SPDX-License-Identifier: GPL-3.0-or-later
// "Today" and "now" for the whole program: the computer's local clock, or a fixed instant that
// tests set.
#pragma once

namespace taliven {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int msec = 0;
    // Time of day as a fraction of a day.
    double dayFraction() const {
        return ((hour * 60.0 + minute) * 60.0 + second + msec / 1000.0) / 86400.0;
    }
};

LocalDateTime now();
// Fixes the clock (tests); clearFixedClock returns to the computer's clock.
void setFixedClock(const LocalDateTime& t);
void clearFixedClock();

// Adds days to a civil date (negative days go back).
LocalDateTime addDays(const LocalDateTime& t, int days);

}  // namespace taliven
