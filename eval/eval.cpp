#include "eval/eval.h"

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/symbol.h"
#include "eval/diag.h"
#include "eval/error.h"
#include "eval/function.h"
#include "eval/path.h"
#include "eval/slots.h"

namespace quarn {

EvalState eval_state = {};

namespace {

// ---- stack guard -------------------------------------------------------------------------

// Lowest address evaluation may reach before `stack-overflow` is raised. It starts above
// every address, so the first check takes the slow path, which computes it from the
// thread's stack bounds.
const char* stack_floor = reinterpret_cast<const char*>(~uintptr_t(0));
bool stack_floor_known = false;

// `frame` is the frame of the first check, near the top of the stack.
void find_stack_floor(const void* frame) {
    stack_floor_known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        size_t size = 0;
        const bool known = pthread_attr_getstack(&attr, &low, &size) == 0 && low && size > 0;
        pthread_attr_destroy(&attr);
        if (known) {
            // An eighth of the stack, at least STACK_RESERVE_MIN, unless the whole stack
            // is smaller than that (a tiny `ulimit -s`): then the eighth alone.
            size_t reserve = size / 8;
            if (reserve < STACK_RESERVE_MIN && STACK_RESERVE_MIN < size / 2) reserve = STACK_RESERVE_MIN;
            stack_floor = static_cast<const char*>(low) + reserve;
            return;
        }
    }
    // Bounds that cannot be read: evaluation may use STACK_BUDGET_UNKNOWN below this frame.
    const uintptr_t top = reinterpret_cast<uintptr_t>(frame);
    stack_floor = reinterpret_cast<const char*>(top > STACK_BUDGET_UNKNOWN ? top - STACK_BUDGET_UNKNOWN : 0);
}

// Out of line: whether a frame that compared below the floor really is (the first check
// finds the floor).
[[gnu::noinline]] bool frame_below_known_floor(const void* frame) {
    if (!stack_floor_known) find_stack_floor(frame);
    return static_cast<const char*>(frame) < stack_floor;
}

inline bool frame_below_floor(const void* frame) {
    return static_cast<const char*>(frame) < stack_floor && frame_below_known_floor(frame);
}

// Raises `stack-overflow` when evaluation has nested so deep that its frame lies within
// the reserve at the end of the stack. (The stack itself is the count of nesting: nothing
// needs undoing when an error unwinds it.)
struct DepthGuard {
    DepthGuard() {
        // The stack pointer, read without making the function keep a frame pointer (which
        // would take a register from every evaluation step).
        const void* here;
#if defined(__x86_64__)
        asm("mov %%rsp, %0" : "=r"(here));
#else
        here = __builtin_frame_address(0);
#endif
        if (frame_below_floor(here)) raise_error("stack-overflow");
    }
};

// ---- diagnostics -------------------------------------------------------------------------

[[noreturn]] void not_defined(const Value& word, const Series* s, int32_t after) {
    Sym sym = word.word.sym;
    int in_root = ctx_find_key(root_context, word.word.canon) >= 0 ? 1 : 0;
    std::fflush(stdout);  // keep printed output ahead of the diagnostic
    std::fprintf(stderr, "** not-defined '%s' idx=%d len=%d root?=%d near:", sym_text(sym),
                 int(after), int(s->length), in_root);
    diag_write_near(stderr, s, after);
    raise_error("not-defined", sym_text(sym));
}

// Read once, as the program starts: every set-word checks it.
const bool settrace_on = std::getenv("Q2_SETTRACE") != nullptr;
inline bool settrace_enabled() { return settrace_on; }

[[gnu::cold, gnu::noinline]] void settrace(const Value& set_word) {
    static const Sym watched[3] = {intern("facet-words"), intern("vid-words"), intern("track")};
    Sym s = set_word.word.sym;
    if (s == watched[0] || s == watched[1] || s == watched[2])
        std::fprintf(stderr, "SET %s wc=%p Current=%p Root=%p\n", sym_text(s),
                     static_cast<void*>(set_word.word.binding),
                     static_cast<void*>(current_context), static_cast<void*>(root_context));
}

// A native made by `native`/`action`/`op`/`routine` is linked to the table row of the
// first word it is assigned to; a function takes the name of the first word.
void name_on_assign(const Value& v, Sym name) {
    if (v.type == T_NATIVE) {
        Function* f = v.function;
        if (f->native_index == -1) {
            f->native_index = native_table_find(name);
            f->linked_epoch = 0;  // its row changed: read it again
            f->name = name;
        }
    } else if (v.type == T_FUNCTION && v.function->name == 0) {
        v.function->name = name;
    }
}

// The set-word at position `at` of `s`. Its cell is assigned through once the expression
// has run, keeping the lookup hint it earns, unless the expression changed the block so
// that the cell no longer holds that set-word: the word as it was is assigned then.
QUARN_FOLDED Value eval_set_word(Series* s, int32_t at, const Value& block, int32_t& pos) {
    const Value& word = series_cells(s)[at];
    if (settrace_enabled()) settrace(word);
    const Sym sym = word.word.sym;
    Context* const binding = word.word.binding;
    // (The value is read as an argument is: a literal, a word naming a value or a single
    // integer operation is taken without a layer of the evaluator.)
    Value v = eval_operand(block, pos);
    if (is_any_function(v.type)) {
        name_on_assign(v, sym);
        note_infix_binding(sym, v);
    }
    if (at < s->length) {
        Value& cell = series_cells(s)[at];
        if (cell.type == T_SET_WORD && cell.word.sym == sym && cell.word.binding == binding) {
            assign_set_word_hinted(cell, v);
            return v;
        }
    }
    Value moved = make_word(T_SET_WORD, sym);
    moved.word.binding = binding;
    assign_set_word_hinted(moved, v);
    return v;
}

}  // namespace

