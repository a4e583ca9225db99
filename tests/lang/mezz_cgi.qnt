;; env QUERY_STRING=name=Ann+Lee&n=%31%32
;; env REQUEST_METHOD=GET
;; read-cgi takes the query of a GET request from QUERY_STRING.
>> q: read-cgi
== "name=Ann+Lee&n=%31%32"
>> decode-cgi q
== [name: "Ann Lee" n: "12"]
