// Equality, ordering and search matching of values, and the comparison natives.
#include "natives/compare.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"

namespace quarn {

namespace {

// Three-way order built from `<` alone; when neither side is less, as with a NaN decimal, the
// result is 0.
template <class T>
int order(T a, T b) { return a < b ? -1 : b < a ? 1 : 0; }

// An integer against a double, exactly (no rounding of large integers); NaN orders as 0.
int compare_int_decimal(int64_t i, double d) {
    if (std::isnan(d)) return 0;
    // 9223372036854775808.0 is 2 to the 63rd, above every int64, so a decimal at or past it is
    // greater than any integer; checking it first keeps the cast below in range.
    if (d >= 9223372036854775808.0) return -1;
    // Decimals below -2 to the 63rd are less than every integer; -2 to the 63rd itself falls
    // through and converts exactly.
    if (d < -9223372036854775808.0) return 1;
    double whole = std::trunc(d);
    int64_t w = static_cast<int64_t>(whole);
    // The whole parts differ, so they decide the order on their own.
    if (i != w) return i < w ? -1 : 1;
    double frac = d - whole;
    // Equal whole parts: the fraction decides, e.g. i=3, d=3.5 gives frac 0.5 and -1; i=-3, d=-3.5
    // gives frac -0.5 and 1.
    return frac > 0 ? -1 : frac < 0 ? 1 : 0;
}

bool is_text_series(int t) { return is_any_string(t) || t == T_BINARY; }

bool equal_same_type(const Value& a, const Value& b, bool strict, int depth);

// Blocks are equal when they have the same length and items that are pairwise equal, compared from
// each block's own index.
bool blocks_equal(const Value& a, const Value& b, bool strict, int depth) {
    int32_t n = value_len(a);
    if (n != value_len(b)) return false;
    // The same buffer at the same position is equal without reading items, which also ends a block
    // that holds itself at that spot.
    if (a.series == b.series && a.index == b.index) return true;
    if (depth >= COMPARE_DEPTH_MAX) raise_error("stack-overflow");
    const Value* x = value_cells(a);
    const Value* y = value_cells(b);
    for (int32_t i = 0; i < n; ++i) {
        if (x[i].type != y[i].type) {
            // With strict off, items of different number types can still be equal, e.g. 1 and 1.0.
            if (!strict && is_number(x[i].type) && is_number(y[i].type) &&
                values_equal(x[i], y[i], false))
                continue;
            return false;
        }
        if (!equal_same_type(x[i], y[i], strict, depth + 1)) return false;
    }
    return true;
}

// Callers pass two values of one type; the switch reads only the fields of that type.
bool equal_same_type(const Value& a, const Value& b, bool strict, int depth) {
    switch (a.type) {
        case T_NONE:
        case T_UNSET: return true;
        case T_INTEGER:
        case T_MONEY: return a.integer == b.integer;
        case T_DECIMAL: return a.decimal == b.decimal;
        case T_CHAR: return a.ch == b.ch;
        // Tuples must agree in length and in every byte up to it.
        case T_TUPLE: return a.length == b.length && std::memcmp(a.tuple, b.tuple, a.length) == 0;
        case T_PAIR: return a.pair.x == b.pair.x && a.pair.y == b.pair.y;
        case T_TIME: return a.time.seconds == b.time.seconds && a.time.nanos == b.time.nanos;
        // Dates compare by instant, so one moment written in two zones is equal.
        case T_DATE: return date_instant(a) == date_instant(b);
        case T_BLOCK:
        case T_PAREN: return blocks_equal(a, b, strict, depth);
        default: break;
    }
    if (is_text_series(a.type)) {
        int32_t n = value_len(a);
        // Text and binary compare byte for byte, so letter case counts here; two empty texts are
        // equal without reading their bytes.
        return n == value_len(b) && (n == 0 || std::memcmp(value_bytes(a), value_bytes(b), size_t(n)) == 0);
    }
    if (is_any_word(a.type)) return sym_same(a.word.sym, b.word.sym);
    // Every other type compares its first raw word.
    return a.raw[0] == b.raw[0];
}

}  // namespace

int compare_bytes(const uint8_t* a, int32_t na, const uint8_t* b, int32_t nb, bool fold) {
    int32_t n = na < nb ? na : nb;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t x = fold ? fold_byte(a[i]) : a[i];
        uint8_t y = fold ? fold_byte(b[i]) : b[i];
        if (x != y) return x < y ? -1 : 1;
    }
    // After an equal common prefix the shorter comes first: "ab" against "abc" gives order(2, 3) =
    // -1.
    return order(na, nb);
}

bool values_equal(const Value& a, const Value& b, bool strict) {
    if (a.type == b.type) return equal_same_type(a, b, strict, 0);
    if (strict) return false;
    // compare_int_decimal gives 0 for NaN, so the NaN check keeps an integer from equaling a NaN.
    if (a.type == T_INTEGER && b.type == T_DECIMAL) return compare_int_decimal(a.integer, b.decimal) == 0 && !std::isnan(b.decimal);
    if (a.type == T_DECIMAL && b.type == T_INTEGER) return compare_int_decimal(b.integer, a.decimal) == 0 && !std::isnan(a.decimal);
    return false;
}

