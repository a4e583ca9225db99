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
;; A call that appends to the body itself sees the body run on into what it added.
>> body: second :append n: length? body r: append body [2 + 3] clear at body n + 1 reduce [r (length? body) = n append [1] 2]
== [5 true [1 2]]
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
;; Blocks reduced and joined: those whose reduction runs no code (values, words naming
;; values, lit-words, get-words, paths reading fields and items) through the twins, the
;; others through the bodies; both give the same.
>> i: 7 o: make object! [a: "x" b: [1 2] c: make object! [d: 4]] p: [5 6] f: func [] ["f"] ()
>> reduce [rejoin ["a" i "b" i] rejoin [i "a"] rejoin [[a] i 'w] rejoin [%dir/ o/a] rejoin [o/b p/2 o/c/d] rejoin [#{01} 2]]
== ["a7b7" "7a" [a 7 w] %dir/x [1 2 6 4] #{0132}]
>> reduce [rejoin [] rejoin [none] rejoin [:f "x"] rejoin ["a" f] rejoin ["a" (i + 1)] rejoin [next "abc" o/b]]
== [[] "none" {func []["f"]x} "af" "a8" "bc1 2"]
>> r: rejoin [p] reduce [r same? r p]
== [[5 6] false]
;; An image first is a series: copied, as the body copies it (a field path or a word).
>> img: make image! 2x2 q: make object! [m: img] reduce [type? rejoin [q/m "a"] type? rejoin [img #{01}] type? join img "a"]
== [image! image! image!]
>> reduce [ajoin ["a" i 'w] ajoin [] ajoin [o/b "c" f] reform ["a" i o/c/d] reform 12 reform [] reform ["a" f] join "a" ["b" i] join [x] [i o/a] join "a" [f]]
== ["a7w" "" "1 2cf" "a 7 4" "12" "" "a f" "ab7" [x 7 "x"] "af"]
>> reduce [error? try [rejoin ["a" no-such-word]] error? try [rejoin [o/zz]] error? try [rejoin [p/3]] error? try [ajoin [:no-such-word]]]
** not-defined 'no-such-word' idx=2 len=2 root?=0 near: "a" no-such-word
== [true true true true]
;; A word the body would find in the function's own frame (rejoin's `block`) is read
;; there, as the body reads it, twin or not.
>> f: func [] [foreach block [1 2] [prin rejoin ["b" block] prin " "]] f  x: 100 g: func [] [foreach x [1 2] [prin rejoin ["x" x] prin " "]] g x
bb block bb block x1 x2 == 2
>> form-saved: :form form: func [v] [copy "F"] reduce [rejoin [1 2] reform [1 2] join 1 [2]]
== ["F2" "F" "F2"]
>> form: :form-saved rejoin [1 2]
== "12"
>> series?: func [v] [false] join "abc" 1
== "abc1"
>> join [a] 1
== "a1"
