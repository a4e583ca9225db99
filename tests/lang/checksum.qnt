;; The checksum native: each method through its refinements, and its errors.
>> checksum ""
== 0
>> checksum "a"
== 9657536
>> checksum "abc"
== 1664899
>> checksum/method "abc" 'md5
== #{900150983CD24FB0D6963F7D28E17F72}
>> checksum/secure "abc"
== #{A9993E364706816ABA3E25717850C26C9CD0D89D}
>> checksum/method "abc" 'SHA1
== #{A9993E364706816ABA3E25717850C26C9CD0D89D}
>> checksum/key "what do ya want for nothing?" "Jefe"
== #{EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79}
>> checksum/key/method "what do ya want for nothing?" "Jefe" 'md5
== #{750C783E6AB0B503EAA86E310A5DB738}
>> checksum/key/method/secure "what do ya want for nothing?" "Jefe" 'md5
== #{EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79}
>> checksum/tcp #{}
== 65535
>> checksum/tcp #{0001F203F4F5F6F7}
== 8717
>> checksum/tcp #{01}
== 65279
>> checksum/hash "abc" 1000
== 822
>> checksum/hash "ABC" 1000
== 822
>> checksum/hash "abc" 1
== 0
>> checksum 12
** Script error: expect-arg checksum data
>> checksum/method "a" 'crc
** Script error: invalid-arg crc 
>> checksum/hash "a" 1.5
** Script error: expect-arg checksum size
>> checksum/key "a" 5
** Script error: expect-arg checksum key-value
>> checksum/method "a" "md5"
** Script error: expect-arg checksum word
>> error? try [checksum/hash "a" none]
== true