bool near_stack_end() { return frame_below_floor(__builtin_frame_address(0)); }

namespace {

// Records the item at `pos` of `block` as the one being evaluated (read by error reports).
inline void note_trace(const Value& block, int32_t pos) {
    eval_state.trace_series = block.series;
    eval_state.trace_pos = pos;
    eval_state.trace_is_block = block.type == T_BLOCK;
}

// One item: the body of eval_next, inlined into eval_expression so that evaluating an
// expression's first item costs no extra call.
[[gnu::always_inline]] inline Value eval_item(const Value& block, int32_t& pos) {
    Series* s = block.series;
    if (pos >= s->length) return make_unset();
    note_trace(block, pos);
    // The item is read in place: words need only their symbol and binding, taken before
    // anything runs that could move the buffer; the other kinds copy it first.
    Value* cell = series_cells(s) + pos++;
    const int type = cell->type;
    if (type == T_WORD) {
        const Value* slot = word_lookup_hinted(*cell);
        if (!slot && !(slot = lookup_in_callers(*cell))) not_defined(*cell, s, pos);
        if (is_any_function(slot->type)) return gather_and_call(slot->function, block, pos);
        return *slot;
    }
    if (type < T_WORD) return *cell;  // none, logic, numbers, strings, blocks: themselves
    const Value item = *cell;
    switch (type) {
        case T_SET_WORD: return eval_set_word(s, pos - 1, block, pos);
        case T_GET_WORD: {
            const Value* slot = word_lookup(item);
            if (!slot && !(slot = lookup_in_callers(item))) raise_error("not-defined", sym_text(item.word.sym));
            return *slot;
        }
        case T_LIT_WORD: {
            Value w = item;
            w.type = T_WORD;
            return w;
        }
        case T_PAREN: {
            // `(a op b)` of two integers is computed without running the paren as a block;
            // any other paren runs here (as `do_block_here` would, on the copy `item`).
            Value v;
            if (eval_integer_block(item, &v)) return v;
            return run_expressions(item);
        }
        case T_PATH: return eval_path(item, block, pos);
        case T_SET_PATH: return eval_set_path(item, block, pos);
        case T_GET_PATH: return eval_get_path(item);
        default: return item;
    }
}

}  // namespace

Value eval_next(const Value& block, int32_t& pos) { return eval_item(block, pos); }

Value eval_path_operand(const Value& block, int32_t& pos) {
    note_trace(block, pos);
    const Value item = series_cells(block.series)[pos++];
    return eval_path(item, block, pos);
}

