;; Function frames across recursion, refinements, errors and returned blocks.
>> f: func [n /local x] [if n > 0 [x: n f n - 1] x]  f 3
== 3
>> g: func [a b] [either a > 0 [a + g a - 1 b] [b]]  g 4 10
== 20
>> h: func [x] [[x]]  mold do h 5
== "none"
>> p: func [n] [either n > 0 [attempt [p n - 1] n] [make error! "x"]]  p 3
== 3
>> q: func [n /twice] [either twice [n * 2] [either n > 0 [q/twice n] [0]]]  q 4
== 8
>> dup: func [a a] [a]  dup 1 2
== 2
>> o: make object! [n: 1 get-n: does [n] bump: func [k] [n: n + k get-n]]  o/bump 4
== 5
>> c: 0 loop 3 [c: c + 1] c
== 3
