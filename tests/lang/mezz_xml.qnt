;; parse-xml: [document none [children]], elements ["name" attributes children].
>> parse-xml {<a x="1" y='two'>hi <b/>there</a>}
== [document none [["a" ["x" "1" "y" "two"] ["hi " ["b" none none] "there"]]]]
>> parse-xml {<?xml version="1.0"?><!-- note --><r><e/><e></e></r>}
== [document none [["r" none [["e" none none] ["e" none none]]]]]
>> parse-xml {<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]>^/<note>^/  <to>Tove</to>^/</note>^/}
== [document none [["note" none [["to" none ["Tove"]]]]]]
>> parse-xml {<t a="&lt;&amp;&gt;">&quot;&apos;&#65;&#x42;&unknown;&amp</t>}
== [document none [["t" ["a" "<&>"] [{"'AB&unknown;&amp}]]]]
>> (first third first third parse-xml {<t>&#233;&#x20AC;</t>}) == "^(C3)^(A9)^(E2)^(82)^(AC)"
== true
>> parse-xml {<c><![CDATA[<raw> & ]]></c>}
== [document none [["c" none ["<raw> & "]]]]
>> parse-xml {<ns:a xml:lang="en" d-1.x=""/>}
== [document none [["ns:a" ["xml:lang" "en" "d-1.x" ""] none]]]
>> parse-xml ""
== [document none []]
>> parse-xml "   "
== [document none []]
>> parse-xml #{3C613E783C2F613E}
== [document none [["a" none ["x"]]]]
>> parse-xml #{EFBBBF3C612F3E}
== [document none [["a" none none]]]
>> object? xml-language
== true
>> block? xml-language/document
== true
;; Malformed input: an error naming the fault and the line.
>> parse-xml "<a>"
** Script error: message parse-xml: element <a> is not closed at line 1: "" 
>> parse-xml "<a></b>"
** Script error: message parse-xml: end tag </b> does not match <a> at line 1: "</b>" 
>> parse-xml "</a>"
** Script error: message parse-xml: end tag without start tag: </a> at line 1: "</a>" 
>> parse-xml "<a>^/<!-- x</a>"
** Script error: message parse-xml: unterminated comment at line 2: "<!-- x</a>" 
>> parse-xml "<a x=1></a>"
** Script error: message parse-xml: malformed tag at line 1: "<a x=1></a>" 
>> parse-xml "<a>x < y</a>"
** Script error: message parse-xml: malformed tag at line 1: "< y</a>" 
>> parse-xml "<a><![CDATA[x</a>"
** Script error: message parse-xml: unterminated CDATA section at line 1: "<![CDATA[x</a>" 
>> parse-xml "<?xml "
** Script error: message parse-xml: unterminated processing instruction at line 1: "<?xml " 
>> parse-xml {<a b="c></a>}
** Script error: message parse-xml: malformed tag at line 1: {<a b="c></a>} 
>> parse-xml "<a>^/^/</A>"
** Script error: message parse-xml: end tag </A> does not match <a> at line 3: "</A>" 
>> e: disarm try [parse-xml "<a>"]
== make object! [
    code: 800
    type: 'user
    id: 'message
    arg1: {parse-xml: element <a> is not closed at line 1: ""}
    arg2: none
    arg3: none
    near: [parse-xml "<a>"]
    where: none
]
>> reduce [e/type e/id e/arg1]
== [user message {parse-xml: element <a> is not closed at line 1: ""}]
