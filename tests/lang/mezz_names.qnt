;; Every name of the mezzanine extensions is defined after start-up, and each of its
;; functions carries a description string that help shows.
>> names: [dump-obj ? help about usage license upgrade source what dt delta-time speed? ascii? latin1? utf? invalid-utf? deline enline build-tag build-markup decode-cgi read-cgi write-user save-user set-user-name protect-system xml-language parse-xml map! to-map map? get-path! get-path? to-get-path typeset! typeset? to-typeset any-path! any-object! scalar! immediate! internal! any-path? any-object? scalar? reflect spec-of body-of words-of values-of types-of title-of assert cvs-date cvs-version do-boot]
== [dump-obj ? help about usage license upgrade source what dt delta-time speed? ascii? latin1? utf? invalid-utf? deline enline build-tag build-markup decode-cgi read-cgi write-user save-user set-user-name protect-system xml-language parse-xml map! to-map map? get-path! get-path? to-get-path typeset! typeset? to-typeset any-path! any-object! scalar! immediate! internal! any-path? any-object? scalar? reflect spec-of body-of words-of values-of types-of title-of assert cvs-date cvs-version do-boot]
>> length? names
== 56
>> missing: copy []  foreach name names [if not value? name [append missing name]]  missing
== []
>> undocumented: copy []  foreach name names [if all [function? get name block? second get name not string? first third get name] [append undocumented name]]  undocumented
== []
;; Names the other scripts and start-up rely on keep their bindings.
>> reduce [native? :to-map  same? :to-map :to-hash  native? :help  function? :spec-of  function? :words-of  function? :values-of  function? :body-of]
== [true true false true true true true]
>> reduce [datatype? map! datatype? typeset! datatype? get-path! block? any-path! block? any-object! block? scalar! block? immediate! block? internal!]
== [true true true true true true true true]
