// Natives of errors, throws and the exits break, return and exit.
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/natives.h"

namespace quarn {

void n_try(Value* result, Value* args, int) {
    const Value block = args[0];
    TrapScope trap(true, false);
    try {
        *result = do_block_here(block);
    } catch (const RaisedError&) {
        *result = make_error_from_last(is_any_block(block.type) ? block.series : nullptr);
    }
}

void n_attempt(Value* result, Value* args, int) {
    const Value block = args[0];
    TrapScope trap(true, false);
    try {
        *result = do_block_here(block);
    } catch (const RaisedError&) {
        *result = make_none();
    }
}

void n_catch(Value* result, Value* args, int) {
    const Value block = args[0];
    TrapScope trap(false, true);
    try {
        *result = do_block_here(block);
    } catch (const ThrownValue&) {
        *result = thrown_value();
    }
}

void n_throw(Value*, Value* args, int) { throw_value(args[0]); }

void n_disarm(Value* result, Value* args, int) {
    *result = args[0].type == T_ERROR ? disarm_error(args[0].error) : args[0];
}

void n_error(Value* result, Value*, int) { *result = make_blank_error(); }

void n_break(Value* result, Value*, int) {
    eval_state.signal = SIGNAL_BREAK;
    *result = make_none();
}

void n_return(Value* result, Value* args, int) {
    eval_state.return_value = args[0];
    eval_state.signal = SIGNAL_RETURN;
    *result = make_none();
}

void n_exit(Value* result, Value*, int) {
    eval_state.return_value = make_none();
    eval_state.signal = SIGNAL_RETURN;
    *result = make_none();
}

}  // namespace quarn
