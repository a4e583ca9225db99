;; Navigation and item access over series and the scalars with parts.
>> skip "abc" 5
== ""
>> index? skip next "abc" -5
== 1
>> at next next "abcd" 2
== "bcd"
>> at "abcd" 0
== "abcd"
>> index? tail "abc"
== 4
>> index? back back "ab"
== 1
>> index? 10
== 1
>> tail? 10
== true
>> head? 10
== false
>> head? "a"
== true
>> tail? next "a"
== true
>> length? %abc.txt
== 1
>> length? 1.2.3
== 3
>> length? next [a b c]
== 2
>> length? :print
== 2
>> length? make object! [a: 1 b: 2]
== 3
>> none? second ""
== true
>> none? pick "" 1
== true
>> first 5
== 5
>> none? second 5
== true
>> first "abc"
== #"a"
>> first #{FF01}
== 255
>> third [a b c]
== c
>> tenth [1 2 3 4 5 6 7 8 9 10]
== 10
>> pick 3x4 true
== 3
>> pick 3x4 false
== 4
>> pick [a b c] false
== b
>> none? pick [a b c] 0
== true
>> pick next [a b c] 2
== c
>> third 0:01:02.5
== 2.5
>> second 0:01:02.5
== 1
>> first 2:30:00
== 2
>> first 12-Mar-2004
== 2004
>> second 12-Mar-2004
== 3
>> pick 12-Mar-2004 3
== 12
>> pick 1.2.3 3
== 3
>> none? pick 1.2.3 4
== true
>> first first make object! [a: 1]
== self
>> o: make object! [a: 1 b: "x"] pick o 'b
== "x"
>> none? pick o 'zz
== true
>> third o
== [a: 1 b: "x"]
>> last next "ab"
== #"b"
>> none? last tail "ab"
== true
>> last 1.2.3
== 3
>> none? last %file
== true
>> b: [1 2 3] poke b 2 9
== 9
>> b
== [1 9 3]
>> none? poke "abc" 4 #"x"
== true
>> s: "abc" poke s 1 #"X" s
== "Xbc"
>> none? poke s 2 "q"
== true
>> poke 1.2.3 2 9
== 1.9.3
>> none? poke 1.2.3 4 9
== true
>> poke 3x4 2 0
== 4
>> first ""
** Script error: past-end  
