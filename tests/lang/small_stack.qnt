;; On a small stack ordinary evaluation still runs, and recursion too deep for it ends in
;; stack-overflow, which a script can catch, instead of a crash.
;; stack 200
>> 1 + 2
== 3
>> f: func [n] [either n = 0 [0] [1 + f n - 1]] ()
>> f 20
== 20
>> none? attempt [f 100000]
== true
>> e: try [f 100000] e: disarm e e/id
== stack-overflow
>> f 10
== 10
