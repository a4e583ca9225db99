// The arithmetic dispatcher over every datatype combination it lists, its error rows, and
// the one-value and two-value numeric natives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/series.h"
#include "eval/error.h"
#include "natives/arith.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;

namespace {

// Serves both the operator tables, where a and b are operands, and the native tables, where a is
// the native's name and b its argument.
struct Case {
    const char* a;
    const char* b;
    const char* expect;  // molded result, or "!id arg1 arg2" for a raised error
};

// The operands of a case, read by the scanner ("a b").
void read_pair(const Case& c, Value* a, Value* b) {
    // Scanning "a b" as one text reads each operand exactly as code would. The assert rejects an
    // operand that does not scan as exactly one value.
    Value block = scan_text(std::string(c.a) + " " + c.b);
    ASSERT_EQ(value_len(block), 2) << c.a << " " << c.b;
    *a = value_cells(block)[0];
    *b = value_cells(block)[1];
}

std::string molded(const Value& v) { return std::string(value_text(mold_to_string(v, true))); }

// Runs `body` under an error trap: the molded result, or "!id arg1 arg2" of the error.
template <class F>
std::string outcome(F body) {
    // The trap lives inside the try, so it has already been destroyed when the handler reads
    // last_error.
    try {
        TrapScope trap(true, false);
        return molded(body());
    } catch (const RaisedError&) {
        const LastError& e = last_error();
        // "!id", then arg1 and arg2, each after one space when present: "!cannot-use add char!" or
        // "!divide-by-zero".
        std::string out = std::string("!") + (e.id ? e.id : "");
        if (e.arg1) out += std::string(" ") + e.arg1;
        if (e.arg2) out += std::string(" ") + e.arg2;
        return out;
    }
}

template <size_t N>
void check_op(ArithOp op, const Case (&cases)[N]) {
    // Each failure names the operation and both operands, so the failing row can be found in its
    // table.
    for (const Case& c : cases) {
        Value a, b;
        read_pair(c, &a, &b);
        EXPECT_EQ(outcome([&] { return arith_dispatch(a, b, op); }), c.expect)
            << arith_op_name(op) << " " << c.a << " " << c.b;
    }
}

// A native of the table by name.
NativeHandler handler(std::string_view name) {
    // Linear search of ARITH_NATIVES by name; an unknown name adds a test failure and gives
    // nullptr.
    for (int i = 0; i < ARITH_NATIVE_COUNT; ++i)
        if (name == ARITH_NATIVES[i].name) return ARITH_NATIVES[i].handler;
    ADD_FAILURE() << "no row " << name;
    return nullptr;
}

// Calls a two-argument native on the case's operands.
template <size_t N>
void check_native2(std::string_view name, const Case (&cases)[N]) {
    NativeHandler h = handler(name);
    for (const Case& c : cases) {
        Value args[2];
        read_pair(c, &args[0], &args[1]);
        // The 2 is the argument count handed to the native.
        EXPECT_EQ(outcome([&] { Value r; h(&r, args, 2); return r; }), c.expect)
            << name << " " << c.a << " " << c.b;
    }
}

}  // namespace

