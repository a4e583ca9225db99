// Comparison of values: equality, three-way ordering and the looser match of searches,
// and the natives built on them (equal?, same?, lesser? ...).
//
// `values_equal` is the rule behind `=` and `==`; `compare_values` orders values for `<`,
// `>`, `minimum`, `maximum` and the series extremes; `find_match` is how a search compares
// a series item with the searched value (a datatype matches every item of that datatype,
// chars and strings ignore letter case unless asked not to).
#pragma once

#include <cstdint>

#include "core/value.h"
#include "eval/function.h"

namespace quarn {

// Equality of two values. With `strict` off an integer! and a decimal! are equal when
// numerically equal; other pairs of different datatypes are never equal. Blocks compare
// item by item; nesting deeper than COMPARE_DEPTH_MAX (a block that holds itself)
// raises `stack-overflow`.
bool values_equal(const Value& a, const Value& b, bool strict);
// -1, 0 or 1. Pairs of datatypes without an order compare as 0.
int compare_values(const Value& a, const Value& b);
// Whether a series item matches a searched value; `exact_case` turns off the letter-case
// folding of chars and strings.
bool find_match(const Value& item, const Value& value, bool exact_case);
// Hashes that agree with those rules: values equal under `values_equal` (strict off) hash
// alike under `loose_hash`, and an item matching a value under `find_match` (letter case
// folded) hashes like it under `match_hash`, unless the value is a datatype.
uint64_t loose_hash(const Value& v);
uint64_t match_hash(const Value& v);

constexpr int COMPARE_DEPTH_MAX = 2000;

// The instant of a date in seconds, as dates compare, in 128 bits: date arithmetic wraps
// the day count anywhere in the 64-bit range, where its seconds no longer fit 64 bits.
inline __int128 date_instant(const Value& v) {
    return __int128(v.date.day) * 86400 + v.date.seconds - int64_t(v.date.zone) * 60;
}

// ASCII lower case of one byte.
inline uint8_t fold_byte(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }
// Byte-wise three-way comparison of two texts, lower-casing ASCII letters when `fold`;
// on an equal prefix the shorter comes first.
int compare_bytes(const uint8_t* a, int32_t na, const uint8_t* b, int32_t nb, bool fold);

// The rows of the comparison natives: {name, short spec, handler}.
extern const NativeRow COMPARE_NATIVES[];
extern const int COMPARE_NATIVE_COUNT;
// Registers the equality and ordering natives as the evaluator's integer fast paths.
void compare_register_fast_ops();

}  // namespace quarn
