proc main {} {
    set n 300000
    set vocab {alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu red orange yellow green blue indigo violet black white grey brown pink cyan magenta}
    set text ""; set x 42
    for {set i 1} {$i <= $n} {incr i} {
        set x [expr {$x * 16807 % 2147483647}]
        append text [lindex $vocab [expr {$x % 40}]]
        if {$i % 12 == 0} { append text "\n" } else { append text " " }
    }
    set words 0
    foreach w [regexp -all -inline {\S+} $text] { dict incr counts $w; incr words }
    puts "wordcount $words [dict size $counts] [dict get $counts alpha] [dict get $counts magenta]"
}
main
