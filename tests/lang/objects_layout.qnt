;; Objects made again and again from one spec block share the list of their field names
;; until one of them gains a field; a spec block changed between makes gets the fields it
;; has now.
>> spec: [a: 1 b: a + 1]
== [a: 1 b: a + 1]
>> objs: copy [] repeat i 3 [append objs make object! spec] length? objs
== 3
>> o1: objs/1 o2: objs/2 o1/z: 9 o2/w: 8 first o1
== [self a b z]
>> first o2
== [self a b w]
>> first objs/3
== [self a b]
>> first make object! spec
== [self a b]
>> o1/a: 5 reduce [o1/a o2/a o1/b]
== [5 1 2]
>> spec/3: to-set-word "c" o4: make object! spec first o4
== [self a c]
>> o4/c
== 2
>> first make object! spec
== [self a c]
>> spec: [a: 1 a: 2] first make object! spec
== [self a]
>> first make object! spec
== [self a]
>> spec: [self: 1 k: 2] o: make object! spec reduce [o/self o/k]
== [1 2]
>> o: make object! spec first o
== [self k]
>> blk: [n: i] total: 0 repeat i 1000 [p: make object! blk total: total + p/n] total
== 500500
;; Each object made from one block binds the block's words to itself: a field the block
;; reads, by word or get-word, is the new object's, and afterwards the block's words name
;; the last object made.
>> spec: [x: i y: x * 2 g: :x] r: copy [] repeat i 3 [o: make object! spec append r reduce [o/x o/y o/g]] r
== [1 2 1 2 4 2 3 6 3]
>> o/x: 100 reduce [get first spec  get spec/4  get spec/8]
== [100 100 100]
;; A set-word inside a field's expression (`a: b: 1`), and a field's expression that
;; renames the set-word being filled: objects made from the kept layout get what the first
;; one got.
>> spec: [a: b: 1 c: 2] r: copy [] repeat i 2 [o: make object! spec append r reduce [o/a o/b o/c]] r
== [1 1 2 1 1 2]
>> first o
== [self a b c]
>> spec: [a: f b: 3] f: does [spec/1: to-set-word "b" 7] o1: make object! spec reduce [first o1 o1/a o1/b]
== [[self a b] 7 3]
>> spec/1: to-set-word "a" o2: make object! spec reduce [first o2 o2/a o2/b]
== [[self a b] 7 3]
>> spec
== [b: f b: 3]
