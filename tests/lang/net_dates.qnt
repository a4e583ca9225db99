;; Internet dates and times: to-itime, to-idate and parse-header-date.
>> collect [foreach t [0:00 1:02:03 17:00:05.7 23:59:59 100:00 -1:30] [keep to-itime t]]
== ["00:00:00" "01:02:03" "17:00:05" "23:59:59" "100:00:00" "-01:30:00"]
>> collect [foreach d [13-Dec-2026/17:00:00+0:00 1-Jan-2026/9:05:03-5:30 29-Feb-2024/23:59:59+14:00 5-Mar-2026 7-Jul-0999/1:00] [keep to-idate d]]
== ["Sun, 13 Dec 2026 17:00:00 +0000" "Thu, 01 Jan 2026 09:05:03 -0530" "Thu, 29 Feb 2024 23:59:59 +1400" "Thu, 05 Mar 2026 00:00:00 +0000" "Sun, 07 Jul 0999 01:00:00 +0000"]
;; The forms mail and web headers use: with or without the weekday, - between the date
;; parts, two-digit years (below 50 in this century), numeric zones and zone names, and
;; a trailing comment.
>> foreach text ["Sun, 13 Dec 2026 17:00:00 +0000" "13 Dec 2026 17:00 -0530" "Sunday, 06-Nov-94 08:49:37 GMT" "6 nov 49 8:49:37 EST" "Tue, 1 Dec 2026 17:00:00 +0100 (CET)" "13 December 2026 17:00:00 UT" "  13 Dec 2026 17:00:00 PDT  " "13 Dec 2026 17:00:00" "13 Dec 2026 23:59:60 Z"] [print [mold text "->" parse-header-date text]]
"Sun, 13 Dec 2026 17:00:00 +0000" -> 13-Dec-2026/17:00
"13 Dec 2026 17:00 -0530" -> 13-Dec-2026/17:00-5:30
"Sunday, 06-Nov-94 08:49:37 GMT" -> 6-Nov-1994/8:49:37
"6 nov 49 8:49:37 EST" -> 6-Nov-2049/8:49:37-5:00
"Tue, 1 Dec 2026 17:00:00 +0100 (CET)" -> 1-Dec-2026/17:00+1:00
"13 December 2026 17:00:00 UT" -> 13-Dec-2026/17:00
"  13 Dec 2026 17:00:00 PDT  " -> 13-Dec-2026/17:00-7:00
"13 Dec 2026 17:00:00" -> 13-Dec-2026/17:00
"13 Dec 2026 23:59:60 Z" -> 13-Dec-2026/23:59:59
;; Texts that are not such dates give none.
>> collect [foreach text ["" "hello" "31 Feb 2026 10:00:00 GMT" "13 Dec 2026 25:00:00 +0000" "13 Dec 2026 10:60:00 +0000" "13 Decx 2026 17:00:00 +0000" "13 Dec 2026 17:00:00 +2500" "13 Dec 2026 17:00:00 XYZ" "13 Dec 2026" "0 Dec 2026 17:00 +0000" "13 Dec 202 17:00 +0000" "13 Dec 2026 17:00 +0000 extra"] [keep parse-header-date text]]
== [none none none none none none none none none none none none]
>> reduce [parse-header-date none]
== [none]
;; Round trips: the text of a date reads back as the same instant with the same zone.
>> bad: copy [] foreach d [13-Dec-2026/17:00:00+0:00 1-Jan-2026/9:05:03-5:30 29-Feb-2024/23:59:59+14:00 31-Dec-1999/0:00-12:00 1-Mar-2000/12:34:56+5:45 7-Jul-2049/1:00] [r: parse-header-date to-idate d if any [r <> d r/zone <> d/zone r/time <> d/time] [append bad d]] bad
== []
>> d: now r: parse-header-date to-idate d reduce [r = d r/zone = d/zone]
== [true true]
