;; An extra module that raises an error is stopped; start-up and the console go on.
;; env Q2_EXTRA_MODULE={dir}/scripts/failing-module.qn
;; env Q2_SKIP_VIEW=1
module-ran
** not-defined 'undefined-in-module' idx=3 len=3 root?=0 near: print "module-ran" undefined-in-module
** module {dir}/scripts/failing-module.qn stopped: not-defined undefined-in-module 
>> value? 'base-color
== false
