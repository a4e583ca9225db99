;; Reflection returns copies; compatibility datatypes; assert; CVS keywords; do-boot.
>> f: func ["Adds." a [integer!] "first" b /twice "double" n [integer!] /local t] [t: a + b either twice [t * n] [t]]
== func ["Adds." a [integer!] "first" b /twice "double" n [integer!] /local t][t: a + b either twice [t * n] [t]]
>> spec-of :f
== ["Adds." a [integer!] "first" b /twice "double" n [integer!] /local t]
>> s: spec-of :f  append s 'extra  third :f
== ["Adds." a [integer!] "first" b /twice "double" n [integer!] /local t]
>> b: body-of :f  clear b  f 1 2
== 3
>> clear first body-of :f  second :f
== [t: a + b either twice [t * n] [t]]
>> words-of :f
== [a b /twice n]
>> types-of :f
== [[integer!] [any-type!] none [integer!]]
>> title-of :f
== "Adds."
>> title-of func [x] [x]
>> reduce [reflect :f 'spec reflect :f 'words reflect :f 'types reflect :f 'title]
== [["Adds." a [integer!] "first" b /twice "double" n [integer!] /local t] [a b /twice n] [[integer!] [any-type!] none [integer!]] "Adds."]
>> n: native ["A native." value [integer!] /opt]
== ?native
>> reduce [spec-of :n words-of :n body-of :n title-of :n]
== [["A native." value [integer!] /opt] [value /opt] [] "A native."]
>> o: make object! [title: "T" a: 1 blk: [x]]
== make object! [
    title: "T"
    a: 1
    blk: [x]
]
>> w: words-of o  clear w  words-of o
== [title a blk]
>> v: values-of o  clear v  values-of o
== ["T" 1 [x]]
>> body-of o
== [title: "T" a: 1 blk: [x]]
>> reduce [title-of o title-of make object! [a: 1]]
== ["T" none]
>> reduce [reflect o 'words reflect o 'values reflect o 'body reflect o 'title reflect o 'types]
== [[title a blk] ["T" 1 [x]] [title: "T" a: 1 blk: [x]] "T" none]
>> reduce [spec-of 5 body-of "x" words-of none values-of 1 title-of 1]
== [[] [] [] [] none]
>> reflect o 'nothing
** Script error: message reflect: unknown field nothing 
>> e: disarm try [reflect :f 'size]
== make object! [
    code: 800
    type: 'user
    id: 'message
    arg1: "reflect: unknown field size"
    arg2: none
    arg3: none
    near: [reflect :f 'size]
    where: none
]
>> e/arg1
== "reflect: unknown field size"
;; Compatibility datatypes and type lists.
>> reduce [map! typeset! get-path! type? first [:a/b]]
== [block! block! get-path! get-path!]
>> reduce [map? [] map? 1 typeset? [integer!] typeset? 1 get-path? first [:a/b] get-path? first [a/b]]
== [true false true false true false]
>> reduce [to-get-path [a b 3] to-get-path first [x/y] to-get-path first [x/y:] to-get-path first ['x/y] to-get-path first [:x/y] to-get-path 'w to-get-path "s/t"]
== [:a/b/3 :x/y :x/y :x/y :x/y :w :s/t]
>> get-path? to-get-path [a b]
== true
>> to-typeset [integer! decimal!]
== [integer! decimal!]
>> to-typeset integer!
== [integer!]
>> reduce [any-path? first [a/b] any-path? first [:a/b] any-path? first ['a/b] any-path? 'a any-path? 1]
== [true true true false false]
>> reduce [any-object? o any-object? try [1 / 0] any-object? [] any-object? 1]
== [true true false false]
>> reduce [scalar? 1 scalar? 1.5 scalar? $1 scalar? #"a" scalar? 1x2 scalar? 1.2.3 scalar? 1:00 scalar? "a" scalar? [] scalar? none]
== [true true true true true true true false false false]
>> any-path!
== [path! set-path! get-path! lit-path!]
>> scalar!
== [integer! decimal! money! char! pair! tuple! time!]
>> any-object!
== [object! error!]
>> block? immediate!
== true
>> internal!
== [unset!]
;; assert: true, or an error naming the first false expression.
>> x: 5
== 5
>> assert [x > 1 x = 5 not none? x]
== true
>> assert []
== true
>> assert [x > 1 x = 6 x = 7]
** Script error: message assertion failed: x = 6 
>> assert [x > 1 none]
** Script error: message assertion failed: none 
>> assert [length? "abc" even? x]
** Script error: message assertion failed: even? x 
>> assert [x: x + 1 x = 6]
== true
>> e: disarm try [assert [1 + 1 = 3]]
== make object! [
    code: 800
    type: 'user
    id: 'message
    arg1: "assertion failed: 1 + 1 = 3"
    arg2: none
    arg3: none
    near: [assert [1 + 1 = 3]]
    where: none
]
>> reduce [e/id e/arg1]
== [message "assertion failed: 1 + 1 = 3"]
>> cvs-date "$Date: 2003/04/05 12:34:56 $"
== 5-Apr-2003/12:34:56
>> cvs-date "$Date: 2011-12-01 09:05:00 +0100 $"
== 1-Dec-2011/9:05+1:00
>> cvs-date "$Date: 2011-12-01 9:05 $"
== 1-Dec-2011/9:05
>> cvs-date "no keyword"
>> cvs-date "$Date: $"
>> cvs-version "$Revision: 1.12 $"
== 1.12.0
>> cvs-version "$Revision: 1.2.3.4 $"
== 1.2.3.4
>> cvs-version "$Revision: $"
>> cvs-version "1.2"
>> do-boot [1 + 2]
== 3
>> do-boot "3 * 3"
== 9
>> do-boot #{34202B2034}
== 8
>> write %mezz-boot-test.qn {QUARN [Title: "t"] 6 * 7}
== %mezz-boot-test.qn
>> do-boot %mezz-boot-test.qn
== 42
>> delete %mezz-boot-test.qn
== %mezz-boot-test.qn
