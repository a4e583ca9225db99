;; String natives, sets and parse through the full interpreter and its declared signatures.
>> trim/lines "  one ^/  two  "
== "one two"
>> trim/with "a-b c" "-"
== "abc"
>> uppercase/part "abcdef" 2
== "ABcdef"
>> lowercase #"Q"
== #"q"
>> split "a,b,,c" #","
== ["a" "b" "" "c"]
>> union [1 2 2] [2 3]
== [1 2 3]
>> difference [1 2] [2 3]
== [1 3]
>> a: [] b: [] repeat i 3000 [append a i append b form i append b i * 2] reduce [length? union a b length? intersect a b length? exclude a b length? difference a b length? unique b]
== [7500 1500 1500 6000 6000]
>> complement 0
== -1
>> complement true
== false
>> digit: charset "0123456789"
== make bitset! #{
000000000000FF03000000000000000000000000000000000000000000000000
}
>> parse "2026" [4 digit]
== true
>> parse "20x6" [4 digit]
== false
;; Splitting without /all: pieces trimmed, empty ones dropped; a none rule cuts at whitespace.
>> parse "usr/local/bin" "/"
== ["usr" "local" "bin"]
>> parse "a.txt  b.txt^-c.txt" none
== ["a.txt" "b.txt" "c.txt"]
>> parse/all "a,,b" ","
== ["a" "" "b"]
>> kv: [copy k to "=" "=" copy v to end]
== [copy k to "=" "=" copy v to end]
>> parse "name = quarn" kv
== true
>> k
== "name "
>> v
== "quarn"
;; `to` and `thru` a string or a char: letter case folded unless /case, nothing found, an
;; empty string, and a long string that repeats itself in text that repeats it too.
>> reduce [parse "aXbxc" [to "x" copy r to end] r parse/case "aXbxc" [to "x" copy r2 to end] r2 parse "abcABC" [thru "ABC" copy r3 to end] r3 parse "abc" [to "zz" to end] parse "abc" [thru "" copy r4 to end] r4]
== [true "Xbxc" true "xc" true "ABC" false true "abc"]
>> reduce [parse "aXbxc" [to #"x" copy r to end] r parse/case "aXbxc" [to #"x" copy r2 to end] r2 parse "a,b" [thru #"," copy r3 to end] r3 parse "abc" [to #"z" to end] parse "ab^@c" [thru #"^@" copy r4 to end] r4]
== [true "Xbxc" true "xc" true "b" false true "c"]
>> t: copy "" loop 1000 [append t "ab^M^/"] n: append copy t "x" h: rejoin [t t "x-tail"] big: uppercase copy n ()
>> reduce [parse h [thru n copy r5 to end] r5 parse h [to big copy r6 to end] length? r6 parse/case h [to big to end]]
== [true "-tail" true 4006 false]
;; A rule that refers to itself without consuming input stops with an error.
>> loop-rule: [loop-rule]
== [loop-rule]
>> parse "x" loop-rule
** Script error: stack-overflow  
>> parse "x" ["x"]
== true
