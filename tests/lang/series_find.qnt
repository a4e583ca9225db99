;; Searching series: find with its refinements, select, unique and the extremes.
>> find "xabcx" "ABC"
== "abcx"
>> index? find "xabcx" "ABC"
== 2
>> none? find/case "xabcx" "ABC"
== true
>> find [a b c d] [b c]
== [b c d]
>> none? find [a [b c]] [b c]
== true
>> find/only [a [b c] d] [b c]
== [[b c] d]
>> select/only [a [b c] d] [b c]
== d
>> find [1 "a" 2] string!
== ["a" 2]
;; A string sought in a block matches strings of any letter case only, of its length.
>> find ["a" "Bc" 1 %bc <bc> "bc"] "BC"
== ["Bc" 1 %bc <bc> "bc"]
>> find/case ["a" "Bc" 1 "bc"] "bc"
== ["bc"]
>> find/last/tail ["bc" "a" "BC" 1] "bc"
== [1]
>> none? find/match ["a" "bc"] "bc"
== true
>> select ["xy" 1 "X" 2] "x"
== 2
>> find ["bravo" "Alpha" "alphb" "aLPHA"] "alpha"
== ["Alpha" "alphb" "aLPHA"]
>> find ["bravo" "ALPHB" "xlpha" "alphA"] "ALPHA"
== ["alphA"]
>> reduce [find/match ["Alpha" 1] "alpha" find/match ["xlpha" 1] "alpha" find/last ["ab" "AB" "ba"] "ab"]
== [[1] none ["AB" "ba"]]
>> find [1 "" "a"] ""
== ["" "a"]
>> find [1 "ab" "AB"] at "xab" 2
== ["ab" "AB"]
>> find [a b] []
== [a b]
>> find/tail "abcde" "bc"
== "de"
>> find/match "abc" "ab"
== "c"
>> none? find/match "xab" "ab"
== true
>> find/match [a b c] [a b]
== [c]
>> find/any "abcdef" "b*d"
== "bcdef"
>> find/any/tail "abcdef" "b*d"
== "ef"
>> find/any "abc" "a?c"
== "abc"
>> find/any "abc" "c*"
== "c"
>> none? find/any "abc" "x*"
== true
>> find/with "abcdef" "b%d" "%"
== "bcdef"
>> none? find/with "abc" "a?c" "%"
== true
;; A wildcard search stops at the first start whose rest fails after a star (no later
;; start can match), and /last halves its way to the last start; the results are those
;; of trying every start.
>> t: "cBAbaBAabB" reduce [index? find/any/last t "?*B" index? find/any/last/tail t "a*b" index? find/any/last/case/tail t "a*b" find/any/last t "b*c" index? find/any/last next t "*"]
== [9 10 10 none 11]
>> t: "xaxbcaabx" reduce [index? find/any t "a*b" index? find/any/tail t "a?*c" find/any t "ab*z" index? find/any/last t "a*b" index? find/any/last/tail t "a*" find/any/match t "a*"]
== [2 6 none 7 8 none]
>> t: make string! 400000 loop 50000 [append t "abcdefgh"] reduce [find/any t "*x*" find/any t "a*x" find/any/last t "a*x" index? find/any/last t "a*h" index? find/any/last/tail t "*f?h"]
== [none none none 399993 400001]
;; A pattern with no star matches as many characters as it has: starts too near the end
;; are not tried, and /last tries the starts from the end (the text searched for itself
;; took the square of its length).
>> reduce [length? find/any/last t t  index? find/any/last t "b?d"  index? find/any/last t ""  find/any/last t join t "a"  index? find/any/last/part t "?b" 9  index? find/any/tail t "h?b"]
== [400000 399994 400001 none 9 11]
>> index? find/last "abcabc" "bc"
== 5
>> index? find/reverse tail "abcabc" "bc"
== 5
>> find/reverse at "abcabc" 4 "bc"
== "bcabc"
>> index? find/reverse/last tail "abcabc" "bc"
== 2
>> find/reverse tail [a b a b] 'a
== [a b]
>> none? find/reverse "abc" "a"
== true
>> none? find/part "abcdef" "de" 4
== true
>> find/part "abcdef" "cd" 4
== "cdef"
>> find "abc" #"B"
== "bc"
>> none? find/case "abc" #"B"
== true
>> none? find "a1b" 1
== true
>> find "abc" char!
== "abc"
>> find #{0102} #{02}
== #{02}
>> find #{010203} 3
== #{03}
>> find "hello world" charset "ow"
== "o world"
>> find/last "hello world" charset "ow"
== "orld"
>> none? find %abc "b"
== true
>> none? find 12 1
== true
>> select [a 1 b 2] 'b
== 2
>> none? select [a 1 b] 'b
== true
>> select "abc" "b"
== #"c"
>> none? select #{0102} 1
== true
>> select make object! [x: 5] 'x
== 5
>> select [1 2 3 4] [2 3]
== 4
>> unique [1 2 1 1.0 "a" "A"]
== [1 2 "a" "A"]
>> unique next [1 1 2 b B]
== [1 2 b]
>> unique [[1] [1] [2] x: x]
== [[1] [2] x: x]
>> unique "aab"
== "aab"
;; Large sets: 100,000 blocks of two items, all different (they hashed alike by their
;; length alone), and 100,000 equal values (one long run of a hash): both took minutes.
>> b: copy [] repeat i 100000 [append/only b reduce [i i]]  reduce [length? unique b length? intersect b b length? union b b length? exclude b copy next b]
== [100000 100000 100000 1]
>> b: array/initial 100000 7  reduce [length? unique b length? intersect b b length? union b [8] length? exclude b [8] length? difference b [7]]
== [1 100000 2 100000 0]
>> unique [[1 "a"] [1.0 "a"] [1 "A"] [[2]] [[2.0]] (a) [a] [A]]
== [[1 "a"] [1 "A"] [[2]] (a) [a]]
>> maximum-of [3 7 7 1]
== [7 2]
>> minimum-of [3 7 1 1]
== [1 3]
>> minimum-of []
== []
>> maximum-of next [9 1]
== [9 1]
>> none? maximum-of 5
== true
;; Text searches against a search position by position, over texts of four letters in both
;; cases: needles of every length the table search takes and longer ones, forward and from
;; the end, with and without /case; a third of the needles are cut from the text.
>> naive: func [t n last cased /local hit i len] [hit: none i: 1 len: length? n while [i + len - 1 <= length? t] [if either cased [(copy/part at t i len) == n] [(lowercase copy/part at t i len) == lowercase copy n] [hit: i if not last [break]] i: i + 1] hit] ()
>> random/seed 7 letters: "aAbB" pick-text: func [len /local s] [s: copy "" loop len [append s pick letters random 4] s] ()
>> found: func [t n last cased /local got] [got: either last [either cased [find/last/case t n] [find/last t n]] [either cased [find/case t n] [find t n]] either got [index? got] [none]] ()
>> bad: copy [] runs: 0 foreach len [1 2 3 5 8 32 33 40] [loop 40 [t: pick-text len + random 120 n: either 0 = random 3 [copy/part at t random length? t len] [pick-text len] foreach [last cased] [#[false] #[false] #[true] #[false] #[false] #[true] #[true] #[true]] [runs: runs + 1 if (found t n last cased) <> naive t n last cased [append/only bad reduce [t n last cased]]]]] reduce [runs bad]
== [1280 []]
;; A long needle that repeats itself, sought in text that repeats it too, from the start
;; and from the end, with and without /case (a search linear in both: 160,000 bytes each).
>> t: copy "" loop 40000 [append t "ab^M^/"] n: append copy t "x" h: append append copy t t "x" ()
>> reduce [index? find h n index? find/last h n find/case/last h uppercase copy n none? find t n index? find/last h t index? find h uppercase copy t index? find/last/tail h t]
== [160001 160001 none true 160001 1 320001]
;; Needles of one byte: punctuation, letters with and without /case, from the end, a NUL.
>> reduce [index? find "a,b,c" "," index? find/last "a,b,c" "," index? find "xAyaz" "a" index? find/case "xAyaz" "a" index? find/last "xAyaz" "A" index? find/last/case "xAyaz" "A" none? find "abc" "," index? find "a^@b" "^@"]
== [2 4 2 4 4 2 true 2]
;; A needle longer than the table search takes, with /part, /last, /reverse, /tail, /match
;; and /case, at the edges of the searched range.
>> n: "abcdefghijklmnopqrstuvwxyz0123456789ABCD" t: rejoin ["xx" n "yy" n "zz"] ()
>> reduce [index? find t n find/part t n 41 index? find/part t n 42 index? find/last t n index? find/last/part t n 50 index? find/tail t n index? find/match at t 3 n find/match t n index? find at t 4 n find/case t lowercase copy n index? find t lowercase copy n index? find/reverse tail t n index? find/reverse at t 50 n index? find/last at t 3 n]
== [3 none 3 45 3 43 43 none 45 none 3 45 3 45]
>> reduce [index? find/last "xabcABCx" "abc" index? find/last/case "xabcABCx" "abc" index? find "yyyABC" "abc" none? find/case "yyyABC" "abc" index? find/last "abab" "ab"]
== [5 2 4 true 3]
;; A string sought in a block within /part, from a later position, with /match and /last.
>> reduce [find/part next ["a" "b" "B" "c"] "c" 2 find/part next ["a" "b" "B" "c"] "B" 1 find/match next ["a" "B"] "b" find/last/part ["b" "x" "B" "b"] "b" 3 find tail ["a"] "a"]
== [none ["b" "B" "c"] [] ["B" "b"] none]
