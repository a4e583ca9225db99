;; C library calls: routines over libc, structs and their fields, and the errors.
;; env QUARN_FFI_PROBE=from the environment
>> libc: load/library "libc.so.6"
== library
>> strlen: make routine! [s [string!] return: [integer!]] libc "strlen"
== routine
>> strlen "hello"
== 5
>> abs-c: make routine! ["absolute value" n [integer!] return: [int]] libc "abs"
== routine
>> abs-c -42
== 42
>> toupper: make routine! [c [char!] return: [char!]] libc "toupper"
== routine
>> toupper #"q"
== #"Q"
>> getenv: make routine! [name [string!] return: [string!]] libc "getenv"
== routine
>> getenv "QUARN_FFI_PROBE"
== "from the environment"
>> none? getenv "QUARN_FFI_NO_SUCH_VARIABLE"
== true
>> error? try [make routine! [] libc "no_such_function_anywhere"]
== true
>> error? try [load/library "no-such-library-xyz"]
== true
>> s: make struct! [a [int] b [char] c [decimal]] [7 #"x" 2.5]
== make struct! [a [int] b [char] c [decimal]] [7 #"x" 2.5]
>> reduce [s/a s/b s/c]
== [7 #"x" 2.5]
>> s/a: 99
== 99
>> first s
== make struct! [a [int] b [char] c [decimal]] [99 #"x" 2.5]
>> second s
== [99 #"x" 2.5]
>> length? third s
== 13
>> error? try [s/zz]
== true
