;; The clock in a UTC zone: every refinement's result and its range.
;; env TZ=UTC
>> now/zone
== 0:00
>> positive? now/year - 2020
== true
>> all [positive? now/month  negative? now/month - 13]
== true
>> all [positive? now/day  negative? now/day - 32]
== true
>> all [positive? now/yearday  negative? now/yearday - 367]
== true
>> d: now/date  (d - 1-Jan-1970 + 3) // 7 + 1 - now/weekday
== 0
>> d + 0:10
** Script error: cannot-use add date!
>> t: now/time  t - round t
== 0:00
>> t: now/precise  t - now/date
== 0
>> negative? now/time / 0:00:01 - 86400
== true
>> now/zone + 0
== 0:00
