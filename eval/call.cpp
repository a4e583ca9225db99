// Argument gathering and calls: the one calling path of functions, natives and routines.
#include <cstring>

#include "convert/make.h"
#include "core/gc.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/slots.h"
#include "eval/twin.h"
#include "ffi/ffi.h"

namespace quarn {

SlotStack slot_stack = {nullptr, -1, 0};
CallUnderWay* calls_under_way = nullptr;

const Value* lookup_in_callers(const Value& word) {
    if (word.word.binding) return nullptr;  // a bound word has its one place
    for (const CallUnderWay* c = calls_under_way; c; c = c->outer)
        if (c->caller_context)
            if (const Value* slot = lookup_key(c->caller_context, word.word.canon)) return slot;
    return nullptr;
}

namespace {

constexpr int MAX_SLOT_CHUNKS = 2048;  // 4M cells in all: past them, stack-overflow
Value* slot_chunks[MAX_SLOT_CHUNKS];  // a global: scanned by the collector

// Whether a refinement is written at `pos` (`copy s /part 2`).
inline bool refinement_at(const Value& block, int32_t pos) {
    return pos < block.series->length && series_cells(block.series)[pos].type == T_REFINEMENT;
}

// One literal argument ('word in a spec): words become plain words, a get-word gives its
// value (unset when it has none), anything else is taken as it is.
Value literal_arg(const Value& item) {
    switch (item.type) {
        case T_WORD:
        case T_SET_WORD:
        case T_LIT_WORD: {
            Value w = item;
            w.type = T_WORD;
            return w;
        }
        case T_GET_WORD: {
            const Value* slot = word_lookup(item);
            return slot ? *slot : make_unset();
        }
        default: return item;
    }
}

[[gnu::always_inline]] inline Value take_arg(uint8_t kind, const Value& block, int32_t& pos) {
    if (pos >= block.series->length) return make_unset();
    if (kind == ARG_EVALUATED) return eval_operand(block, pos);
    const Value item = series_cells(block.series)[pos++];
    return kind == ARG_LITERAL ? literal_arg(item) : item;
}

// `do` evaluates its argument first; a function value is then applied to the items that
// follow instead of being handed to `do`.
Value gather_do(Function* f, const Value& block, int32_t& pos) {
    Value first = eval_expression(block, pos);
    if (first.type == T_FUNCTION || first.type == T_NATIVE)
        return gather_and_call(first.function, block, pos);
    SlotFrame slots(f->slot_count > 1 ? f->slot_count : 1);
    slots.cells[0] = first;
    return call_function(f, slots.cells, 1);
}

// `make` takes as many evaluated arguments as the datatype it makes needs.
Value gather_make(Function* f, const Value& block, int32_t& pos) {
    SlotFrame slots(f->slot_count > 4 ? f->slot_count : 4);
    Value* s = slots.cells;
    s[0] = eval_operand(block, pos);
    int count = 2;
    s[1] = eval_operand(block, pos);
    if (s[0].type == T_DATATYPE) {
        switch (s[0].datatype) {
            case T_FUNCTION: {
                s[2] = eval_expression(block, pos);
                count = 3;
                if (pos < block.series->length) {
                    const Value& next = series_cells(block.series)[pos];
                    static const Sym make_sym = intern("make");
                    if (next.type == T_PAREN ||
                        (next.type == T_WORD && sym_same(next.word.sym, make_sym))) {
                        s[3] = eval_expression(block, pos);
                        count = 4;
                    }
                }
                break;
            }
            case T_ROUTINE:
                s[2] = eval_expression(block, pos);
                s[3] = eval_expression(block, pos);
                count = 4;
                break;
            case T_STRUCT:
                if (pos < block.series->length) s[2] = eval_expression(block, pos);
                count = 3;
                break;
            case T_OBJECT:
                // `make object! [...]`, the commonest `make`: made here, as the native
                // would (no other maker is installed for objects), without its call.
                if (s[1].type == T_BLOCK && !make_hooks[T_OBJECT]) return make_object_from_spec(s[1]);
                break;
            default: break;
        }
    }
    return call_function(f, s, count);
}

// Puts a user function's frame back as it was before the call, however the call ends,
// so an error caught inside an outer call of the same function leaves that call's
// arguments intact. While the call runs it is the innermost of the calls under way.
struct FrameRestore {
    Context* frame;
    const Value* saved;
    int32_t count;
    CallUnderWay call;
    FrameRestore(Context* f, const Value* s, int32_t n) : frame(f), saved(s), count(n), call{current_context, calls_under_way} {
        calls_under_way = &call;
    }
    ~FrameRestore() {
        if (frame->count != count) ctx_truncate(frame, count);
        std::memcpy(static_cast<void*>(frame->values), saved, size_t(count) * sizeof(Value));
        current_context = call.caller_context;
        calls_under_way = call.outer;
    }
};

// The same for a call that lent its frame cells of the slot stack: the frame's own
// storage is put back whole.
struct FrameLend {
    Context* frame;
    ContextShape shape;
    CallUnderWay call;
    FrameLend(Context* f) : frame(f), shape(ctx_shape(f)), call{current_context, calls_under_way} { calls_under_way = &call; }
    ~FrameLend() {
        ctx_restore_shape(frame, shape);
        current_context = call.caller_context;
        calls_under_way = call.outer;
    }
};

struct NativeScope {
    Function* saved;
    explicit NativeScope(Function* f) : saved(current_native) { current_native = f; }
    ~NativeScope() { current_native = saved; }
};

// Runs `handler`, the handler of native `f`, over the slots: the native current meanwhile.
[[gnu::always_inline]] inline Value run_handler(Function* f, NativeHandler handler, Value* slots, int count) {
    NativeScope scope(f);
    Value result = make_none();
    handler(&result, slots, count);
    return result;
}

// Calls the handler of a native (`kind` is its fast-path code): an integer operation
// over two integers is computed here, as the handler would.
[[gnu::always_inline]] inline Value call_native(Function* f, FastOp kind, Value* slots, int count) {
    if (is_integer_fast_op(kind) && count >= 2 && slots[0].type == T_INTEGER && slots[1].type == T_INTEGER) {
        Value result;
        if (fast_integer_op(kind, slots[0].integer, slots[1].integer, &result)) return result;
    }
    const NativeHandler handler = native_handler(f);
    if (!handler) raise_error("native-not-implemented", f->name ? sym_text(f->name) : "?");
    NativeScope scope(f);
    Value result = make_none();
    handler(&result, slots, count);
    return result;
}

// What a call gives once its body (or a twin in its place) gave `result`: the value a
// `return` in it stored, unless the function leaves that to its caller.
[[gnu::always_inline]] inline Value returned(const Function* f, Value result) {
    if (eval_state.signal == SIGNAL_RETURN && !f->passes_return) {
        eval_state.signal = SIGNAL_NONE;
        result = eval_state.return_value;
        eval_state.return_value = make_none();
    }
    return result;
}

// Runs the body of a user function with its frame ready, or `twin` in its place (a twin
// that runs in the frame, over the frame's first cells). Inlined into its callers, so a
// call costs no layer of its own nor run_block's.
[[gnu::always_inline]] inline Value finish_user_call(Function* f, Context* frame, NativeHandler twin = nullptr) {
    // A `break` or `return` raised while the arguments were gathered (`g return 1`) is
    // the caller's: the body does not run, and the signal is left for the caller.
    if (eval_state.signal != SIGNAL_NONE) return make_unset();
    // The caller's guard puts the current context back.
    if (!f->keeps_context) current_context = frame;
    if (twin) {
        Value result = make_none();
        twin(&result, frame->values, f->slot_count);
        return returned(f, result);
    }
    const Value body = f->body;
    return returned(f, is_any_block(body.type) ? run_expressions(body) : body);
}

// A frame whose slots lie at its first positions, in order (the usual case), is lent
// fresh cells of the slot stack for the call: the arguments are copied in, the other
// entries (locals, and anything added to the frame) keep the values they have now, and
// the frame's own cells are never written, so nothing needs copying back.
//
// run_lent runs the call with the frame lent `area`, whose first frame->count cells hold
// the slots and then the current values of the other entries.
// Operators among the arguments keep their words usable as infix.
inline void note_infix_slots(const Function* f, const Context* frame, const Value* area) {
    for (int i = 0; i < f->slot_count; ++i)
        if (area[i].type == T_NATIVE) note_infix_binding(frame->names[i].name, area[i]);
}

[[gnu::always_inline]] inline Value run_lent_with(Function* f, Context* frame, Value* area, NativeHandler twin) {
    note_infix_slots(f, frame, area);
    FrameLend lend(frame);
    ctx_lend_values(frame, area);
    return finish_user_call(f, frame, twin);
}

Value run_lent(Function* f, Context* frame, Value* area) { return run_lent_with(f, frame, area, nullptr); }
// The same folded into its caller (the short way of user functions), one frame fewer on
// every level of a recursion.
QUARN_FOLDED Value run_lent_folded(Function* f, Context* frame, Value* area) {
    return run_lent_with(f, frame, area, nullptr);
}

// A call whose twin runs in place of the body alone (eval/twin.h): the frame lent `area`
// and made current as `run_lent` makes it, then the twin when it stands in, else the
// body. Kept apart so other calls pay nothing for it.
[[gnu::noinline]] Value run_lent_twin(Function* f, Context* frame, Value* area) {
    return run_lent_with(f, frame, area, twin_handler(f, area, f->slot_count));
}

// Copies the current values of the entries after the slots into the area behind them.
inline void copy_frame_rest(const Function* f, const Context* frame, Value* area) {
    const int32_t nslots = f->slot_count;
    if (frame->count > nslots)
        std::memcpy(static_cast<void*>(area + nslots), frame->values + nslots,
                    size_t(frame->count - nslots) * sizeof(Value));
}

Value call_user_lent(Function* f, Context* frame, const Value* slots) {
    SlotFrame cells(frame->count);
    Value* area = cells.cells;
    std::memcpy(static_cast<void*>(area), slots, size_t(f->slot_count) * sizeof(Value));
    copy_frame_rest(f, frame, area);
    return run_lent(f, frame, area);
}

// Whether calls of `f` can lend its frame the cells the slots were gathered into. (Only
// the records of user functions, which always have a frame, set `slots_in_frame_order`.)
inline bool lends_frame(const Function* f) {
    return f->slots_in_frame_order && f->frame->count >= f->slot_count;
}

// How many cells to gather the slots of `f` into: for a function that lends its frame,
// room for the whole frame, so the gathered slots become the frame's cells as they are.
inline int32_t gather_cells(const Function* f) {
    return lends_frame(f) ? f->frame->count : f->slot_count;
}

// A call of a function whose twin runs in place of its body, with the frame lent; false
// when the call goes on as usual.
[[gnu::noinline]] bool call_twin_in_frame(Function* f, Value* cells, int count, int32_t reserved, Value* result) {
    if (eval_state.signal != SIGNAL_NONE || !lends_frame(f) || count < f->slot_count || f->frame->count > reserved)
        return false;
    copy_frame_rest(f, f->frame, cells);
    *result = run_lent_twin(f, f->frame, cells);
    return true;
}

// Calls `f` with the slots gathered into `cells` (of `reserved` cells).
inline Value call_gathered(Function* f, Value* cells, int count, int32_t reserved) {
    Value result;
    if (f->has_twin && (f->twin_in_frame ? call_twin_in_frame(f, cells, count, reserved, &result)
                                         : twin_run(f, cells, count, &result)))
        return result;
    if (lends_frame(f) && count >= f->slot_count && f->frame->count <= reserved) {
        copy_frame_rest(f, f->frame, cells);
        return run_lent(f, f->frame, cells);
    }
    return call_function(f, cells, count);
}

Value call_user(Function* f, Value* slots, int count) {
    twin_body_runs(f);  // (calls gathered from a block have passed through their twin)
    if (lends_frame(f) && count >= f->slot_count) return call_user_lent(f, f->frame, slots);
    Context* frame = f->frame ? f->frame : ctx_new(current_context);
    const int32_t saved_count = frame->count;
    SlotFrame saved(saved_count);
    std::memcpy(static_cast<void*>(saved.cells), frame->values, size_t(saved_count) * sizeof(Value));
    FrameRestore restore(frame, saved.cells, saved_count);

    auto store = [&](int slot, Sym name) {
        int32_t at = f->slot_pos ? f->slot_pos[slot] : -1;
        if (at < 0 || at >= frame->count || frame->names[at].key != sym_canon(name)) {
            ctx_set(frame, name, slots[slot]);
        } else {
            frame->values[at] = slots[slot];
        }
        note_infix_binding(name, slots[slot]);
    };
    const int nargs = count < f->arg_count ? count : f->arg_count;
    for (int i = 0; i < nargs; ++i) store(i, f->arg_names[i]);
    for (int r = 0, s = f->arg_count, a = 0; r < f->refine_count; ++r) {
        store(s++, f->refine_names[r]);
        for (int j = 0; j < f->refine_arg_counts[r]; ++j, ++a) store(s++, f->refine_arg_names[a]);
    }
    return finish_user_call(f, frame);
}

}  // namespace

[[gnu::cold]] Value* slot_stack_spill(int32_t n, bool* own) {
    if (n + SLOT_HEADROOM > SLOT_CHUNK_CELLS) {
        *own = true;
        return gc_new_array<Value>(size_t(n) + SLOT_HEADROOM);
    }
    int32_t next = slot_stack.index + 1;
    if (next >= MAX_SLOT_CHUNKS) raise_error("stack-overflow");
    if (!slot_chunks[next]) slot_chunks[next] = gc_new_array<Value>(SLOT_CHUNK_CELLS);
    slot_stack.chunk = slot_chunks[next];
    slot_stack.index = next;
    slot_stack.top = n;
    return slot_stack.chunk;
}

namespace {

// Refinements: those a path named (taken first, their arguments evaluated), then those
// written after the arguments (`copy s /part 2`). Kept out of line so the common call
// does not carry this code; callers come here only when a refinement is named, and only
// with fresh slot cells, whose flags and refinement arguments are already none: just the
// refinements used are written.
[[gnu::noinline]] void gather_refinements(Function* f, Value* slots, const Value& block, int32_t& pos,
                                          const Sym* pending, int npending) {
    static_assert(MAX_REFINEMENTS <= 64, "the refinements used are kept as bits");
    auto find = [f](Sym name) {
        for (int r = 0; r < f->refine_count; ++r)
            if (f->refine_names[r] == name) return r;
        return -1;
    };
    // Marks refinement r used and sets its flag; returns its flag slot (its arguments
    // follow it) and, in `first_arg`, the position of its first argument among the
    // arguments of all refinements.
    uint64_t used = 0;
    auto use = [f, slots, &used](int r, int* first_arg) {
        used |= uint64_t(1) << r;
        int slot = f->arg_count, arg = 0;
        for (int k = 0; k < r; ++k) {
            slot += f->refine_arg_counts[k] + 1;
            arg += f->refine_arg_counts[k];
        }
        *first_arg = arg;
        slots[slot] = make_logic(true);
        return slot;
    };
    for (int p = 0; p < npending; ++p) {
        const int r = find(pending[p]);
        if (r < 0) continue;
        int first_arg;
        const int flag = use(r, &first_arg);
        for (int j = 0; j < f->refine_arg_counts[r]; ++j)
            slots[flag + 1 + j] = pos < block.series->length ? eval_operand(block, pos) : make_unset();
    }
    while (pos < block.series->length) {
        const Value& item = series_cells(block.series)[pos];
        if (item.type != T_REFINEMENT) break;
        const int r = find(item.word.sym);
        if (r < 0 || (used >> r & 1)) break;
        ++pos;
        int first_arg;
        const int flag = use(r, &first_arg);
        for (int j = 0; j < f->refine_arg_counts[r]; ++j)
            slots[flag + 1 + j] = take_arg(f->refine_arg_kinds[first_arg + j], block, pos);
    }
}

// The number of slots handed to a call of `f`.
inline int call_slot_count(const Function* f) {
    return f->slot_count < MAX_CALL_SLOTS ? f->slot_count : MAX_CALL_SLOTS;
}

// Gathers the positional arguments of `f`, then any refinements written after them.
[[gnu::always_inline]] inline void gather_args(Function* f, Value* slots, const Value& block, int32_t& pos) {
    for (int i = 0; i < f->arg_count; ++i) slots[i] = take_arg(f->arg_kinds[i], block, pos);
    if (f->refine_count > 0 && refinement_at(block, pos)) gather_refinements(f, slots, block, pos, nullptr, 0);
}

// The refinements a path named belong to this call only: they are taken before any
// argument is evaluated.
struct PendingRefinements {
    int count;
    Sym names[MAX_PENDING_REFINEMENTS];
};

// A call through a path that named refinements (`copy/part s 2`).
[[gnu::noinline]] Value gather_with_refinements(Function* f, const Value& block, int32_t& pos) {
    PendingRefinements pending;
    pending.count = eval_state.pending_count;
    // The whole array, a copy of known size done in place (a copy of `count` names is a
    // call of the C library's memcpy).
    static_assert(sizeof pending.names == sizeof eval_state.pending, "the same capacity");
    std::memcpy(pending.names, eval_state.pending, sizeof pending.names);
    eval_state.pending_count = 0;
    const int32_t reserved = gather_cells(f);
    SlotFrame frame(reserved);
    Value* slots = frame.cells;
    for (int i = 0; i < f->arg_count; ++i) slots[i] = take_arg(f->arg_kinds[i], block, pos);
    if (f->refine_count > 0 && (pending.count > 0 || refinement_at(block, pos)))
        gather_refinements(f, slots, block, pos, pending.names, pending.count);
    // A native (the usual case: `copy/part`, `find/tail`) has no twin and no frame to lend.
    if (f->is_native && !f->is_routine) return call_native(f, native_fast_op(f), slots, call_slot_count(f));
    return call_gathered(f, slots, call_slot_count(f), reserved);
}

// A branch block as `do_block_here` runs it; a block of one item (`[n]`, `[none]`) is
// that one operand, read without running the block. `b` is the caller's own copy, which
// nothing the branch runs can change: its expressions run here, inlined into the call
// that chose the branch, with no layer between (fewer nested calls per expression).
[[gnu::always_inline]] inline Value run_branch(const Value& b) {
    if (!is_any_block(b.type)) return b;
    if (b.series->length == 1 && eval_state.signal == SIGNAL_NONE) {
        int32_t pos = 0;
        return eval_operand(b, pos);
    }
    return run_expressions(b);
}

// `gather_branch` past its condition, when a branch is not a literal block or a refinement
// is written after the arguments: the general way. Kept apart from the common case, so
// that its frame (on every level of a recursion through a branch) holds only that.
[[gnu::noinline]] Value gather_branch_rest(Function* f, FastOp op, const Value& condition, const Value& block,
                                           int32_t& pos) {
    Value a[3];
    const int n = f->arg_count;
    a[0] = condition;
    for (int i = 1; i < n; ++i) a[i] = take_arg(f->arg_kinds[i], block, pos);
    if (f->refine_count > 0 && refinement_at(block, pos)) {
        SlotFrame frame(f->slot_count);
        for (int i = 0; i < n; ++i) frame.cells[i] = a[i];
        gather_refinements(f, frame.cells, block, pos, nullptr, 0);
        return call_function(f, frame.cells, call_slot_count(f));
    }
    NativeScope scope(f);
    if (op == FAST_IF) return is_true(a[0]) ? run_branch(a[1]) : make_none();
    return run_branch(is_true(a[0]) ? a[1] : a[2]);
}

// `if` and `either` run here: the arguments are gathered as for any call, then the chosen
// block is evaluated, with no slot frame and no handler call. A refinement written after
// the arguments (`if/else` style) takes the general way.
QUARN_FOLDED Value gather_branch(Function* f, FastOp op, const Value& block, int32_t& pos) {
    const int n = f->arg_count;
    const Value condition = take_arg(f->arg_kinds[0], block, pos);
    // The branches are most often literal blocks, which evaluate to themselves (unless an
    // operator follows the last one): taken as they stand.
    const Series* s = block.series;
    if (pos + n - 1 <= s->length && f->arg_kinds[1] == ARG_EVALUATED && (n == 2 || f->arg_kinds[2] == ARG_EVALUATED)) {
        const Value* cells = series_cells(s) + pos;
        if (cells[0].type == T_BLOCK && cells[n - 2].type == T_BLOCK && !may_be_operator_at(s, pos + n - 1) &&
            !(f->refine_count > 0 && refinement_at(block, pos + n - 1))) {
            pos += n - 1;
            if (op == FAST_IF && !is_true(condition)) return make_none();
            // A copy: running the branch may change the block holding it.
            const Value chosen = op == FAST_IF || is_true(condition) ? cells[0] : cells[1];
            NativeScope scope(f);
            return run_branch(chosen);
        }
    }
    return gather_branch_rest(f, op, condition, block, pos);
}

// A native with an integer fast path called with two integers (`remainder x 7`): the
// arguments are taken into locals and the result computed without a slot frame; any other
// arguments (or a refinement written after them) go on to the handler as usual.
QUARN_FOLDED Value gather_integer_native(Function* f, FastOp kind, const Value& block, int32_t& pos) {
    const Value a = take_arg(f->arg_kinds[0], block, pos);
    const Value b = take_arg(f->arg_kinds[1], block, pos);
    const bool refined = f->refine_count > 0 && refinement_at(block, pos);
    if (!refined && a.type == T_INTEGER && b.type == T_INTEGER) {
        Value result;
        if (fast_integer_op(kind, a.integer, b.integer, &result)) return result;
    }
    SlotFrame frame(f->slot_count);
    frame.cells[0] = a;
    frame.cells[1] = b;
    if (refined) gather_refinements(f, frame.cells, block, pos, nullptr, 0);
    return call_native(f, kind, frame.cells, call_slot_count(f));
}

// Gathers the arguments of a plain native and calls it.
QUARN_FOLDED Value gather_native(Function* f, FastOp kind, const Value& block, int32_t& pos) {
    SlotFrame frame(f->slot_count);
    gather_args(f, frame.cells, block, pos);
    return call_native(f, kind, frame.cells, call_slot_count(f));
}

}  // namespace

namespace {

// The `n` (1 to 3) evaluated arguments of a short-way call into `slots`: written out in an
// optimised build; a loop in an unoptimised one, whose frames would otherwise hold a copy
// of the gathering per argument (and deep recursion runs through them).
[[gnu::always_inline]] inline void gather_evaluated(Value* slots, int n, const Value& block, int32_t& pos) {
#ifdef __OPTIMIZE__
    slots[0] = take_arg(ARG_EVALUATED, block, pos);
    if (n >= 2) slots[1] = take_arg(ARG_EVALUATED, block, pos);
    if (n == 3) slots[2] = take_arg(ARG_EVALUATED, block, pos);
#else
    for (int i = 0; i < n; ++i) slots[i] = take_arg(ARG_EVALUATED, block, pos);
#endif
}

// `gather_simple` of a native that has refinements.
QUARN_FOLDED Value gather_simple_refined(Function* f, const Value& block, int32_t& pos) {
    if (eval_state.pending_count > 0) return gather_with_refinements(f, block, pos);  // named in a path
    const int n = f->simple_args & ~SIMPLE_REFINED;
    SlotFrame frame(f->slot_count);
    Value* slots = frame.cells;
    gather_evaluated(slots, n, block, pos);
    if (refinement_at(block, pos)) gather_refinements(f, slots, block, pos, nullptr, 0);
    return run_handler(f, f->handler, slots, call_slot_count(f));  // (linked: the caller checked)
}


// `gather_simple` of a native that has no refinements.
QUARN_FOLDED Value gather_simple_native(Function* f, const Value& block, int32_t& pos) {
    eval_state.pending_count = 0;  // (refinements a path named: it has none to take)
    const int n = f->simple_args;
    SlotFrame frame(n);
    Value* slots = frame.cells;
    gather_evaluated(slots, n, block, pos);
    return run_handler(f, f->handler, slots, n);
}

}  // namespace

Value gather_simple(Function* f, const Value& block, int32_t& pos) {
    if (f->simple_args & SIMPLE_REFINED) return gather_simple_refined(f, block, pos);
    return gather_simple_native(f, block, pos);
}

// The short way of a user function: its arguments gathered into cells for its whole frame,
// which are then lent to the frame, as `gather_and_call_any` does for any function whose
// frame can be lent.
Value gather_user_call(Function* f, const Value& block, int32_t& pos) {
    Context* frame = f->frame;
    const int32_t reserved = frame->count;
    if (eval_state.pending_count > 0 || reserved < f->slot_count) return gather_and_call_any(f, block, pos);
    const int n = f->simple_args & ~(SIMPLE_USER | SIMPLE_REFINED);
    SlotFrame cells(reserved);
    Value* slots = cells.cells;
    gather_evaluated(slots, n, block, pos);
    // Refinements written after the arguments, into slots that are still none.
    if ((f->simple_args & SIMPLE_REFINED) && refinement_at(block, pos))
        gather_refinements(f, slots, block, pos, nullptr, 0);
    if (f->has_twin) return call_gathered(f, slots, f->slot_count, reserved);
    // (Evaluating the arguments may have added entries to the frame.)
    if (frame->count > reserved) return call_function(f, slots, f->slot_count);
    copy_frame_rest(f, frame, slots);
    return run_lent_folded(f, frame, slots);
}

[[gnu::noinline]] Value gather_fast_native(Function* f, const Value& block, int32_t& pos) {
    if (eval_state.pending_count > 0) return gather_with_refinements(f, block, pos);
    const FastOp kind = FastOp(f->fast_op);
    if (kind >= FAST_IF) return gather_branch(f, kind, block, pos);
    return gather_integer_native(f, kind, block, pos);
}

Value gather_and_call_any(Function* f, const Value& block, int32_t& pos) {
    if (f->is_native && !f->is_routine) {
        const FastOp kind = native_fast_op(f);
        if (f->simple_args == SIMPLE_FAST_NATIVE) return gather_fast_native(f, block, pos);  // (relinked)
        if (kind == FAST_DO || kind == FAST_MAKE) {
            eval_state.pending_count = 0;
            return kind == FAST_DO ? gather_do(f, block, pos) : gather_make(f, block, pos);
        }
        if (eval_state.pending_count > 0) return gather_with_refinements(f, block, pos);
        return gather_native(f, kind, block, pos);
    }
    if (eval_state.pending_count > 0) return gather_with_refinements(f, block, pos);
    const int32_t reserved = gather_cells(f);
    SlotFrame frame(reserved);
    gather_args(f, frame.cells, block, pos);
    return call_gathered(f, frame.cells, call_slot_count(f), reserved);
}

Value call_function(Function* f, Value* slots, int count) {
    if (f->is_routine) {
        Value result = make_none();
        call_routine(&result, f, slots, count);
        return result;
    }
    if (f->is_native) return call_native(f, native_fast_op(f), slots, count);
    return call_user(f, slots, count);
}

}  // namespace quarn
