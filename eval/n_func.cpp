// Natives that make and apply functions, and the evaluator's native rows.
#include <string_view>

#include "core/series.h"
#include "core/symbol.h"
#include "eval/eval.h"
#include "eval/natives.h"
#include "eval/slots.h"

namespace quarn {

// The spec is args[0] and the body args[1]; both go to make_function as they are, and the result
// is a T_FUNCTION value.
void n_func(Value* result, Value* args, int) {
    *result = make_function_value(T_FUNCTION, make_function(args[0], args[1]));
}

// The spec is a newly made block rather than an argument, so `does` takes only a body.
void n_does(Value* result, Value* args, int) {
    *result = make_function_value(T_FUNCTION, make_function(make_block(1), args[0]));
}

// Shared by the native, action, op and routine rows: each makes an unlinked native from its spec
// alone.
void n_native(Value* result, Value* args, int) {
    *result = make_function_value(T_NATIVE, make_unlinked_native(args[0]));
}

void n_apply(Value* result, Value* args, int) {
    const Value& fn = args[0];
    const Value& block = args[1];
    // On a wrong argument type this returns without writing *result, so the result keeps whatever
    // the caller put there.
    if ((fn.type != T_FUNCTION && fn.type != T_NATIVE) || block.type != T_BLOCK) return;
    int32_t n = value_len(block);
    // At most 64 items of the block become arguments; for a 70-item block only the first 64 are
    // passed.
    if (n > 64) n = 64;
    Function* f = fn.function;
    // The frame is the larger of the argument count and the function's slot count, so its other
    // slots exist even when few arguments are given: n 2 and slot_count 5 give 5 cells.
    SlotFrame slots(n > f->slot_count ? n : f->slot_count);
    // The items are copied from the block's index, not from its head.
    for (int32_t i = 0; i < n; ++i) slots.cells[i] = value_cells(block)[i];
    *result = call_function(f, slots.cells, n);
}

void n_infix(Value* result, Value* args, int) {
    *result = make_none();
    // The result is already none, so a non-string name, an unknown word or a non-function leaves
    // none and binds nothing.
    if (args[0].type != T_STRING) return;
    Value fn = args[1];
    // A word is looked up in the current context, and the value it names is used.
    if (fn.type == T_WORD) {
        const Value* slot = lookup_current(fn.word.sym);
        if (!slot) return;
        fn = *slot;
    }
    if (fn.type != T_FUNCTION && fn.type != T_NATIVE) return;
    Sym name = intern(value_text(args[0]));
    // The name is bound in the current context for functions and natives alike; only natives are
    // also marked infix under that name.
    ctx_set(current_context, name, fn);
    if (fn.type == T_NATIVE) set_infix(fn.function, name);
}

// Each row is {name, short spec, handler}; several names share one handler, as n_native does for
// native, action, op and routine.
const NativeRow EVAL_NATIVES[] = {
    {"func", "spec body", n_func},
    {"does", "body", n_does},
    {"native", "spec", n_native},
    {"action", "spec", n_native},
    {"op", "spec", n_native},
    {"routine", "spec", n_native},
    {"apply", "func block /only", n_apply},
    {"infix", "op 'function", n_infix},
    {"try", "block", n_try},
    {"attempt", "block", n_attempt},
    {"catch", "block /name word", n_catch},
    {"throw", "value /name word", n_throw},
    {"disarm", "error", n_disarm},
    {"error", "value", n_error},
    {"break", "/return value", n_break},
    {"return", "value", n_return},
    {"exit", "", n_exit},
    {"if", "condition then-block /else else-block", n_if},
    {"either", "condition true-block false-block", n_either},
    {"unless", "condition block", n_unless},
    {"all", "block", n_all},
    {"any", "block", n_any},
    {"case", "block /all", n_case},
    {"switch", "value cases /default case /all", n_switch},
    {"loop", "count block", n_loop},
    {"repeat", "'word value body", n_repeat},
    {"for", "'word start end bump body", n_for},
    {"foreach", "'word data body", n_foreach},
    {"forall", "'word body", n_forall},
    {"forskip", "'word skip-num body", n_forskip},
    {"remove-each", "'word data body", n_remove_each},
    {"while", "cond-block body-block", n_while},
    {"until", "block", n_until},
    {"forever", "block", n_forever},
    {"reduce", "value /only words", n_reduce},
    {"compose", "value /deep /only", n_compose},
    {"collect", "body /into output /only", n_collect},
    {"keep", "value /only", n_keep},
    {"comment", "value", n_comment},
    {"use", "words body", n_use},
    {"set", "word value /any /pad", n_set},
    {"get", "word /any", n_get},
    {"value?", "value", n_value_q},
    {"unset", "word", n_unset},
    {"bind", "words known-word /copy", n_bind},
    {"in", "object word", n_in},
    {"words-of", "value", n_words_of},
    {"values-of", "value", n_values_of},
    {"body-of", "value", n_body_of},
    {"spec-of", "value", n_spec_of},
};
// The count follows from the array's size, so adding or removing a row keeps it right.
const int EVAL_NATIVE_COUNT = int(sizeof(EVAL_NATIVES) / sizeof(EVAL_NATIVES[0]));

}  // namespace quarn
