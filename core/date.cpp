#include "core/date.h"

namespace quarn {

namespace {
using i128 = __int128;

inline i128 floor_div(i128 a, i128 b) {
    i128 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace

// Computed in 128 bits so that no intermediate can overflow; the result wraps to 64 bits
// only for years far beyond any day number's reach.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
    // Months outside 1..12 carry into the year first, as the formula runs on.
    i128 y = i128(year) + floor_div(i128(month) - 1, 12);
    i128 m = i128(month) - 1 - floor_div(i128(month) - 1, 12) * 12 + 1;
    if (m <= 2) y -= 1;
    i128 era = floor_div(y, 400);
    i128 yoe = y - era * 400;
    i128 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + i128(day) - 1;
    i128 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t(era * 146097 + doe - 719468);
}

CivilDate civil_from_days(int64_t days) {
    i128 z = i128(days) + 719468;
    i128 era = floor_div(z, 146097);
    i128 doe = z - era * 146097;
    i128 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    i128 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    i128 mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    i128 year = era * 400 + yoe + (month <= 2 ? 1 : 0);
    return CivilDate{int64_t(year), month, day};
}

int weekday(int64_t days) {
    int r = int((days % 7 + 7 + 3) % 7);
    return r + 1;
}

}  // namespace quarn
