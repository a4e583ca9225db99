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
;; Literal block branches, and the shapes around them that must still be read as usual.
>> either false [1] [2] + 1
** Script error: cannot-use add block!
>> if true [1] + 1
** Script error: cannot-use add block!
>> either true [1] 2
== 1
>> either false [1] 2
== 2
;; A branch that grows the block holding it: the block then runs on into the new items.
>> b: [either true [loop 100 [append b [99]] length? b] [2]] reduce [do b length? b]
== [99 104]
>> f: func [c] [if c [10]] reduce [f true f false]
== [10 none]
>> x: 5 reduce [either x > 3 [x * 2] [x] either x > 9 [x * 2] [x]]
== [10 5]
