// Series natives: moving through series values, reading and writing their items,
// growing, shrinking, copying and reversing them, and searching and ordering them.
//
// Positional values are the strings and other any-strings, binaries, blocks, parens and
// images; an image is navigated over its pixels. Navigation keeps every index it makes
// within 0..extent. A value whose index lies past its buffer's end (another value over the
// same buffer removed items) reads as empty.
#pragma once

#include <cstdint>

#include "core/series.h"
#include "core/value.h"
#include "eval/function.h"
#include "eval/twin.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

inline bool is_positional(int t) {
    return is_any_string(t) || t == T_BINARY || is_any_block(t) || t == T_IMAGE;
}
// Items of a positional value: buffer length, or width x height of an image.
int32_t series_extent(const Value& v);

// A copy of `v` at another index, written as two whole 16-byte halves. A handler that
// copied its argument into the result and then stored the index alone would make the
// caller's next copy of the result wait for that narrow store to drain.
inline Value with_index(const Value& v, int32_t index) {
    Value out;
#if defined(__SSE2__)
    const __m128i* src = reinterpret_cast<const __m128i*>(&v);
    const __m128i keep = _mm_set_epi32(-1, -1, 0, -1);  // every byte but 4..7, the index
    const __m128i lo = _mm_or_si128(_mm_and_si128(_mm_loadu_si128(src), keep),
                                    _mm_andnot_si128(keep, _mm_set1_epi32(index)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out) + 1, _mm_loadu_si128(src + 1));
#else
    out = v;
    out.index = index;
#endif
    return out;
}
// Items from the index to the extent, 0 for a stale index.
inline int32_t series_remaining(const Value& v) {
    int32_t n = series_extent(v) - v.index;
    return n > 0 ? n : 0;
}
// An offset, index or count argument: the low 32 bits of an integer!, 1 or 0 for a logic!,
// a decimal! truncated toward zero and saturated; anything else 0.
int32_t arg_int32(const Value& v);
// The item count a `/part range` stands for, from the target's index, cut to the items
// that remain.
int32_t part_count(const Value& target, const Value& range);
// The item at position i of a positional value's buffer (caller checks the bounds):
// a char!, an integer! byte, a cell or a four-component pixel tuple.
Value series_item(const Value& v, int32_t i);
// Handlers the twins call: `pick` (series index), `skip` (series offset) and `find`
// (series value, then its refinements' slots: 15 in all).
void n_pick(Value* r, Value* a, int);
void n_skip(Value* r, Value* a, int);
void n_find(Value* r, Value* a, int);

// Row tables: navigation and item access (series.cpp), edits (series_edit.cpp), search
// (find.cpp) and ordering (sort.cpp).
extern const NativeRow SERIES_NATIVES[];
extern const int SERIES_NATIVE_COUNT;
extern const NativeRow SERIES_EDIT_NATIVES[];
extern const int SERIES_EDIT_NATIVE_COUNT;
// Native twins of boot-script functions over series (eval/twin.h).
extern const TwinRow SERIES_EDIT_TWINS[];
extern const int SERIES_EDIT_TWIN_COUNT;
extern const NativeRow FIND_NATIVES[];
extern const int FIND_NATIVE_COUNT;
extern const NativeRow SORT_NATIVES[];
extern const int SORT_NATIVE_COUNT;

}  // namespace quarn
