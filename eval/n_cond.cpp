// Conditionals: if, either, unless, all, any, case, switch.
#include <cctype>
#include <string_view>

#include "core/series.h"
#include "core/symbol.h"
#include "eval/eval.h"
#include "eval/natives.h"
#include "natives/compare.h"

namespace quarn {

namespace {

// A branch of `case` or `switch` that is not a block: one value, never applied.
Value single_value(const Value& v) {
    // A word or get-word gives its value unapplied, or none when it has no slot. A lit-word gives
    // the plain word, a paren its result, and any other value itself.
    switch (v.type) {
        case T_WORD:
        case T_GET_WORD: {
            const Value* slot = word_lookup(v);
            return slot ? *slot : make_none();
        }
        case T_LIT_WORD: {
            Value w = v;
            w.type = T_WORD;
            return w;
        }
        case T_PAREN: return do_block_here(v);
        default: return v;
    }
}

Value run_branch(const Value& v) { return is_any_block(v.type) ? do_block_here(v) : single_value(v); }

// Folds ASCII case byte by byte. The cast to unsigned char keeps `tolower` defined for bytes above
// 127.
bool same_text_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A datatype matches a word spelled like its name, with or without the trailing "!".
bool datatype_names(const Value& type, const Value& word) {
    if (type.type != T_DATATYPE || !is_any_word(word.type)) return false;
    std::string_view name = type_name(int(type.datatype));
    std::string_view spelling = sym_view(word.word.sym);
    if (same_text_folded(name, spelling)) return true;
    // Drops the last character of the type name, so a type named `integer!` also matches the word
    // `integer`.
    return same_text_folded(name.substr(0, name.size() - 1), spelling);
}

// Both orders are tried, so a datatype on either side can match a word that spells it.
bool case_matches(const Value& value, const Value& c) {
    return values_equal(value, c, false) || datatype_names(value, c) || datatype_names(c, value);
}

}  // namespace

// The evaluator runs these two itself (FAST_IF, FAST_EITHER in eval/function.h); the
// handlers serve calls that do not come through argument gathering, such as `apply`.
void n_if(Value* result, Value* args, int) {
    *result = is_true(args[0]) ? do_block_here(args[1]) : make_none();
}

void n_either(Value* result, Value* args, int) {
    *result = do_block_here(is_true(args[0]) ? args[1] : args[2]);
}

void n_unless(Value* result, Value* args, int) {
    *result = is_true(args[0]) ? make_none() : do_block_here(args[1]);
}

void n_all(Value* result, Value* args, int) {
    const Value b = args[0];
    if (!is_any_block(b.type)) {
        *result = b;
        return;
    }
    Value last = make_none();
    // `eval_operand` moves pos past each expression. An empty block gives none; the first value
    // that is not true stops the walk with none; otherwise the result is the last value.
    for (int32_t pos = 0; pos < value_len(b);) {
        last = eval_operand(b, pos);
        if (!is_true(last)) {
            *result = make_none();
            return;
        }
    }
    *result = last;
}

void n_any(Value* result, Value* args, int) {
    const Value b = args[0];
    if (!is_any_block(b.type)) {
        *result = b;
        return;
    }
    // Gives the first true value, or none when every value is false or the block is empty.
    for (int32_t pos = 0; pos < value_len(b);) {
        Value v = eval_operand(b, pos);
        if (is_true(v)) {
            *result = v;
            return;
        }
    }
    *result = make_none();
}

void n_case(Value* result, Value* args, int) {
    const Value b = args[0];
    const bool all = is_true(args[1]);
    *result = make_none();
    if (b.type != T_BLOCK) return;
    int32_t pos = 0;
    while (pos < b.series->length) {
        Value cond = eval_operand(b, pos);
        // A condition at the end with no branch after it gives the condition's own value when it
        // is true.
        bool has_branch = pos < b.series->length;
        // The branch item is taken even when the condition fails, so the next pass starts at the
        // next condition.
        Value branch = has_branch ? series_cells(b.series)[pos++] : make_none();
        if (!is_true(cond)) continue;
        *result = has_branch ? run_branch(branch) : cond;
        // Without the refinement the first true condition ends the walk. With it the walk goes on,
        // and the last branch run gives the result. A break or return signal always ends the walk:
        // `case [false [1] true [2] true [3]]` gives 2, and with the refinement 3.
        if (!all || eval_state.signal) return;
    }
}

void n_switch(Value* result, Value* args, int) {
    const Value value = args[0];
    const Value cases = args[1];
    *result = make_none();
    if (cases.type != T_BLOCK) return;
    bool matched = false;
    for (int32_t i = 0; i < cases.series->length; ++i) {
        const Value item = series_cells(cases.series)[i];
        // Items that are not blocks are cases, and several may share the block after them: `switch
        // 2 [1 2 [a] 3 [b]]` runs `[a]`. Blocks met before a match are skipped.
        if (is_any_block(item.type)) {
            if (matched) {
                *result = do_block_here(item);
                return;
            }
        } else if (!matched && case_matches(value, item)) {
            matched = true;
        }
    }
    // The default branch runs whenever no block ran, which includes a match with no block after
    // it.
    if (is_true(args[2])) *result = run_branch(args[3]);
}

// Binds the `if` and `either` handlers to their fast paths, so the evaluator runs those rows
// itself.
void cond_register_fast_ops() {
    native_fast_op_register(n_if, FAST_IF);
    native_fast_op_register(n_either, FAST_EITHER);
}

}  // namespace quarn
