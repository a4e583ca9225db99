/*
 * Checks the conversions between calendar dates and signed day numbers counted from 1-Jan-1970
 * (day 0). The calendar runs before year 1 through year 0 and year -1. days_from_civil turns a
 * year, month and day into a day number, civil_from_days turns a day number back into a date, and
 * weekday maps a day number to 1 (Monday) through 7 (Sunday). The tests cover known dates in both
 * directions, month and day fields that run past their range, round trips out to the int64 limits,
 * and an unbroken day-by-day walk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/date.h"

using namespace quarn;

namespace {

// Holds a date with its known day number. The year and day count are int64_t because the
// round-trip test goes out to the int64 limits.
struct Civil { int64_t year; int month, day; int64_t days; };

// Both directions of the conversion, on dates whose day numbers are known.
const Civil KNOWN[] = {
    {1970, 1, 1, 0},         {1969, 12, 31, -1},       {2000, 3, 1, 11017},
    {2000, 2, 29, 11016},    {1600, 1, 1, -135140},    {0, 1, 1, -719528},
    {-1, 12, 31, -719529},   {1900, 3, 1, -25508},     {2038, 1, 19, 24855},
    {2026, 12, 13, 20800},
};

TEST(CivilDates, KnownDays) {
    for (const auto& c : KNOWN) {
        EXPECT_EQ(days_from_civil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month;
        CivilDate d = civil_from_days(c.days);
        EXPECT_EQ(d.year, c.year) << c.days;
        EXPECT_EQ(d.month, c.month) << c.days;
        EXPECT_EQ(d.day, c.day) << c.days;
    }
}

// days_from_civil carries fields that are out of range into the next larger field rather than
// rejecting them. For example, month 14 of 2001 lands on February 2002, and month 0 lands on
// December of the year before.
TEST(CivilDates, OutOfRangeFieldsRunOn) {
    struct Case { int64_t y, m, d, same_y, same_m, same_d; };
    const Case cases[] = {
        {2000, 2, 0, 2000, 1, 31},   // day 0: last day of the month before
        {2001, 2, 29, 2001, 3, 1},   // not a leap year
        {2001, 4, 31, 2001, 5, 1},
        {2001, 13, 1, 2002, 1, 1},   // month past December
        {2001, 0, 1, 2000, 12, 1},
        {2001, 14, 1, 2002, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days_from_civil(c.y, c.m, c.d), days_from_civil(c.same_y, c.same_m, c.same_d))
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(CivilDates, RoundTripAcrossTheWholeRange) {
    const int64_t lo = std::numeric_limits<int64_t>::min();
    const int64_t hi = std::numeric_limits<int64_t>::max();
    // 146097 is the number of days in a 400-year cycle. Day 59 is 1-Mar-1970. The two ends of the
    // int64 range check that the arithmetic does not overflow.
    const int64_t samples[] = {lo, lo + 1, -719529, -146097, -1, 0, 1, 59, 60, 146097, 2932896, hi - 1, hi};
    for (int64_t z : samples) {
        CivilDate d = civil_from_days(z);
        EXPECT_GE(d.month, 1);
        EXPECT_LE(d.month, 12);
        EXPECT_GE(d.day, 1);
        EXPECT_LE(d.day, 31);
        EXPECT_EQ(days_from_civil(d.year, d.month, d.day), z) << z;
    }
    // Every day of four centuries around the epoch, in order.
    CivilDate prev = civil_from_days(-80000);
    for (int64_t z = -79999; z < 80000; ++z) {
        CivilDate d = civil_from_days(z);
        ASSERT_EQ(days_from_civil(d.year, d.month, d.day), z);
        // A step is accepted if it goes to the next day of the same month, or to day 1 of the
        // following month, or from December to January.
        bool next_day = (d.year == prev.year && d.month == prev.month && d.day == prev.day + 1) ||
                        (d.day == 1 && (d.month == prev.month + 1 || (d.month == 1 && prev.month == 12)));
        ASSERT_TRUE(next_day) << z;
        prev = d;
    }
}

TEST(CivilDates, Weekday) {
    struct Case { int64_t days; int weekday; };
    const Case cases[] = {
        {0, 4},   // 1-Jan-1970, a Thursday
        {-1, 3},  {-3, 1}, {-4, 7}, {4, 1}, {11016, 2},  // 29-Feb-2000, a Tuesday
        {std::numeric_limits<int64_t>::min(), 0}, {std::numeric_limits<int64_t>::max(), 0},
    };
    for (const auto& c : cases) {
        int w = weekday(c.days);
        EXPECT_GE(w, 1);
        EXPECT_LE(w, 7);
        // A weekday of 0 in the table means only the 1..7 range is checked, which is how the int64
        // extremes are tested. Day 0 is a Thursday (4), so day -4 is the Sunday before it (7).
        if (c.weekday) {
            EXPECT_EQ(w, c.weekday) << c.days;
        }
    }
}

}  // namespace
