;; The example script parse-csv.qn and what it prints.
;; args -s {dir}/parse-csv.qn
apple 3 x 0.5
pear 10 x 0.25
plum 4 x 1.5
total: 10.0
