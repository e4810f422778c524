// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/clock.h"

#include <chrono>
#include <ctime>
#include <optional>

namespace taliven {

namespace {
std::optional<LocalDateTime> g_fixed;
}

LocalDateTime now() {
    if (g_fixed) return *g_fixed;
    using namespace std::chrono;
    auto tp = system_clock::now();
    std::time_t tt = system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&tt, &tm);
    LocalDateTime r;
    r.year = tm.tm_year + 1900;
    r.month = tm.tm_mon + 1;
    r.day = tm.tm_mday;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    r.msec = static_cast<int>(duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000);
    return r;
}

void setFixedClock(const LocalDateTime& t) {
    g_fixed = t;
}
void clearFixedClock() {
    g_fixed.reset();
}

LocalDateTime addDays(const LocalDateTime& t, int days) {
    using namespace std::chrono;
    year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                       day{static_cast<unsigned>(t.day)}};
    sys_days d = sys_days{ymd} + std::chrono::days{days};
    year_month_day r{d};
    LocalDateTime out = t;
    out.year = static_cast<int>(r.year());
    out.month = static_cast<int>(static_cast<unsigned>(r.month()));
    out.day = static_cast<int>(static_cast<unsigned>(r.day()));
    return out;
}

}  // namespace taliven
