;; Timing, text checks, UTF detection and validation, line ends.
>> time? dt [loop 100 [1 + 1]]
== true
>> (dt [1 + 1]) < 0:00:02
== true
>> time? delta-time [none]
== true
>> n: speed? none
>> all [integer? n n > 0]
== true
>> reduce [ascii? "abc" ascii? "ab^(E9)" ascii? #{417F} ascii? #{4180} ascii? #"^(7F)" ascii? #"^(80)" ascii? 127 ascii? 128 ascii? -1 ascii? ""]
== [true false true false true false true false false true]
>> reduce [latin1? "ab^(E9)" latin1? #{FF} latin1? 255 latin1? 256 latin1? #"^(FF)"]
== [true true true false true]
>> reduce [utf? #{EFBBBF41} utf? #{FEFF0041} utf? #{FFFE4100} utf? #{0000FEFF} utf? #{FFFE0000} utf? #{41} utf? #{} utf? "^(EF)^(BB)^(BF)x"]
== [8 16 -16 32 -32 none none 8]
;; Valid UTF-8: none; invalid: the data at the first bad sequence.
>> reduce [invalid-utf? #{} invalid-utf? #{41C3A9E282ACF09F9880} invalid-utf? "plain"]
== [none none none]
>> invalid-utf? #{41C3}
== #{C3}
>> invalid-utf? #{41FF42}
== #{FF42}
>> invalid-utf? #{4142C0AF}
== #{C0AF}
>> invalid-utf? #{E0808041}
== #{E0808041}
>> invalid-utf? #{EDA080}
== #{EDA080}
>> invalid-utf? #{F4908080}
== #{F4908080}
>> invalid-utf? #{41C328}
== #{C328}
>> index? invalid-utf? "ab^(C3)^(A9)c^(E9)d"
== 6
>> s: "a^M^/b^Mc^/d"
== "a^M^/b^Mc^/d"
>> deline s
== {a
b
c
d}
>> s
== {a
b
c
d}
>> deline/lines "one^M^/two^Mthree^/"
== ["one" "two" "three"]
>> deline/lines "one^/^/two"
== ["one" "" "two"]
>> deline/lines ""
== []
>> deline ""
== ""
>> enline "a^/b"
== "a^/b"
>> enline ["a" "b" 3]
== {a
b
3
}
>> enline []
== ""
