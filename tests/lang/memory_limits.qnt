;; A script that asks for more memory than the heap may have gets the out-of-memory error,
;; and nothing else on its output, and goes on running. The collector's maximum heap size
;; is set low for this run.
;; env GC_MAXIMUM_HEAP_SIZE=100000000
>> error? try [insert/dup copy "" "x" 200000000]
== true
>> error? try [array/initial 5000000 0]
== true
>> length? array/initial 1000 0
== 1000
;; Sizes no series can hold are refused before anything grows.
>> error? try [change/dup [] [1 2 3 4] 1073741824]
== true
>> error? try [array 2147483647]
== true
