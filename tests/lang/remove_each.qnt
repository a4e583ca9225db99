;; `remove-each`: a block of plain values whose body can see nothing but its loop
;; variable has its kept items moved down once each; any other body runs with each
;; removal done before the next run. Both ways must leave the same block, whatever ends
;; the loop.
>> b: [1 2 3 4 5 6 7] remove-each x b [odd? x] b
== [2 4 6]
>> b: [1 2 3 4 5 6 7] remove-each x at b 3 [even? x] b
== [1 2 3 5 7]
>> b: [1 2 3 4 5 6 7] head? remove-each x at b 3 [even? x]
== false
>> b: [1 2 3 4] remove-each x b [true] b
== []
>> b: [1 2 3 4] remove-each x b [false] b
== [1 2 3 4]
>> b: [] remove-each x b [true] b
== []
>> b: [1 2 3 4 5] remove-each x b [none] b
== [1 2 3 4 5]
;; Mixed plain values, a paren, an operator chain, a word naming a plain value; the loop
;; variable keeps the last item.
>> b: [1 2.5 #"a" 3 4x5 6] remove-each x b [(x = 3) or (x = #"a")] b
== [1 2.5 4x5 6]
>> limit: 10 b: [5 20 7 30 1] remove-each y b [y > limit] reduce [b y]
== [[5 7 1] 1]
>> b: [1 2 3 4 5 6] remove-each x b [0 = remainder x 3] b
== [1 2 4 5]
;; Texts, words and bitsets as items; natives that only read, with refinements and
;; the blocks `if`, `either`, `any` and `all` run.
>> b: ["a" "" "bc" "" "d"] remove-each s b [empty? s] b
== ["a" "bc" "d"]
>> digits: charset "0123456789" b: ["a1" "bb" "2c" "dd"] remove-each s b [find s digits] b
== ["bb" "dd"]
>> b: ["ab" "ba" "abc" "c"] remove-each s b [find/match s "ab"] b
== ["ba" "c"]
>> b: ["a.txt" "b.qn" "c.txt" %d.txt] remove-each f b [find/last f ".txt"] b
== ["b.qn" %d.txt]
>> b: [x "y" 3 #"z" y] remove-each v b [any [word? v all [string? v v = "y"]]] b
== [3 #"z"]
>> b: ["abc" "de" "fghi"] remove-each s b [either 2 < length? s [s/1 = #"a"] [true]] b
== ["fghi"]
>> b: [1 2 3 4 5 6] remove-each x b [if x > 2 [even? x]] b
== [1 2 3 5]
;; An error part-way: the items removed before it are gone, the rest are all there.
>> b: [1 2 3 4 5 6] attempt [remove-each x b [either x < 4 [odd? x] [x / 0]]] b
== [2 4 5 6]
>> b: [2 4 6 0 8 10] attempt [remove-each x b [(100 / x) > 20]] b
== [6 0 8 10]
>> b: [1 3 5 0 7] attempt [remove-each x b [(x // 2) = (1 / x)]] b
== [3 5 0 7]
;; Bodies that can see the block: each removal is done before the next run.
>> b: [1 2 3 4] r: copy [] remove-each x b [append r length? b odd? x] reduce [b r]
== [[2 4] [4 3 3 2]]
>> b: [1 2 3 4] n: 0 remove-each x b [n: n + 1 odd? x] reduce [b n]
== [[2 4] 4]
>> b: [1 2 3 4 5] remove-each x b [if x = 3 [break] odd? x] b
== [2 3 4 5]
>> s: [1 2 3] b: reduce [1 s 2] remove-each x b [integer? x] b
== [[1 2 3]]
>> b: [1 2 3 4] same: b remove-each x b [odd? x] reduce [same length? b]
== [[2 4] 2]
>> b: ["a" "b" "c"] remove-each s b compose/only [2 < length? (b)] b
== ["b" "c"]
>> b: ["a" "b" "c"] n: b remove-each s b [2 < length? n] b
== ["b" "c"]
>> b: ["a" "bb" "c"] remove-each s b [append s "!" 2 < length? s] b
== ["a!" "c!"]
;; A body that is the block itself.
>> b: [1 2 3] remove-each x b b b
== []
;; Many items: each kept item moves once.
>> b: copy [] repeat i 200000 [append b i] remove-each x b [odd? x] reduce [length? b first b last b]
== [100000 2 200000]
