;; A script run from the command line; the error that ends it gives status 1.
;; args {dir}/scripts/hello.qn
;; status 1
hello from a script
Hello
** not-defined 'no-such-word' idx=5 len=7 root?=0 near: print "hello from a script" print system/script/title no-such-word print "never printed"
** Script error: not-defined no-such-word 
