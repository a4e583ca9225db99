;; Core-library functions built on the series natives.
>> append [1] [2 3]
== [1 2 3]
>> append/only [1] [2 3]
== [1 [2 3]]
>> append next "ab" 1
== "ab1"
>> repend [1] [1 + 1]
== [1 2]
>> join "a" [1 2]
== "a12"
>> b: [1 2 3] take b
== 1
>> take/last b
== 3
>> b
== [2]
>> extract [a 1 b 2] 2
== [a b]
;; Every record's item, by kind of series, position and start.
>> reduce [extract/index [1 2 3 4 5] 2 2 extract "abcde" 2 extract #{0102030405} 2 extract next [1 2 3 4 5] 3]
== [[2 4 none] "ace" #{313335} [2 5]]
>> reduce [extract/index [1 2 3] 2 5 extract/index "abc" 1 0 extract tail [1 2] 1 extract [[a] [b]] 1 extract/index [1 2 3 4] 4 -1]
== [[none none] "nonenonenone" [] [[a] [b]] [none]]
>> b: [1 2 3 4] e: extract b 2 append e 9 reduce [b e]
== [[1 2 3 4] [1 3 9]]
>> replace "abcabc" "b" "X"
== "aXcabc"
>> replace/all "abcabc" "b" "X"
== "aXcaXc"
>> replace/all "aaa" "a" "aa"
== "aaaaaa"
>> replace/all [1 2 1] 1 0
== [0 2 0]
>> replace [1 2 1] 1 [a b]
== [a b 2 1]
>> replace/tail "abcabc" "b" "X"
== "cabc"
>> replace/all "abc" "" "X"
== "abc"
>> replace/case "aAa" "A" "x"
== "axa"
;; Every match of a string or block is rebuilt in one pass: the same results as changing
;; one match at a time (positions, /tail, /case, blocks of items, kinds of search value).
>> reduce [replace/all/tail "abcabc" "b" "X" replace/all/tail "abcabcd" "b" "" replace/all "abcabc" "bc" "" replace/all "abcabc" #"a" 12 replace/all "a-b-c" "-" [1 2]]
== ["c" "cd" "aa" "12bc12bc" "a12b12c"]
>> reduce [replace/all/case "aAaA" "A" "x" replace/all "aAaA" "A" "x" replace/all "hello world" charset "lo" "_" replace/all/tail "abc" "x" "y"]
== ["axax" "xxxx" "he___ w_r_d" "abc"]
>> s: next "abab" reduce [replace/all s "a" "X" head s replace/all/tail next "abab" "a" "X"]
== ["bXb" "abXb" "b"]
>> reduce [replace/all [1 2 1 2] 1 [a b] replace/all [1 2 1 2] [1 2] [x] replace/all [1 2 1 2] [1 2] [] replace/all [1 2 3 1] integer! 0 replace/all [a (b) a] 'a first [(p)]]
== [[a b 2 a b 2] [x x] [] [0 0 0 0] [(p) (b) (p)]]
>> reduce [replace/all to-paren [a b a] 'a 'z replace/all make hash! [a 1 a 2] 'a 'z replace/all "a^M^/b^M^/" "^M^/" "^/" replace/all/tail [1 2 3] 4 5]
== [(z b z) [z 1 z 2] "a^/b^/" [1 2 3]]
>> t: copy "" repeat i 20000 [append t "ab^M^/"] reduce [length? deline t length? replace/all t "b" "" length? replace/all t "^/" "^/^/"]
== [60000 40000 60000]
;; Texts searched and put in from their index, matches that would overlap, a search
;; longer than the target, letters of either case, /tail after one or every change.
>> reduce [replace/all "aaaa" "aa" "b" replace/all "xy" "xyz" "" replace/all "abAB" next "xab" next "-+" replace "aXa" "x" #"-" replace/all/case "aAaA" "a" #"-"]
== ["bb" "xy" "++" "a-a" "-A-A"]
>> reduce [replace/tail "abcabc" "c" "" replace/tail "abc" "q" "" replace/all/tail "abab" "b" "XY" replace/all/case/tail "aAaA" "A" "" replace/all next "aaa" "a" "b"]
== ["abc" "abc" "" "" "bb"]
>> s: "abcabc" t: replace/all/tail s "b" "12" reduce [s t index? t same? head s head t]
== ["a12ca12c" "c" 8 true]
;; A search or replacement in the target's own buffer sees the target change, match by
;; match; a series `change` leaves alone (a binary, a path) is returned unchanged.
>> s: "abab" replace/all s "a" s
== "ababbababbabb"
>> b: [1 2 1] replace/all b 1 b
== [1 2 1 2 1 2 1 2 1]
>> reduce [replace/all #{010203} #{02} #{05} replace/all to-path [a b a] 'a 'z]
== [#{010203} a/b/a]
>> array 3
== [none none none]
>> array/initial 2 0
== [0 0]
>> b: array/initial 2 "x" append first b "y" b
== ["xy" "x"]
>> array/initial [2 2] 'q
== [[q q] [q q]]
>> error? try [array 2147483647]
== true
>> empty? []
== true
>> empty? [1]
== false
>> rejoin ["a" 1]
== "a1"
