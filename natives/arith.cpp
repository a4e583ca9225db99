// The arithmetic dispatcher: one table of operand datatype combinations, each row a
// function that computes the operations it lists and reports the others as unusable.
#include "natives/arith.h"

#include <array>
#include <cmath>

#include "eval/error.h"

namespace quarn {

namespace {

using i128 = __int128;
// Nanoseconds per second. A time's total is its seconds times this plus its signed nanoseconds,
// and time_from_parts uses it to carry whole seconds out of a nanosecond count.
constexpr int64_t BILLION = 1000000000;

// The wrapping helpers compute in uint64_t, where overflow is defined modulo 2^64, then cast back.
// For example, INT64_MAX + 1 gives INT64_MIN instead of undefined signed overflow.
inline int64_t wadd(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
inline int64_t wsub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
inline int64_t wmul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
// Truncating quotient and remainder; the most negative integer by -1 wraps to itself.
inline int64_t wdiv(int64_t a, int64_t b) { return b == -1 ? wsub(0, a) : a / b; }
// Any remainder by -1 is 0, so returning it directly never evaluates INT64_MIN % -1, which is
// undefined in C++.
inline int64_t wrem(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }
// Keeps the low 64 bits of a 128-bit value through unsigned types, so the narrowing is defined;
// 2^64 + 5 gives 5.
inline int64_t wrap128(i128 x) { return int64_t(uint64_t(static_cast<unsigned __int128>(x))); }

// Any datatype other than integer is read as its decimal field, so callers pass only integers or
// decimals, as the table rows do.
inline double as_double(const Value& v) {
    return v.type == T_INTEGER ? double(v.integer) : v.decimal;
}
// Tests zero in the operand's own datatype, so an integer divisor is checked exactly rather than
// after conversion to double.
inline bool is_zero_number(const Value& v) {
    return v.type == T_INTEGER ? v.integer == 0 : v.decimal == 0.0;
}

[[noreturn]] void divide_by_zero() { raise_error("divide-by-zero"); }

// A row computes `op` into *out, or returns false when the row does not list it.
using ArithFn = bool (*)(Value* out, const Value& a, const Value& b, ArithOp op);

// ---- numbers ---------------------------------------------------------------------------------

bool int_int(Value* out, const Value& a, const Value& b, ArithOp op) {
    int64_t x = a.integer, y = b.integer;
    // The switch lists every ArithOp, so the trailing false is reached only by values outside the
    // enum.
    switch (op) {
        case OP_ADD: *out = make_integer(wadd(x, y)); return true;
        case OP_SUBTRACT: *out = make_integer(wsub(x, y)); return true;
        case OP_MULTIPLY: *out = make_integer(wmul(x, y)); return true;
        case OP_DIVIDE:
            if (y == 0) divide_by_zero();
            // Division stays integer only when exact: 6 / 3 gives integer 2. In 7 / 2 the
            // remainder is 1, so the result is 3.5, computed in long double before narrowing to
            // double.
            if (wrem(x, y) == 0) *out = make_integer(wdiv(x, y));
            else *out = make_decimal(double((long double)x / (long double)y));
            return true;
        case OP_REMAINDER:
            // The remainder truncates, so its sign follows the dividend: -7 and 2 give -1.
            if (y == 0) divide_by_zero();
            *out = make_integer(wrem(x, y));
            return true;
        // Power is always decimal; 2 and 3 give 8.0.
        case OP_POWER: *out = make_decimal(std::pow(double(x), double(y))); return true;
    }
    return false;
}

bool num_num(Value* out, const Value& a, const Value& b, ArithOp op) {
    // Both operands are promoted to double, so integers above 2^53 lose precision here.
    double x = as_double(a), y = as_double(b);
    switch (op) {
        case OP_ADD: *out = make_decimal(x + y); return true;
        case OP_SUBTRACT: *out = make_decimal(x - y); return true;
        case OP_MULTIPLY: *out = make_decimal(x * y); return true;
        case OP_DIVIDE:
            if (y == 0.0) divide_by_zero();
            *out = make_decimal(x / y);
            return true;
        // Only division checks its divisor. fmod keeps the dividend's sign (5.5 and 2 give 1.5)
        // and yields NaN for a zero divisor.
        case OP_REMAINDER: *out = make_decimal(std::fmod(x, y)); return true;
        case OP_POWER: *out = make_decimal(std::pow(x, y)); return true;
    }
    return false;
}

// ---- money -----------------------------------------------------------------------------------

bool money_money(Value* out, const Value& a, const Value& b, ArithOp op) {
    // Money is held as integer units; the rows mixing in numbers scale by 10000, so 1.25 is 12500
    // units. Multiply, remainder and power of two money values fall to default and raise
    // cannot-use.
    switch (op) {
        case OP_ADD: *out = make_money(wadd(a.integer, b.integer)); return true;
        case OP_SUBTRACT: *out = make_money(wsub(a.integer, b.integer)); return true;
        case OP_DIVIDE:
            if (b.integer == 0) divide_by_zero();
            *out = make_decimal(double(a.integer) / double(b.integer));
            return true;
        default: return false;
    }
}

bool money_num(Value* out, const Value& a, const Value& b, ArithOp op) {
    double y = as_double(b);
    switch (op) {
        // For add and subtract the number is an amount in whole units of money, scaled by 10000
        // and rounded half away: 1.25 adds 12500 units.
        case OP_ADD: *out = make_money(wadd(a.integer, round_half_away(y * 10000.0))); return true;
        case OP_SUBTRACT: *out = make_money(wsub(a.integer, round_half_away(y * 10000.0))); return true;
        // For multiply and divide the number is a factor, so there is no 10000 scaling: 12500
        // units times 2 gives 25000 units.
        case OP_MULTIPLY: *out = make_money(round_half_away(double(a.integer) * y)); return true;
        case OP_DIVIDE:
            if (is_zero_number(b)) divide_by_zero();
            *out = make_money(round_half_away(double(a.integer) / y));
            return true;
        default: return false;
    }
}

// A number has only add, subtract and multiply with money; a number divided by money raises
// cannot-use.
bool num_money(Value* out, const Value& a, const Value& b, ArithOp op) {
    double x = as_double(a);
    switch (op) {
        case OP_ADD: *out = make_money(wadd(round_half_away(x * 10000.0), b.integer)); return true;
        case OP_SUBTRACT: *out = make_money(wsub(round_half_away(x * 10000.0), b.integer)); return true;
        case OP_MULTIPLY: *out = make_money(round_half_away(double(b.integer) * x)); return true;
        default: return false;
    }
}

// ---- times and dates -------------------------------------------------------------------------

int32_t signed_nanos(const Value& t) {
    // The sign is read as a signed 32-bit count. When the seconds are negative, the stored
    // magnitude is negated so both parts share a sign: -1.5 s, stored as -1 and 500000000, gives
    // -500000000.
    int32_t n = int32_t(t.time.nanos);
    return (n > 0 && t.time.seconds < 0) ? -n : n;
}

bool time_time(Value* out, const Value& a, const Value& b, ArithOp op) {
    switch (op) {
        // Seconds and nanoseconds are combined separately. The nanosecond sum stays within plus or
        // minus 2 * 10^9, which time_from_parts normalises: 1.6 s + 1.6 s gives 2 s and 1200000000
        // ns, which becomes 3.2 s.
        case OP_ADD:
            *out = time_from_parts(wadd(a.time.seconds, b.time.seconds),
                                   int64_t(signed_nanos(a)) + signed_nanos(b));
            return true;
        case OP_SUBTRACT:
            *out = time_from_parts(wsub(a.time.seconds, b.time.seconds),
                                   int64_t(signed_nanos(a)) - signed_nanos(b));
            return true;
        case OP_DIVIDE: {
            // A time divided by a time is a dimensionless count. It truncates toward zero on the
            // 128-bit totals and wraps to 64 bits.
            i128 y = time_total(b);
            if (y == 0) divide_by_zero();
            *out = make_integer(wrap128(time_total(a) / y));
            return true;
        }
        default: return false;
    }
}

// Seconds added or subtracted through the parts, so no total can overflow.
Value time_plus_seconds(const Value& t, int64_t seconds) {
    return time_from_parts(wadd(t.time.seconds, seconds), signed_nanos(t));
}

bool time_num(Value* out, const Value& a, const Value& b, ArithOp op) {
    double y = as_double(b);
    switch (op) {
        // A number added to a time counts seconds and is rounded half away to whole seconds, so
        // 1.4 adds 1 second.
        case OP_ADD: *out = time_plus_seconds(a, round_half_away(y)); return true;
        // The rounded count is negated through wsub, so negating INT64_MIN wraps instead of
        // overflowing.
        case OP_SUBTRACT: *out = time_plus_seconds(a, wsub(0, round_half_away(y))); return true;
        case OP_MULTIPLY:
            *out = time_from_total(round_half_away((long double)time_total(a) * y));
            return true;
        case OP_DIVIDE:
            if (is_zero_number(b)) divide_by_zero();
            *out = time_from_total(long_double_to_int(std::floor((long double)time_total(a) / y)));
            return true;
        default: return false;
    }
}

bool num_time(Value* out, const Value& a, const Value& b, ArithOp op) {
    // Only add and multiply commute, so those forward with swapped operands. A number minus or
    // divided by a time raises cannot-use.
    if (op != OP_ADD && op != OP_MULTIPLY) return false;
    return time_num(out, b, a, op);
}

bool date_int(Value* out, const Value& a, const Value& b, ArithOp op) {
    if (op != OP_ADD && op != OP_SUBTRACT) return false;
    *out = a;
    out->date.day = op == OP_ADD ? wadd(a.date.day, b.integer) : wsub(a.date.day, b.integer);
    return true;
}

bool int_date(Value* out, const Value& a, const Value& b, ArithOp op) {
    if (op != OP_ADD) return false;
    return date_int(out, b, a, op);
}

bool date_date(Value* out, const Value& a, const Value& b, ArithOp op) {
    if (op != OP_SUBTRACT) return false;
    *out = make_integer(wsub(a.date.day, b.date.day));
    return true;
}

bool date_time(Value* out, const Value& a, const Value& b, ArithOp op) {
    if (op != OP_ADD && op != OP_SUBTRACT) return false;
    // A date without a time of day cannot take a time, so the error names date!.
    if (!a.date.has_time) raise_error("cannot-use", arith_op_name(op), "date!");
    // The sum is taken in 128 bits so it cannot overflow. Only the time's whole seconds take part;
    // its nanoseconds are dropped.
    i128 s = i128(a.date.seconds) + (op == OP_ADD ? i128(b.time.seconds) : -i128(b.time.seconds));
    // This is floor division by 86400 seconds per day. For s = -10, carry becomes -1, seconds
    // become 86390 and the day moves back one; for s = 90000, carry is 1 and seconds are 3600.
    i128 carry = s / 86400;
    if (s % 86400 < 0) --carry;
    *out = a;
    out->date.seconds = int64_t(s - carry * 86400);
    out->date.day = wrap128(i128(a.date.day) + carry);
    return true;
}

bool char_int(Value* out, const Value& a, const Value& b, ArithOp op) {
    if (op != OP_ADD && op != OP_SUBTRACT) return false;
    // The arithmetic is unsigned and then cut to 8 bits, so it wraps modulo 256: char 250 plus 10
    // gives 4.
    uint64_t c = op == OP_ADD ? a.ch + uint64_t(b.integer) : a.ch - uint64_t(b.integer);
    *out = make_char(uint8_t(c));
    return true;
}

// ---- pairs -----------------------------------------------------------------------------------

bool pair_pair(Value* out, const Value& a, const Value& b, ArithOp op) {
    int64_t ax = a.pair.x, ay = a.pair.y, bx = b.pair.x, by = b.pair.y;
    switch (op) {
        case OP_ADD: *out = make_pair(wadd(ax, bx), wadd(ay, by)); return true;
        case OP_SUBTRACT: *out = make_pair(wsub(ax, bx), wsub(ay, by)); return true;
        case OP_MULTIPLY: *out = make_pair(wmul(ax, bx), wmul(ay, by)); return true;
        case OP_DIVIDE:
            // Either zero component raises, even when the other component is nonzero.
            if (bx == 0 || by == 0) divide_by_zero();
            *out = make_pair(wdiv(ax, bx), wdiv(ay, by));
            return true;
        default: return false;
    }
}

bool pair_num(Value* out, const Value& a, const Value& b, ArithOp op) {
    double y = as_double(b);
    int64_t x0 = a.pair.x, y0 = a.pair.y;
    switch (op) {
        case OP_ADD: {
            // The number is rounded half away once and applied to both components: pair 1x1 plus
            // 2.5 gives 4x4.
            int64_t r = round_half_away(y);
            *out = make_pair(wadd(x0, r), wadd(y0, r));
            return true;
        }
        case OP_SUBTRACT: {
            int64_t r = round_half_away(y);
            *out = make_pair(wsub(x0, r), wsub(y0, r));
            return true;
        }
        case OP_MULTIPLY:
            *out = make_pair(double_to_int(double(x0) * y), double_to_int(double(y0) * y));
            return true;
        case OP_DIVIDE:
            if (is_zero_number(b)) divide_by_zero();
            *out = make_pair(double_to_int(double(x0) / y), double_to_int(double(y0) / y));
            return true;
        default: return false;
    }
}

bool num_pair(Value* out, const Value& a, const Value& b, ArithOp op) {
    double x = as_double(a);
    // A number may only add to or multiply a pair; subtract and divide with the number first raise
    // cannot-use.
    if (op == OP_ADD) {
        int64_t r = round_half_away(x);
        *out = make_pair(wadd(r, b.pair.x), wadd(r, b.pair.y));
        return true;
    }
    if (op == OP_MULTIPLY) {
        *out = make_pair(double_to_int(x * double(b.pair.x)), double_to_int(x * double(b.pair.y)));
        return true;
    }
    return false;
}

// ---- tuples ----------------------------------------------------------------------------------

inline int tuple_len(const Value& t) { return t.length > 10 ? 10 : t.length; }

// A tuple of n components over the bytes given; below four components byte four is 255.
Value tuple_result(const uint8_t* bytes, int n) {
    Value v = make_typed(T_TUPLE);
    v.length = uint8_t(n);
    for (int i = 0; i < n; ++i) v.tuple[i] = bytes[i];
    if (n < 4) v.tuple[3] = 255;
    return v;
}

// Saturates to a byte: -5 gives 0 and 300 gives 255.
inline uint8_t clamp_byte(i128 x) { return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x); }

bool tuple_tuple(Value* out, const Value& a, const Value& b, ArithOp op) {
    // The result takes the longer operand's component count.
    int n = tuple_len(a) > tuple_len(b) ? tuple_len(a) : tuple_len(b);
    uint8_t r[10] = {};
    for (int i = 0; i < n; ++i) {
        unsigned x = a.tuple[i], y = b.tuple[i];
        switch (op) {
            // Tuple plus tuple wraps modulo 256 (250 + 10 gives 4), while multiply saturates at
            // 255. Divide and remainder by a zero component give 0, and power gives 0.
            case OP_ADD: r[i] = uint8_t(x + y); break;
            case OP_SUBTRACT: r[i] = uint8_t(x - y); break;
            case OP_MULTIPLY: r[i] = uint8_t(x * y > 255 ? 255 : x * y); break;
            case OP_DIVIDE: r[i] = uint8_t(y ? x / y : 0); break;
            case OP_REMAINDER: r[i] = uint8_t(y ? x % y : 0); break;
            case OP_POWER: r[i] = 0; break;
        }
    }
    *out = tuple_result(r, n);
    return true;
}

bool tuple_num(Value* out, const Value& a, const Value& b, ArithOp op) {
    double y = as_double(b);
    // An integer operand is used exactly, and a decimal is truncated toward zero for add,
    // subtract, multiply and remainder. Divide uses the full decimal y instead.
    int64_t t = b.type == T_INTEGER ? b.integer : double_to_int(y);
    int n = tuple_len(a);
    uint8_t r[10] = {};
    for (int i = 0; i < n; ++i) {
        int64_t c = a.tuple[i];
        switch (op) {
            // Unlike tuple plus tuple, these clamp: 250 + 10 gives 255 and 5 - 10 gives 0.
            case OP_ADD: r[i] = clamp_byte(i128(c) + t); break;
            case OP_SUBTRACT: r[i] = clamp_byte(i128(c) - t); break;
            case OP_MULTIPLY: r[i] = clamp_byte(i128(c) * t); break;
            case OP_DIVIDE: {
                // The quotient is floored and clamped: 100 / 3 gives 33. A zero divisor gives 0
                // rather than an error, and a negative divisor clamps to 0.
                double q = y == 0.0 ? 0.0 : std::floor(double(c) / y);
                r[i] = uint8_t(q >= 255.0 ? 255 : q > 0.0 ? q : 0);  // NaN gives 0
                break;
            }
            // Components are 0..255, so c % t lies between 0 and c and fits a byte; a zero t gives
            // 0.
            case OP_REMAINDER: r[i] = uint8_t(t == 0 ? 0 : wrem(c, t)); break;
            // Power leaves each component unchanged.
            case OP_POWER: r[i] = uint8_t(c); break;
        }
    }
    *out = tuple_result(r, n);
    return true;
}

bool num_tuple(Value* out, const Value& a, const Value& b, ArithOp op) {
    if (op != OP_MULTIPLY) return false;
    double x = as_double(a);
    int n = tuple_len(b);
    uint8_t r[10] = {};
    for (int i = 0; i < n; ++i) {
        double p = double(b.tuple[i]) * x;
        // A product above 255 is capped before rounding half away: 100 times 1.5 gives 150, and
        // 200 times 2 gives 255.
        r[i] = uint8_t(uint64_t(round_half_away(p > 255.0 ? 255.0 : p)));
    }
    *out = tuple_result(r, n);
    return true;
}

// ---- the table -------------------------------------------------------------------------------

struct ArithRow {
    // The datatype codes of the left and right operands.
    uint8_t a, b;
    ArithFn fn;
};

// Each operand pair appears once, so row order does not matter; build_matrix lets a later
// duplicate overwrite an earlier one.
constexpr ArithRow ROWS[] = {
    {T_INTEGER, T_INTEGER, int_int},
    {T_INTEGER, T_DECIMAL, num_num},   {T_DECIMAL, T_INTEGER, num_num},
    {T_DECIMAL, T_DECIMAL, num_num},
    {T_MONEY, T_MONEY, money_money},
    {T_MONEY, T_INTEGER, money_num},   {T_MONEY, T_DECIMAL, money_num},
    {T_INTEGER, T_MONEY, num_money},   {T_DECIMAL, T_MONEY, num_money},
    {T_TIME, T_TIME, time_time},
    {T_TIME, T_INTEGER, time_num},     {T_TIME, T_DECIMAL, time_num},
    {T_INTEGER, T_TIME, num_time},     {T_DECIMAL, T_TIME, num_time},
    {T_DATE, T_INTEGER, date_int},     {T_INTEGER, T_DATE, int_date},
    {T_DATE, T_DATE, date_date},       {T_DATE, T_TIME, date_time},
    {T_CHAR, T_INTEGER, char_int},
    {T_PAIR, T_PAIR, pair_pair},
    {T_PAIR, T_INTEGER, pair_num},     {T_PAIR, T_DECIMAL, pair_num},
    {T_INTEGER, T_PAIR, num_pair},     {T_DECIMAL, T_PAIR, num_pair},
    {T_TUPLE, T_TUPLE, tuple_tuple},
    {T_TUPLE, T_INTEGER, tuple_num},   {T_TUPLE, T_DECIMAL, tuple_num},
    {T_INTEGER, T_TUPLE, num_tuple},   {T_DECIMAL, T_TUPLE, num_tuple},
};

using Matrix = std::array<std::array<ArithFn, TYPE_COUNT>, TYPE_COUNT>;

constexpr Matrix build_matrix() {
    // Value-initialisation leaves every unlisted combination null, which arith_dispatch reports as
    // cannot-use.
    Matrix m{};
    for (const ArithRow& r : ROWS) m[r.a][r.b] = r.fn;
    return m;
}

// The table is built at compile time, so dispatch costs two index lookups.
constexpr Matrix MATRIX = build_matrix();

// The datatype an unusable combination names: the first operand's, unless that is one
// of the number-like datatypes, whose rows name the second operand's instead.
[[noreturn]] void cannot_use(const Value& a, const Value& b, ArithOp op) {
    int t = a.type;
    // A money times money raises with money, since money is number-like and the second operand's
    // datatype is named. Integer minus date names date. Char times integer names char.
    if (t == T_INTEGER || t == T_DECIMAL || t == T_TIME || t == T_DATE || t == T_MONEY) t = b.type;
    raise_error("cannot-use", arith_op_name(op), type_name(t));
}

}  // namespace

const char* arith_op_name(ArithOp op) {
    static const char* const NAMES[] = {"add", "subtract", "multiply", "divide", "remainder", "power"};
    return NAMES[op];
}

Value arith_dispatch(const Value& a, const Value& b, ArithOp op) {
    Value out;
    // Datatype codes at or beyond TYPE_COUNT get no row instead of indexing outside the matrix.
    ArithFn fn = (a.type < TYPE_COUNT && b.type < TYPE_COUNT) ? MATRIX[a.type][b.type] : nullptr;
    // A missing row and a row refusing the operation both end in the same cannot-use error.
    if (!fn || !fn(&out, a, b, op)) cannot_use(a, b, op);
    return out;
}

// ---- conversions -----------------------------------------------------------------------------

int64_t double_to_int(double x) {
    if (std::isnan(x)) return 0;
    // 2^63 is exact as a double but INT64_MAX is not, so the bound test uses >= 2^63. -2^63 itself
    // converts exactly.
    if (x >= 9223372036854775808.0) return INT64_MAX;
    if (x < -9223372036854775808.0) return INT64_MIN;
    return int64_t(x);
}

int64_t long_double_to_int(long double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775808.0L) return INT64_MAX;
    if (x < -9223372036854775808.0L) return INT64_MIN;
    return int64_t(x);
}

