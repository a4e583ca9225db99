// Block builders and word access: reduce, compose, collect, keep, comment, use, set, get,
// value?, unset.
#include "core/series.h"
#include "eval/eval.h"
#include "eval/natives.h"

namespace quarn {

namespace {

// The block `keep` appends to while a `collect` body runs (a global: scanned).
Value collect_target = {};
// Read by `keep`: outside any `collect` it is false, so `keep` appends nothing and only passes its
// argument through.
bool collect_active = false;

// Puts the enclosing collect target back however the body is left, so a `keep` after a
// failed inner `collect` appends to the outer block, not to the abandoned one.
struct CollectScope {
    Value saved_target;
    bool saved_active;
    CollectScope() : saved_target(collect_target), saved_active(collect_active) {}
    // Runs however `n_collect` is left, a raised error included, so the outer target and flag come
    // back even when the body does not finish.
    ~CollectScope() {
        collect_target = saved_target;
        collect_active = saved_active;
    }
};

// Every assignment goes through here so that a word given an infix native gets its infix flag
// right away, as `note_infix_binding` requires of each path that stores a value under a name.
void assign_word(const Value& word, const Value& v) {
    assign_set(word, v);
    note_infix_binding(word.word.sym, v);
}

}  // namespace

void n_reduce(Value* result, Value* args, int) { *result = reduce_block(args[0]); }

void n_compose(Value* result, Value* args, int) {
    const Value b = args[0];
    if (!is_any_block(b.type)) {
        *result = b;
        return;
    }
    // An empty block still gets room for one cell.
    Value out = make_block(b.series->length > 0 ? b.series->length : 1);
    for (int32_t i = 0; i < b.series->length; ++i) {
        const Value item = series_cells(b.series)[i];
        if (item.type != T_PAREN) {
            series_append_cell(out.series, item);
            continue;
        }
        // A paren runs in the current context. A one-item block result is spliced as its item, so
        // `(reduce [1])` puts 1 in place. Longer or empty blocks stay nested as one block.
        Value v = do_block_here(item);
        if (v.type == T_BLOCK && v.series->length == 1) v = series_cells(v.series)[0];
        series_append_cell(out.series, v);
    }
    *result = out;
}

void n_collect(Value* result, Value* args, int) {
    CollectScope scope;
    // Each `collect` gets its own fresh block, so an inner `collect` never appends to the outer
    // one's block.
    collect_target = make_block(8);
    collect_active = true;
    // The result is read after the body and before the scope's destructor puts the outer target
    // back.
    do_block_here(args[0]);
    *result = collect_target;
}

void n_keep(Value* result, Value* args, int) {
    if (collect_active) series_append_cell(collect_target.series, args[0]);
    *result = args[0];
}

void n_comment(Value* result, Value*, int) { *result = make_none(); }

// The context is a child of the current one. Only word items become locals, each starting unset;
// other items are skipped.
void n_use(Value* result, Value* args, int) {
    const Value vars = args[0], body = args[1];
    Context* ctx = ctx_new(current_context);
    if (is_cell_series(vars.type)) {
        for (int32_t i = 0; i < vars.series->length; ++i) {
            const Value& w = series_cells(vars.series)[i];
            if (w.type == T_WORD) ctx_append(ctx, w.word.sym, make_unset());
        }
    }
    *result = do_block(body, ctx);
}

void n_set(Value* result, Value* args, int) {
    const Value word = args[0], value = args[1];
    *result = value;
    if (is_any_word(word.type)) {
        assign_word(word, value);
    } else if (word.type == T_BLOCK && value.type == T_BLOCK) {
        // Pairs run up to the shorter block: `set [a b c] [1 2]` sets a to 1 and b to 2 and leaves
        // c alone. A non-word item still uses up its value.
        int32_t n = value_len(word) < value_len(value) ? value_len(word) : value_len(value);
        for (int32_t i = 0; i < n; ++i) {
            const Value w = value_cells(word)[i];
            if (is_any_word(w.type)) assign_word(w, value_cells(value)[i]);
        }
    }
}

void n_get(Value* result, Value* args, int count) {
    const Value word = args[0];
    *result = make_none();
    if (is_any_word(word.type)) {
        if (const Value* slot = word_lookup(word)) *result = *slot;
    } else if (word.type == T_OBJECT && count > 1 && is_any_word(args[1].type)) {
        if (const Value* slot = ctx_find(word.context, args[1].word.sym)) *result = *slot;
    }
}

void n_value_q(Value* result, Value* args, int) {
    const Value* slot = is_any_word(args[0].type) ? word_lookup(args[0]) : nullptr;
    *result = make_logic(slot && slot->type != T_UNSET);
}

void n_unset(Value* result, Value* args, int) {
    // A word with no slot is left as it is; the result is unset either way.
    if (is_any_word(args[0].type))
        if (Value* slot = word_lookup(args[0])) *slot = make_unset();
    *result = make_unset();
}

}  // namespace quarn
