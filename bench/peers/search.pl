use strict; use warnings;
my $n = 20000; my $rounds = 100; my $hay = "";
for my $i (1 .. $n) { $hay .= "lorem ipsum dolor sit amet "; $hay .= "needle " if $i % 7 == 0; }
my $found = 0; my $total = 0;
for my $r (1 .. $rounds) {
    my $pos = index($hay, "needle");
    while ($pos >= 0) {
        my $piece = substr($hay, $pos, 12);
        $found++; $total += length($piece);
        $pos = index($hay, "needle", $pos + 1);
    }
    my $copy = $hay; $total += length($copy);
}
print "search ", length($hay), " $found $total\n";