TEST(ArithAdd, EveryCombination) {
    // Besides the listed results, the rows fix the overflow rules. Integer overflow wraps, so max
    // + 1 gives min, and a char wraps within a byte, so ^(FF) + 1 gives ^@. Tuple plus tuple wraps
    // each byte (200 + 100 gives 44), while tuple plus integer clamps (gives 255). A decimal added
    // to a pair or time is rounded half away, so 3x4 + 0.5 gives 4x5 and 1:00 + 1.5 gives 1:00:02.
    const Case cases[] = {
        {"1", "2", "3"},
        {"9223372036854775807", "1", "-9223372036854775808"},
        {"1", "2.5", "3.5"},
        {"1.5", "2", "3.5"},
        {"0.1", "0.2", "0.3"},
        {"$1.50", "1", "$2.50"},
        {"$1", "0.25", "$1.25"},
        {"1", "$0.25", "$1.25"},
        {"$1", "$2", "$3.00"},
        {"1:00", "30", "1:00:30"},
        {"1:00", "1.5", "1:00:02"},
        {"30", "1:00", "1:00:30"},
        {"0:00:00.6", "0:00:00.6", "0:00:01.2"},
        {"-0:00:01.5", "0:00:01", "-0:00:00.5"},
        {"-0:00:00.5", "0:00:01", "0:00:00.5"},
        {"1-Jan-2000", "31", "1-Feb-2000"},
        {"31", "1-Jan-2000", "1-Feb-2000"},
        {"1-Jan-2000/10:00+2:00", "1", "2-Jan-2000/10:00+2:00"},
        {"1-Jan-2000/23:00", "2:00", "2-Jan-2000/1:00"},
        {"1-Jan-2000/23:00", "49:00", "4-Jan-2000/0:00"},
        {"#\"a\"", "1", "#\"b\""},
        {"#\"a\"", "-1", "#\"`\""},
        {"#\"^(FF)\"", "1", "#\"^@\""},
        {"3x4", "0.5", "4x5"},
        {"1x2", "3x4", "4x6"},
        {"9223372036854775807x0", "1x0", "-9223372036854775808x0"},
        {"2", "3x4", "5x6"},
        {"2.5", "3x4", "6x7"},
        {"200.100.50", "100.100.100", "44.200.150"},
        {"200.100.50", "100", "255.200.150"},
        {"1.2.3", "-5", "0.0.0"},
        {"1.2.3", "1.2.3.4", "2.4.6.3"},
        {"1.2.3", "1.5", "2.3.4"},
        // Error rows: the first operand names itself unless it is number-like.
        {"#\"a\"", "#\"b\"", "!cannot-use add char!"},
        {"1", "#\"a\"", "!cannot-use add char!"},
        {"1", "\"a\"", "!cannot-use add string!"},
        {"\"a\"", "1", "!cannot-use add string!"},
        {"[1]", "1", "!cannot-use add block!"},
        {"1-Jan-2000", "0:10", "!cannot-use add date!"},
        {"1-Jan-2000", "1.5", "!cannot-use add decimal!"},
        {"1-Jan-2000", "1-Jan-2000", "!cannot-use add date!"},
        {"1:00", "$1", "!cannot-use add money!"},
        {"$1", "1:00", "!cannot-use add time!"},
        {"1x1", "1.1.1", "!cannot-use add pair!"},
        {"1.1.1", "1x1", "!cannot-use add tuple!"},
        {"2", "1.1.1", "!cannot-use add tuple!"},
        {"#\"a\"", "1.5", "!cannot-use add char!"},
    };
    check_op(OP_ADD, cases);
}

TEST(ArithSubtract, EveryCombination) {
    // Date minus date is a day count, ignoring the time part: 1-Mar-2000 minus 1-Feb-2000 gives 29
    // (leap year). Tuple minus tuple wraps each byte (10 - 20 gives 246), while tuple minus
    // integer clamps at 0.
    const Case cases[] = {
        {"-9223372036854775808", "1", "9223372036854775807"},
        {"5", "7", "-2"},
        {"5", "0.5", "4.5"},
        {"$5", "$1.25", "$3.75"},
        {"$5", "0.5", "$4.50"},
        {"1", "$0.25", "$0.75"},
        {"1:00", "30", "0:59:30"},
        {"0:00", "0:00:01.5", "-0:00:01.5"},
        {"0:00:01", "0:00:01.5", "-0:00:00.5"},
        {"1:00", "0:00:00.25", "0:59:59.75"},
        {"1-Mar-2000", "1-Feb-2000", "29"},
        {"1-Jan-2000/10:00", "1-Feb-2000/23:00", "-31"},
        {"1-Jan-2000", "1", "31-Dec-1999"},
        {"1-Jan-2000/1:00", "2:00", "31-Dec-1999/23:00"},
        {"#\"b\"", "1", "#\"a\""},
        {"#\"^@\"", "1", "#\"\xFF\""},
        {"5x5", "1x2", "4x3"},
        {"5x5", "1.5", "3x3"},
        {"10.20.30", "20.20.20", "246.0.10"},
        {"10.20.30", "20", "0.0.10"},
        {"1-Jan-2000", "0:10", "!cannot-use subtract date!"},
        {"1", "1-Jan-2000", "!cannot-use subtract date!"},
        {"30", "1:00", "!cannot-use subtract time!"},
        {"5", "1x2", "!cannot-use subtract pair!"},
        {"5", "1.2.3", "!cannot-use subtract tuple!"},
        {"1-Jan-2000", "$1", "!cannot-use subtract money!"},
    };
    check_op(OP_SUBTRACT, cases);
}

