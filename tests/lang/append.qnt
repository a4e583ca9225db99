;; `append` over each kind of target, and the ways a script can change what it does:
;; editing its body, redefining the natives it calls (globally, locally, by binding its
;; body elsewhere). The file also runs with every boot function's body forced to run
;; (Q2_NO_TWINS), and the two runs must agree.
>> append [1 2] 3
== [1 2 3]
>> append [1 2] [3 4]
== [1 2 3 4]
>> append/only [1 2] [3 4]
== [1 2 [3 4]]
>> append next [1 2] 3
== [1 2 3]
>> append tail [1 2] 3
== [1 2 3]
>> append quote (a b) 'c
== (a b c)
>> append "ab" [#"c" 1 2.5 x]
== "abc12.5x"
>> append next "ab" "cd"
== "abcd"
>> append %dir/ "file.txt"
== %dir/file.txt
>> append http://a.b/ 'path
== http://a.b/path
>> append #{01} "AB"
== #{014142}
>> append #{01} #"C"
== #{0143}
>> append <a> "b"
== <a>
>> append "x" none
== "xnone"
>> b: [1] append b b
== [1 1]
>> s: "ab" append s s
== "abab"
;; Targets without items come back unchanged (they used to crash insert and change).
>> append 1 2
== 1
>> append [] ()
== [unset]
;; Edits to the body and redefinitions of the natives it calls take effect at once.
>> insert second :append [print "edited"]
== [head either only [insert/only tail series :value] [insert tail series :value]]
>> append [1] 2
edited
== [1 2]
>> remove/part second :append 2
== [head either only [insert/only tail series :value] [insert tail series :value]]
>> append [1] 2
== [1 2]
>> native-tail: :tail  tail: func [s] [print "my tail" native-tail s]
== func [s][print "my tail" native-tail s]
>> append [1] 2
my tail
== [1 2]
>> tail: :native-tail
== ?native
>> append [1] 2
== [1 2]
;; Each native the body calls, replaced by another native (or by a function) and put back:
;; each takes effect at once, and the first again after.
>> native-head: :head  head: :tail
== ?native
>> append [1] 2
== []
>> head: :native-head
== ?native
>> append [1] 2
== [1 2]
>> tail: :next
== ?native
>> append [1 2] 3
== [1 3 2]
>> tail: :native-tail
== ?native
>> native-insert: :insert  insert: :remove
== ?native
>> append [1 2] 3
== 3
>> insert: :native-insert
== ?native
>> append [1 2] 3
== [1 2 3]
>> native-either: :either  either: func [c a b] [print "my either" native-either c a b]
== func [c a b][print "my either" native-either c a b]
>> append/only [1] [2]
my either
== [1 [2]]
>> either: :native-either
== ?native
>> append/only [1] [2]
== [1 [2]]
>> f: func [s /local insert] [insert: func [a b] [print "local insert" a] append s 1]
== func [s /local insert][insert: func [a b] [print "local insert" a] append s 1]
>> f [0]
== [0 1]
>> c: context [insert: func [s v] [print "ctx insert" s] only: series: value: none]
== make object! [
    insert: func [s v][print "ctx insert" s]
    only: none
    series: none
    value: none
]
>> bind second :append c
== [head either only [insert/only tail series :value] [insert tail series :value]]
>> append [1] 2
ctx insert
;; insert and change themselves, on targets without items.
>> insert 1 2
== 1
>> insert/dup 2.5 "x" 3
== 2.5
>> change 1 2
== 1
>> change/part 10:00 "x" 2
== 10:00
;; join through its twin gives what its body gives, for every kind of first value.
>> reduce [join "abc" 1 join [a] 1 join 1 2 join %dir/ %file join #{01} 5 join none "x" join 1.5 #"c" join next "abc" "d"]
== ["abc1" [a 1] "12" %dir/file #{0135} "nonex" "1.5c" "bcd"]
>> s: "ab" t: join s "c" reduce [s t join [a] [1 + 2] join "a" quote (1 + 2)]
== ["ab" "abc" [a 3] "a(1 + 2)"]
>> series?: func [v] [false] join "abc" 1
== "abc1"
>> join [a] 1
== "a1"
