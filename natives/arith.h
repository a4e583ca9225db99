// Arithmetic over the numeric datatypes: the one dispatcher behind add, subtract,
// multiply, divide, remainder and power, and the conversions it shares with the other
// numeric natives (rounding, time totals).
//
// `arith_dispatch` looks the pair of operand datatypes up in one table of combinations;
// a combination or an operation the table does not list raises `cannot-use` with the
// operation's name and the offending datatype, and the listed zero divisors raise
// `divide-by-zero`. Integers, money units, pair components and day numbers wrap modulo
// 2^64; no overflow error exists.
//
// Doubles that do not fit 64 bits are converted saturating: NaN gives 0, values at or
// above 2^63 give the largest integer and values below -2^63 the smallest. The most
// negative integer divided by -1 wraps to itself (its remainder is 0).
//
// Times: a time's seconds carry its sign and its nanoseconds are a magnitude below 10^9
// (as the scanner writes `-0:00:01.5`); a negative time shorter than one second keeps
// seconds 0 and stores its nanoseconds negated, as a signed 32-bit count.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "eval/function.h"

namespace quarn {

enum ArithOp : uint8_t {
    OP_ADD = 0,
    OP_SUBTRACT,
    OP_MULTIPLY,
    OP_DIVIDE,
    OP_REMAINDER,
    OP_POWER,
};

// "add", "subtract", "multiply", "divide", "remainder", "power".
const char* arith_op_name(ArithOp op);

// a op b by the datatype table; raises `cannot-use` or `divide-by-zero`.
Value arith_dispatch(const Value& a, const Value& b, ArithOp op);

// ---- conversions -------------------------------------------------------------------------

// Toward zero, saturating (NaN gives 0).
int64_t double_to_int(double x);
int64_t long_double_to_int(long double x);
// The nearest integer, halves away from zero, saturating.
int64_t round_half_away(double x);
int64_t round_half_away(long double x);

// Total nanoseconds of a time (128 bits, so any cell fits).
__int128 time_total(const Value& t);
// A time from a nanosecond total; totals beyond 64-bit seconds wrap.
Value time_from_total(__int128 total);
// A time from seconds and nanoseconds of any signs (|nanos| below 2 * 10^9).
Value time_from_parts(int64_t seconds, int64_t nanos);

// ---- the natives -------------------------------------------------------------------------

// Rows of the arithmetic, rounding, random, logic, math, `now` and `checksum` natives.
// Registers add, subtract, multiply and remainder as the evaluator's integer fast paths.
void arith_register_fast_ops();
extern const NativeRow ARITH_NATIVES[];
extern const int ARITH_NATIVE_COUNT;

// Draws of the generator behind `random`: 0..32767 each; the sequence starts from a
// fixed state and `random_seed` restarts it.
int random_draw();
void random_seed(uint32_t seed);

}  // namespace quarn
