;; Odd input found by mutating scripts: each case once crashed the interpreter, tripped a
;; sanitizer or never ended; the answer now is a value or a clear error.
;; Empty texts: words made of no characters, empty output.
>> mold to-set-word ""
== ":"
>> reduce [length? form to-word "" length? form to-word # length? mold to-path ""]
== [0 0 0]
>> print ""

>> prin ""
>> 1
== 1
;; Extract with a width that would never reach the tail.
>> extract [1 2 3] 0
** Script error: invalid-arg 0 
>> extract [1 2 3] -2
** Script error: invalid-arg -2 
>> extract [1 2 3] [2]
** Script error: invalid-arg 2 
>> extract [1 2 3]
** Script error: invalid-arg unset 
>> extract [1 2 3] 0.5
** Script error: invalid-arg 0.5 
>> extract/index [1 2 3 4] 2 2
== [2 4]
>> extract [1 2 3 4 5] 2.5
== [1 3 5]
;; Extract from a file or URL, whose `make` gives the value itself (the result grew while
;; it was walked, until memory ran out).
>> reduce [file? extract %abcd 2 url? extract http://a.b 2]
== [true true]
;; Counts at the ends of the 64-bit range.
>> sort/skip/compare [3 1 2 4] 2 -9223372036854775808
== [2 4 3 1]
>> sort/skip/compare [3 1 4 2] 2 9223372036854775807
== [3 1 4 2]
>> s: "abc" reverse/part next s 9223372036854775807 s
== "acb"
>> insert/dup next next "abcd" "x" 9223372036854775807
** Script error: out-of-memory 144115188075855872 
>> insert/dup [] [1 2] 4611686018427387904
** Script error: out-of-memory 4611686018427387872 
>> head insert/dup next "ab" "xy" 3
== "axyxyxyb"
;; Dates whose day count wrapped far past any calendar still compare and hash.
>> d: 1-Jan-2000 + 9223372036854775807 reduce [d = 1-Jan-2000 d < 1-Jan-2000 d = d]
== [false true true]
>> length? unique reduce [d 1-Jan-2000 d]
== 2
>> d: 1-Jan-2000 d/year: 9223372036854775807 d < 1-Jan-2000
== true
;; Date parts set from decimals out of the 64-bit range saturate, as other conversions do.
>> a: b: 1-Jan-2000 a/year: 1e300 b/year: 9223372036854775807 a = b
== true
>> a: b: 1-Jan-2000/1:00 a/time: -1e300 b/time: -9223372036854775808 a = b
== true
>> a: b: 1-Jan-2000 a/month: (1e308 * 10) - (1e308 * 10) b/month: 0 a = b
== true
>> d: 1-Jan-2000/10:00 d/zone: 9223372036854775807 d
== 1-Jan-2000/10:00-1:00
;; Text metrics of faces with coordinates and tab stops at the ends of the 64-bit range.
>> f: make face [text: "hello"] reduce [caret-to-offset f -9223372036854775808 caret-to-offset f 1]
== [4x4 4x4]
>> size-text make face [text: "a b" size: 9223372036854775807x10 para: make para [wrap?: true origin: -5x0]]
== 19x14
>> index? offset-to-caret make face [text: "a b" para: make para [origin: -9223372036854775807x0]] 9223372036854775807x0
== 4
>> caret-to-offset make face [text: "ab" para: make para [origin: 9223372036854775807x0]] 3
== 1073741844x2
>> size-text make face [text: "a^-b" size: 9223372036854775807x10 para: make para [tabs: 9223372036854775807]]
== 1073741824x28
;; Counts nested in counts over no input: the idle iterations at one position are bounded
;; over the whole parse, so three nested counts end at once instead of running 4097^3 times.
>> parse "" [5000 5000 5000 none]
== true
>> parse "" [5000 [5000 [5000 [none]]]]
== true
>> parse "ab" [9223372036854775807 9223372036854775807 [opt "x"] "ab"]
== true
>> n: 0 parse "" [10 [(n: n + 1)]] n
== 10
>> n: 0 parse "" [3 5000 [(n: n + 1)]] n
== 12291
>> n: 0 parse "aaa" [some [2 [(n: n + 1)] "a"]] n
== 8
;; A date's negative time of day is molded with one sign in front and read back.
>> d: 1-Jan-2000/10:00 d/time: -1:30 mold d
== "1-Jan-2000/-1:30"
>> d = load mold d
== true
>> d: load "1-Jan-2000/99999999999999999:00" mold d
== "1-Jan-2000/-2481911520608621:05:20"
>> d = load mold d
== true
>> d: 1-Jan-2000 d/time: -0:00.5 reduce [mold d d = load mold d]
== ["1-Jan-2000/-0:00:00.5" true]
>> load "1-Jan-2000/- 1-Jan-2000/-1"
== [1-Jan-2000 /- 1-Jan-2000/-1:00
]
;; Nested sizes no block can hold are refused at once, before any inner block is made
;; (they grew until memory ran out).
>> e: try [array/initial [9223372036854775807 2147483647 2] 'q] e: disarm e e/id
== out-of-memory
>> e: try [array [2147483647 2]] e: disarm e e/id
== out-of-memory
>> array [2 3]
== [[none none none] [none none none]]
