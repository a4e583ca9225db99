;; The example script c-library.qn and what it prints.
;; args -s {dir}/c-library.qn
strlen of hello: 5
abs of -7: 7
struct fields: [30 4]
