;; The example script files.qn and what it prints.
;; args -s {dir}/files.qn
lines: 3
loaded: Ada born 1815
folder holds: [%data.qn %notes.txt]
cleaned up: true