TEST(ArithMultiply, EveryCombination) {
    // Money times decimal rounds to cents ($1 × 0.333 gives $0.33). A pair times a decimal
    // truncates toward zero, and it saturates at int64 max for 1e300. A tuple clamps each byte
    // into 0..255, whether the other operand is an integer, a decimal or a tuple: 100 × 3 gives
    // 255 and × -1 gives 0.
    const Case cases[] = {
        {"3", "4", "12"},
        {"4611686018427387904", "2", "-9223372036854775808"},
        {"1.5", "2", "3.0"},
        {"$1.50", "3", "$4.50"},
        {"3", "$1.50", "$4.50"},
        {"$1", "0.333", "$0.33"},
        {"1:00", "1.5", "1:30"},
        {"2", "0:00:00.5", "0:00:01"},
        {"-0:00:01.5", "2", "-0:00:03"},
        {"10x20", "1.5", "15x30"},
        {"-3x3", "0.5", "-1x1"},  // truncated toward zero
        {"2", "3x4", "6x8"},
        {"1x2", "3x4", "3x8"},
        {"1x1", "1e300", "9223372036854775807x9223372036854775807"},  // saturates
        {"1.2.3", "2", "2.4.6"},
        {"100.2.3", "3", "255.6.9"},
        {"1.2.3", "-1", "0.0.0"},
        {"2", "1.2.3", "2.4.6"},
        {"1.5", "1.2.3", "2.3.5"},
        {"10.20.30", "2.2.2", "20.40.60"},
        {"20.20.20", "20.1.1", "255.20.20"},
        {"$1", "$2", "!cannot-use multiply money!"},
        {"1:00", "0:30", "!cannot-use multiply time!"},
        {"1-Jan-2000", "2", "!cannot-use multiply integer!"},
        {"#\"a\"", "2", "!cannot-use multiply char!"},
        {"2", "#\"a\"", "!cannot-use multiply char!"},
    };
    check_op(OP_MULTIPLY, cases);
}

TEST(ArithDivide, EveryCombination) {
    // Integer division is decimal unless exact (7 / 2 gives 3.5, 6 / 2 gives 3); min / -1 wraps.
    // -0.0 counts as zero. Money / money and time / time give plain numbers. 1:00 / 0:00:00.7 is
    // 5142.857... seconds, truncated to 5142. A negative time divided by an integer floors its
    // nanoseconds, hence ...334. A tuple divided by zero or by a negative gives 0.0.0.
    const Case cases[] = {
        {"7", "2", "3.5"},
        {"6", "2", "3"},
        {"-6", "4", "-1.5"},
        {"1", "3", "0.333333333333333"},
        {"-9223372036854775808", "-1", "-9223372036854775808"},  // wraps, no trap
        {"7", "0", "!divide-by-zero"},
        {"7.0", "0", "!divide-by-zero"},
        {"7", "-0.0", "!divide-by-zero"},
        {"1.0", "4", "0.25"},
        {"$10", "4", "$2.50"},
        {"$10", "$4", "2.5"},
        {"$1", "$0", "!divide-by-zero"},
        {"$1", "0", "!divide-by-zero"},
        {"$1", "0.0", "!divide-by-zero"},
        {"4", "$1", "!cannot-use divide money!"},
        {"1:00", "0:30", "2"},
        {"1:00", "0:00:00.7", "5142"},
        {"1:00", "0:00", "!divide-by-zero"},
        {"1:00", "2", "0:30"},
        {"0:00:01", "3", "0:00:00.333333333"},
        {"-0:00:01", "3", "-0:00:00.333333334"},  // floor
        {"1:00", "0", "!divide-by-zero"},
        {"1:00", "0.0", "!divide-by-zero"},
        {"2", "1:00", "!cannot-use divide time!"},
        {"10x20", "3x7", "3x2"},
        {"-9223372036854775808x1", "-1x1", "-9223372036854775808x1"},
        {"10x20", "0x1", "!divide-by-zero"},
        {"10x20", "1x0", "!divide-by-zero"},
        {"10x20", "4", "2x5"},
        {"-7x7", "2", "-3x3"},
        {"10x20", "0", "!divide-by-zero"},
        {"10", "2x2", "!cannot-use divide pair!"},
        {"10.20.30", "3.0.7", "3.0.4"},
        {"10.20.30", "4", "2.5.7"},
        {"10.20.30", "2.5", "4.8.12"},
        {"10.20.30", "0", "0.0.0"},
        {"10.20.30", "-1", "0.0.0"},
        {"1-Jan-2000", "1-Jan-2000", "!cannot-use divide date!"},
        {"#\"a\"", "1", "!cannot-use divide char!"},
    };
    check_op(OP_DIVIDE, cases);
}

