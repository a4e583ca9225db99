;; Sorting blocks in place, by items or records, with the order refinements.
>> sort [3 1 2]
== [1 2 3]
>> sort/reverse [3 1 2]
== [3 2 1]
>> sort/skip [2 b 1 a] 2
== [1 a 2 b]
>> sort/skip/compare [1 z 2 a 3 m] 2 2
== [2 a 3 m 1 z]
>> sort/skip [3 x 1 y 2] 2
== [1 y 3 x 2]
>> sort/compare [1 3 2] func [a b] [a > b]
== [1 2 3]
>> sort/compare [1 3 2] func [a b] [b - a]
== [3 2 1]
>> b: [9 3 1 2] sort next b b
== [9 1 2 3]
>> sort/part [5 4 3 2 1] 3
== [3 4 5 2 1]
>> sort ["b" "A" "a"]
== ["A" "a" "b"]
>> sort/case ["b" "a" "B"]
== ["B" "a" "b"]
>> sort/all [2 "a" 1]
== [1 2 "a"]
>> sort "cba"
== "cba"
>> sort [c a B]
== [a B c]
>> sort [1.5 1 -2 3.0]
== [-2 1 1.5 3.0]
>> sort [[2] [1]]
== [[2] [1]]
>> sort/compare [3 1 2] func [a b] [first ""]
** Script error: past-end  
>> b: [3 1 2] attempt [sort/compare b func [a b] [first ""]] b
== [3 1 2]
>> b: [5 1 4 2 3 6 9 8 7] length? sort/compare b func [a b] [true]
== 9
>> sort b
== [1 2 3 4 5 6 7 8 9]
>> b: [3 1 2] sort/compare b func [x y] [clear b true]
== []
>> b: copy [] repeat i 300 [insert b i] length? b
== 300
>> c: copy b length? unique sort/compare c func [x y] [x > 150]
== 300
>> equal? sort c sort copy b
== true
;; Integer keys: equal keys keep their order, sorted up or down, as records too.
>> sort/skip [2 b 1 a 2 a 1 z] 2
== [1 a 1 z 2 b 2 a]
>> sort/skip/reverse [2 b 1 a 2 a 1 z] 2
== [2 b 2 a 1 a 1 z]
>> sort/skip/compare [1 5 2 5 3 4] 2 2
== [3 4 1 5 2 5]
>> sort/reverse [-9223372036854775808 9223372036854775807 0 -1]
== [9223372036854775807 0 -1 -9223372036854775808]
;; Integer keys sorted in place against the comparator's merge sort: blocks with repeated
;; keys, by items and by records (whose other cells must travel with their keys), up and
;; down, over a part.
>> order: func [a b] [either a = b [0] [either a > b [1] [-1]]] random/seed 11 ()
>> bad: copy [] foreach size [1 2 3] [foreach n [2 3 10 57 300] [b: copy [] loop n * size [append b random 20] foreach rev [#[false] #[true]] [x: copy b y: copy b either rev [sort/skip/reverse x size sort/skip/reverse/compare y size :order] [sort/skip x size sort/skip/compare y size :order] if x <> y [append/only bad reduce [size n rev]]]]] bad
== []
>> b: [3 a 1 b 2 c 1 d] sort/skip b 2 b
== [1 b 1 d 2 c 3 a]
>> b: [5 4 3 2 1] sort/part next b 3 b
== [5 2 3 4 1]
