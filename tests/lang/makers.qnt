;; Functions and objects made by the core library's makers see the caller's words, never
;; the maker's own arguments.
>> body: 1 spec: 2 vars: 3 blk: 4
== 4
>> f: func [] [body] f
== 1
>> g: does [spec] g
== 2
>> o: context [b: blk] o/b
== 4
