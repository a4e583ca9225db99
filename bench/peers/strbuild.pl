use strict; use warnings;
my $n = 1000000; my $s = "";
for my $i (1 .. $n) { $s .= $i; $s .= ($i % 100 == 0) ? "\n" : ","; }
print "strbuild $n ", length($s), "\n";
