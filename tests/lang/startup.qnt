;; What start-up leaves in the root context and in the system object.
>> system/version
== 2.7.8.3.1
>> system/core
== 2.7.8
>> system/product
== Rizi
>> system/options/home
== "./"
>> system/script/title
== "Untitled"
>> type? :+
== native!
>> op? :+
== true
>> op? :add
== false
>> type? :make
== native!
>> type? :func
== function!
>> type? series!
== datatype!
>> series!
== block!
>> object? system/words
== true
>> get in system/words 'view?
== true
>> view?
== true
>> base-color
== 200.200.200
>> object? system/view/screen-face
== true
>> system/view/screen-face/size
== 1024x768
>> o: make object! [a: 1 f: func [] [a]] none
>> p: make o [a: 2] none
>> p/f
== 2
>> o/f
== 1
>> q: with o [a: 5 b (7) c [x]] none
>> reduce [q/a q/b q/c q/f]
== [5 7 [x] 5]
>> try [foo]
** not-defined 'foo' idx=1 len=1 root?=0 near: foo
== make error! "foo has no value"
>> print ["x" system/product]
x Rizi
