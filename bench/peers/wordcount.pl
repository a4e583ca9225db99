use strict; use warnings;
my $n = 300000;
my @vocab = qw(alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu red orange yellow green blue indigo violet black white grey brown pink cyan magenta);
my $text = ""; my $x = 42;
for my $i (1 .. $n) {
    $x = $x * 16807 % 2147483647;
    $text .= $vocab[$x % 40];
    $text .= ($i % 12 == 0) ? "\n" : " ";
}
my %counts; my $words = 0;
for my $w (split ' ', $text) { $counts{$w}++; $words++; }
print "wordcount $words ", scalar(keys %counts), " $counts{alpha} $counts{magenta}\n";
