;; Integer operands of the operators and comparison natives: the same results whether they
;; are written infix, called by name, applied, or meet other datatypes.
>> reduce [7 + 5 7 - 5 7 * 5 7 // 5 -7 // 5 7 // -5]
== [12 2 35 2 -2 2]
>> reduce [add 7 5 subtract 7 5 multiply 7 5 remainder -7 5]
== [12 2 35 -2]
>> reduce [9223372036854775807 + 1 -9223372036854775808 - 1 4611686018427387904 * 4]
== [-9223372036854775808 9223372036854775807 0]
>> reduce [-9223372036854775808 // -1 7 // -1]
== [0 0]
>> 7 // 0
** Script error: divide-by-zero  
>> remainder 7 0
** Script error: divide-by-zero  
>> reduce [1 < 2 2 < 1 2 > 1 1 > 2 2 <= 2 3 <= 2 2 >= 2 2 >= 3 2 = 2 2 = 3 2 <> 3 2 <> 2]
== [true false true false true false true false true false true false]
>> reduce [lesser? 1 2 greater? 1 2 equal? 3 3 not-equal? 3 3 lesser-or-equal? 4 4 greater-or-equal? 3 4]
== [true false true false true false]
>> apply :add [2 3]
== 5
>> reduce [remainder 7.5 2 lesser? 1 2.5 remainder 7 -1 multiply 2 $3 remainder -9223372036854775808 -1 equal? 2 "2"]
== [1.5 true 0 $6.00 0 false]
>> add "a" 1
** Script error: cannot-use add string!
;; Other datatypes still go to the natives.
>> reduce [1 + 2.5 2.5 < 3 1 = 1.0 $1 + 2 "a" < "b" 1:00 + 30]
== [3.5 true true $3.00 true 1:00:30]
>> 1 + "a"
** Script error: cannot-use add string!
>> plus: func [a b] [a - b] reduce [plus 5 3 5 - 3]
== [2 2]
>> id: func [x] [x]  reduce [id 7 + 5 id 7 - 5 id 7 * 5 id -7 // 5 id 3 < 4 id 4 <= 3]
== [12 2 35 -2 true false]
>> n: 9223372036854775807  id n + 1
== -9223372036854775808
>> x: 1.5  id x + 1
== 2.5
>> id 1 + 2 * 3
== 9
>> i: 3  reduce [id i + negate 1 id 2 + i id i = 3]
== [2 5 true]
>> id 7 // 0
** Script error: divide-by-zero  
>> i: 4  x: 0.5  reduce [(i * i) (i + x) (2 ** 3) (i) (i - 1 - 1)]
== [16 4.5 8.0 4 2]
>> (7 // 0)
** Script error: divide-by-zero  
>> i: 0 n: 0 while [i < 5] [i: i + 1 n: n + i] reduce [i n]
== [5 15]
>> i: 0 x: 2.5 while [i < x] [i: i + 1] i
== 3
>> i: 3  reduce [remainder 10 + (i * i) 7 (1 + (2 * (3 - 1))) (i + (0.5 * 2)) (i + (i // 0))]
** Script error: divide-by-zero  
>> i: 3  reduce [remainder 10 + (i * i) 7 (1 + (2 * (3 - 1))) (i + (0.5 * 2))]
== [5 5 4.0]
;; Paths read as integer operands: object fields and block items; anything else (a field
;; holding a function, a word step in a block, a position out of range) as usual.
>> p: make object! [x: 3 y: 4 f: does [99]] reduce [p/x + p/y p/x * 2 p/f + 1]
== [7 6 100]
>> b: [10 20 x 5] reduce [b/2 + 1 (b/1 * b/2) b/x + 1]
== [21 200 6]
>> o: make object! [inner: make object! [n: 7] d: 1.5] reduce [o/inner/n + 1 o/d + 1]
== [8 2.5]
>> b: next [1 2 3] b/2 + 10
== 13
>> b: [10 20] b/5 + 1
** Script error: out-of-range  
>> b/0 + 1
** Script error: out-of-range  
>> p/z + 1
** Script error: no-field z 
;; Paths and parens on the right of an operator later in a chain, read directly when they
;; hold integers and evaluated in full otherwise.
>> p: make object! [x: 3 y: 4 f: does [99] z: 0 name: "point"] s: 10 reduce [s + p/x + p/y s - 1 * p/y s + p/x + length? p/name 1 + 2 + p/f]
== [17 36 18 102]
>> 1 + 2 + b/5
** Script error: out-of-range  
>> 1 + 7 // p/z
** Script error: divide-by-zero  
>> i: 3 reduce [i + (length? "ab") i * (i - 1) i + (2 * 1.5) 1 + i + (i * i)]
== [5 6 6.0 13]
>> i + (1 < 2)
** Script error: cannot-use add logic!
