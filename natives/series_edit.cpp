// Edits of series in place and copies: insert, append, change, remove, clear, copy,
// reverse, and the integer shift.
#include <algorithm>
#include <cstring>

#include "core/context.h"
#include "core/gc.h"
#include "core/symbol.h"
#include "eval/natives.h"
#include "eval/twin.h"
#include "natives/series.h"
#include "text/mold.h"

namespace quarn {

namespace {

bool is_text_target(int t) { return t == T_STRING || t == T_FILE || t == T_URL || t == T_EMAIL; }

// The text a string target receives: the form text of the value, or for a block the form
// texts of its items from its index, run together.
Series* form_unit(const Value& v) {
    Series* out = series_new(SK_CHARS, 16);
    if (v.type == T_BLOCK) {
        int32_t n = value_len(v);
        for (int32_t i = 0; i < n; ++i) mold_value(out, value_cells(v)[i], false);
    } else {
        mold_value(out, v, false);
    }
    return out;
}

// The bytes a binary target receives.
Series* byte_unit(const Value& v) {
    if (v.type == T_BINARY || v.type == T_STRING || v.type == T_FILE || v.type == T_URL ||
        v.type == T_EMAIL || v.type == T_TAG)
        return series_copy(v.series, v.index, value_len(v));
    if (v.type == T_CHAR) {
        Series* out = series_new(SK_BYTES, 1);
        series_append_byte(out, v.ch);
        return out;
    }
    return form_unit(v);
}

// The cells a block target receives: a block's items (unless `only`), else the value.
// Always a private copy, so inserting a block into itself reads stable items.
Series* cell_unit(const Value& v, bool only) {
    if (v.type == T_BLOCK && !only) return series_copy(v.series, v.index, value_len(v));
    Series* out = series_new(SK_CELLS, 1);
    series_append_cell(out, v);
    return out;
}

// Inserts the unit `times` times at `pos`; returns the position after the last copy.
int32_t insert_repeated(Series* target, int32_t pos, const Series* unit, int64_t times) {
    pos = std::clamp(pos, 0, target->length);
    int64_t n = unit->length;
    if (n == 0 || times < 1) return pos;
    series_insert_copies(target, pos, unit->data, int32_t(n), times);
    return pos + int32_t(n * times);
}

int64_t dup_count(const Value& flag, const Value& count) {
    return is_true(flag) && count.type == T_INTEGER ? count.integer : 1;
}

// Inserts the digits the form of `n` has at `pos`; their number.
[[gnu::noinline]] int32_t insert_digits(Series* buf, int32_t pos, int64_t n) {
    char text[24];
    const std::string_view digits = integer_text(n, text);
    series_insert_items(buf, pos, digits.data(), int32_t(digits.size()));
    return int32_t(digits.size());
}

// One insertion of the commonest values straight into the buffer of a block or text
// target (of type `type`), at `pos` (within 0..length), without building a unit first
// (the buffer copes with a source inside itself): a value or a block's items into a
// block, a string, a char or an integer's digits into text. The number of items
// inserted, or -1 when the value needs the general path.
[[gnu::always_inline]] inline int32_t insert_direct(int type, Series* buf, int32_t pos, const Value& v, bool only) {
    if (is_any_block(type)) {
        if (v.type == T_BLOCK && !only) {
            const int32_t n = value_len(v);
            series_insert_items(buf, pos, value_cells(v), n);
            return n;
        }
        series_insert_items(buf, pos, &v, 1);
        return 1;
    }
    if (is_text_target(type)) {
        if (v.type == T_STRING) {
            const int32_t n = value_len(v);
            series_insert_items(buf, pos, value_chars(v), n);
            return n;
        }
        if (v.type == T_CHAR) {
            const char c = char(v.ch);
            series_insert_items(buf, pos, &c, 1);
            return 1;
        }
        if (v.type == T_INTEGER) return insert_digits(buf, pos, v.integer);
    }
    return -1;
}

// `insert_direct` at the target's position (clamped into its buffer); the new position,
// or -1 when the value needs the general path.
int32_t insert_once_direct(const Value& s, const Value& v, bool only) {
    if (!is_any_block(s.type) && !is_text_target(s.type)) return -1;  // no buffer to clamp against
    const int32_t pos = std::clamp(s.index, 0, s.series->length);
    const int32_t n = insert_direct(s.type, s.series, pos, v, only);
    return n < 0 ? -1 : pos + n;
}

// insert series value /part range /only /dup count
void n_insert(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = s;
    int64_t times = dup_count(a[5], a[6]);
    if (times < 1) return;
    if (times == 1 && !is_true(a[2])) {
        int32_t end = insert_once_direct(s, a[1], is_true(a[4]));
        if (end >= 0) {
            *r = with_index(s, end);
            return;
        }
    }
    Series* unit;
    if (is_any_block(s.type)) unit = cell_unit(a[1], is_true(a[4]));
    else if (is_text_target(s.type)) unit = form_unit(a[1]);
    else if (s.type == T_BINARY) unit = byte_unit(a[1]);
    else return;
    int32_t end = insert_repeated(s.series, s.index, unit, times);
    if (s.type != T_BINARY) *r = with_index(s, end);  // a binary stays where the bytes went in
}

// append series value /only: adds at the end and returns the series as given.
void n_append(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = s;
    if (is_any_block(s.type)) {
        const Value& v = a[1];
        if (v.type == T_BLOCK && !is_true(a[2])) {
            int32_t n = value_len(v);
            if (v.series == s.series) insert_repeated(s.series, s.series->length, cell_unit(v, false), 1);
            else series_append_items(s.series, value_cells(v), n);
        } else {
            series_append_cell(s.series, v);
        }
    } else if (is_text_target(s.type)) {
        insert_repeated(s.series, s.series->length, form_unit(a[1]), 1);
    } else if (s.type == T_BINARY) {
        insert_repeated(s.series, s.series->length, byte_unit(a[1]), 1);
    }
}

// change series value /part range /only /dup count
void n_change(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = s;
    if (s.type != T_STRING && !is_any_block(s.type)) return;  // nothing else has items to change
    int32_t c = is_true(a[2]) ? part_count(s, a[3]) : std::min(1, series_remaining(s));
    if (s.type == T_STRING) {
        Series* text = form_unit(a[1]);
        int32_t pos = std::min(s.index, s.series->length);
        // (`c` is 0 at or past the tail.)
        if (text->length > 0 || a[1].type != T_BLOCK) {
            // The changed characters and the new ones change places: what follows moves
            // once, or not at all for a change of as many characters as it removes.
            series_replace_items(s.series, pos, c, text->data, text->length);
            r->index = pos + text->length;
        } else {
            series_remove(s.series, pos, c);
        }
    } else if (is_any_block(s.type)) {
        int64_t times = dup_count(a[5], a[6]);
        if (times < 1) return;
        Series* unit = cell_unit(a[1], is_true(a[4]));
        const int32_t p = std::clamp(s.index, 0, s.series->length);
        if (times == 1) {  // (the usual change: what follows moves once, if at all)
            series_replace_items(s.series, p, c, unit->data, unit->length);
            r->index = p + unit->length;
            return;
        }
        // Each copy replaces up to `c` of the items after the change point (the copies
        // before it go in ahead of them): together, up to c * times of those items, removed
        // at once; then the copies go in together. Their total size is checked first, so a
        // change that cannot fit leaves the block as it was.
        const int64_t after = s.series->length - p;
        const int64_t gone = c <= 0 ? 0 : times > after / c ? after : int64_t(c) * times;
        if (unit->length > 0) series_reserve_copies(s.series, s.series->length - gone, unit->length, times);
        if (gone > 0) series_remove(s.series, p, int32_t(gone));
        r->index = insert_repeated(s.series, p, unit, times);
    }
}

// remove series /part range
void n_remove(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = s;
    if (s.type != T_STRING && s.type != T_BINARY && s.type != T_BLOCK) return;
    int32_t n = is_true(a[1]) ? part_count(s, a[2]) : std::min(1, series_remaining(s));
    if (n > 0) series_remove(s.series, s.index, n);
}

void n_clear(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = s;
    if ((s.type == T_STRING || s.type == T_BINARY || s.type == T_BLOCK) && s.index >= 0 &&
        s.index < s.series->length)
        series_set_length(s.series, s.index);
}

Value copy_value(const Value& v, bool has_part, const Value& range, bool deep);

Value copy_object(const Value& v) {
    const Context* from = v.context;
    Context* ctx = ctx_new(from->parent, from->count > 0 ? from->count : 1);
    Value obj = make_object(ctx);
    for (int32_t i = 0; i < from->count; ++i) {
        Value field = from->values[i];
        // The copy's own `self` names the copy.
        if (is_self_field(from->names[i].name) && field.type == T_OBJECT && field.context == from) field = obj;
        ctx_append(ctx, from->names[i].name, field);
    }
    return obj;
}

Value copy_value(const Value& v, bool has_part, const Value& range, bool deep) {
    if (v.type == T_OBJECT) return v.context ? copy_object(v) : v;
    // Every character series is copied, files, URLs, e-mail, tags and issues too: handing
    // back the same buffer would let a change to the "copy" (an append to a joined file
    // name, say) change the original, even a literal inside the code.
    if (!is_any_string(v.type) && v.type != T_BINARY && !is_any_block(v.type)) return v;
    int32_t n = has_part ? part_count(v, range) : value_len(v);
    Series* out = series_new(SeriesKind(v.series->kind), n + 1);
    if (n > 0) {
        const char* from = static_cast<const char*>(v.series->data);
        series_append_items(out, from + size_t(v.index) * size_t(series_item_size(v.series)), n);
    }
    if (deep && out->kind == SK_CELLS) {
        Value none = make_none();
        for (int32_t i = 0; i < n; ++i) series_cells(out)[i] = copy_value(series_cells(out)[i], false, none, false);
    }
    return make_series(v.type, out, 0);
}

// copy value /part range /deep
void n_copy(Value* r, Value* a, int) { *r = copy_value(a[0], is_true(a[1]), a[2], is_true(a[3])); }

// reverse value /part range
void n_reverse(Value* r, Value* a, int) {
    const Value& v = a[0];
    *r = v;
    if (v.type == T_PAIR) {
        *r = make_pair(v.pair.y, v.pair.x);
        return;
    }
    if (v.type != T_STRING && v.type != T_BINARY && v.type != T_BLOCK) return;
    int64_t end = v.series->length;
    if (is_true(a[1])) {
        const Value& range = a[2];
        // Capped first: a count near the 64-bit limit would overflow the sum.
        if (range.type == T_INTEGER) end = int64_t(v.index) + std::min<int64_t>(range.integer, v.series->length);
        else if (has_series(range.type)) end = range.index;
    }
    end = std::min<int64_t>(end, v.series->length);
    if (end <= v.index) return;
    if (v.series->kind == SK_CELLS) std::reverse(value_cells(v), series_cells(v.series) + end);
    else std::reverse(value_bytes(v), series_bytes(v.series) + end);
}

// shift data bits: left for a count of 0 or more, arithmetic right for a negative one;
// the count is taken modulo 64.
void n_shift(Value* r, Value* a, int) {
    *r = a[0];
    if (a[0].type != T_INTEGER || a[1].type != T_INTEGER) return;
    uint64_t bits = uint64_t(a[1].integer);
    uint64_t x = uint64_t(a[0].integer);
    if (a[1].integer >= 0) {
        r->integer = int64_t(x << (bits & 63));
    } else {
        unsigned k = unsigned((0 - bits) & 63);
        uint64_t shifted = x >> k;
        if (a[0].integer < 0 && k) shifted |= ~(~uint64_t(0) >> k);  // copy the sign bit in
        r->integer = int64_t(shifted);
    }
}

// The twin of the boot scripts' `append` (series value /only), whose body is
// `head either only [insert/only tail series :value] [insert tail series :value]`: the
// same three natives' work, for the targets whose insertion runs no script code (blocks,
// parens, text and binaries; a port goes through the body).
bool append_twin_accepts(const Function*, const Value* a) {
    const int t = a[0].type;
    return is_any_block(t) || is_text_target(t) || t == T_BINARY;
}
// `insert` at the tail of the twin's target through its handler.
[[gnu::noinline]] void append_through_insert(Value* a, bool only) {
    const Value at_tail = with_index(a[0], series_extent(a[0]));
    Value slots[7] = {at_tail, a[1], make_none(), make_none(), only ? make_logic(true) : make_none(),
                      make_none(), make_none()};
    Value inserted;
    n_insert(&inserted, slots, 7);
}
void n_append_twin(Value* r, Value* a, int) {
    const bool only = is_true(a[2]);
    // `insert` at the tail, as its handler does it: the common values straight in, the
    // others through the handler itself.
    const int type = a[0].type;
    if ((!is_any_block(type) && !is_text_target(type)) ||
        insert_direct(type, a[0].series, a[0].series->length, a[1], only) < 0)
        append_through_insert(a, only);
    *r = with_index(a[0], 0);  // `head` of what insert gives: the same series at its head
}
const char* const APPEND_TWIN_NATIVES[] = {"head", "either", "insert", "tail", nullptr};

// The twin of the boot scripts' `join` (value rest), whose body is `head insert tail
// either series? :value [copy value] [form :value] either block? :rest [reduce rest]
// [:rest]`: a copy of the series (the form text of any other value) with the rest
// inserted at its tail as `append` does, for a rest that is a block only when reducing it
// runs no script code.
bool join_twin_accepts(const Function* f, const Value* a) {
    return a[1].type != T_BLOCK || reduces_plainly(a[1], f->frame);
}
// `either series? :value [copy value] [form :value]`.
Value copy_or_form(const Value& value) {
    if (is_series(value.type)) {
        Value copy_slots[4] = {value, make_none(), make_none(), make_none()};
        Value copied;
        n_copy(&copied, copy_slots, 4);
        return copied;
    }
    return mold_to_string(value, false);  // form
}
void n_join_twin(Value* r, Value* a, int) {
    Value slots[3] = {copy_or_form(a[0]), a[1].type == T_BLOCK ? reduce_block(a[1]) : a[1], make_none()};
    n_append_twin(r, slots, 3);
}
const char* const JOIN_TWIN_NATIVES[] = {"head",  "insert", "tail",  "either", "series?",
                                         "copy",  "form",   "block?", "reduce", nullptr};

// The twin of the boot scripts' `rejoin` (block), whose body reduces the block, gives an
// empty result as it is, and otherwise joins its first value with the rest as `join`
// does: for a block whose reduction runs no script code.
bool rejoin_twin_accepts(const Function* f, const Value* a) {
    return a[0].type == T_BLOCK && reduces_plainly(a[0], f->frame);
}
void n_rejoin_twin(Value* r, Value* a, int) {
    const Value block = reduce_block(a[0]);
    if (block.series->length == 0) {
        *r = block;
        return;
    }
    Value slots[3] = {copy_or_form(series_cells(block.series)[0]), with_index(block, 1), make_none()};
    n_append_twin(r, slots, 3);
}
const char* const REJOIN_TWIN_NATIVES[] = {"if",   "empty? tail?", "reduce", "return", "either", "series?", "first",
                                           "copy", "form",   "head",   "insert", "tail",   "next",    nullptr};

// The twin of the boot scripts' `extract` (series width /index pos), whose body walks a
// block, string or binary stepped by an integer width with `forskip`, inserting (/only)
// at the tail of an empty copy the item `pick` gives at `pos` (1 by default) of each
// record: for those series, a width of at least 1, and no loop limit (under one the walk
// stops early).
bool extract_twin_accepts(const Function*, const Value* a) {
    const int t = a[0].type;
    return (t == T_BLOCK || t == T_STRING || t == T_BINARY) && a[1].type == T_INTEGER && a[1].integer >= 1 &&
           (a[3].type == T_NONE || a[3].type == T_INTEGER) && loop_limit() == 0;
}
void n_extract_twin(Value* r, Value* a, int) {
    const Value series = a[0];
    const int64_t width = a[1].integer;
    const Value pos = a[3].type == T_INTEGER ? a[3] : make_integer(1);
    Value copy_slots[4] = {series, make_logic(true), make_integer(0), make_none()};
    n_copy(r, copy_slots, 4);
    Value tail_slots[3] = {*r, make_none(), make_logic(true)};
    Value inserted;
    for (int64_t at = series.index; at < series.series->length; at += width) {
        Value pick_slots[2] = {with_index(series, int32_t(at)), pos};
        n_pick(&tail_slots[1], pick_slots, 2);
        n_append_twin(&inserted, tail_slots, 3);
    }
}
const char* const EXTRACT_TWIN_NATIVES[] = {"if",       "not",    "all",     "number?", ">= greater-or-equal?", "any",
                                            "copy",     "either", "integer?", "block?", "string?", "binary?",
                                            "forskip",  "insert", "tail",    "pick",    nullptr};

// The twin of the boot scripts' `replace` (target search replace /all /case /tail), for a
// string target, a string searched for and a string or char put in, neither of them held
// in the target's buffer, and no loop limit: the body's steps for those, natives called as
// it calls them.
bool replace_twin_accepts(const Function*, const Value* a) {
    return a[0].type == T_STRING && a[1].type == T_STRING && (a[2].type == T_STRING || a[2].type == T_CHAR) &&
           a[1].series != a[0].series && (a[2].type != T_STRING || a[2].series != a[0].series) && loop_limit() == 0;
}
void n_replace_twin(Value* r, Value* a, int) {
    const Value target = a[0], search = a[1], replacement = a[2];
    const bool every = is_true(a[3]), exact = is_true(a[4]), at_tail = is_true(a[5]);
    const int32_t len = value_len(search);
    auto find_from = [&](const Value& from) {
        Value slots[15];
        for (Value& v : slots) v = make_none();
        slots[0] = from;
        slots[1] = search;
        if (exact) slots[5] = make_logic(true);
        Value found;
        n_find(&found, slots, 15);
        return found;
    };
    auto insert_at = [](const Value& series, const Value& v) {
        Value slots[7] = {series, v, make_none(), make_none(), make_none(), make_none(), make_none()};
        Value after;
        n_insert(&after, slots, 7);
        return after;
    };
    auto skip_by = [](const Value& series, int64_t n) {
        Value slots[2] = {series, make_integer(n)};
        Value skipped;
        n_skip(&skipped, slots, 2);
        return skipped;
    };
    auto change_part = [](const Value& at, const Value& v, const Value& range) {
        Value slots[7] = {at, v, make_logic(true), range, make_none(), make_none(), make_none()};
        Value after;
        n_change(&after, slots, 7);
        return after;
    };
    *r = target;  // (either tail [target] [save-target]: the same while nothing changed)
    if (len == 0) return;
    Value pos = find_from(target);
    if (pos.type == T_NONE) return;
    if (every) {
        // Every match: the items from the first on rebuilt into `out`, put back with one change.
        const Value start = pos;
        Value out = make_string("");
        Value from = pos;
        while (pos.type != T_NONE) {
            // (`insert out copy/part from pos`: the text between, put in without the copy.)
            series_insert_items(out.series, out.index, series_bytes(from.series) + from.index, pos.index - from.index);
            out.index += pos.index - from.index;
            out = insert_at(out, replacement);
            from = skip_by(pos, len);
            pos = find_from(from);
        }
        const Value whole = with_index(out, 0);
        const int32_t size = value_len(whole);
        insert_at(out, from);
        change_part(start, whole, skip_by(start, value_len(start)));
        if (at_tail) *r = skip_by(start, size);
        return;
    }
    const Value after = change_part(pos, replacement, make_integer(len));
    if (at_tail) *r = after;
}
const char* const REPLACE_TWIN_NATIVES[] = {
    "if", "series?", "either", "string?", "any", "not", "tag?", "length?", "form", "bitset?", "block?",
    "= equal?", "return", "same?", "head", "find", "make", "type?", "while", "insert", "copy", "skip",
    "change", "break", nullptr};

// The twin of `ajoin` (block), whose body is `head insert make string! 0 reduce block`,
// for a block whose reduction runs no script code.
bool ajoin_twin_accepts(const Function* f, const Value* a) { return a[0].type == T_BLOCK && reduces_plainly(a[0], f->frame); }
void n_ajoin_twin(Value* r, Value* a, int) {
    Value slots[3] = {make_string(""), reduce_block(a[0]), make_none()};
    n_append_twin(r, slots, 3);
}
const char* const AJOIN_TWIN_NATIVES[] = {"head", "insert", "make", "reduce", nullptr};

// The twin of `reform` (value), whose body is `form reduce :value`, for a value that is not
// a block or paren, or one whose reduction runs no script code.
bool reform_twin_accepts(const Function* f, const Value* a) {
    return !is_any_block(a[0].type) || reduces_plainly(a[0], f->frame);
}
void n_reform_twin(Value* r, Value* a, int) { *r = mold_to_string(reduce_block(a[0]), false); }
const char* const REFORM_TWIN_NATIVES[] = {"form", "reduce", nullptr};

}  // namespace

const TwinRow SERIES_EDIT_TWINS[] = {
    {"append", APPEND_TWIN_NATIVES, append_twin_accepts, n_append_twin},
    {"join", JOIN_TWIN_NATIVES, join_twin_accepts, n_join_twin},
    {"rejoin", REJOIN_TWIN_NATIVES, rejoin_twin_accepts, n_rejoin_twin},
    {"ajoin", AJOIN_TWIN_NATIVES, ajoin_twin_accepts, n_ajoin_twin},
    {"reform", REFORM_TWIN_NATIVES, reform_twin_accepts, n_reform_twin},
    {"extract", EXTRACT_TWIN_NATIVES, extract_twin_accepts, n_extract_twin},
    {"replace", REPLACE_TWIN_NATIVES, replace_twin_accepts, n_replace_twin},
};
const int SERIES_EDIT_TWIN_COUNT = int(sizeof SERIES_EDIT_TWINS / sizeof SERIES_EDIT_TWINS[0]);

const NativeRow SERIES_EDIT_NATIVES[] = {
    {"insert", "series value /part range /only /dup count", n_insert},
    {"append", "series value /only", n_append},
    {"change", "series value /part range /only /dup count", n_change},
    {"remove", "series /part range", n_remove},
    {"clear", "series", n_clear},
    {"copy", "value /part range /deep", n_copy},
    {"reverse", "value /part range", n_reverse},
    {"shift", "data bits /left /logical /part length", n_shift},
};
const int SERIES_EDIT_NATIVE_COUNT = int(sizeof SERIES_EDIT_NATIVES / sizeof SERIES_EDIT_NATIVES[0]);

}  // namespace quarn