int compare_values(const Value& a, const Value& b) {
    if (a.type == T_DECIMAL || b.type == T_DECIMAL) {
        if (a.type == T_DECIMAL && b.type == T_DECIMAL) return order(a.decimal, b.decimal);
        if (a.type == T_INTEGER) return compare_int_decimal(a.integer, b.decimal);
        if (b.type == T_INTEGER) return -compare_int_decimal(b.integer, a.decimal);
        // A decimal against anything but an integer or a decimal has no order.
        return 0;
    }
    // Words of any kind order by spelling, letter case folded, before the type test, so a word and
    // a set-word still compare.
    if (is_any_word(a.type) && is_any_word(b.type)) {
        const char* x = sym_text(a.word.sym);
        const char* y = sym_text(b.word.sym);
        return compare_bytes(reinterpret_cast<const uint8_t*>(x), int32_t(sym_length(a.word.sym)),
                             reinterpret_cast<const uint8_t*>(y), int32_t(sym_length(b.word.sym)), true);
    }
    // Other pairs of different types have no order and compare as 0.
    if (a.type != b.type) return 0;
    switch (a.type) {
        case T_INTEGER:
        case T_MONEY: return order(a.integer, b.integer);
        case T_CHAR: return order(a.ch, b.ch);
        case T_PAIR: return a.pair.x != b.pair.x ? order(a.pair.x, b.pair.x) : order(a.pair.y, b.pair.y);
        case T_TUPLE: {
            int n = a.length > b.length ? a.length : b.length;
            // Tuples compare byte by byte over the longer length, at most 10 bytes; the first
            // differing byte decides.
            for (int i = 0; i < n && i < 10; ++i)
                if (a.tuple[i] != b.tuple[i]) return order(a.tuple[i], b.tuple[i]);
            return 0;
        }
        case T_DATE: return order(date_instant(a), date_instant(b));
        case T_TIME:
            return a.time.seconds != b.time.seconds ? order(a.time.seconds, b.time.seconds)
                                                    : order(a.time.nanos, b.time.nanos);
        case T_STRING:
            // Whole buffers from their heads: the order of the texts, not of the positions.
            return compare_bytes(series_bytes(a.series), a.series->length, series_bytes(b.series),
                                 b.series->length, false);
        default: return 0;
    }
}

bool find_match(const Value& item, const Value& value, bool exact_case) {
    // A datatype matches any item of that type, before any other rule.
    if (value.type == T_DATATYPE) return item.type == value.datatype;
    if (!exact_case) {
        if (item.type == T_CHAR && value.type == T_CHAR) return fold_byte(item.ch) == fold_byte(value.ch);
        // Without exact case, strings match when their lengths agree and their bytes agree after
        // folding.
        if (item.type == T_STRING && value.type == T_STRING) {
            int32_t n = value_len(item);
            return n == value_len(value) &&
                   compare_bytes(value_bytes(item), n, value_bytes(value), n, true) == 0;
        }
    }
    return values_equal(item, value, false);
}

namespace {

// One step of the FNV-1a hash, from its offset basis.
constexpr uint64_t HASH_START = 0xcbf29ce484222325ull;
// Multiplies by the FNV-1a prime after the XOR.
inline uint64_t mix(uint64_t h, uint64_t x) { return (h ^ x) * 0x100000001b3ull; }

// Items a block's hash reads at most, nested blocks' items included: equal blocks read the
// same items (they hold the same number, pairwise equal), so they hash alike, and the
// blocks of a large set seldom agree on all of them.
constexpr int HASH_ITEMS = 32;

uint64_t hash_item(const Value& v, int& budget) {
    uint64_t h = HASH_START;
    // Numbers hash by their value as a double, so 3 and 3.0, equal under values_equal, hash alike.
    if (is_number(v.type)) {
        double d = v.type == T_INTEGER ? double(v.integer) : v.decimal;
        // 0.0 and -0.0 are equal but have different bits; the assignment turns both into 0.0.
        if (d == 0) d = 0;  // 0.0 and -0.0
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return mix(h, bits);
    }
    // Other types mix in their type, since values of different types are never loosely equal.
    h = mix(h, v.type);
    if (is_any_string(v.type) || v.type == T_BINARY) {
        std::string_view t(reinterpret_cast<const char*>(value_bytes(v)), size_t(value_len(v)));
        return mix(h, std::hash<std::string_view>()(value_len(v) ? t : std::string_view()));
    }
    if (is_any_block(v.type)) {
        const int32_t n = value_len(v);
        // The length is mixed in first, so blocks of different lengths differ even when the budget
        // runs out.
        h = mix(h, uint64_t(n));
        // Blocks and parens are equal item by item; the other kinds by their buffers.
        if (v.type == T_BLOCK || v.type == T_PAREN)
            for (int32_t i = 0; i < n && budget > 0; ++i) {
                // The budget is shared by reference through nested blocks, so at most HASH_ITEMS
                // items are read in all, and equal blocks spend it on the same items.
                --budget;
                h = mix(h, hash_item(value_cells(v)[i], budget));
            }
        return h;
    }
    if (is_any_word(v.type)) return mix(h, v.word.canon);
    switch (v.type) {
        case T_NONE:
        case T_UNSET: return h;
        case T_CHAR: return mix(h, v.ch);
        case T_TUPLE: {
            uint64_t x = 0;
            std::memcpy(&x, v.tuple, 8);
            // Only the bytes within the tuple's length are kept, e.g. length 3 keeps 24 bits, so
            // bytes past the end never change the hash.
            return mix(mix(h, v.length), v.length >= 8 ? x : x & ((uint64_t(1) << (8 * v.length)) - 1));
        }
        case T_PAIR: return mix(mix(h, uint64_t(v.pair.x)), uint64_t(v.pair.y));
        case T_TIME: return mix(mix(h, uint64_t(v.time.seconds)), v.time.nanos);
        case T_DATE: return mix(h, uint64_t(date_instant(v)));  // as equality compares it
        default: return mix(h, v.raw[0]);
    }
}

}  // namespace