TEST(ArithRemainder, EveryCombination) {
    // The remainder takes the dividend's sign: -7 rem 2 gives -1 and 7 rem -2 gives 1. min rem -1
    // gives 0 with no trap. In a tuple a zero byte divisor gives 0, so 30 rem 0 gives 0 in
    // 10.20.30 rem 3.7.0.
    const Case cases[] = {
        {"7", "2", "1"},
        {"-7", "2", "-1"},
        {"7", "-2", "1"},
        {"7", "0", "!divide-by-zero"},
        {"-9223372036854775808", "-1", "0"},
        {"7.5", "2", "1.5"},
        {"-7.5", "2", "-1.5"},
        {"10.20.30", "3.7.0", "1.6.0"},
        {"10.20.30", "7", "3.6.2"},
        {"10.20.30", "0", "0.0.0"},
        {"$5", "$2", "!cannot-use remainder money!"},
        {"$5", "2", "!cannot-use remainder integer!"},
        {"5x5", "2x2", "!cannot-use remainder pair!"},
        {"1:00", "0:07", "!cannot-use remainder time!"},
        {"1-Jan-2000", "2", "!cannot-use remainder integer!"},
    };
    check_op(OP_REMAINDER, cases);
    // A zero decimal divisor gives NaN rather than an error.
    Value r = arith_dispatch(make_decimal(7.0), make_integer(0), OP_REMAINDER);
    EXPECT_EQ(r.type, T_DECIMAL);
    EXPECT_TRUE(std::isnan(r.decimal));
}

TEST(ArithPower, EveryCombination) {
    // Number powers are always decimal (2 ^ 3 gives 8.0); per the rows, a tuple raised to an
    // integer is unchanged.
    const Case cases[] = {
        {"2", "3", "8.0"},
        {"2", "-1", "0.5"},
        {"2.0", "0.5", "1.4142135623731"},
        {"4", "0.5", "2.0"},
        {"10.20.30", "2", "10.20.30"},
        {"1.2.3", "1.2.3", "0.0.0"},
        {"$2", "2", "!cannot-use power integer!"},
        {"2x2", "2", "!cannot-use power pair!"},
        {"1:00", "2", "!cannot-use power integer!"},
        {"2", "$2", "!cannot-use power money!"},
    };
    check_op(OP_POWER, cases);
}

TEST(ArithConversions, SaturatingAndHalfAway) {
    // double_to_int truncates toward zero and round_half_away rounds .5 away from zero; both
    // saturate at the int64 limits and map NaN to 0. 2^63 is just past INT64_MAX, so it saturates.
    // 0.49999999999999994 is the largest double below 0.5, so it must round to 0; adding 0.5 and
    // flooring would give 1.
    struct Row { double x; int64_t truncated; int64_t rounded; };
    const Row rows[] = {
        {2.5, 2, 3}, {-2.5, -2, -3}, {0.49999999999999994, 0, 0}, {-0.5, 0, -1},
        {1e300, INT64_MAX, INT64_MAX}, {-1e300, INT64_MIN, INT64_MIN},
        {9223372036854775808.0, INT64_MAX, INT64_MAX}, {-9223372036854775808.0, INT64_MIN, INT64_MIN},
        {NAN, 0, 0}, {INFINITY, INT64_MAX, INT64_MAX}, {-INFINITY, INT64_MIN, INT64_MIN},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(double_to_int(r.x), r.truncated) << r.x;
        EXPECT_EQ(round_half_away(r.x), r.rounded) << r.x;
    }
}

