;; Set-words: bound and unbound words, words of objects and frames, words found in an outer
;; context, and set-words whose expression changes the block holding them.
>> x: 1 x: x + 1 x
== 2
>> o: make object! [v: 1 bump: does [v: v + 10]] o/bump o/bump o/v
== 21
>> f: func [n /local acc] [acc: 0 repeat i n [acc: acc + i] acc] reduce [f 4 f 10]
== [10 55]
>> g: func [] [x: 100] g x
== 100
>> h: func [x] [x: x * 2 x] reduce [h 3 x]
== [6 100]
>> b: [x: (clear b 5)] do b reduce [x b]
== [5 []]
>> b: [x: (change b [y:] 6)] y: 0 do b reduce [x y]
== [6 0]
>> o: make object! [v: 0] b: bind [v: (remove b 7)] o do b reduce [o/v head b]
== [7 [(remove b 7)]]
>> a: b: c: 3 reduce [a b c]
== [3 3 3]
>> p: make object! [q: 0] blk: bind [q: 5] p do blk q: 9 reduce [p/q q]
== [5 9]
>> v: 7 w: "s" f: func [a] [a * 2] o: make object! [p: 4] reduce [(x: 1) (x: v) (x: w) (x: f 3) (x: :f) (x: o/p) (x: v - 2)]
== [1 7 "s" 6 func [a][a * 2] 4 5]
>> k: func [] [x: only-in-m + 1] m: func [/local only-in-m] [only-in-m: 40 k] m
== 41
>> x: 5 x: #"a" x
== #"a"
