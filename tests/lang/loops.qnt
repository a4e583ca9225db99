;; The core library's loops: `for` over every kind of range, its loop variable bound where
;; the caller wrote it (a function's own local included), and `return`/`exit` written in a
;; block run by `for`, `forever`, `attempt`, `map-each`, `collect` or `in-dir` ending the
;; function that wrote them.
>> r: copy [] for i 1 5 2 [append r i] r
== [1 3 5]
>> r: copy [] for i 5 1 -2 [append r i] r
== [5 3 1]
>> r: copy [] for i 1.0 2.0 0.5 [append r i] r
== [1.0 1.5 2.0]
>> r: copy [] for c #"a" #"e" 2 [append r c] r
== [#"a" #"c" #"e"]
>> r: copy [] for d 30-Jan-2000 2-Feb-2000 1 [append r d] r
== [30-Jan-2000 31-Jan-2000 1-Feb-2000 2-Feb-2000]
>> for i 1 3 1 [i * 10]
== 30
>> for i 3 1 1 [i]
>> for i 1 10 1 [if i = 4 [break] i]
>> i
== 4
>> n: 0 for i 1 2000000 1 [n: n + 1] reduce [n i]
== [2000000 2000000]
>> for i 1 3 1 [i: 10] i
== 10
;; The loop variable a function's own local, for each kind of range.
>> f: func [/local j r] [r: copy [] for j 1 3 1 [append r j] reduce [r j]] f
== [[1 2 3] 3]
>> f: func [/local j r] [r: copy [] for j 1.0 2.0 0.5 [append r j] reduce [r j]] f
== [[1.0 1.5 2.0] 2.0]
>> f: func [/local j n] [n: 0 for j 1 3000000 1 [n: n + 1] reduce [n j]] f
== [3000000 3000000]
>> f: func [/local j r] [r: copy [] for j 3 1 -1 [append r j] r] f
== [3 2 1]
>> j
** not-defined 'j' idx=1 len=1 root?=0 near: j
** Script error: not-defined j 
;; return and exit end the function that wrote them.
>> f: func [] [for i 1 10 1 [if i = 3 [return i]] 99] f
== 3
>> f: func [] [for i 1.0 3.0 1 [if i = 2.0 [return i]] 99] f
== 2.0
>> f: func [] [for i 10 1 -1 [if i = 8 [exit]] 99] f
>> f: func [] [forever [return 7] 99] f
== 7
>> f: func [] [attempt [return 8] 99] f
== 8
>> f: func [] [attempt [1 / 0] 5] f
== 5
>> f: func [] [map-each x [1 2 3] [if x = 2 [return x]] 99] f
== 2
>> f: func [] [collect [keep 1 return 9] 99] f
== 9
>> f: func [] [in-dir %. [return 6] 99] f
== 6
>> g: func [] [f + 1] g
== 7
;; A return raised while a function's arguments are gathered is its caller's: the called
;; function does not run.
>> g: func [x] [x] h: func [] [g return 4 99] h
== 4
>> b: copy [] h: func [] [append b return 5 99] reduce [h b]
== [5 []]
;; attempt gives the block's value, none for an error, and passes break and return on.
>> reduce [attempt [1 + 1] attempt [1 / 0] attempt [] type? attempt [()] attempt [attempt [1 / 0]]]
== [2 none unset unset! none]
;; A value that is not a block is what `try` makes of it: a function is called.
>> reduce [attempt 5 attempt does [7] attempt "s" error? try [attempt func [] [1 / 0]]]
== [5 7 "s" true]
>> r: copy [] loop 3 [append r attempt [if 1 = length? r [break] length? r]] r
== [0]
>> catch [attempt [throw 3]]
== 3