namespace {

// A paren of one integer operation as an operand. Nested parens recurse here: near the
// end of the stack the evaluator takes over (and reports the overflow).
[[gnu::noinline]] bool integer_paren(Value& cell, int64_t* out) {
    if (frame_below_floor(__builtin_frame_address(0))) return false;
    Value v;
    if (!eval_integer_block(cell, &v) || v.type != T_INTEGER) return false;
    *out = v.integer;
    return true;
}

// The value a path of plain reads names: object fields by word (`p/x`) and block items by
// position (`pos/2`), nothing that calls a function on its way. Null for anything else, a
// missing field or a position out of range included (the evaluator reports those).
const Value* path_read(const Value& cell) {
    const Series* p = cell.series;
    if (p->length < 2 || series_cells(p)[0].type != T_WORD) return nullptr;
    const Value* v = word_lookup_hinted(series_cells(p)[0]);
    for (int32_t i = 1; v && i < p->length; ++i) {
        Value& step = series_cells(p)[i];
        if (v->type == T_OBJECT && step.type == T_WORD) {
            const int32_t at = ctx_find_word_hinted(v->context, step);
            v = at >= 0 ? v->context->values + at : nullptr;
        } else if (v->type == T_BLOCK && step.type == T_INTEGER) {
            const int64_t n = step.integer;
            v = n >= 1 && n <= value_len(*v) ? series_cells(v->series) + v->index + (n - 1) : nullptr;
        } else {
            return nullptr;
        }
    }
    return v;
}

// A path of plain reads ending in an integer.
[[gnu::noinline]] bool integer_path(Value& cell, int64_t* out) {
    const Value* v = path_read(cell);
    if (!v || v->type != T_INTEGER) return false;
    *out = v->integer;
    return true;
}

// An integer operand read directly: an integer value, a word naming one, a paren of one
// integer operation, or a path of plain reads (nothing read this way has an effect, so
// giving up half-way is safe).
inline bool integer_operand(Value& cell, int64_t* out) {
    if (cell.type == T_INTEGER) {
        *out = cell.integer;
        return true;
    }
    if (cell.type == T_WORD) {
        const Value* v = word_lookup_hinted(cell);
        if (v && v->type == T_INTEGER) {
            *out = v->integer;
            return true;
        }
        return false;
    }
    if (cell.type == T_PATH) return integer_path(cell, out);
    return cell.type == T_PAREN && integer_paren(cell, out);
}

}  // namespace

