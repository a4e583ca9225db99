;; The URL parser, the root port handler and scheme installation.
>> show: func [u /local o] [either o: net-utils/URL-Parser/parse-url u [reduce [o/scheme o/user o/pass o/host o/port-id o/path o/target]] [none]] 'ok
== ok
>> show http://user:pw@host.com:8080/a/b/c.html?x=1
== [http "user" "pw" "host.com" 8080 "a/b/" "c.html?x=1"]
>> collect [foreach u [http://host.com http://host.com/ ftp://me@ftp.x.org/pub/ https://h.org/index.html "http://[::1]:81/x" "http://host?q=1" "dns://localhost" "mailx://a:b:c@h" "http://x@y@h/p/"] [keep/only show u]]
== [[http none none "host.com" none none none] [http none none "host.com" none none none] [ftp "me" none "ftp.x.org" none "pub/" none] [https none none "h.org" none none "index.html"] [http none none "::1" 81 none "x"] [http none none "host" none none "?q=1"] [dns none none "localhost" none none none] [mailx "a" "b:c" "h" none none none] [http "x@y" none "h" none "p/" none]]
;; Texts that are not urls with a host give none.
>> collect [foreach u ["http:/x" "http://" "http://h:99999/" "http://h:8a/" "http://h:/" "://h/" "ht tp://h/" "http://user@/" "http://[::1/" "plain text"] [keep show u]]
== [none none none none none none none none none none]
;; Root-Protocol fills a port's fields from a url, with the scheme's default port.
>> p: make system/standard/port [] Root-Protocol/init p http://h.org/a/b reduce [p/scheme p/host p/port-id p/path p/target p/url]
== [http "h.org" 80 "a/" "b" http://h.org/a/b]
>> p: make system/standard/port [] Root-Protocol/init p whois://u:s@whois.example:4343 reduce [p/scheme p/user p/pass p/host p/port-id]
== [whois "u" "s" "whois.example" 4343]
>> p: make system/standard/port [] Root-Protocol/init p unknown://h reduce [p/scheme p/port-id]
== [unknown none]
>> e: disarm try [Root-Protocol/init make system/standard/port [] "http:/bad"] reduce [e/id e/arg1]
== [message "invalid url: http:/bad"]
;; The handler does no I/O: reads and writes raise an error that says so, the rest give none.
>> e: disarm try [Root-Protocol/read p ""] reduce [e/type e/id e/arg1]
== [user message {port input is not supported in this system: use READ of a url}]
>> e: disarm try [system/schemes/http/handler/write p "x"] e/arg1
== "port output is not supported in this system"
>> reduce [Root-Protocol/open p Root-Protocol/close p Root-Protocol/open-check p Root-Protocol/get-sub-port p Root-Protocol/awake p]
== [none none none none none]
;; Installing a scheme adds it to system/schemes, or replaces one of the same name.
>> g: net-utils/net-install 'Gopher make Root-Protocol [scheme: 'Gopher] 70 reduce [same? g system/schemes/gopher g/name g/port-id g/handler/scheme g/timeout]
== [true Gopher 70 Gopher 30]
>> n: length? first system/schemes net-utils/net-install 'HTTP system/schemes/http/handler 8080 reduce [n = length? first system/schemes system/schemes/http/port-id]
== [true 8080]
>> p: make system/standard/port [] Root-Protocol/init p http://h.org p/port-id
== 8080
