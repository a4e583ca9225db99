use strict; use warnings;
my $n = 30;
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2); }
print "fib $n ", fib($n), "\n";
