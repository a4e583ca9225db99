;; Arithmetic through the infix words and the numeric natives, with their refinements
;; and errors.
>> 1 + 2 * 3
== 9
>> 7 / 2
== 3.5
>> 6 / 2
== 3
>> 7 // 2
== 1
>> -7 // 2
== -1
>> 2 ** 3
== 8.0
>> 9223372036854775807 + 1
== -9223372036854775808
>> -9223372036854775808 / -1
== -9223372036854775808
>> $10 / 4
== $2.50
>> 1:00 / 0:30
== 2
>> 1-Jan-2000/1:00 - 2:00
== 31-Dec-1999/23:00
>> 0:00 - 0:00:00.5
== -0:00:00.5
>> 7 / 0
** Script error: divide-by-zero  
>> #"a" + #"b"
** Script error: cannot-use add char!
>> 1-Jan-2000 - 0:10
** Script error: cannot-use subtract date!
>> error? try [7.0 / 0]
== true
>> add 1 2
== 3
>> power 2 10
== 1024.0
>> min 3 2
== 2
>> max 1x5 3x2
== 3x5
>> abs -4
== 4
>> negate 1:00
== -1:00
>> round 2.5
== 3
>> round -2.5
== -3
>> round/even 2.5
== 2
>> round/even 3.5
== 4
>> round/half-down 2.5
== 2
>> round/half-down -2.5
== -2
>> round/half-ceiling -2.5
== -2
>> round/floor -2.5
== -3
>> round/ceiling 2.1
== 3
>> round/down -2.7
== -2
>> round/to 1234 100
== 1200
>> round/to 3.14159 0.01
== 3.14
>> round/to 7 0
== 7
>> round/to 2.5 $1
== 3.0
>> round $1.50
== $2.00
>> round/to $1.234 $0.01
== $1.23
>> round 1:00:00.5
== 1:00:01
>> round/to 1:07:00 0:15
== 1:00
>> round/floor -0:00:00.5
== -0:00:01
>> round 1e300
== 9223372036854775807
>> round "a"
** Script error: expect-arg round n
>> random 1
== 1
>> random 0
== 0
>> random -5
== 0
>> random 1.5
== 1.5
>> random 0.0.0
== 0.0.0
>> none? random/seed 5
== true
>> a: random 1000 random/seed 5 a - random 1000
== 0
>> not 0
== false
>> not none
== true
>> 12 and 7
== true
>> xor~ true none
== true
>> false or none
== false
>> even? 2.0
== false
>> positive? $1
== false
>> zero? 0.0
== true
>> sine 90
== 1.0
>> sine/radians 90
== 1.0
>> arctangent 1
== 45.0
>> arccosine 0
== 90.0
>> log-2 8
== 3.0
>> log-10 1000
== 3.0
>> exp 0
== 1.0
>> square-root 16
== 4.0
>> square-root "x"
** Script error: expect-arg square-root value
;; Infix addition, subtraction and multiplication with a decimal operand are computed by
;; the evaluator; they give what the natives give, with either operand an integer, at the
;; limits of the decimals, and beside operands the natives alone take.
>> reduce [1.5 + 2  2 + 1.5  2.5 - 4  4 - 2.5  1.5 * 3  3 * 1.5  0.1 + 0.2  1e308 * 10  -1e308 * 10  1.5 + 2.25 * 2  add 1.5 2  subtract 2 0.5  multiply 0.5 0.5]
== [3.5 3.5 -1.5 1.5 4.5 4.5 0.3 inf -inf 7.5 3.5 1.5 0.25]
>> reduce [1.5 + $2  $1 + 1.5  1:00 + 1.5  2x3 * 1.5  attempt [1.5 + "a"]]
== [$3.50 $2.50 1:00:02 3x4 none]
>> x: 0.0 repeat i 10 [x: x + 0.1] x
== 1.0
