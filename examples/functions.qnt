;; The example script functions.qn and what it prints.
;; args -s {dir}/functions.qn
fib 20 = 6765
hello, ada
HELLO, ADA!
counter/count = 3
caught: zero-divide
