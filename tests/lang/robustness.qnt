;; Odd input found by mutating scripts: each case once crashed the interpreter, tripped a
;; sanitizer or never ended; the answer now is a value or a clear error.
;; Empty texts: words made of no characters, empty output.
>> mold to-set-word ""
== ":"
>> reduce [length? form to-word "" length? form to-word # length? mold to-path ""]
== [0 0 0]
>> print ""

>> prin ""
>> 1
== 1
;; Extract with a width that would never reach the tail.
>> extract [1 2 3] 0
** Script error: invalid-arg 0 
>> extract [1 2 3] -2
** Script error: invalid-arg -2 
>> extract [1 2 3] [2]
** Script error: invalid-arg 2 
>> extract [1 2 3]
** Script error: invalid-arg unset 
>> extract/index [1 2 3 4] 2 2
== [2 4]
