proc main {} {
    set n 1000000; set s ""
    for {set i 1} {$i <= $n} {incr i} {
        append s $i
        if {$i % 100 == 0} { append s "\n" } else { append s "," }
    }
    puts "strbuild $n [string length $s]"
}
main
