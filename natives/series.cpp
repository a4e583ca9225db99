// Navigation and item access: head, tail, next, back, skip, at, index?, head?, tail?,
// length?, first .. tenth, last, pick and poke.
#include "natives/series.h"

#include <cmath>
#include <cstring>

#include "core/context.h"
#include "core/date.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "ffi/ffi.h"

namespace quarn {

// An image spans width * height pixels, multiplied in 64 bits; a missing image or series spans 0.
int32_t series_extent(const Value& v) {
    if (v.type == T_IMAGE) {
        const Image* img = v.image;
        return img ? int32_t(int64_t(img->width) * img->height) : 0;
    }
    return v.series ? v.series->length : 0;
}

// Decimals truncate toward zero and clamp to the int32 range, with NaN read as 0; an integer keeps
// its low 32 bits, a logic is 1 or 0, and any other type is 0.
int32_t arg_int32(const Value& v) {
    switch (v.type) {
        case T_INTEGER: return int32_t(uint32_t(uint64_t(v.integer)));
        case T_LOGIC: return v.logic ? 1 : 0;
        case T_DECIMAL:
            if (std::isnan(v.decimal)) return 0;
            if (v.decimal >= 2147483647.0) return INT32_MAX;
            if (v.decimal <= -2147483648.0) return INT32_MIN;
            return int32_t(v.decimal);
        default: return 0;
    }
}

// Items a range covers from target's position, clamped to what remains: a number is the count
// itself; a position in the same series is the index difference (index 2 to 5 gives 3); one in
// another series counts what is left there.
int32_t part_count(const Value& target, const Value& range) {
    int64_t n = 0;
    if (range.type == T_INTEGER || range.type == T_LOGIC || range.type == T_DECIMAL) {
        n = arg_int32(range);
    } else if (is_positional(range.type) && range.type != T_IMAGE) {
        n = range.series == target.series ? int64_t(range.index) - target.index
                                          : int64_t(range.series->length) - range.index;
    } else if (range.type == T_IMAGE && target.type == T_IMAGE && range.image == target.image) {
        n = int64_t(range.index) - target.index;
    } else {
        n = series_remaining(target);  // no usable range: every remaining item
    }
    int32_t left = series_remaining(target);
    // Negative counts become 0, and a count of 10 with 4 items left becomes 4.
    return n < 0 ? 0 : n > left ? left : int32_t(n);
}

// i is an absolute index and is not checked here. Each image pixel is four bytes read as a
// four-part tuple; strings give chars and binaries integers 0 to 255.
Value series_item(const Value& v, int32_t i) {
    if (v.type == T_IMAGE) {
        const uint8_t* p = v.image->pixels + int64_t(i) * 4;
        Value t = make_tuple(p[0], p[1], p[2], p[3]);
        t.length = 4;
        return t;
    }
    if (is_any_string(v.type)) return make_char(uint8_t(series_chars(v.series)[i]));
    if (v.type == T_BINARY) return make_integer(series_bytes(v.series)[i]);
    return *series_cell_at(v.series, i);
}

namespace {

// Clamps to [0, extent], so next at the tail stays at the tail and back at the head stays at the
// head.
Value at_index(const Value& v, int64_t index) {
    int32_t extent = series_extent(v);
    return with_index(v, int32_t(index < 0 ? 0 : index > extent ? extent : index));
}

// Values with no position come back unchanged, here and in the navigation natives below.
void n_head(Value* r, Value* a, int) { *r = is_positional(a[0].type) ? at_index(a[0], 0) : a[0]; }
void n_tail(Value* r, Value* a, int) {
    *r = is_positional(a[0].type) ? at_index(a[0], series_extent(a[0])) : a[0];
}
void n_next(Value* r, Value* a, int) {
    *r = is_positional(a[0].type) ? at_index(a[0], int64_t(a[0].index) + 1) : a[0];
}
void n_back(Value* r, Value* a, int) {
    if (!is_positional(a[0].type)) { *r = a[0]; return; }
    int32_t extent = series_extent(a[0]);
    int64_t i = a[0].index > extent ? extent : a[0].index;  // a stale index steps from the tail
    *r = at_index(a[0], i - 1);
}
// at is 1-based: at s 1 is the head, and at s 0 gives index -1, which is clamped to the head.
void n_at(Value* r, Value* a, int) {
    *r = is_positional(a[0].type) ? at_index(a[0], int64_t(arg_int32(a[1])) - 1) : a[0];
}
// 1-based; a value with no position reports 1.
void n_index_q(Value* r, Value* a, int) {
    *r = make_integer(is_positional(a[0].type) ? int64_t(a[0].index) + 1 : 1);
}
void n_head_q(Value* r, Value* a, int) { *r = make_logic(is_positional(a[0].type) && a[0].index == 0); }
// A value with no position counts as at its tail, though never at its head.
void n_tail_q(Value* r, Value* a, int) {
    *r = make_logic(!is_positional(a[0].type) || a[0].index >= series_extent(a[0]));
}

// Series lengths come from value_len, the same bound pick and poke use; an image gives its whole
// pixel count whatever its index, function types 2 and other values 1.
void n_length_q(Value* r, Value* a, int) {
    const Value& v = a[0];
    switch (v.type) {
        case T_STRING:
        case T_BINARY:
        case T_BLOCK:
        case T_PAREN: *r = make_integer(value_len(v)); return;
        case T_TUPLE: *r = make_integer(v.length); return;
        case T_OBJECT: *r = make_integer(v.context ? v.context->count : 0); return;
        case T_FUNCTION:
        case T_NATIVE:
        case T_OP: *r = make_integer(2); return;
        case T_IMAGE: *r = make_integer(series_extent(v)); return;
        default: *r = make_integer(1); return;
    }
}

bool is_plain_series(int t) { return t == T_STRING || t == T_BINARY || is_any_block(t); }

// A pick position: a logic counts as 1 (true) or 2 (false).
int64_t pick_position(const Value& n) {
    // So pick s true reads the first item and pick s false the second.
    if (n.type == T_LOGIC) return n.logic ? 1 : 2;
    return arg_int32(n);
}

// self heads the words, matching object_values, which puts the object itself first.
Value object_words(const Context* ctx) {
    Value words = ctx_words_block(ctx);
    series_insert(words.series, 0, make_word(T_WORD, "self"));
    return words;
}

Value object_values(const Value& obj) {
    Value values = ctx_values_block(obj.context);
    series_insert(values.series, 0, obj);
    return values;
}

// Component p (0-based) of a scalar with parts: tuple, pair, time, date.
Value scalar_part(const Value& v, int64_t p) {
    // For time, 3725.5 seconds gives 1 (hours), 2 (minutes) and 5.5 (seconds); a date is split
    // through civil_from_days; out-of-range parts are none.
    switch (v.type) {
        case T_TUPLE: return p >= 0 && p < v.length ? make_integer(v.tuple[p]) : make_none();
        case T_PAIR: return p == 0 ? make_integer(v.pair.x) : p == 1 ? make_integer(v.pair.y) : make_none();
        case T_TIME: {
            int64_t s = v.time.seconds;
            if (p == 0) return make_integer(s / 3600);
            if (p == 1) return make_integer((s % 3600) / 60);
            if (p == 2) return make_decimal(double(s % 60) + v.time.nanos / 1e9);
            return make_none();
        }
        case T_DATE: {
            CivilDate c = civil_from_days(v.date.day);
            if (p == 0) return make_integer(c.year);
            if (p == 1) return make_integer(c.month);
            if (p == 2) return make_integer(c.day);
            return make_none();
        }
        default: return make_none();
    }
}

// Position p (0-based) as `first` .. `tenth` read it.
Value nth_value(const Value& v, int p) {
    // Reads index + p: first at the tail raises past-end, while later positions past the end, or a
    // negative index, give none.
    if (is_plain_series(v.type)) {
        int32_t len = v.series->length;
        if (p == 0 && v.index == len) raise_error("past-end");
        int64_t i = int64_t(v.index) + p;
        return v.index >= 0 && i < len ? series_item(v, int32_t(i)) : make_none();
    }
    switch (v.type) {
        case T_TUPLE:
        case T_PAIR:
        case T_TIME:
        case T_DATE: return scalar_part(v, p);
        case T_OBJECT:
            if (p == 0) return object_words(v.context);
            if (p == 1) return object_values(v);
            if (p == 2) return ctx_body_block(v.context);
            return make_none();
        case T_FUNCTION:
        case T_NATIVE:
        case T_OP:
        case T_ROUTINE:
            // A function gives its spec for first as for third, while natives, ops and routines
            // give themselves; second is the body for all four.
            if (p == 0 && v.type != T_FUNCTION) return v;
            if (!v.function || p > 2) return make_none();
            if (p == 1) {
                v.function->body_shown = 1;  // the caller may change it (eval/twin.h)
                return v.function->body;
            }
            return v.function->spec;
        case T_IMAGE: {
            int64_t i = int64_t(v.index) + p;
            return v.image && i < series_extent(v) ? series_item(v, int32_t(i)) : make_none();
        }
        case T_STRUCT:
            if (p == 0) return v;
            if (p == 1) return struct_field_values(v);
            if (p == 2) return struct_bytes(v);
            return make_none();
        default: return p == 0 ? v : make_none();
    }
}

// One instantiation per native, from first (0) to tenth (9).
template <int P>
void n_nth(Value* r, Value* a, int) { *r = nth_value(a[0], P); }

void n_last(Value* r, Value* a, int) {
    const Value& v = a[0];
    // The last item of the whole series, whatever the index, as long as the index lies inside it;
    // at the tail it is none.
    if (is_plain_series(v.type) && v.index >= 0 && v.index < v.series->length)
        *r = series_item(v, v.series->length - 1);
    else if (v.type == T_TUPLE && v.length >= 1)
        *r = make_integer(v.tuple[v.length - 1]);
    else
        *r = make_none();
}


// poke value n data: stores data at position n; the data, or none when nothing changed.
void n_poke(Value* r, Value* a, int) {
    const Value& v = a[0];
    const Value& data = a[2];
    *r = make_none();
    // Positions are 1-based from the index; an out-of-range position or unsuitable data leaves the
    // value untouched and the result none.
    int64_t n = pick_position(a[1]);
    if (is_any_block(v.type)) {
        if (n < 1 || n > value_len(v)) return;
        *series_cell_at(v.series, int32_t(v.index + n - 1)) = data;
        *r = data;
    } else if (v.type == T_STRING || v.type == T_BINARY) {
        if (n < 1 || n > value_len(v) || (data.type != T_CHAR && data.type != T_INTEGER)) return;
        // A char stores its byte; an integer keeps its low 8 bits, so 300 stores 44.
        series_bytes(v.series)[v.index + n - 1] = data.type == T_CHAR ? data.ch : uint8_t(data.integer);
        *r = data;
    } else if (v.type == T_IMAGE) {
        if (!v.image || n < 1 || n > series_extent(v)) return;
        // Image positions count from the first pixel, not from the index.
        uint8_t* p = v.image->pixels + (n - 1) * 4;
        if (data.type == T_TUPLE) {
            p[0] = data.tuple[0], p[1] = data.tuple[1], p[2] = data.tuple[2];
            // A three-part tuple leaves alpha at 0.
            p[3] = data.length >= 4 ? data.tuple[3] : 0;
        } else if (data.type == T_INTEGER) {
            // An integer sets a gray, with the three color bytes equal and alpha 0.
            p[0] = p[1] = p[2] = uint8_t(data.integer);
            p[3] = 0;
        } else {
            return;
        }
        *r = data;
    } else if (v.type == T_TUPLE) {
        if (n < 1 || n > v.length || data.type != T_INTEGER) return;
        Value t = v;
        t.tuple[n - 1] = uint8_t(data.integer);
        *r = t;
    } else if (v.type == T_PAIR || v.type == T_TIME || v.type == T_DATE) {
        if (n >= 1 && n <= 3) *r = scalar_part(v, n - 1);  // these values are not changed
    }
}

}  // namespace

// The offset moves from the index and the result is clamped: from the head of a 3-item series,
// skip by 10 lands at the tail and by -5 stays at the head.
void n_skip(Value* r, Value* a, int) {
    *r = is_positional(a[0].type) ? at_index(a[0], int64_t(a[0].index) + arg_int32(a[1])) : a[0];
}

// Same 1-based positions as poke, none outside them; a tuple takes any position and scalar_part
// bounds it by its length, while pair, time and date take 1 to 3; an object is picked by word.
void n_pick(Value* r, Value* a, int) {
    const Value& v = a[0];
    *r = make_none();
    if (is_plain_series(v.type)) {
        int64_t n = pick_position(a[1]);
        if (n >= 1 && n <= value_len(v)) *r = series_item(v, int32_t(v.index + n - 1));
    } else if (v.type == T_IMAGE) {
        int64_t n = pick_position(a[1]);
        if (v.image && n >= 1 && n <= series_extent(v)) *r = series_item(v, int32_t(n - 1));
    } else if (v.type == T_TUPLE || v.type == T_PAIR || v.type == T_TIME || v.type == T_DATE) {
        int64_t n = pick_position(a[1]);
        if (n >= 1 && (n <= 3 || v.type == T_TUPLE)) *r = scalar_part(v, n - 1);
    } else if (v.type == T_OBJECT && a[1].type == T_WORD) {
        if (const Value* field = ctx_find(v.context, a[1].word.sym)) *r = *field;
    }
}

// Each row pairs a native's name and argument spec with its handler; first to tenth share n_nth at
// positions 0 to 9.
const NativeRow SERIES_NATIVES[] = {
    {"head", "series", n_head},
    {"tail", "series", n_tail},
    {"next", "series", n_next},
    {"back", "series", n_back},
    {"skip", "series offset", n_skip},
    {"at", "series index", n_at},
    {"index?", "series /xy", n_index_q},
    {"head?", "series", n_head_q},
    {"tail?", "series", n_tail_q},
    {"length?", "series", n_length_q},
    {"first", "series", n_nth<0>},
    {"second", "series", n_nth<1>},
    {"third", "series", n_nth<2>},
    {"fourth", "series", n_nth<3>},
    {"fifth", "series", n_nth<4>},
    {"sixth", "series", n_nth<5>},
    {"seventh", "series", n_nth<6>},
    {"eighth", "series", n_nth<7>},
    {"ninth", "series", n_nth<8>},
    {"tenth", "series", n_nth<9>},
    {"last", "series", n_last},
    {"pick", "series index", n_pick},
    {"poke", "value index data", n_poke},
};
// Counted from the table's size, so a new row is counted without another change.
const int SERIES_NATIVE_COUNT = int(sizeof SERIES_NATIVES / sizeof SERIES_NATIVES[0]);

}  // namespace quarn
