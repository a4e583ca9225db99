;; Files, directories, load and save, launch: every run starts in an empty folder.
>> write %a.txt "one^/two^/"
== %a.txt
>> read %a.txt
== "one^/two^/"
>> read/lines %a.txt
== ["one" "two"]
>> write/append %a.txt "three"
== %a.txt
>> read/lines %a.txt
== ["one" "two" "three"]
>> read/part %a.txt 3
== "one"
>> none? read/binary %b.bin
== true
>> write %b.bin #{00FF0041}
== %b.bin
>> read/binary %b.bin
== #{00FF0041}
>> size? %b.bin
== 4
>> reduce [exists? %a.txt exists? %nope dir? %a.txt]
== [true false false]
>> make-dir/deep %d/e/f
== %d/e/f
>> reduce [dir? %d/e exists? %d/e/f/]
== [true true]
>> read %d/
== [%e/]
>> rename %a.txt %c.txt
== %a.txt
>> reduce [exists? %a.txt read %c.txt]
== [false "one^/two^/three"]
>> delete %c.txt
== %c.txt
>> exists? %c.txt
== false
>> split-path %d/e/file.txt
== [%d/e/ %file.txt]
>> reduce [dirize %x suffix? %name.tar.gz clean-path %/a/b/../c/./d]
== [%x/ %.gz %/a/c/d]
>> load %d/
== [%e/]
>> error? try [load %d]
== true
>> save %v.qn [1 "two" 3.0 [four]]
== %v.qn
>> read %v.qn
== {1 "two" 3.0 [four]}
>> load %v.qn
== [1 "two" 3.0 [four]
]
>> save %pic.png make image! [2x1 1.2.3]
== %pic.png
>> i: load %pic.png
== make image! [2x1]
>> reduce [i/size i/2]
== [2x1 1.2.3.0]
>> do {print "done"}
done
>> write %s.qn {QUARN [] write %out.txt "launched"}
== %s.qn
>> launch %s.qn  t0: now/precise  until [any [all [exists? %out.txt "launched" = read %out.txt] (difference now/precise t0) > 0:00:30]]
== true
>> read %out.txt
== "launched"
>> d: %base/ reduce [join d "a" join d "b" d]
== [%base/a %base/b %base/]
>> make-dir/deep %tree/sub/leaf  write %tree/sub/f.txt "x"  delete-dir %tree  exists? %tree
== false
