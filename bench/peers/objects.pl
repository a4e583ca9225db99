use strict; use warnings;
package Point; sub new { my ($c, $x, $y, $name) = @_; return bless {x => $x, y => $y, name => $name}, $c; }
package main;
my $n = 300000; my $sum = 0;
for my $i (1 .. $n) {
    my $p = Point->new($i, $i * 2, "point");
    $p->{x} = $p->{x} + $p->{y};
    $sum = ($sum + $p->{x} + length($p->{name})) % 1000003;
}
print "objects $n $sum\n";
