;; What the network protocols script leaves after start-up: every name it defines, the
;; schemes with their default ports and handlers, and the fields it fills in system.
>> missing: copy [] foreach w [cp copy* net-error net-utils to-itime to-idate parse-header-date set-net header-rules parse-header Root-Protocol mail-list-rules parse-email-addrs import-email build-attach-body send resend] [if not value? w [append missing w]] missing
== []
>> reduce [native? :cp native? :copy* same? :cp :copy]
== [true true true]
>> bad: copy [] foreach w [net-error to-itime to-idate parse-header-date set-net parse-header parse-email-addrs import-email build-attach-body send resend] [if not all [function? get w string? first third get w] [append bad w]] bad
== []
>> reduce [block? header-rules block? mail-list-rules object? net-utils object? Root-Protocol]
== [true true true true]
>> bad: copy [] foreach w [net-install URL-Parser export has-field? base64 two-digits to-name to-number header-parser mail-parser install-schemes host-address-of] [if not find first net-utils w [append bad w]] bad
== []
>> bad: copy [] foreach w [port-flags open-check init open close read write get-sub-port awake] [if not find first Root-Protocol w [append bad w]] bad
== []
;; Each scheme: its name, default port, a handler made from Root-Protocol and the proxy
;; settings shared with the default scheme.
>> bad: copy [] foreach [name port] [FTP 21 Daytime 13 ESMTP 25 Finger 79 HTTP 80 HTTPS 443 IMAP 143 NNTP 119 POP 110 SMTP 25 Whois 43] [s: get in system/schemes name if any [not object? s s/name <> name s/port-id <> port not object? s/handler s/handler/scheme <> name not function? get in s/handler 'init not same? s/proxy system/schemes/default/proxy] [append bad name]] bad
== []
>> length? words-of system/schemes
== 12
>> system/standard/email/X-QUARN
== "QUARN/Rizi 2.7.8.3.1"
>> system/network/host = attempt [trim read dns://]
== true
>> any [none? system/network/host-address tuple? system/network/host-address]
== true
;; The address of a host name as a hosts file text gives it.
>> hosts: "# comment 10.9.9.9 vm^/127.0.0.1 localhost^/  10.0.0.7   box   box.lan  ^/10.0.0.8 box^/"
== {# comment 10.9.9.9 vm
127.0.0.1 localhost
  10.0.0.7   box   box.lan  
10.0.0.8 box
}
>> reduce [net-utils/host-address-of hosts "box" net-utils/host-address-of hosts "box.lan" net-utils/host-address-of hosts "vm" net-utils/host-address-of hosts "" net-utils/host-address-of none "box"]
== [10.0.0.7 10.0.0.7 none none none]
;; Exporting fields of net-utils by name.
>> net-utils/export [two-digits to-number] reduce [two-digits 7 two-digits 12 to-number "0042" to-number "4x"]
== ["07" "12" 42 none]
>> e: disarm try [net-utils/export 'nothing-here] reduce [e/type e/code e/id e/arg1]
== [user 800 message "net-utils has no field nothing-here"]
>> reduce [net-utils/has-field? system/schemes 'http net-utils/has-field? system/schemes 'gopher]
== [true false]
