use strict; use warnings;
my $n = 200000; my $rounds = 2; my $x = 42; my $sum = 0;
for my $r (1 .. $rounds) {
    my @b;
    for my $i (1 .. $n) { $x = $x * 16807 % 2147483647; push @b, $x; }
    @b = sort { $a <=> $b } @b;
    for (my $i = 1; $i <= $n; $i += 1000) { $sum += $b[$i - 1]; }
    $sum += $b[0] + $b[-1];
}
print "sort $n $rounds $sum\n";
