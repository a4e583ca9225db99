proc main {} {
    set n 300000; set sum 0
    for {set i 1} {$i <= $n} {incr i} {
        set p [dict create x $i y [expr {$i * 2}] name point]
        dict set p x [expr {[dict get $p x] + [dict get $p y]}]
        set sum [expr {($sum + [dict get $p x] + [string length [dict get $p name]]) % 1000003}]
    }
    puts "objects $n $sum"
}
main
