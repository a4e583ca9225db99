;; Inserting, appending, changing, removing, copying and reversing series.
>> s: "abc" r: insert s [1 2] index? r
== 3
>> s
== "12abc"
>> insert/dup [] 'x 3
== []
>> head insert/dup [] 'x 3
== [x x x]
>> s: "ab" insert/dup s "x" 0 s
== "ab"
>> b: [] insert b [a b] b
== [a b]
>> b: [] insert/only b [a b] b
== [[a b]]
>> b: [] insert b first [(a b)] length? b
== 1
>> b: [1 2] insert next b b b
== [1 1 2 2]
>> f: %a.txt insert tail f 'x f
== %a.txtx
>> s: "ab" insert tail s 3.5 s
== "ab3.5"
>> t: <a> insert t "x" t
== <a>
>> bin: #{0102} r: insert bin "A" index? r
== 1
>> bin
== #{410102}
>> insert tail bin #"B" bin
== #{41010242}
>> insert/dup tail bin #{FF} 2 bin
== #{41010242FFFF}
>> head insert/dup tail "ab" [1 "c"] 2
== "ab1c1c"
;; Repeated copies in the middle of a series: the items after the insertion point move
;; once, whatever the number of copies (a million-item block took seconds before).
>> b: [1 2] r: insert/dup next b [x y z] 3 reduce [b index? r]
== [[1 x y z x y z x y z 2] 11]
>> b: [1 2] insert/dup next b b 2 b
== [1 1 2 1 2 2]
>> s: "ab" insert/dup next s next s 3 s
== "abbbb"
>> s: "ab" r: insert/dup next s #"-" 4 reduce [s index? r]
== ["a----b" 6]
>> bin: #{0102} r: insert/dup next bin #{AABB} 2 reduce [bin index? r]
== [#{01AABBAABB02} 2]
>> b: array/initial 1000000 0  r: insert/dup next b [7 8] 100000 reduce [length? b index? r first r last b pick b 200001 pick b 200002]
== [1200000 200002 0 0 8 0]
>> s: head insert/dup copy "" "." 1000000  insert/dup next s "xyz" 100000 reduce [length? s copy/part at s 299999 4]
== [1300000 "xyz."]
>> b: next [1 2] head append b [3 4]
== [1 2 3 4]
>> index? append next [1] 2
== 1
>> s: "x" append s [1 #"y" "z"] s
== "x1yz"
>> r: change/dup b: [1 2 3 4 5] 'x 3 b
== [x x x 4 5]
>> r
== [4 5]
>> s: "abcdef" change/part s "X" 3 s
== "Xdef"
>> s: "abcdef" index? change/part s [] 2
== 1
>> s
== "cdef"
>> s: "abc" index? change next s 'QQ
== 4
>> s
== "aQQc"
>> b: [1 2 3] change/part b [a b c d] 1 b
== [a b c d 2 3]
>> b: [1 2 3] change/only b [a b] b
== [[a b] 2 3]
>> b: [1 2 3] change/dup b [a b] 0 b
== [1 2 3]
>> b: [1 2 3 4 5 6 7] r: change/part/dup next b [x y] 2 2 b
== [1 x y x y 6 7]
>> index? r
== 6
>> b: [1 2 3] change/part/dup next b [x] 5 3 b
== [1 x x x]
>> b: [1 2 3 4 5] change/part/dup b [] 1 2 b
== [3 4 5]
>> b: [1 2 3] change/dup tail b 'z 2 b
== [1 2 3 z z]
>> b: [1 2 3] error? try [change/part/dup b [1 2 3 4] 2 1073741824]
== true
>> b
== [1 2 3]
>> s: "abcdef" r: change at s 3 "X" reduce [s index? r]
== ["abXdef" 4]
>> s: "abcdef" r: change/part at s 2 "XYZ" 4 reduce [s index? r]
== ["aXYZf" 5]
>> s: "abc" r: change tail s "XY" reduce [s index? r]
== ["abcXY" 6]
>> s: "abc" r: change s [1 "x" #"y"] reduce [s index? r]
== ["1xybc" 4]
>> b: [1 2 3 4] r: change next b 'x reduce [b index? r]
== [[1 x 3 4] 3]
>> b: [1 2 3 4] r: change/part next b [x y z] 2 reduce [b index? r]
== [[1 x y z 4] 5]
>> b: [1 2 3 4] r: change/part b [x] 3 reduce [b index? r]
== [[x 4] 2]
>> b: [1 2 3] r: change next b [] reduce [b index? r]
== [[1 3] 2]
>> b: [1 2 3] r: change b b reduce [b index? r]
== [[1 2 3 2 3] 4]
>> b: [1 2 3] r: change/only tail b [x] reduce [b index? r]
== [[1 2 3 [x]] 5]
>> s: copy "" repeat i 300000 [append s "ab"] t: s forall t [t: change t "-"] reduce [length? s copy/part s 6]
== [600000 "-b-b-b"]
>> f: %abc change f "x" f
== %abc
>> s: "abcxdef" remove/part s find s "x" s
== "xdef"
>> s: "abc" remove next s s
== "ac"
>> b: [1 2 3 4] remove/part b 2 b
== [3 4]
>> b: [1 2 3] remove/part b -1 b
== [1 2 3]
>> p: first [(1 2)] remove p p
== (1 2)
>> s: "abcd" clear at s 3 s
== "ab"
>> b: [1 2 3] c: copy/deep [[1 [2]]] same? second first c second first [[1 [2]]]
== false
>> o: [[1 [2]]] c: copy/deep o same? first o first c
== false
>> same? second first o second first c
== true
>> copy/part "abcdef" 3
== "abc"
>> s: "abcdef" copy/part s find s "d"
== "abc"
>> copy/part next "abc" -2
== ""
>> f: %file.txt g: copy f insert tail g "x" reduce [f g]
== [%file.txt %file.txtx]
>> o: make object! [a: [1]] c: copy o c/a = o/a
== true
>> same? c/a o/a
== true
>> reverse/part "abcdef" 3
== "cbadef"
>> b: [1 2 3] reverse next b b
== [1 3 2]
>> s: "abcdef" reverse/part s find s "d"
== "cbadef"
>> reverse 1x2
== 2x1
>> reverse 1.2.3
== 1.2.3
>> shift 1 3
== 8
>> shift -16 -2
== -4
>> shift 1 64
== 1
>> shift 5 0
== 5
>> shift 1 -1
== 0
>> shift "a" 1
== "a"
>> shift -1 -63
== -1
>> s: "abc" r: insert next s s reduce [s index? r]
== ["aabcbc" 5]
>> s: "ab" insert tail s #"c" insert s -42 insert tail s 0 s
== "-42abc0"
>> s: "ab" r: insert skip s 1 "XY" reduce [s r]
== ["aXYb" "b"]
>> b: [1 2] r: insert next b [x y] reduce [b index? r]
== [[1 x y 2] 4]
>> b: [1] insert/only tail b next b insert tail b "s" b
== [1 [...] "s"]
