;; Images: make, paths, series access, to image! of a face, draw and text metrics.
>> i: make image! [2x2 10.20.30]
== make image! [2x2]
>> reduce [i/size i/width i/height i/1]
== [2x2 2 2 10.20.30.0]
>> i/5
** Script error: out-of-range  
>> i/depth
** Script error: no-field depth 
>> i/2: 1.2.3.4
== 1.2.3.4
>> reduce [pick i 2 poke i 3 9.9.9 i/3]
== [1.2.3.4 9.9.9 9.9.9.0]
>> reduce [length? next i index? tail i first skip i 3 empty? i]
== [4 5 10.20.30.0 false]
>> none? make image! 100000x100000
== true
>> reduce [mold make image! [0x-3] mold make image! 3 mold make image! "x"]
== ["make image! [1x1]" "make image! [3x3]" "make image! [1x1]"]
>> img: to image! make object! [size: 4x3 color: 255.255.0]
== make image! [4x3]
>> reduce [img/size img/1 img/12]
== [4x3 255.255.0.0 255.255.0.0]
>> to image! 12
== 12
>> d: draw 5x5 [pen 0.0.255 line 0x2 4x2]
== make image! [5x5]
>> reduce [d/1 d/11 d/15]
== [0.0.0.0 0.0.128.0 0.0.128.0]
>> none? draw 100000x100000 []
== true
>> size-text make object! [text: "hi" size: 100x50 font: none para: none]
== 12x14