namespace {

// The value a word names where its lookup hint holds; null otherwise.
inline const Value* hinted_slot(const Value& word) {
    const Context* start = word.word.binding ? word.word.binding : current_context;
    return start ? lookup_by_hint(start, word) : nullptr;
}

// The integer kinds an operand of `a op b` may be read from: an integer, a word naming
// one, a paren of one integer operation, a path of plain reads; and a char, which the
// general way compares with another.
constexpr uint64_t INTEGER_KINDS = uint64_t(1) << T_INTEGER | uint64_t(1) << T_WORD | uint64_t(1) << T_PAREN |
                                   uint64_t(1) << T_PATH | uint64_t(1) << T_CHAR;
inline bool may_be_integer(const Value& v) { return (INTEGER_KINDS >> (v.type & 63)) & 1; }

// The shape of `a op b` alone, from the items' kinds: most expressions that are not of it
// leave without a lookup.
inline bool integer_infix_shape(const Series* s, int32_t p) {
    const Value* cells = series_cells(s);
    return p + 2 < s->length && may_be_integer(cells[p]) && may_be_integer(cells[p + 2]) &&
           cells[p + 1].type == T_WORD && !may_be_operator_at(s, p + 3);
}

// Computes `a op b` with `slot`, the value the operator word names; false (nothing
// consumed) when that is not an operator with an integer fast path.
inline bool apply_integer_infix(const Value* slot, int64_t a, int64_t b, int32_t& pos, int32_t p, Value* out) {
    if (!slot || slot->type != T_NATIVE || !slot->function->is_infix) return false;
    const FastOp fast = native_fast_op(slot->function);
    if (!is_integer_fast_op(fast) || !fast_integer_op(fast, a, b, out)) return false;
    pos = p + 3;
    return true;
}

// A char operand of `a op b`: a char, or a word naming one where its lookup hint holds.
inline bool char_operand(const Value& cell, uint8_t* out) {
    const Value* v = cell.type == T_WORD ? hinted_slot(cell) : &cell;
    if (!v) return false;
    if (v->type != T_CHAR) return false;
    *out = v->ch;
    return true;
}

// Whether the operands of `a op b` at `p` may be chars (a char or a word each).
inline bool may_be_char_infix(const Series* s, int32_t p) {
    constexpr uint64_t KINDS = uint64_t(1) << T_CHAR | uint64_t(1) << T_WORD;
    const Value* cells = series_cells(s);
    return p + 2 < s->length && ((KINDS >> (cells[p + 2].type & 63)) & (KINDS >> (cells[p].type & 63)) & 1);
}

// `eval_char_infix` past the operands' kinds.
[[gnu::noinline]] bool char_infix_looked_up(const Value& block, int32_t& pos, Value* out) {
    const Series* s = block.series;
    const int32_t p = pos;
    const Value* cells = series_cells(s);
    uint8_t a, b;
    if (cells[p + 1].type != T_WORD || may_be_operator_at(s, p + 3) || !char_operand(cells[p + 2], &b) ||
        !char_operand(cells[p], &a))
        return false;
    const Context* here = current_context;
    const Value* op = here ? lookup_by_hint(here, cells[p + 1]) : nullptr;
    if (!op || op->type != T_NATIVE || !op->function->is_infix || op->function->linked_epoch != native_table_epoch)
        return false;
    const int r = fast_char_compare(native_fast_op(op->function), a, b);
    if (r < 0) return false;
    *out = make_logic(r != 0);
    pos = p + 3;
    return true;
}

// `a op b` of two chars, a char value and a char or a word naming one, where the general
// way for integers gives up: the comparison natives' result. The operands' kinds are
// checked first, with no call and nothing to save.
[[gnu::noinline]] bool eval_char_infix(const Value& block, int32_t& pos, Value* out) {
    return may_be_char_infix(block.series, pos) && char_infix_looked_up(block, pos, out);
}

// The general way: any operand kind, words and the operator looked up in full.
[[gnu::noinline]] bool integer_infix_looked_up(const Value& block, int32_t& pos, Value* out) {
    const int32_t p = pos;
    Value* cells = series_cells(block.series);
    // The operands before the operator: an expression that gives up most often does so at
    // its right operand (`0 = remainder i 100`), before the operator is looked up.
    int64_t a, b;
    if (!integer_operand(cells[p], &a) || !integer_operand(cells[p + 2], &b)) return eval_char_infix(block, pos, out);
    return apply_integer_infix(lookup_hinted_from(current_context, cells[p + 1]), a, b, pos, p, out);
}

// An operand read where its lookup hint holds: 1 with the integer, 0 for a value that is
// not one, -1 for anything the general way must read.
inline int hinted_integer_operand(const Value& cell, int64_t* out) {
    if (cell.type == T_INTEGER) {
        *out = cell.integer;
        return 1;
    }
    if (cell.type != T_WORD) return -1;
    const Value* v = hinted_slot(cell);
    if (!v) return -1;
    if (v->type != T_INTEGER) return 0;
    *out = v->integer;
    return 1;
}

}  // namespace

// The common case, integers and words whose lookup hints hold, is read here with no call
// on its way (so it keeps few registers to save); the rest goes the general way.
bool eval_integer_infix(const Value& block, int32_t& pos, Value* out) {
    const Series* s = block.series;
    const int32_t p = pos;
    if (!integer_infix_shape(s, p)) return false;
    const Value* cells = series_cells(s);
    int64_t a, b;
    const int right = hinted_integer_operand(cells[p + 2], &b);
    if (right == 0) return false;
    if (right < 0 && cells[p + 2].type == T_CHAR) return eval_char_infix(block, pos, out);
    const int left = right > 0 ? hinted_integer_operand(cells[p], &a) : -1;
    if (left == 0) return false;
    const Context* here = current_context;
    const Value* op = left > 0 && here ? lookup_by_hint(here, cells[p + 1]) : nullptr;
    // (A record whose row must be read again goes the general way too.)
    if (!op || op->type != T_NATIVE || op->function->linked_epoch != native_table_epoch)
        return integer_infix_looked_up(block, pos, out);
    return apply_integer_infix(op, a, b, pos, p, out);
}

