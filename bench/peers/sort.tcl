proc main {} {
    set n 200000; set rounds 2; set x 42; set sum 0
    for {set r 0} {$r < $rounds} {incr r} {
        set b {}
        for {set i 0} {$i < $n} {incr i} { set x [expr {$x * 16807 % 2147483647}]; lappend b $x }
        set b [lsort -integer $b]
        for {set i 1} {$i <= $n} {incr i 1000} { incr sum [lindex $b [expr {$i - 1}]] }
        incr sum [expr {[lindex $b 0] + [lindex $b end]}]
    }
    puts "sort $n $rounds $sum"
}
main