// Each total must come back unchanged through time_from_total and time_total. When seconds is
// non-zero, nanos must lie in 0..999999999; with zero seconds the range is not checked, as for a
// total of -1.
TEST(ArithTime, TotalsSplitBackToTheSameTime) {
    const int64_t totals[] = {0, 1, -1, 999999999, -999999999, 1000000000, -1000000000,
                              -1500000000, 86400000000001, -86400000000001};
    for (int64_t t : totals) {
        Value v = time_from_total(t);
        EXPECT_EQ(int64_t(time_total(v)), t) << t;
        int32_t nanos = int32_t(v.time.nanos);
        if (v.time.seconds != 0) {
            EXPECT_TRUE(nanos >= 0 && nanos < 1000000000) << t;
        }
    }
}

TEST(ArithNatives, NegateAndAbsolute) {
    const Case cases[] = {
        {"negate", "5", "-5"},
        {"negate", "-9223372036854775808", "-9223372036854775808"},
        {"negate", "1.5", "-1.5"},
        {"negate", "1x-2", "-1x2"},
        {"negate", "1:30:00.5", "-1:30:00.5"},
        {"negate", "-0:00:00.5", "0:00:00.5"},
        {"negate", "$1.25", "-$1.25"},
        {"negate", "#\"a\"", "#\"a\""},
        {"negate", "1.2.3", "1.2.3"},
        {"absolute", "-5", "5"},
        {"absolute", "-9223372036854775808", "-9223372036854775808"},
        {"absolute", "-0.5", "0.5"},
        {"absolute", "-$1", "-$1.00"},
        {"absolute", "-1x-1", "-1x-1"},
        {"absolute", "-1:00", "-1:00"},
    };
    // One-argument natives get a count of 1. Negating min wraps to itself, and a char or tuple is
    // returned unchanged. Per the rows, absolute leaves money, pairs and times as they are.
    for (const Case& c : cases) {
        NativeHandler h = handler(c.a);
        Value arg = value_cells(scan_text(c.b))[0];
        EXPECT_EQ(outcome([&] { Value r; h(&r, &arg, 1); return r; }), c.expect) << c.a << " " << c.b;
    }
}

TEST(ArithNatives, MinimumAndMaximum) {
    // Mixed integer and decimal that compare equal give the first operand: 1 and 1.0 give 1. Pairs
    // and tuples compare byte by byte, and a missing fourth tuple byte acts as 255, so the minimum
    // takes 9 and the maximum 255. 10:00+2:00 is 8:00 UTC, earlier than 9:00, so the minimum is
    // the first date. Strings compare by byte, so "B" (66) is below "a" (97).
    const Case minimum[] = {
        {"1", "2", "1"}, {"2", "1", "1"}, {"1", "1.0", "1"}, {"1.0", "1", "1.0"},
        {"1x5", "3x2", "1x2"}, {"1.2.3", "0.5.1.9", "0.2.1.9"}, {"$2", "$1", "$1.00"},
        {"1:00", "0:30", "0:30"}, {"#\"b\"", "#\"a\"", "#\"a\""},
        {"1-Jan-2000/10:00+2:00", "1-Jan-2000/9:00", "1-Jan-2000/10:00+2:00"},
        {"\"x\"", "1", "\"x\""},  // unrelated datatypes order as equal: the first
        {"\"b\"", "\"a\"", "\"a\""}, {"\"a\"", "\"ab\"", "\"a\""}, {"%b", "%a", "%b"},  // files are not ordered: the first
    };
    const Case maximum[] = {
        {"1", "2", "2"}, {"2.5", "2", "2.5"}, {"1", "1.0", "1"},
        {"1x5", "3x2", "3x5"}, {"1.2.3", "0.5.1.9", "1.5.3.255"}, {"$2", "$1", "$2.00"},
        {"9223372036854775807", "9.2233720368547758e18", "9.22337203685478e+18"},
        {"2-Jan-2000", "1-Jan-2000", "2-Jan-2000"},
        {"\"a\"", "\"b\"", "\"b\""}, {"\"B\"", "\"a\"", "\"a\""},  // strings by byte
    };
    check_native2("minimum", minimum);
    check_native2("maximum", maximum);
}

