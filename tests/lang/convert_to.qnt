;; Conversions through `to`, the to- natives and `make` in the full interpreter.
>> to integer! " 42abc"
== 42
>> to integer! "abc"
** Script error: invalid-arg to-integer abc
>> to-integer $12.99
== 12
>> to decimal! 1:30
== 5400.0
>> to money! 1.239
== $1.24
>> to block! "QUARN [] a b"
== [a b]
>> to string! [a "b"]
== "a b"
>> to tuple! "1.2"
== 1.2.0
>> to tuple! [300 -5]
== 255.0.0
>> to tuple! [1 2 3 4 5 6 7 8 9 10 11]
** Script error: out-of-range 11 
>> to pair! "3x4"
== 3x4
>> to path! "a/1/b"
== a/1/b
>> to time! 2.5
== 0:00:02.5
>> to date! [1 13 2000]
** Script error: invalid-arg date 
>> to datatype! "integer!"
== integer!
>> to 5 %x
== %x
>> to-word "abc"
== abc
>> make integer! "12"
== 0
>> make tuple! 16909060
== 1.2.3.4
>> make pair! [7]
== 7x7
>> make time! [1 30 0]
== 1:30
>> make date! [2000 2 1]
== 1-Feb-2000
>> make char! 65
== char!
