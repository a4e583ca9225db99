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

namespace {

// The twin of the boot scripts' `attempt` (value), whose body is
// `either error? set/any 'value try value [none] [get/any 'value]`: what `try` gives,
// none for an error. When the block raised a break or return, the chosen branch does not
// run and the body gives unset (the signal is left for the caller). Not for a function
// value: the body's `try value` calls it.
bool attempt_twin_accepts(const Function*, const Value* a) { return !is_any_function(a[0].type); }
void n_attempt_twin(Value* result, Value* args, int) {
    Value tried = make_none();
    n_try(&tried, args, 1);
    if (eval_state.signal != SIGNAL_NONE) *result = make_unset();
    else *result = tried.type == T_ERROR ? make_none() : tried;
}
const char* const ATTEMPT_TWIN_NATIVES[] = {"either", "error?", "set", "try", "get", nullptr};

}  // namespace

const TwinRow ERROR_TWINS[] = {
    // (In the frame: the block runs where the body's `try value` would run it.)
    {"attempt", ATTEMPT_TWIN_NATIVES, attempt_twin_accepts, n_attempt_twin, true},
};
const int ERROR_TWIN_COUNT = int(sizeof ERROR_TWINS / sizeof ERROR_TWINS[0]);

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
