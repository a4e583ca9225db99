// The evaluator: runs QUARN code, a block of values read left to right.
//
// A cursor is a block value and a position counted from the head of the block's buffer.
// `eval_next` evaluates the one item at the position (applying a word that names a
// function to the items after it); `eval_expression` adds the infix loop (operators have
// no precedence and associate to the left). `do_block` evaluates a whole block, from the
// head of its buffer, with a given current context, stopping early on a signal.
//
// Signal: `break` sets SIGNAL_BREAK, `return` and `exit` set SIGNAL_RETURN with the
// return value. Loops clear a break, function calls clear a return; nothing else does.
//
// Trace record: the buffer and position of the innermost item being evaluated, read by
// error reporting. Pending refinements: the refinements of a path, handed from path
// evaluation to argument gathering.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "core/value.h"

namespace quarn {

// A step of evaluation folded into its caller in an optimised build: a call fewer, and on
// every level of a recursion one frame fewer. An unoptimised build (which gives every
// local its own stack slot, and under the address sanitizer a guard zone around each)
// keeps it out of line, so that deep recursion through the caller does not pay for the
// step's locals where it does not take it.
#ifdef __OPTIMIZE__
#define QUARN_FOLDED [[gnu::always_inline]] inline
#else
#define QUARN_FOLDED [[gnu::noinline]]
#endif

enum Signal : int { SIGNAL_NONE = 0, SIGNAL_BREAK = 1, SIGNAL_RETURN = 2 };

struct EvalState {
    int signal;
    Value return_value;
    // Trace record.
    Series* trace_series;
    int32_t trace_pos;
    bool trace_is_block;
    // Pending refinements.
    int pending_count;
    Sym pending[32];
};
extern EvalState eval_state;

// The calls of user functions under way, innermost first: each records the context that
// was current when it began (a call makes its own frame current for its body).
struct CallUnderWay {
    Context* caller_context;
    CallUnderWay* outer;
};
extern CallUnderWay* calls_under_way;
// Where an unbound word missing from the current context and its parents is found in the
// contexts of the calls under way, innermost first: the value a function's caller gave
// the word (a loop variable of the caller, say, read by a block the caller handed to a
// library function such as `rejoin` or `for`). Null for a bound word, or when no caller
// has the name either. Only reads fall back this way: a word missing everywhere is still
// an error, and setting one still follows the setting rules.
const Value* lookup_in_callers(const Value& word);

Value eval_next(const Value& block, int32_t& pos);
Value eval_expression(const Value& block, int32_t& pos);
// `eval_expression` of an expression whose first item, at `pos`, is a word already found
// to name the function `f`.
Value eval_call_expression(Function* f, const Value& block, int32_t& pos);

// Whether the item at `pos` is a word that may name an infix operator (so an expression
// before it goes on).
inline bool may_be_operator_at(const Series* s, int32_t pos) {
    if (pos >= s->length) return false;
    const Value& v = series_cells(s)[pos];
    return v.type == T_WORD && (sym_canon_flags(v.word.canon) & SYM_INFIX);
}

// The path at `pos` as an argument (nothing after it that could carry the expression on),
// evaluated as `eval_expression` would.
Value eval_path_operand(const Value& block, int32_t& pos);

// `a op b` alone: two integers read directly (integer values, words naming integers, or
// parens of such an operation) around an operator with an integer fast path, and nothing
// after them that could carry the expression on. Computes it into `out` and moves past
// it; false, having consumed nothing, for any other expression. A comparison of two
// chars (`c = #"e"`: chars, or words naming them) is computed the same way.
bool eval_integer_infix(const Value& block, int32_t& pos, Value* out);
// A block or paren that is just such an operation (`[i < n]`, `(i * i)`), computed into
// `out` as running it would; false for any other block.
inline bool eval_integer_block(const Value& b, Value* out) {
    int32_t at = 0;
    return is_any_block(b.type) && b.series->length == 3 && eval_state.signal == SIGNAL_NONE &&
           may_be_operator_at(b.series, 1) && eval_integer_infix(b, at, out);
}

// The value of the next expression, exactly as `eval_expression` gives it. The most
// common arguments, a value that evaluates to itself, a word naming a value that is not
// a function or a get-word, with no operator after it, and a single integer operation,
// are read here without entering the evaluator; a call goes on from the function found,
// and a path is evaluated at once.
[[gnu::always_inline]] inline Value eval_operand(const Value& block, int32_t& pos) {
    const Series* s = block.series;
    const int32_t p = pos;
    if (p >= s->length) return eval_expression(block, pos);
    if (may_be_operator_at(s, p + 1)) {
        Value out;
        if (eval_integer_infix(block, pos, &out)) return out;
    } else {
        Value* cell = series_cells(s) + p;
        if (cell->type < T_WORD) {
            pos = p + 1;
            return *cell;
        }
        const int type = cell->type;
        if (type == T_WORD || type == T_GET_WORD) {
            const Value* slot = word_lookup_hinted(*cell);
            // A get-word gives any value, functions too.
            if (slot && (type == T_GET_WORD || !is_any_function(slot->type))) {
                pos = p + 1;
                return *slot;
            }
            if (slot) return eval_call_expression(slot->function, block, pos);
        } else if (type == T_PATH) {
            return eval_path_operand(block, pos);
        }
    }
    return eval_expression(block, pos);
}
// The expressions of a block or paren from the head of its buffer, in the current
// context: the value of the last (unset for none), stopping early on a signal. Every
// value but the last is dropped: the loop keeps none of them. (`run_block` for callers
// that have checked the value is a block or paren and want no call layer of their own.)
[[gnu::always_inline]] inline Value run_expressions(const Value& b) {
    int32_t pos = 0;
    if (b.series->length == 0 || eval_state.signal != SIGNAL_NONE) return make_unset();
    for (;;) {
        Value result = eval_expression(b, pos);
        if (pos >= b.series->length || eval_state.signal != SIGNAL_NONE) return result;
    }
}
// Evaluates a block! or paren! from the head of its buffer with `ctx` current. Any other
// value is returned unchanged (it is never read as a series).
Value do_block(const Value& block, Context* ctx);
// `do_block` in the current context, which every evaluation inside puts back as it found
// it: nothing to switch or restore.
Value run_block(const Value& block);
inline Value do_block_here(const Value& block) { return run_block(block); }
// A new block of the results of each expression of a block! or paren! from its index;
// any other value unchanged.
Value reduce_block(const Value& value);
// Whether `reduce_block` of the block! or paren! `b` runs no script code and raises no
// error: every item from its index evaluates to itself, or is a word or a path of plain
// reads (object fields, block items by position) that names a value other than a
// function (a lit-word, a get-word naming anything). Also, every unbound word must find
// here what it would find in a call's body whose frame is `frame` (the twin of a
// function that reduces its argument runs in the caller's context).
bool reduces_plainly(const Value& b, const Context* frame);

// Stack guard: evaluation nested so deep that less than this much of the thread's stack
// is left raises `stack-overflow`.
constexpr size_t STACK_RESERVE_MIN = 256 * 1024;
// How much stack evaluation may use below its first frame on a thread whose stack bounds
// cannot be read.
constexpr uintptr_t STACK_BUDGET_UNKNOWN = 1024 * 1024;
// Whether the caller's frame lies within the reserve at the end of the thread's stack
// (other recursive walkers, such as parse, stop there too).
bool near_stack_end();

// Applies a function value met as an item: a word naming it, or a path ending in it.
inline bool is_applicable(const Value& v) { return is_any_function(v.type); }

}  // namespace quarn
