// `round` with its refinements and scales, and the transcendental functions (angles in
// degrees).
#include <cmath>

#include "eval/error.h"
#include "natives/arith.h"
#include "natives/arith_natives.h"

namespace quarn {

namespace {

constexpr double PI = 3.141592653589793;
// log2_of divides the natural log by this, so log-2 of 8 is ln 8 / ln 2, which is 3 up to
// rounding.
constexpr double LN2 = 0.6931471805599452862;

// ---- round -----------------------------------------------------------------------------------

// Slots of `round n /even /down /half-down /floor /ceiling /half-ceiling /to scale`.
enum RoundSlot { R_N, R_EVEN, R_DOWN, R_HALF_DOWN, R_FLOOR, R_CEILING, R_HALF_CEILING, R_TO, R_SCALE };

// Whether a plain number comes back as an integer or a decimal; money and time keep their own type
// whatever this says.
enum RoundResult { AS_INTEGER, AS_DECIMAL };

// A refinement slot at or past count reads as unset, so shorter argument lists are never read past
// their end.
bool flag(const Value* args, int count, int slot) { return slot < count && is_true(args[slot]); }

// The scale of /to as a number, and whether a plain number rounds to an integer.
double round_scale(const Value* args, int count, RoundResult* kind) {
    *kind = AS_INTEGER;
    // Without /to, or with /to but no scale slot, the scale is 1: rounding is to whole units and
    // the result kind stays integer.
    if (!flag(args, count, R_TO) || R_SCALE >= count) return 1.0;
    const Value& s = args[R_SCALE];
    double e = 1.0;
    switch (s.type) {
        case T_INTEGER: e = double(s.integer); break;
        case T_DECIMAL: e = s.decimal, *kind = AS_DECIMAL; break;
        // Money holds ten-thousandths in its integer, so a stored 500 is a scale of 0.05.
        case T_MONEY: e = double(s.integer) / 10000.0, *kind = AS_DECIMAL; break;
        case T_TIME: e = double(time_total(s)) / 1e9, *kind = AS_DECIMAL; break;
        default: break;
    }
    // A zero scale falls back to 1, so value / e never divides by zero; types not handled above
    // leave e at 1 as well.
    return e == 0.0 ? 1.0 : e;
}

// The multiple of e nearest to m * e by the refinement given.
double round_multiple(double m, double e, const Value* args, int count) {
    // m counts the value in units of e: for m = -2.5, /down gives -2, /floor -3 and /ceiling -2,
    // each times e.
    if (flag(args, count, R_DOWN)) return e * std::trunc(m);
    if (flag(args, count, R_FLOOR)) return e * std::floor(m);
    if (flag(args, count, R_CEILING)) return e * std::ceil(m);
    double r = std::floor(m);
    // f is always in [0, 1), measured upward from the floor: m = -2.3 gives r = -3 and f = 0.7, so
    // it rounds to -2.
    double f = m - r;
    if (f > 0.5) return e * (r + 1);
    if (f < 0.5) return e * r;
    bool up;
    // Exact halves: /even steps up only from an odd floor (2.5 to 2, -2.5 to -2); /half-down goes
    // toward zero, /half-ceiling always up, and the default away from zero (-2.5 to -3).
    if (flag(args, count, R_EVEN)) up = std::fmod(r, 2.0) != 0.0;
    else if (flag(args, count, R_HALF_DOWN)) up = m < 0;
    else if (flag(args, count, R_HALF_CEILING)) up = true;
    else up = m >= 0;
    return e * (up ? r + 1 : r);
}

}  // namespace

// Rounds a count of scale units and scales it back: round/to 7 2 gives m = 3.5, the default rounds
// it to 4, and the result is the integer 8.
void n_round(Value* result, Value* args, int count) {
    const Value& n = args[R_N];
    double value;
    switch (n.type) {
        case T_INTEGER: value = double(n.integer); break;
        case T_DECIMAL: value = n.decimal; break;
        case T_MONEY: value = double(n.integer) / 10000.0; break;
        case T_TIME: value = double(time_total(n)) / 1e9; break;
        default:
            set_error_type_list("number! money! time!");
            raise_error("expect-arg", "round", "n");
    }
    RoundResult kind;
    double e = round_scale(args, count, &kind);
    double o = round_multiple(value / e, e, args, count);
    if (n.type == T_MONEY) {
        *result = make_money(round_half_away(o * 10000.0));
    } else if (n.type == T_TIME) {
        // Whole seconds and the fraction become nanoseconds separately, and __int128 holds whole *
        // 1000000000 so a large count of seconds is not cut to 64 bits.
        double whole = std::floor(o);
        __int128 total = __int128(double_to_int(whole)) * 1000000000 +
                         round_half_away((o - whole) * 1e9);
        *result = time_from_total(total);
    } else if (kind == AS_INTEGER) {
        *result = make_integer(round_half_away(o));
    } else {
        *result = make_decimal(o);
    }
}

// ---- transcendental functions ----------------------------------------------------------------

namespace {

// Only integer and decimal are read; anything else raises expect-arg naming the native and the
// argument.
double number_arg(const Value& v, const char* native, const char* arg) {
    if (v.type == T_INTEGER) return double(v.integer);
    if (v.type == T_DECIMAL) return v.decimal;
    set_error_type_list("number!");
    raise_error("expect-arg", native, arg);
}

// F is fixed at compile time, and the result is always a decimal: square-root 4 gives 2.0.
template <double (*F)(double)>
void unary(Value* result, const Value& v, const char* native, const char* arg = "value") {
    *result = make_decimal(F(number_arg(v, native, arg)));
}

// Degrees become radians first: sine 30 computes the sine of PI / 6, which is 0.5 up to rounding.
double deg_sin(double x) { return std::sin(x * PI / 180.0); }
double deg_cos(double x) { return std::cos(x * PI / 180.0); }
double deg_tan(double x) { return std::tan(x * PI / 180.0); }
// The inverse functions turn radians back into degrees, so arcsine 1 gives 90.
double deg_asin(double x) { return std::asin(x) * 180.0 / PI; }
double deg_acos(double x) { return std::acos(x) * 180.0 / PI; }
double deg_atan(double x) { return std::atan(x) * 180.0 / PI; }
double sqrt_of(double x) { return std::sqrt(x); }
double exp_of(double x) { return std::exp(x); }
double ln_of(double x) { return std::log(x); }
double log10_of(double x) { return std::log10(x); }
double log2_of(double x) { return std::log(x) / LN2; }

}  // namespace

// /radians is accepted and changes nothing: angles are always in degrees.
void n_square_root(Value* r, Value* a, int) { unary<sqrt_of>(r, a[0], "square-root"); }
void n_exp(Value* r, Value* a, int) { unary<exp_of>(r, a[0], "exp", "power"); }
void n_log_e(Value* r, Value* a, int) { unary<ln_of>(r, a[0], "log-e"); }
void n_log_10(Value* r, Value* a, int) { unary<log10_of>(r, a[0], "log-10"); }
void n_log_2(Value* r, Value* a, int) { unary<log2_of>(r, a[0], "log-2"); }
void n_sine(Value* r, Value* a, int) { unary<deg_sin>(r, a[0], "sine"); }
void n_cosine(Value* r, Value* a, int) { unary<deg_cos>(r, a[0], "cosine"); }
void n_tangent(Value* r, Value* a, int) { unary<deg_tan>(r, a[0], "tangent"); }
void n_arcsine(Value* r, Value* a, int) { unary<deg_asin>(r, a[0], "arcsine"); }
void n_arccosine(Value* r, Value* a, int) { unary<deg_acos>(r, a[0], "arccosine"); }
void n_arctangent(Value* r, Value* a, int) { unary<deg_atan>(r, a[0], "arctangent"); }

}  // namespace quarn
