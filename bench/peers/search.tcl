proc main {} {
    set n 20000; set rounds 100; set hay ""
    for {set i 1} {$i <= $n} {incr i} {
        append hay "lorem ipsum dolor sit amet "
        if {$i % 7 == 0} { append hay "needle " }
    }
    set found 0; set total 0
    for {set r 0} {$r < $rounds} {incr r} {
        set pos [string first needle $hay]
        while {$pos >= 0} {
            set piece [string range $hay $pos [expr {$pos + 11}]]
            incr found; incr total [string length $piece]
            set pos [string first needle $hay [expr {$pos + 1}]]
        }
        set copy [string range $hay 0 end]
        incr total [string length $copy]
    }
    puts "search [string length $hay] $found $total"
}
main
