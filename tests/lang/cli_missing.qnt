;; A script that cannot be opened ends the process with status 1.
;; args /nonexistent/missing.qn
;; status 1
** Script error: cannot-open /nonexistent/missing.qn 