TEST(ArithNatives, PredicatesAndLogic) {
    // Predicate, argument, expected.
    const Case predicates[] = {
        {"even?", "2", "true"}, {"even?", "-3", "false"}, {"even?", "2.0", "false"},
        {"odd?", "-3", "true"}, {"odd?", "#\"a\"", "false"},
        {"zero?", "0.0", "true"}, {"zero?", "0", "true"}, {"zero?", "$0", "false"},
        {"zero?", "0:00", "false"}, {"positive?", "$1", "false"}, {"positive?", "0.5", "true"},
        {"positive?", "0", "false"}, {"negative?", "-1", "true"}, {"negative?", "-0.0", "false"},
        {"not", "0", "false"}, {"not", "none", "true"}, {"not", "false", "true"},
    };
    // The predicate natives are called with a count of 1 on the case's one scanned argument.
    for (const Case& c : predicates) {
        NativeHandler h = handler(c.a);
        Value arg = value_cells(scan_text(c.b))[0];
        // "none" and "false" scan as words, so those arguments are replaced by a real none and a
        // real logic false.
        if (std::string_view(c.b) == "none") arg = make_none();
        if (std::string_view(c.b) == "false") arg = make_logic(false);
        EXPECT_EQ(outcome([&] { Value r; h(&r, &arg, 1); return r; }), c.expect) << c.a << " " << c.b;
    }
    // Truth table of the logic natives over none, false, true and a number.
    const Value truth[] = {make_none(), make_logic(false), make_logic(true), make_integer(0)};
    for (const Value& a : truth)
        for (const Value& b : truth) {
            Value args[2] = {a, b};
            Value r;
            handler("and~")(&r, args, 2);
            EXPECT_EQ(r.logic, is_true(a) && is_true(b));
            handler("or~")(&r, args, 2);
            EXPECT_EQ(r.logic, is_true(a) || is_true(b));
            handler("xor~")(&r, args, 2);
            EXPECT_EQ(r.logic, is_true(a) != is_true(b));
            // Checks the result type once per pair, after xor~.
            EXPECT_EQ(r.type, T_LOGIC);
        }
}

TEST(ArithNatives, RandomStaysInRange) {
    // The fixed seed makes the 2000 draws repeatable. random 6 must stay in 1..6 and reach both
    // ends, and random_draw must stay in 0..32767.
    NativeHandler random = handler("random");
    random_seed(12345);
    bool seen_top = false, seen_bottom = false;
    for (int i = 0; i < 2000; ++i) {
        Value arg = make_integer(6), r;
        random(&r, &arg, 1);
        ASSERT_GE(r.integer, 1);
        ASSERT_LE(r.integer, 6);
        seen_top |= r.integer == 6;
        seen_bottom |= r.integer == 1;
        int d = random_draw();
        ASSERT_TRUE(d >= 0 && d <= 32767);
    }
    EXPECT_TRUE(seen_top && seen_bottom);
    // Reseeding replays the sequence.
    random_seed(7);
    int first[5];
    for (int& d : first) d = random_draw();
    random_seed(7);
    for (int d : first) EXPECT_EQ(random_draw(), d);
}