namespace {

// An operator's native called with its two operands, where the evaluator has not computed
// it itself. Out of line: its slot frame would otherwise sit in every evaluation step's.
// Addition, subtraction and multiplication with a decimal operand (the other a decimal or
// an integer) are computed here, over both as decimals, as the handler computes them.
[[gnu::noinline]] Value call_operator(Function* op, FastOp fast, const Value& left, const Value& right) {
    if ((fast == FAST_ADD || fast == FAST_SUBTRACT || fast == FAST_MULTIPLY) &&
        (left.type == T_DECIMAL || right.type == T_DECIMAL) && is_number(left.type) && is_number(right.type)) {
        const double x = left.type == T_DECIMAL ? left.decimal : double(left.integer);
        const double y = right.type == T_DECIMAL ? right.decimal : double(right.integer);
        return make_decimal(fast == FAST_ADD ? x + y : fast == FAST_SUBTRACT ? x - y : x * y);
    }
    SlotFrame args(2);
    args.cells[0] = left;
    args.cells[1] = right;
    return call_function(op, args.cells, 2);
}

// The operators after an expression's first value, applied left to right.
[[gnu::always_inline]] inline void apply_operators(Value& left, const Value& block, int32_t& pos) {
    for (;;) {
        Series* s = block.series;
        if (pos >= s->length) break;
        Value& next = series_cells(s)[pos];
        // Most words can never name an operator: the flag saves the lookup.
        if (next.type != T_WORD || !(sym_canon_flags(next.word.canon) & SYM_INFIX)) break;
        const Value* slot = lookup_hinted_from(current_context, next);
        if (!slot || slot->type != T_NATIVE || !slot->function->is_infix) break;
        Function* op = slot->function;
        ++pos;
        Value right = eval_item(block, pos);
        FastOp fast = native_fast_op(op);
        if (fast != FAST_NONE && left.type == T_INTEGER && right.type == T_INTEGER &&
            fast_integer_op(fast, left.integer, right.integer, &left))
            continue;
        if (fast != FAST_NONE && left.type == T_CHAR && right.type == T_CHAR) {
            if (const int r = fast_char_compare(fast, left.ch, right.ch); r >= 0) {
                left = make_logic(r != 0);
                continue;
            }
        }
        left = call_operator(op, fast, left, right);
    }
}

}  // namespace

Value eval_expression(const Value& block, int32_t& pos) {
    DepthGuard depth;
    Value left = eval_item(block, pos);
    apply_operators(left, block, pos);
    return left;
}

Value eval_call_expression(Function* f, const Value& block, int32_t& pos) {
    DepthGuard depth;
    note_trace(block, pos);
    ++pos;
    Value left = gather_and_call(f, block, pos);
    apply_operators(left, block, pos);
    return left;
}

Value run_block(const Value& block) {
    if (!is_any_block(block.type)) return block;
    const Value b = block;
    return run_expressions(b);
}

Value do_block(const Value& block, Context* ctx) {
    Context* saved = current_context;
    current_context = ctx;
    Value result = run_block(block);
    current_context = saved;
    return result;
}

namespace {

// Where a word is found here, and whether a body run in `frame` finds it in the same
// place (an unbound word is looked up from the frame there: when the frame's chain has
// the name, the same entry must be the one found here; when not, the body's lookup
// falls back to this call's context, as here).
const Value* same_lookup(Value& word, const Context* frame) {
    const Value* slot = word_lookup_hinted(word);
    if (word.word.binding) return slot;
    if (!slot) slot = lookup_in_callers(word);
    const Value* in_body = frame ? lookup_key(frame, word.word.canon) : nullptr;
    return in_body && in_body != slot ? nullptr : slot;
}

}  // namespace

bool reduces_plainly(const Value& b, const Context* frame) {
    if (!is_any_block(b.type)) return false;
    Series* s = b.series;
    for (int32_t i = b.index < 0 ? 0 : b.index; i < s->length; ++i) {
        Value& item = series_cells(s)[i];
        switch (item.type) {
            case T_WORD: {
                const Value* slot = same_lookup(item, frame);
                if (!slot || is_any_function(slot->type)) return false;
                break;
            }
            case T_GET_WORD:
                if (!same_lookup(item, frame)) return false;
                break;
            case T_PATH: {
                // (A path read has a word at its head, looked up as here: it must name
                // what the body finds.)
                const Value* v = path_read(item);
                if (!v || is_any_function(v->type) || !same_lookup(series_cells(item.series)[0], frame)) return false;
                break;
            }
            case T_SET_WORD:
            case T_PAREN:
            case T_SET_PATH:
            case T_GET_PATH: return false;
            default: break;  // itself (a lit-word gives its word)
        }
    }
    return true;
}

Value reduce_block(const Value& value) {
    if (!is_any_block(value.type)) return value;
    const Value b = value;
    Value out = make_block(value_len(b) > 0 ? value_len(b) : 1);
    int32_t pos = b.index < 0 ? 0 : b.index;
    while (pos < b.series->length) {
        Value v = eval_operand(b, pos);
        series_append_cell(out.series, v);
    }
    return out;
}

}  // namespace quarn
