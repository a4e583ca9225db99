use strict; use warnings;
my $n = 4000000; my $i = 0; my $s = 0;
while ($i < $n) { $s = ($s + $i * $i) % 1000003; $i = $i + 1; }
print "loop $n $s\n";
