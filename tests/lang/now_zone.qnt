;; The zone of `now` east and west of UTC, from the difference of the local and UTC
;; breakdowns of one instant.
;; env TZ=XST-5:30
>> now/zone
== 5:30
>> n: now  n - now/date
== 0