// Every operation over every pair of sample values, extremes included: each result is a
// value or one of the dispatcher's two errors, and nothing traps (the sanitizer build
// reports any undefined behaviour on the way).
TEST(ArithDispatch, EveryPairOfSamplesIsAValueOrAnError) {
    // The word none here scans as a word; a real none comes from the extras.
    const char* samples =
        "0 1 -1 9223372036854775807 -9223372036854775808 0.0 -0.0 2.5 1e308 -1e308 "
        "$0 $1.25 -$922337203685477.5808 "
        "0:00 -0:00:00.5 1:30 0:00:01.999999999 "
        "1-Jan-2000 1-Jan-2000/23:59:59+5:30 31-Dec-1969 "
        "#\"a\" #\"^@\" 0x0 1x-1 9223372036854775807x-9223372036854775808 "
        "1.2.3 255.255.255.255 0.0.0.0.0.0.0.0.0.0 \"s\" [b] none";
    Value block = scan_text(samples);
    // Samples the scanner cannot form as numbers are added directly.
    Value extra[] = {make_decimal(NAN), make_decimal(INFINITY), make_decimal(-INFINITY),
                     make_money(INT64_MIN), make_time(INT64_MAX, 999999999),
                     make_time(INT64_MIN, 0), make_date_time(INT64_MAX, 86399, 0, 0),
                     make_none()};
    std::vector<Value> values(value_cells(block), value_cells(block) + value_len(block));
    values.insert(values.end(), std::begin(extra), std::end(extra));
    int errors = 0, results = 0;
    // The 31 scanned samples and 8 extras give 39 values, so every operation from OP_ADD to
    // OP_POWER gets 1521 pairs. Both totals must pass 1000, so both paths are exercised.
    for (int op = OP_ADD; op <= OP_POWER; ++op)
        for (const Value& a : values)
            for (const Value& b : values) {
                std::string r = outcome([&] { return arith_dispatch(a, b, ArithOp(op)); });
                // Every error must be a cannot-use or divide-by-zero.
                if (r[0] == '!') {
                    ++errors;
                    EXPECT_TRUE(r.rfind("!cannot-use ", 0) == 0 || r == "!divide-by-zero") << r;
                } else {
                    ++results;
                }
            }
    EXPECT_GT(results, 1000);
    EXPECT_GT(errors, 1000);
}

// `now` in a zone 5:30 east of UTC: the zone slot, the date with its time and zone, and
// the tenth refinement (/utc), which breaks the same clock down in UTC with zone 0.
TEST(ArithNow, LocalAndUtcBreakdowns) {
    const char* saved = std::getenv("TZ");
    std::string old = saved ? saved : "";
    // In a POSIX TZ string the offset sign is inverted, so -5:30 means 5:30 east of UTC, a zone of
    // 330 minutes. tzset makes the C library reread TZ.
    setenv("TZ", "XST-5:30", 1);
    tzset();
    NativeHandler now = handler("now");
    Value slots[10];
    // Each call fills all ten refinement slots with none and sets just one to true; the enum gives
    // each slot's index.
    auto call = [&](int refinement) {
        for (Value& s : slots) s = make_none();
        if (refinement >= 0) slots[refinement] = make_logic(true);
        Value r;
        now(&r, slots, 10);
        return r;
    };
    enum { YEAR, MONTH, DAY, TIME, ZONE, DATE, WEEKDAY, YEARDAY, PRECISE, UTC };
    Value zone = call(ZONE);
    EXPECT_EQ(zone.type, T_TIME);
    EXPECT_EQ(zone.time.seconds, 330 * 60);
    Value local = call(-1);
    Value utc = call(UTC);
    ASSERT_EQ(local.type, T_DATE);
    EXPECT_EQ(local.date.zone, 330);
    EXPECT_EQ(local.date.has_time, 1);
    EXPECT_EQ(local.date.nanos, 0u);
    EXPECT_EQ(utc.date.zone, 0);
    // The same instant, unless the clock ticked between the calls.
    int64_t diff = (local.date.day - utc.date.day) * 86400 + local.date.seconds - utc.date.seconds;
    EXPECT_TRUE(diff >= 330 * 60 && diff <= 330 * 60 + 1) << diff;
    // /date drops the time and zone.
    Value date = call(DATE);
    EXPECT_EQ(date.date.has_time, 0);
    EXPECT_EQ(date.date.seconds, 0);
    EXPECT_EQ(date.date.zone, 0);
    EXPECT_EQ(call(WEEKDAY).integer, quarn::weekday(local.date.day));
    // TZ is restored, or removed if it was unset, then reread.
    if (saved) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
