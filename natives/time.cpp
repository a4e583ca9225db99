// `now`: the current second from the system clock, broken down in local time (or UTC),
// with the zone as the difference of the two breakdowns of the same instant.
#include <ctime>

#include "core/date.h"
#include "natives/arith.h"
#include "natives/arith_natives.h"

namespace quarn {

namespace {

// Slots of `now /year /month /day /time /zone /date /weekday /yearday /precise /utc`;
// the last is honoured when a declaration passes it.
enum NowSlot { N_YEAR, N_MONTH, N_DAY, N_TIME, N_ZONE, N_DATE, N_WEEKDAY, N_YEARDAY, N_PRECISE, N_UTC };

int64_t day_of(const std::tm& t) {
    return days_from_civil(int64_t(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday);
}
int64_t seconds_of_day(const std::tm& t) { return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec; }

}  // namespace

void n_now(Value* result, Value* args, int count) {
    auto set = [&](int slot) { return slot < count && is_true(args[slot]); };
    std::time_t clock = std::time(nullptr);
    std::tm local{}, utc{};
    localtime_r(&clock, &local);
    gmtime_r(&clock, &utc);
    int64_t local_s = day_of(local) * 86400 + seconds_of_day(local);
    int64_t utc_s = day_of(utc) * 86400 + seconds_of_day(utc);
    int zone = int((local_s - utc_s) / 60);
    const std::tm& t = set(N_UTC) ? utc : local;
    if (set(N_UTC)) zone = 0;
    int64_t day = day_of(t);
    if (set(N_YEAR)) *result = make_integer(int64_t(t.tm_year) + 1900);
    else if (set(N_MONTH)) *result = make_integer(t.tm_mon + 1);
    else if (set(N_DAY)) *result = make_integer(t.tm_mday);
    else if (set(N_WEEKDAY)) *result = make_integer(t.tm_wday == 0 ? 7 : t.tm_wday);
    else if (set(N_YEARDAY)) *result = make_integer(t.tm_yday + 1);
    else if (set(N_ZONE)) *result = make_time(int64_t(zone) * 60, 0);
    else if (set(N_TIME)) *result = make_time(seconds_of_day(t), 0);
    else if (set(N_DATE)) *result = make_date(day);
    else *result = make_date_time(day, seconds_of_day(t), 0, zone);
}

}  // namespace quarn
