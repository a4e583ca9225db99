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
