// The binary operations, sign and magnitude, minimum and maximum, the number predicates,
// the logic natives and `random`; and the row table of every numeric native.
#include <cmath>

#include "natives/arith.h"
#include "natives/compare.h"
#include "natives/arith_natives.h"

namespace quarn {

namespace {

// One handler per operator. Each instantiation is a distinct function, so the same pointer serves
// as the table's handler and as the key passed to native_fast_op_register below.
template <ArithOp Op>
void n_arith(Value* result, Value* args, int) {
    *result = arith_dispatch(args[0], args[1], Op);
}

// ---- sign and magnitude ----------------------------------------------------------------------

inline int64_t wneg(int64_t x) { return int64_t(0 - uint64_t(x)); }

// The result starts as a copy of the argument, so types with no case below come back unchanged,
// and each case only overwrites the number it negates.
void n_negate(Value* result, Value* args, int) {
    const Value& v = args[0];
    *result = v;
    switch (v.type) {
        // Negating through unsigned arithmetic wraps instead of overflowing, so the most negative
        // integer negates to itself.
        case T_INTEGER: case T_MONEY: result->integer = wneg(v.integer); break;
        case T_DECIMAL: result->decimal = -v.decimal; break;
        case T_PAIR: *result = make_pair(wneg(v.pair.x), wneg(v.pair.y)); break;
        // A time is negated as one total and rebuilt, not field by field.
        case T_TIME: *result = time_from_total(-time_total(v)); break;
        default: break;
    }
}

// Only integers and decimals change; every other value, money and pairs among them, is returned as
// given. The most negative integer stays negative, because wneg wraps it.
void n_absolute(Value* result, Value* args, int) {
    const Value& v = args[0];
    *result = v;
    if (v.type == T_INTEGER && v.integer < 0) result->integer = wneg(v.integer);
    else if (v.type == T_DECIMAL) result->decimal = std::fabs(v.decimal);
}

// ---- minimum and maximum ---------------------------------------------------------------------

template <bool Max>
void n_extreme(Value* result, Value* args, int) {
    const Value& a = args[0];
    const Value& b = args[1];
    if (a.type == T_PAIR && b.type == T_PAIR) {
        // Pairs are compared component by component, so the maximum of 1x5 and 3x2 is 3x5.
        auto pick = [](int64_t x, int64_t y) { return Max ? (x > y ? x : y) : (x < y ? x : y); };
        *result = make_pair(pick(a.pair.x, b.pair.x), pick(a.pair.y, b.pair.y));
        return;
    }
    if (a.type == T_TUPLE && b.type == T_TUPLE) {
        // Tuples are read to at most 10 components, and the result is as long as the longer one.
        // Each component is the larger or smaller of the two bytes at that place.
        int la = a.length > 10 ? 10 : a.length, lb = b.length > 10 ? 10 : b.length;
        int n = la > lb ? la : lb;
        Value v = make_typed(T_TUPLE);
        v.length = uint8_t(n);
        for (int i = 0; i < n; ++i) {
            uint8_t x = a.tuple[i], y = b.tuple[i];
            v.tuple[i] = Max ? (x > y ? x : y) : (x < y ? x : y);
        }
        if (n < 4) v.tuple[3] = 255;
        *result = v;
        return;
    }
    // Everything else is ordered as `<` orders it; ties give value1.
    int c = compare_values(a, b);
    *result = Max ? (c < 0 ? b : a) : (c <= 0 ? a : b);
}

// ---- predicates and logic --------------------------------------------------------------------

void n_even_q(Value* result, Value* args, int) {
    *result = make_logic(args[0].type == T_INTEGER && (args[0].integer & 1) == 0);
}
// The low bit is tested on the two's-complement value, so -3 is odd and -4 is even. Any
// non-integer is neither even nor odd.
void n_odd_q(Value* result, Value* args, int) {
    *result = make_logic(args[0].type == T_INTEGER && (args[0].integer & 1) == 1);
}

// -1, 0 or 1 for an integer or decimal (NaN gives 2, which matches no predicate);
// 2 for every other datatype.
int number_sign(const Value& v) {
    if (v.type == T_INTEGER) return v.integer < 0 ? -1 : v.integer > 0 ? 1 : 0;
    if (v.type == T_DECIMAL) return v.decimal < 0 ? -1 : v.decimal > 0 ? 1 : v.decimal == 0 ? 0 : 2;
    return 2;
}
// Non-numbers and NaN decimals get sign 2, so all three predicates give false for them.
void n_zero_q(Value* result, Value* args, int) { *result = make_logic(number_sign(args[0]) == 0); }
void n_positive_q(Value* result, Value* args, int) { *result = make_logic(number_sign(args[0]) == 1); }
void n_negative_q(Value* result, Value* args, int) { *result = make_logic(number_sign(args[0]) == -1); }

// The arguments arrive already evaluated, so these natives only combine truth values. Each returns
// a logic value, never one of its arguments.
void n_not(Value* result, Value* args, int) { *result = make_logic(!is_true(args[0])); }
void n_and(Value* result, Value* args, int) {
    *result = make_logic(is_true(args[0]) && is_true(args[1]));
}
void n_or(Value* result, Value* args, int) {
    *result = make_logic(is_true(args[0]) || is_true(args[1]));
}
void n_xor(Value* result, Value* args, int) {
    *result = make_logic(is_true(args[0]) != is_true(args[1]));
}

// ---- random ----------------------------------------------------------------------------------

// A linear congruential generator giving 15 bits a draw; never seeded at start-up, so
// every run draws the same sequence until `random/seed`.
uint32_t random_state = 1;

// Gives 1 to n for positive n and 0 for zero or negative n. For n = 6, a draw of 32767 gives 32767
// % 6 + 1 = 2.
int64_t draw_upto(int64_t n) { return n <= 0 ? 0 : random_draw() % n + 1; }

// random value /seed /secure /only: with /seed the value seeds the generator.
void n_random(Value* result, Value* args, int count) {
    const Value& v = args[0];
    // args[1] is the /seed refinement, and the count check keeps a one-slot call from reading it.
    // The seed is the low 32 bits of raw[0].
    if (count > 1 && is_true(args[1])) {
        random_seed(uint32_t(v.raw[0]));
        *result = make_none();
        return;
    }
    *result = v;
    switch (v.type) {
        case T_INTEGER: result->integer = draw_upto(v.integer); break;
        // y is drawn before x, so the same seed fills a pair the same way on every run.
        case T_PAIR: {
            int64_t y = draw_upto(v.pair.y);
            result->pair.x = draw_upto(v.pair.x);
            result->pair.y = y;
            break;
        }
        case T_TUPLE:
            // Each non-zero component n becomes 0 to n - 1. Zero components and any past the tenth
            // keep their copied values.
            for (int i = 0; i < v.length && i < 10; ++i)
                if (v.tuple[i]) result->tuple[i] = uint8_t(random_draw() % v.tuple[i]);
            break;
        default: break;
    }
}

// The table's `random/seed` row: seeds and gives none.
void n_random_seed(Value* result, Value* args, int) {
    // Seeds the same way as random with /seed, so either path gives the same later draws.
    random_seed(uint32_t(args[0].raw[0]));
    *result = make_none();
}

}  // namespace

// random and random/seed share random_state. The multiply-add wraps modulo 2^32, and bits 16 to 30
// are returned, so a draw is 0 to 32767.
int random_draw() {
    random_state = random_state * 214013u + 2531011u;
    return int((random_state >> 16) & 0x7FFF);
}

void random_seed(uint32_t seed) { random_state = seed; }

// Each row gives the native's name, its argument spec and its handler. The rows after random/seed
// name handlers declared in arith_natives.h.
const NativeRow ARITH_NATIVES[] = {
    {"add", "value1 value2", n_arith<OP_ADD>},
    {"subtract", "value1 value2", n_arith<OP_SUBTRACT>},
    {"multiply", "value1 value2", n_arith<OP_MULTIPLY>},
    {"divide", "value1 value2", n_arith<OP_DIVIDE>},
    {"remainder", "value1 value2", n_arith<OP_REMAINDER>},
    {"power", "number exponent", n_arith<OP_POWER>},
    {"negate", "number", n_negate},
    {"absolute", "value", n_absolute},
    {"minimum", "value1 value2", n_extreme<false>},
    {"maximum", "value1 value2", n_extreme<true>},
    {"even?", "number", n_even_q},
    {"odd?", "number", n_odd_q},
    {"zero?", "number", n_zero_q},
    {"positive?", "number", n_positive_q},
    {"negative?", "number", n_negative_q},
    {"not", "value", n_not},
    {"and~", "value1 value2", n_and},
    {"or~", "value1 value2", n_or},
    {"xor~", "value1 value2", n_xor},
    {"random", "value /seed /secure /only", n_random},
    {"random/seed", "value", n_random_seed},
    {"round", "n /even /down /half-down /floor /ceiling /half-ceiling /to scale", n_round},
    {"square-root", "value", n_square_root},
    {"exp", "power", n_exp},
    {"log-e", "value", n_log_e},
    {"log-10", "value", n_log_10},
    {"log-2", "value", n_log_2},
    {"sine", "value /radians", n_sine},
    {"cosine", "value /radians", n_cosine},
    {"tangent", "value /radians", n_tangent},
    {"arcsine", "value /radians", n_arcsine},
    {"arccosine", "value /radians", n_arccosine},
    {"arctangent", "value /radians", n_arctangent},
    {"now", "/year /month /day /time /zone /date /weekday /yearday /precise", n_now},
    {"checksum", "data /tcp /secure /hash size /method word /key key-value", n_checksum},
};
// Counted from the array itself, so adding a row needs no other change.
const int ARITH_NATIVE_COUNT = int(sizeof ARITH_NATIVES / sizeof ARITH_NATIVES[0]);

// Only these four handlers get fast-op codes; divide and power are not registered here.
void arith_register_fast_ops() {
    native_fast_op_register(n_arith<OP_ADD>, FAST_ADD);
    native_fast_op_register(n_arith<OP_SUBTRACT>, FAST_SUBTRACT);
    native_fast_op_register(n_arith<OP_MULTIPLY>, FAST_MULTIPLY);
    native_fast_op_register(n_arith<OP_REMAINDER>, FAST_REMAINDER);
}

}  // namespace quarn
