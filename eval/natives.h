// Handlers of the evaluator's natives: function makers, errors and throws, conditionals,
// loops, block builders, word access and binding.
//
// Each handler has the native calling convention handler(result, args, count): `args`
// holds the slots of the signature given in EVAL_NATIVES (positional arguments, then per
// refinement its flag and its arguments). Start-up places these rows in the native table.
//
// Natives that run a block accept a block! or paren!; any other value given as the block
// is the result as it is, unevaluated (`if true 5` gives 5, `loop 2 none` gives none).
#pragma once

#include "eval/function.h"
#include "eval/twin.h"

namespace quarn {

// The evaluator's rows: {name, short spec, handler}.
extern const NativeRow EVAL_NATIVES[];
extern const int EVAL_NATIVE_COUNT;

// Functions (n_func.cpp).
void n_func(Value* result, Value* args, int count);
void n_does(Value* result, Value* args, int count);
void n_native(Value* result, Value* args, int count);  // also action, op, routine
void n_apply(Value* result, Value* args, int count);
void n_infix(Value* result, Value* args, int count);

// Errors and exits (n_error.cpp).
void n_try(Value* result, Value* args, int count);
void n_attempt(Value* result, Value* args, int count);
void n_catch(Value* result, Value* args, int count);
void n_throw(Value* result, Value* args, int count);
void n_disarm(Value* result, Value* args, int count);
void n_error(Value* result, Value* args, int count);
void n_break(Value* result, Value* args, int count);
void n_return(Value* result, Value* args, int count);
void n_exit(Value* result, Value* args, int count);
// The native twin of the boot scripts' `attempt` (eval/twin.h).
extern const TwinRow ERROR_TWINS[];
extern const int ERROR_TWIN_COUNT;

// Conditionals (n_cond.cpp).
void n_if(Value* result, Value* args, int count);
void n_either(Value* result, Value* args, int count);
// Lets the evaluator run `if` and `either` itself (see FastOp in eval/function.h).
void cond_register_fast_ops();
void n_unless(Value* result, Value* args, int count);
void n_all(Value* result, Value* args, int count);
void n_any(Value* result, Value* args, int count);
void n_case(Value* result, Value* args, int count);
void n_switch(Value* result, Value* args, int count);

// Loops (n_loop.cpp).
void n_loop(Value* result, Value* args, int count);
void n_repeat(Value* result, Value* args, int count);
void n_for(Value* result, Value* args, int count);
void n_foreach(Value* result, Value* args, int count);
void n_forall(Value* result, Value* args, int count);
void n_forskip(Value* result, Value* args, int count);
void n_remove_each(Value* result, Value* args, int count);
void n_while(Value* result, Value* args, int count);
void n_until(Value* result, Value* args, int count);
void n_forever(Value* result, Value* args, int count);

// Block builders and word access (n_block.cpp).
void n_reduce(Value* result, Value* args, int count);
void n_compose(Value* result, Value* args, int count);
void n_collect(Value* result, Value* args, int count);
void n_keep(Value* result, Value* args, int count);
void n_comment(Value* result, Value* args, int count);
void n_use(Value* result, Value* args, int count);
void n_set(Value* result, Value* args, int count);
void n_get(Value* result, Value* args, int count);
void n_value_q(Value* result, Value* args, int count);
void n_unset(Value* result, Value* args, int count);

// Binding and object views (n_bind.cpp).
void n_bind(Value* result, Value* args, int count);
void n_in(Value* result, Value* args, int count);
void n_words_of(Value* result, Value* args, int count);
void n_values_of(Value* result, Value* args, int count);
void n_body_of(Value* result, Value* args, int count);
void n_spec_of(Value* result, Value* args, int count);

// The loop limit (Q2_LOOP_LIMIT, read once): 0 none, positive a cap on body runs,
// negative no runs at all. Tests may override it.
int64_t loop_limit();
void set_loop_limit(int64_t limit);

}  // namespace quarn
