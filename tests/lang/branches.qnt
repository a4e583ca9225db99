;; if and either: truth, branches that are not blocks, refinements, returns and errors.
>> either true 1 2
== 1
>> either false [1] [2 3]
== 3
>> mold if false [1]
== "none"
>> if 0 ["zero is true"]
== "zero is true"
>> mold if none [1]
== "none"
>> mold if false [1] /else [2]
== "none"
>> if true [1] /else [2]
== 1
>> either 1 < 2 ['a] ['b]
== a
>> x: 0 either (x: x + 1 true) [x] [0]
== 1
>> f: func [n] [either n > 0 [return n * 10] [0] 99]  reduce [f 5 f 0]
== [50 99]
>> mold try [either true [1 / 0] [2]]
== {make error! "attempt to divide by zero"}
>> n: 0 loop 5 [either odd? n [n: n + 3] [n: n + 1]] n
== 9
