;; The example script hello.qn and what it prints.
;; args -s {dir}/hello.qn
Hello, world
42 has the type integer!
3.5 has the type decimal!
$9.99 has the type money!
12-Dec-2026 has the type date!
10:30 has the type time!
1.2.3 has the type tuple!
100x50 has the type pair!
#"a" has the type char!
%file.txt has the type file!
http://example.com has the type url!
The block [1 + 2 * 3] evaluates to 9
