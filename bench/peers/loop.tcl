proc main {} {
    set n 4000000; set i 0; set s 0
    while {$i < $n} { set s [expr {($s + $i * $i) % 1000003}]; incr i }
    puts "loop $n $s"
}
main
