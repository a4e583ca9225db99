;; The console: results, printed output, errors and signals at the prompt.
>> x: 5
== 5
>> print "hi"
hi
>> none
>> 
>> foo
** not-defined 'foo' idx=1 len=1 root?=0 near: foo
** Script error: not-defined foo 
>> break
>> x
== 5
>> f: func [a] [a]
== func [a][a]
>> a
** not-defined 'a' idx=1 len=1 root?=0 near: a
** Script error: not-defined a 
>> help
QUARN 2 clone -- help
  help word        show information about a word
  help "text"      list the words whose names contain the text
  help datatype!   list the words holding values of that datatype
  help             this message
  Type  help print  to try it;  what  lists every function.
