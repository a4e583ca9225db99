;; A script run from the command line; an error in it still ends with status 0.
;; args {dir}/scripts/hello.qn
hello from a script
Hello
** not-defined 'no-such-word' idx=5 len=7 root?=0 near: print "hello from a script" print system/script/title no-such-word print "never printed"
** Script error: not-defined no-such-word 