// Each call starts a fresh budget of HASH_ITEMS.
uint64_t loose_hash(const Value& v) {
    int budget = HASH_ITEMS;
    return hash_item(v, budget);
}

uint64_t match_hash(const Value& v) {
    // Chars fold before hashing, so 'A' and 'a', which find_match pairs, hash alike.
    if (v.type == T_CHAR) return loose_hash(make_char(fold_byte(uint8_t(v.ch))));
    if (v.type != T_STRING) return loose_hash(v);
    // Strings match only strings: their folded text has a hash of its own.
    uint64_t h = HASH_START;
    const uint8_t* bytes = value_bytes(v);
    for (int32_t i = 0, n = value_len(v); i < n; ++i) h = mix(h, fold_byte(bytes[i]));
    return h;
}

namespace {

bool is_positional_series(int t) { return is_any_string(t) || t == T_BINARY || is_any_block(t); }

void n_equal(Value* r, Value* a, int) { *r = make_logic(values_equal(a[0], a[1], false)); }
void n_not_equal(Value* r, Value* a, int) { *r = make_logic(!values_equal(a[0], a[1], false)); }
// Strict equality also requires the same type, so 1 and 1.0 differ.
bool strict_equal(const Value& a, const Value& b) { return a.type == b.type && values_equal(a, b, true); }
void n_strict_equal(Value* r, Value* a, int) { *r = make_logic(strict_equal(a[0], a[1])); }
void n_strict_not_equal(Value* r, Value* a, int) { *r = make_logic(!strict_equal(a[0], a[1])); }

// Two series values are the same when they share one buffer at one position.
void n_same(Value* r, Value* a, int) {
    // same? on two series asks for one buffer at one position; equal contents in different buffers
    // give false.
    if (is_positional_series(a[0].type) && is_positional_series(a[1].type))
        *r = make_logic(a[0].series == a[1].series && a[0].index == a[1].index);
    else
        *r = make_logic(values_equal(a[0], a[1], true));
}

// Pairs without an order compare as 0, so lesser? is false and lesser-or-equal? is true for them.
void n_lesser(Value* r, Value* a, int) { *r = make_logic(compare_values(a[0], a[1]) < 0); }
void n_greater(Value* r, Value* a, int) { *r = make_logic(compare_values(a[0], a[1]) > 0); }
void n_lesser_or_equal(Value* r, Value* a, int) { *r = make_logic(compare_values(a[0], a[1]) <= 0); }
void n_greater_or_equal(Value* r, Value* a, int) { *r = make_logic(compare_values(a[0], a[1]) >= 0); }

}  // namespace

const NativeRow COMPARE_NATIVES[] = {
    {"equal?", "value1 value2", n_equal},
    {"not-equal?", "value1 value2", n_not_equal},
    {"strict-equal?", "value1 value2", n_strict_equal},
    {"strict-not-equal?", "value1 value2", n_strict_not_equal},
    {"same?", "value1 value2", n_same},
    {"lesser?", "value1 value2", n_lesser},
    {"greater?", "value1 value2", n_greater},
    {"lesser-or-equal?", "value1 value2", n_lesser_or_equal},
    {"greater-or-equal?", "value1 value2", n_greater_or_equal},
};
// The row count follows from the array itself.
const int COMPARE_NATIVE_COUNT = int(sizeof COMPARE_NATIVES / sizeof COMPARE_NATIVES[0]);

// Only the six equality and ordering natives get fast paths; the strict ones and same? do not.
void compare_register_fast_ops() {
    native_fast_op_register(n_equal, FAST_EQUAL);
    native_fast_op_register(n_not_equal, FAST_NOT_EQUAL);
    native_fast_op_register(n_lesser, FAST_LESSER);
    native_fast_op_register(n_greater, FAST_GREATER);
    native_fast_op_register(n_lesser_or_equal, FAST_LESSER_OR_EQUAL);
    native_fast_op_register(n_greater_or_equal, FAST_GREATER_OR_EQUAL);
}

}  // namespace quarn
