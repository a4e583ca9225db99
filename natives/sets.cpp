#include "natives/sets.h"

#include <unordered_map>

#include "core/series.h"
#include "natives/bitset.h"
#include "natives/compare.h"

namespace quarn {

namespace {

enum SetOp { OP_UNION, OP_INTERSECT, OP_DIFFERENCE, OP_EXCLUDE };

// The cells of a buffer, from its head, indexed by `match_hash`, so a membership test
// looks at the few cells that may match instead of all of them. (A datatype candidate,
// which matches every cell of its datatype, is looked for cell by cell.) A cell that
// matches one already indexed is left out: whatever matches it matches that one, and a
// set of many equal cells would otherwise make one long run of a hash to walk. The index
// keeps positions only: it holds nothing the collector must see.
class MatchIndex {
public:
    explicit MatchIndex(const Series* s) : s_(s) {
        cells_.reserve(size_t(s->length));
        for (int32_t i = 0; i < s->length; ++i) note(i);
    }
    // Records the cell at `pos` (appended to the buffer since), unless an indexed cell
    // matches it.
    void note(int32_t pos) {
        const Value& cell = series_cells(s_)[pos];
        const uint64_t h = match_hash(cell);
        // (A datatype cell is a pattern to `find_match`, not a value: always kept.)
        if (cell.type == T_DATATYPE || !in_run(h, cell)) cells_.emplace(h, pos);
    }
    // Records the cell at `pos`, known to match no indexed cell.
    void add(int32_t pos) { cells_.emplace(match_hash(series_cells(s_)[pos]), pos); }
    // Whether any cell matches the candidate, as `find` matches it.
    bool contains(const Value& candidate) const {
        if (candidate.type == T_DATATYPE) {
            for (int32_t i = 0; i < s_->length; ++i)
                if (find_match(series_cells(s_)[i], candidate, false)) return true;
            return false;
        }
        return in_run(match_hash(candidate), candidate);
    }

private:
    // Whether an indexed cell of hash `h` matches the candidate.
    bool in_run(uint64_t h, const Value& candidate) const {
        auto range = cells_.equal_range(h);
        for (auto it = range.first; it != range.second; ++it)
            if (find_match(series_cells(s_)[it->second], candidate, false)) return true;
        return false;
    }

    const Series* s_;
    std::unordered_multimap<uint64_t, int32_t> cells_;
};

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
// must not (false) contain it; with `result` (the index of `out`), cells the result
// already contains are dropped too.
void add_cells(Series* out, const Series* from, const MatchIndex* other, bool in_other, MatchIndex* result) {
    for (int32_t i = 0; i < from->length; ++i) {
        const Value item = series_cells(from)[i];
        if (other && other->contains(item) != in_other) continue;
        if (result && result->contains(item)) continue;
        series_append_cell(out, item);
        if (result) result->add(out->length - 1);
    }
}

Value block_op(const Value& a, const Value& b, SetOp op) {
    const Series* s1 = a.series;
    const Series* s2 = b.series;
    Value out = make_block(s1->length > 0 ? s1->length : 1);
    MatchIndex result(out.series);
    switch (op) {
        case OP_UNION:
            add_cells(out.series, s1, nullptr, false, &result);
            add_cells(out.series, s2, nullptr, false, &result);
            break;
        case OP_INTERSECT: {
            const MatchIndex in2(s2);
            add_cells(out.series, s1, &in2, true, nullptr);
            break;
        }
        case OP_EXCLUDE: {
            const MatchIndex in2(s2);
            add_cells(out.series, s1, &in2, false, nullptr);
            break;
        }
        case OP_DIFFERENCE: {
            const MatchIndex in1(s1), in2(s2);
            add_cells(out.series, s1, &in2, false, &result);
            add_cells(out.series, s2, &in1, false, &result);
            break;
        }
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
