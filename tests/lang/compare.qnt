;; Equality and ordering natives and their infix words.
>> "abc" = "ABC"
== false
>> 1 = 1.0
== true
>> 1 == 1.0
== false
>> [1] = [1.0]
== true
>> [1] == [1.0]
== false
>> 'a = 'A
== true
>> 'a = first [a:]
== false
>> 1-Jan-2000/10:00+2:00 = 1-Jan-2000/8:00
== true
>> "a" <> "b"
== true
>> not-equal? 1 1.0
== false
>> strict-not-equal? 1 1.0
== true
>> s: "abc" same? s s
== true
>> same? s next s
== false
>> same? "a" "a"
== false
>> same? 1 1
== true
>> same? 1 1.0
== false
>> lesser? 1 "a"
== false
>> greater? 1 "a"
== false
>> lesser? next "ab" "b"
== true
>> 1 < 2.5
== true
>> 3 >= 3
== true
>> 2x1 <= 1x9
== false
>> greater-or-equal? 1.2.3 1.2.3
== true
>> 1 != 2
== true
>> 1 !== 1.0
== true
>> s =? s
== true
;; Chars compare by their bytes, unsigned and case-sensitive, as infix operators too.
>> reduce [#"a" = #"a" #"a" = #"A" #"a" <> #"A" #"a" < #"b" #"^(ff)" > #"a" #"^(80)" >= #"^(7f)" #"a" <= #"a" #"a" > #"B" #"a" = 97]
== [true false true true true true true true false]
>> c: #"e" d: #"^(e9)" n: 101 reduce [c = #"e" #"e" = c c < d d > c c = n n = c c <> 101 c = "e" either c = #"e" ["yes"] ["no"] error? try [#"a" + #"^A"]]
== [true true true true false false true false "yes" true]
>> t: 0 foreach ch "abcEeé" [if ch = #"e" [t: t + 1] if #"a" < ch [t: t + 10]] t
== 51
