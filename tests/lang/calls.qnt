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
>> a: make object! [x: 1 y: 2 f: func [k] [x * k]]  b: make object! [y: 20 x: 10 f: func [k] [x + k]]  r: copy []  foreach o reduce [a b a b] [append r o/x]  r
== [1 10 1 10]
>> foreach o reduce [a b] [o/y: o/y * 3]  reduce [a/y b/y]
== [6 60]
>> r: copy []  foreach o reduce [a b a] [append r o/f 2]  r
== [2 12 2]
>> mold try [foreach o reduce [a make object! [z: 0]] [o/x]]
== {make error! "x is not a field of the object"}
>> o: make object! [v: 1] r: copy [] foreach k [1 2] [append r o/v o/v: does [7]] r
== [1 7]
;; Refinement slots: each refinement's flag and arguments land in their own slots whether
;; named in the path (in path order, after the arguments) or written after the arguments.
;; Arguments of refinements named in the path are evaluated whatever their kinds.
>> m: func [a /p x /q /r y z /s w] [reduce [a p x q r y z s w]] ()
>> m 1
== [1 none none none none none none none none]
>> m/r 1 2 3
== [1 none none none true 2 3 none none]
>> m/s/p 1 2 3
== [1 true 3 none none none none true 2]
>> m 1 /q /p 5
== [1 true 5 true none none none none none]
>> m/q 1 /r 2 3
== [1 none none true true 2 3 none none]
>> reduce [m/q 1 /q]
== [[1 none none true none none none none none] /q]
>> m/p/p 1 2 3
== [1 true 3 none none none none none none]
;; A path naming a refinement a native does not have: the name is dropped with the call,
;; never handed on to the next call.
>> x: copy [] loop 2 [z: second/only [1 2] append x [3 4] n: length?/part "abc" r: m 1] reduce [z x n r]
== [2 [3 4 3 4] 3 [1 none none none none none none none none]]
;; The branch natives and the integer operations, which the evaluator computes itself, at
;; their first and later calls: refinements named in a path or written after the arguments,
;; operands the handler takes, a call through `do`, missing arguments, and the word
;; naming a function of its own for a while.
>> r: copy [] loop 2 [append/only r reduce [either 1 < 2 ["a"] ["b"] if false [1] if/else false [1] [2] if false [1] /else [3] remainder 7 3 remainder 7.5 2 add 1 2 do :either false [4] [5] (if true [6]) + 1]] r
== [["a" none none none 1 1.5 3 5 7] ["a" none none none 1 1.5 3 5 7]]
>> reduce [attempt [remainder 7 0] remainder -7 -1 multiply 3 4 lesser? 1 2]
== [none 0 12 true]
>> e: :either either: func [c a b] [reduce [c a b]] r: either 1 [2] [3] either: :e reduce [r either none [2] [3]]
== [[1 [2] [3]] 3]
>> reduce [type? try [either] mold try [remainder 1]]
== [unset! {make error! "cannot use remainder on unset! value"}]
;; A function's frame that gains an entry while the function's own argument is evaluated.
>> f: func [a] [a] reduce [f (set bind to word! "extra" first second :f 5) f 6 f 7]
== [5 6 7]
>> g: func [a b] [reduce [a b]] g 1 (set bind to word! "more" first second :g 2)
== [1 2]
;; A user function's refinements named in a path or written after its arguments, at its
;; first call and at later ones, with a twin standing in for the call, and the frame
;; gaining an entry while an argument is evaluated.
>> k: func [a /r b /q] [reduce [a r b q]] x: copy [] loop 2 [append/only x reduce [k 1 k 2 /r 3 k/q 4 k 5 /q /r 6 k 7 /x]] x
== [[[1 none none none] [2 true 3 none] [4 none none true] [5 true 6 true] [7 none none none] /x] [[1 none none none] [2 true 3 none] [4 none none true] [5 true 6 true] [7 none none none] /x]]
>> s: copy [] loop 2 [append s [1] append s [2] /only append/only s [3]] s
== [1 [2] [3] 1 [2] [3]]
>> k: func [a /r b] [reduce [a r b]] reduce [k (set bind to word! "extra" first second :k 5) /r 6 k 7]
== [[5 true 6] [7 none none]]
;; A native's refinements named in a path or written after its arguments, at its first
;; call and at later ones.
>> s: "abcd" r: copy [] loop 2 [append r reduce [copy s /part 2 find s "b" /tail copy/part s 3 find/tail s "c" copy s]] r
== ["ab" "cd" "abc" "d" "abcd" "ab" "cd" "abc" "d" "abcd"]
>> reduce [m/R 1 2]
== [[1 none none none none none none none none] 2]
>> m/s 1 (10 + 1)
== [1 none none none none none none true 11]
>> n: func [/k 'w] [w] n/k foo
** not-defined 'foo' idx=6 len=6 root?=0 near: n: func [/k 'w] [w] n/k foo
** Script error: not-defined foo 
;; Deep recursion: every level's arguments and locals are intact once the calls below it
;; return, across the many chunks of argument cells the levels take.
>> r: copy []  w: func [n /local a b c d e f g h i j k l m o p q s t u v x y z a1 a2 a3 a4 a5 a6 a7 a8 a9 b1 b2 b3 b4 b5 b6] [a: n b6: n * 2 if n > 0 [w n - 1] append r a + b6 - (3 * n)  n]  w 600  reduce [length? r  unique r]
== [601 [0]]
;; A word a function set without declaring it (a loop variable) is read by the blocks the
;; function hands to the library's functions, which run them inside calls of their own.
>> f1: func [] [collect [foreach x [1 2] [keep rejoin ["<" x mold x ">"]]]] f1
== ["<11>" "<22>"]
>> f2: func [/local r] [r: copy [] foreach x [1 2] [for i 1 2 1 [append r x * i]] r] f2
== [1 2 2 4]
>> f3: func [/local r] [r: copy [] repeat n 2 [append/only r map-each y [1 2] [y * n]] r] f3
== [[1 2] [2 4]]
>> f4: does [foreach x [5 0] [print attempt [10 / x]]] f4
2
none
>> f5: func [] [foreach x [1 2] [print reform ["x" x]]] f5
x 1
x 2
;; A word no context and no caller has is still not defined.
>> f6: func [] [rejoin [no-such-word mold 1]] error? try [f6]
** not-defined 'no-such-word' idx=1 len=3 root?=0 near: no-such-word mold 1
== true
