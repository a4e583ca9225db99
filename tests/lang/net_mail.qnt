;; Headers, e-mail addresses, messages, attachments, settings and the errors of the
;; network script.
>> parse-email-addrs {Name <a@b.c>, d@e.f (Dee), "Doe, J" <j@x.org>; junk, x@, <>, @y, <k@l.m}
== [a@b.c d@e.f j@x.org k@l.m]
>> reduce [parse-email-addrs "" parse-email-addrs none parse-email-addrs a@b.c parse-email-addrs "no address here"]
== [[] [] [a@b.c] []]
>> parse/all "<a@b.c>" mail-list-rules
== true
;; Header lines with CRLF or LF ends, continuation lines, repeated names, and the body.
>> o: parse-header none "Subject: hi^M^/X-Long: one^M^/  two^M^/^-three^M^/To: a@b.c^M^/^M^/body" reduce [o/subject o/x-long o/to]
== ["hi" "one two three" "a@b.c"]
>> o: parse-header make object! [a: 1] "A: 2^/B: 3^/B: 4^/Empty:^/" reduce [o/a o/b o/empty]
== ["2" ["3" "4"] ""]
>> o: parse-header none "not a header^/Subject: x^/" reduce [o/subject]
== [none]
>> parse/all "A: 1^/^/rest" header-rules
== true
>> net-utils/header-parser/body
== "rest"
>> m: import-email "From: Joe <joe@x.org>^M^/To: a@b.c, c@d.e^M^/CC: f@g.h^M^/Subject: Hello^M^/Date: Sun, 13 Dec 2026 17:00:00 +0000^M^/^M^/Line 1^M^/Line 2^M^/" reduce [m/from m/to m/cc m/subject m/content m/x-quarn]
== [[joe@x.org] [a@b.c c@d.e] [f@g.h] "Hello" "Line 1^/Line 2^/" "QUARN/Rizi 2.7.8.3.1"]
>> parse-header-date m/date
== 13-Dec-2026/17:00
>> m: import-email "To: a@b.c^/To: d@e.f^/^/" reduce [m/to m/content m/subject]
== [[a@b.c d@e.f] "" none]
;; A multipart body: the text part and each file as base-64 data named by its file name.
>> print build-attach-body "Hi" [%dir/a.txt "hello" %b.bin #{000102FF}] "XYZ"
This is a multi-part message in MIME format.

--XYZ
Content-Type: text/plain; charset="us-ascii"
Content-Transfer-Encoding: 7bit

Hi

--XYZ
Content-Type: application/octet-stream; name="a.txt"
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="a.txt"

aGVsbG8=

--XYZ
Content-Type: application/octet-stream; name="b.bin"
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="b.bin"

AAEC/w==

--XYZ--

>> e: disarm try [build-attach-body "x" [%a.txt 5] "B"] e/arg1
== {build-attach-body: string or binary data expected after each name}
>> collect [foreach s ["" "a" "ab" "abc" "abcd"] [keep net-utils/base64 s]]
== ["" "YQ==^/" "YWI=^/" "YWJj^/" "YWJjZA==^/"]
>> t: net-utils/base64 head insert/dup copy "" "x" 100 reduce [length? t index? find t newline]
== [138 77]
;; Sending is not possible: ports do no input or output.
>> e: disarm try [send a@b.c "hello"] reduce [e/type e/code e/id e/arg1]
== [user 800 message {sending mail is not supported in this system: ports do no input or output}]
>> e: disarm try [resend a@b.c me@x.org "hello"] e/arg1
== {sending mail is not supported in this system: ports do no input or output}
>> e: disarm try [net-error "Port 80: closed!"] reduce [e/type e/id e/arg1]
== [user message "Port 80: closed!"]
>> e: disarm try [net-error ["code" 1 + 2]] e/arg1
== "code 3"
>> e: disarm try [net-error ""] e/arg1
== "network error"
>> net-error "404: not found"
** Script error: message 404: not found 
;; Network settings: stored in the user and scheme objects; bad settings refused.
>> set-net [me@x.org smtp.x.org "pop.x.org" 10.0.0.1 8080 socks] reduce [system/user/email system/schemes/default/host system/schemes/pop/host system/schemes/default/proxy/host system/schemes/default/proxy/port-id system/schemes/default/proxy/type system/schemes/http/proxy/port-id]
== [me@x.org "smtp.x.org" "pop.x.org" 10.0.0.1 8080 socks 8080]
>> set-net [none] reduce [system/user/email system/schemes/default/host system/schemes/default/proxy/type]
== [none none none]
>> collect [foreach s [["me"] [me@x.org 5] [me@x.org "s" "p" "h" 0] [me@x.org "s" "p" "h" 80 bogus] [1 2 3 4 5 6 7]] [keep get in disarm try [set-net s] 'arg1]]
== ["set-net needs an email! address first" "set-net: the SMTP host must be a text or tuple" {set-net: the proxy port must be an integer from 1 to 65535} {set-net: the proxy type must be socks, socks4, socks5 or generic} "set-net takes at most six settings"]
