// Civil dates: conversion between day numbers (days since 1-Jan-1970 in the proleptic
// Gregorian calendar, negative before it) and year, month, day. Floor division
// throughout, so every 64-bit day number has a date and any year works, year 0 included.
#pragma once

#include <cstdint>

namespace quarn {

struct CivilDate {
    int64_t year;
    int month;  // 1..12
    int day;    // 1..31
};

// No field is checked: day 0 is the last day of the month before, months outside 1..12
// run on into the neighbouring years.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day);
CivilDate civil_from_days(int64_t days);
// 1..7, Monday = 1.
int weekday(int64_t days);

}  // namespace quarn
