;; A zone west of UTC gives a negative zone time.
;; env TZ=XST+5:00
>> now/zone
== -5:00
