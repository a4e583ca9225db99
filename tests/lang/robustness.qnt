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
