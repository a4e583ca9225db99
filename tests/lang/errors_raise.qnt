;; Scripts raise errors of their own: make error! of a message or of [category id args], and the helpers built on it.
>> make error! "disk full"
** Script error: message disk full 
>> e: disarm try [make error! "disk full"] reduce [e/code e/type e/id e/arg1]
== [800 user message "disk full"]
>> e: disarm try [make error! [user my-error "a" 5]] reduce [e/code e/id e/arg1 e/arg2 e/arg3]
== [800 my-error "my-error" "a" "5"]
>> e: disarm try [cause-error 'script 'invalid-arg "x"] reduce [e/code e/id e/arg1]
== [305 invalid-arg x]
>> e: disarm try [throw-error 'math 'zero-divide []] reduce [e/code e/type e/id]
== [400 math zero-divide]
>> e: disarm try [cause-error 'access 'cannot-open "/no/such/file"] reduce [e/code e/id e/arg1]
== [500 cannot-open "/no/such/file"]
>> error? try [make error! [1 2 3]]
== true
>> make error! 5
== error!
>> attempt [make error! "quiet"]
