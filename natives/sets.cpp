#include "natives/sets.h"

#include "core/series.h"
#include "natives/bitset.h"
#include "natives/compare.h"

namespace quarn {

namespace {

enum SetOp { OP_UNION, OP_INTERSECT, OP_DIFFERENCE, OP_EXCLUDE };

// Whether any cell of the buffer, from its head, matches the candidate.
bool contains(const Series* s, const Value& candidate) {
    for (int32_t i = 0; i < s->length; ++i)
        if (find_match(series_cells(s)[i], candidate, false)) return true;
    return false;
}

Value bitset_op(const Value& a, const Value& b, SetOp op) {
    Value out = empty_bitset();
    uint8_t* o = series_bytes(out.series);
    for (int32_t i = 0; i < BITSET_BYTES; ++i) {
        uint8_t x = i < a.series->length ? series_bytes(a.series)[i] : 0;
        uint8_t y = i < b.series->length ? series_bytes(b.series)[i] : 0;
        o[i] = op == OP_UNION ? uint8_t(x | y) : op == OP_INTERSECT ? uint8_t(x & y) : uint8_t(x & ~y);
    }
    return out;
}

// Appends each cell of `from` that passes: `in_other` says whether `other` must (true) or
// must not (false) contain it; `distinct` also drops cells the result already contains.
void add_cells(Series* out, const Series* from, const Series* other, bool in_other, bool distinct) {
    for (int32_t i = 0; i < from->length; ++i) {
        const Value item = series_cells(from)[i];
        if (other && contains(other, item) != in_other) continue;
        if (distinct && contains(out, item)) continue;
        series_append_cell(out, item);
    }
}

Value block_op(const Value& a, const Value& b, SetOp op) {
    const Series* s1 = a.series;
    const Series* s2 = b.series;
    Value out = make_block(s1->length > 0 ? s1->length : 1);
    switch (op) {
        case OP_UNION:
            add_cells(out.series, s1, nullptr, false, true);
            add_cells(out.series, s2, nullptr, false, true);
            break;
        case OP_INTERSECT: add_cells(out.series, s1, s2, true, false); break;
        case OP_EXCLUDE: add_cells(out.series, s1, s2, false, false); break;
        case OP_DIFFERENCE:
            add_cells(out.series, s1, s2, false, true);
            add_cells(out.series, s2, s1, false, true);
            break;
    }
    return out;
}

void set_op(Value* result, const Value* args, SetOp op) {
    const Value& a = args[0];
    const Value& b = args[1];
    if (a.type == T_BITSET && b.type == T_BITSET) *result = bitset_op(a, b, op);
    else if (a.type == T_BLOCK && b.type == T_BLOCK) *result = block_op(a, b, op);
    else *result = a;
}

}  // namespace

void n_union(Value* result, Value* args, int) { set_op(result, args, OP_UNION); }
void n_intersect(Value* result, Value* args, int) { set_op(result, args, OP_INTERSECT); }
void n_difference(Value* result, Value* args, int) { set_op(result, args, OP_DIFFERENCE); }
void n_exclude(Value* result, Value* args, int) { set_op(result, args, OP_EXCLUDE); }

const NativeRow SET_NATIVES[] = {
    {"union", "set1 set2 /case /skip size", n_union},
    {"intersect", "ser1 ser2 /case /skip size", n_intersect},
    {"difference", "set1 set2 /case /skip size", n_difference},
    {"exclude", "set1 set2 /case /skip size", n_exclude},
    {"complement", "value", n_complement},
};
const int SET_NATIVE_COUNT = int(sizeof SET_NATIVES / sizeof SET_NATIVES[0]);

}  // namespace quarn
