;; Tags and markup, CGI queries, and the user preference file.
>> build-tag [a href "x.html" target none]
== <a href="x.html">
>> build-tag [img src (join "pic" ".png") alt {say "hi" > 1 & go}]
== <img src="pic.png" alt="say &quot;hi&quot; &gt; 1 &amp; go">
>> build-tag [/a]
== </a>
>> build-tag [input type "checkbox" checked]
== <input type="checkbox" checked>
>> build-tag [br /]
== <br />
>> build-tag ["p" class "c"]
== <p class="c">
>> tag? build-tag [b]
== true
>> build-tag []
** Script error: message build-tag: empty block 
>> build-tag [1 a "b"]
** Script error: message build-tag: invalid tag name 1 
>> build-tag [a 5 "x"]
** Script error: message build-tag: invalid attribute 5 
>> x: 10
== 10
>> build-markup "Sum: <%1 + 2%>, x=<% x %>, none:<%none%>, set:<%y: 4%>."
== "Sum: 3, x=10, none:, set:4."
>> y
== 4
>> build-markup "err: <%1 / 0%>!"
== "err: ***ERROR zero-divide in: 1 / 0!"
>> build-markup/quiet "err: <%1 / 0%>!"
== "err: !"
>> build-markup "open <% 1 + 2"
== "open <% 1 + 2"
>> build-markup "loop: <% out: copy [] foreach i [1 2] [append out i * 10] out %>"
== "loop: 10 20"
>> build-markup ""
== ""
>> decode-cgi "name=John+Smith&age=42&x=%41%62c&flag&name=Ann&name=Eve"
== [name: ["John Smith" "Ann" "Eve"] age: "42" x: "Abc" flag: ""]
>> decode-cgi "a=%zz&b=50%25&=v&&c="
== [a: "%zz" b: "50%" c: ""]
>> decode-cgi ""
== []
>> decode-cgi none
== []
>> r: decode-cgi "k=v"
== [k: "v"]
>> set-word? first r
== true
;; user.qn lives in system/options/home; only the section between the markers is ours.
>> make-dir %mezz-user-test/
== %mezz-user-test/
>> attempt [delete %mezz-user-test/user.qn] none
>> system/options/home: "mezz-user-test/"
== "mezz-user-test/"
>> write-user [print "from the section"]
== %mezz-user-test/user.qn
>> print read %mezz-user-test/user.qn
QUARN [Title: "User preferences"]
;-- begin user settings (kept by save-user; edit outside these lines) --
print "from the section"
;-- end user settings --

>> write %mezz-user-test/user.qn {QUARN [Title: "mine"]^/; my own comment^/print "keep me"^/}
== %mezz-user-test/user.qn
>> set-user-name "Ann Smith"
== "Ann Smith"
>> system/user/email: ann@example.com
== ann@example.com
>> save-user
== %mezz-user-test/user.qn
>> write/append %mezz-user-test/user.qn {print "after"^/}
== %mezz-user-test/user.qn
>> set-user-name "Bob"
== "Bob"
>> print read %mezz-user-test/user.qn
QUARN [Title: "mine"]
; my own comment
print "keep me"
;-- begin user settings (kept by save-user; edit outside these lines) --
system/user/name: "Bob"
system/user/email: ann@example.com
;-- end user settings --
print "after"

>> system/user/name: system/user/email: none
>> do %mezz-user-test/user.qn
keep me
after
>> reduce [system/user/name system/user/email]
== ["Bob" ann@example.com]
>> delete %mezz-user-test/user.qn
== %mezz-user-test/user.qn
>> system/options/home: none
>> ctx-mezz/user-file
== %./user.qn
>> protect-system
