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
