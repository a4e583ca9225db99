;; Base encodings, URL escapes, hex issues, shared views and compression.
>> enbase "abc"
== "YWJj"
>> enbase/base "abc" 16
== "616263"
>> enbase/base "abc" 2
== "011000010110001001100011"
>> enbase "ab"
== "YWI="
>> enbase "a"
== "YQ=="
>> enbase/base #{FF00} 16
== "FF00"
>> enbase/base "abc" 7
== "YWJj"
>> enbase 5
== ""
>> debase "YWJj"
== #{616263}
>> debase/base "6162 63" 16
== #{616206}
>> debase/base "0110000 1x1" 2
== #{61}
>> debase "Y W^/J j=="
== #{616263}
>> debase %YWJj
== #{}
>> dehex "a%20b%2"
== "a b%2"
>> dehex "%41%4a+%zz"
== "AJ+%zz"
>> dehex 5
== 5
>> to-hex 255
== #000000FF
>> to-hex -1
== #FFFFFFFF
>> to-hex 2.5
== #00000003
>> to-hex #"A"
== #00000041
>> to-hex "x"
== #00000000
;; A binary over a string's buffer, and a string over a binary's: a change through one
;; shows through the other.
>> s: "abc" b: as-binary s
== #{616263}
>> b/1: 122 s
== "zbc"
>> b: #{414243} t: as-string b
== "ABC"
>> t/2: #"x" b
== #{417843}
>> as-string as-binary "same"
== "same"
>> as-binary 5
== 5
>> as-string "x"
== "x"
>> decompress compress "hello hello hello hello"
== "hello hello hello hello"
>> decompress compress #{000102}
== "^@^A^B"
>> decompress compress ""
== ""
>> none? decompress #{0102}
== true
>> none? decompress #{78}
== true
>> decompress "x"
== "x"
>> compress 5
== 5