// std::round sends halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t round_half_away(double x) { return double_to_int(std::round(x)); }
int64_t round_half_away(long double x) { return long_double_to_int(std::round(x)); }

__int128 time_total(const Value& t) {
    // For -1.5 s this is -1 * 10^9 + (-500000000) = -1500000000.
    return i128(t.time.seconds) * BILLION + signed_nanos(t);
}

Value time_from_total(__int128 total) {
    // C++ division truncates, so both parts keep the total's sign: -1500000000 gives -1 and
    // -500000000, which time_from_parts then stores as a magnitude.
    return time_from_parts(wrap128(total / BILLION), int64_t(total % BILLION));
}

Value time_from_parts(int64_t seconds, int64_t nanos) {
    // Whole seconds hidden in the nanoseconds are carried first, leaving nanoseconds strictly
    // between -10^9 and 10^9.
    seconds = wadd(seconds, nanos / BILLION);
    nanos %= BILLION;
    // These lines align the signs: 2 s with -300000000 ns becomes 1 s with 700000000 ns.
    if (seconds > 0 && nanos < 0) seconds -= 1, nanos += BILLION;
    if (seconds < 0 && nanos > 0) seconds += 1, nanos -= BILLION;
    // The sign lives in the seconds; only a time of seconds 0 keeps negative nanoseconds.
    if (seconds != 0 && nanos < 0) nanos = -nanos;
    // The stored bits are those of a signed 32-bit count, so a negative count kept at seconds 0
    // reads back negative through signed_nanos.
    return make_time(seconds, uint32_t(int32_t(nanos)));
}

}  // namespace quarn
