// Function records: one record shape behind function!, native! (also action!) and
// routine! values, and the calling path they share.
//
// A user function keeps its spec and body blocks and one own context (its frame) that
// every call reuses: the positional arguments, then each refinement followed by its
// arguments, then the locals. A call saves the frame's cells, stores its arguments, runs
// the body and puts the saved cells back, so recursion sees its own arguments.
//
// A native keeps the row of the native table that implements it. The parsed spec fixes
// the argument slots a call passes: positional arguments in order, then per refinement
// one flag slot (true or none) followed by its arguments.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/context.h"
#include "core/value.h"

namespace quarn {

// How an argument is taken from the block being evaluated.
enum ArgKind : uint8_t {
    ARG_EVALUATED = 0,  // word: the value of the next expression
    ARG_LITERAL = 1,    // 'word: the next item, unevaluated (with the literal conversions)
    ARG_GET = 2,        // :word: the next item exactly as it is
};

// Spec-parser limits; anything past them is ignored.
constexpr int MAX_ARGS = 255;
constexpr int MAX_REFINEMENTS = 64;
constexpr int MAX_REFINE_ARGS = 256;
constexpr int MAX_LOCALS = 255;
// At most this many slots are handed to a call.
constexpr int MAX_CALL_SLOTS = 500;
// At most this many refinements are taken from one path.
constexpr int MAX_PENDING_REFINEMENTS = 32;

// A native handler fills `result` from the argument slots of the call. `count` is the
// number of slots gathered; slots past it read as none.
using NativeHandler = void (*)(Value* result, Value* args, int count);

struct Twin;  // eval/twin.cpp

constexpr uint8_t SIMPLE_REFINED = 0x80;  // in `simple_args`
constexpr uint8_t SIMPLE_USER = 0x40;
constexpr uint8_t SIMPLE_FAST_NATIVE = 0x20;  // the whole of `simple_args`

struct Function {
    int32_t refs;
    Sym name;            // first word it was assigned to, or its table row; 0 until set
    Context* parent;     // parent of the own context
    Context* frame;      // the own context; null for natives and routines
    Value spec;          // the spec block
    Value body;          // the body block (none for natives)
    uint8_t is_native;
    uint8_t is_infix;
    uint8_t is_routine;
    // A function maker: its body runs in the caller's context, not its own frame, so the
    // functions and objects it makes resolve unbound words where it was called (its own
    // arguments stay reachable through the words bound to its frame).
    uint8_t keeps_context;
    // Every slot is stored at the frame position of its own number (no name repeated),
    // so a call can lend the frame cells holding the slots as they are (eval/call.cpp).
    // Set only for user functions, whose records always have a frame.
    uint8_t slots_in_frame_order;
    // A `return` or `exit` in a block the caller handed it (`forever [... return x]`)
    // ends the caller's function, not this one: a call leaves that signal set, as a loop
    // native does. Set for the core library's functions that run a caller's block.
    uint8_t passes_return;
    // A native twin may stand in for calls of this function (eval/twin.h).
    uint8_t has_twin;
    // The twin stands in for the body only, once the call has made its frame current
    // (a twin that runs a caller's block, which must see what the body would see).
    uint8_t twin_in_frame;
    // The body block has been handed to script code or rebound (`second`, `body-of`,
    // `bind` of an object holding the function, a run with a native it calls replaced):
    // from then on its cells may change in ways no one reports.
    uint8_t body_shown;
    // For a native of one to three arguments, all evaluated, whose row has a handler and
    // no fast path, their number, with SIMPLE_REFINED added when it has refinements: a
    // call that names none of its refinements in a path gathers the arguments (and any
    // refinements written after them) and calls the handler, nothing else. For a user
    // function of one to three evaluated arguments and its slots in frame order, their
    // number with SIMPLE_USER added, and SIMPLE_REFINED when it has refinements: a call
    // that names none of them in a path gathers the arguments (and any refinements
    // written after them) into the cells its frame is lent, or hands them to its twin.
    // SIMPLE_FAST_NATIVE for the natives whose calls the evaluator computes itself: the
    // branches (`if` of two arguments, `either` of three) and the integer operations of
    // two arguments (`remainder`). 0 for any other record. Valid while `linked_epoch` is
    // `native_table_epoch`.
    uint8_t simple_args;
    int32_t native_index;  // row of the native table, -1 when none is linked
    void* routine;         // routine description of a foreign routine

    // Parsed spec. Arrays are collected and pointer-free.
    int32_t arg_count;            // positional arguments, at most 255
    int32_t refine_count;         // refinements, at most 64
    int32_t refine_arg_total;     // refinement arguments in all, at most 256
    int32_t local_count;          // locals, at most 255
    Sym* arg_names;
    uint8_t* arg_kinds;
    Sym* refine_names;
    uint8_t* refine_arg_counts;
    Sym* refine_arg_names;
    uint8_t* refine_arg_kinds;
    Sym* local_names;

    // Derived at creation: the number of argument slots of a call, and for a user
    // function the frame position each slot is stored into.
    int32_t slot_count;
    int32_t* slot_pos;

    // The native twin linked to this record, while `has_twin` is set (eval/twin.h).
    Twin* twin;

    // What a native's table row gives, kept in the record so a call reads it without going
    // through the table: valid while `linked_epoch` is `native_table_epoch` (a new record
    // has 0, which no table has).
    uint32_t linked_epoch;
    uint8_t fast_op;        // its FastOp
    NativeHandler handler;  // the row's handler, null when there is none
};

// ---- the native table --------------------------------------------------------------------

// One row: the native's name, its short argument spec text and its handler.
struct NativeRow {
    const char* name;
    const char* spec;
    NativeHandler handler;
};

// Installs the native table (the array must outlive the run). Rows are looked up by
// exact, case-sensitive name.
void native_table_install(const NativeRow* rows, int count);

// The installed table; read inline on every native call.
extern const NativeRow* native_rows;
extern int native_rows_count;
inline int native_table_count() { return native_rows_count; }
inline const NativeRow* native_table_row(int index) {
    return unsigned(index) < unsigned(native_rows_count) ? &native_rows[index] : nullptr;
}

// Fast paths. The evaluator computes these operations itself when both operands are
// integer! (the comparisons also when both are char!; addition, subtraction and
// multiplication as infix operators also with a decimal! operand and a number), instead
// of gathering slots and calling the handler; any other operands go to the handler as
// usual. It also runs the branch natives `if` and `either` itself. A natives module registers the handler that
// implements each operation, so a row takes the fast path only when its handler is that
// one, and the result is by contract the one the handler would give.
enum FastOp : uint8_t {
    FAST_NONE,
    FAST_ADD,       // wrapping
    FAST_SUBTRACT,  // wrapping
    FAST_MULTIPLY,  // wrapping
    FAST_REMAINDER, // truncated; a divisor of 0 or -1 goes to the handler
    FAST_EQUAL,
    FAST_NOT_EQUAL,
    FAST_LESSER,
    FAST_GREATER,
    FAST_LESSER_OR_EQUAL,
    FAST_GREATER_OR_EQUAL,
    // Branches: the evaluator gathers the arguments and runs the chosen block itself.
    FAST_IF,      // condition then-block: the block when the condition is true, else none
    FAST_EITHER,  // condition true-block false-block: the chosen block
    // Natives whose arguments are gathered their own way (eval/call.cpp): the rows of
    // `do` and `make`, marked when the table is installed.
    FAST_DO,
    FAST_MAKE,
    FAST_OP_COUNT
};
// Whether `op` is one of the integer operations (not a branch or a gathering kind).
inline bool is_integer_fast_op(FastOp op) { return op != FAST_NONE && op < FAST_IF; }
void native_fast_op_register(NativeHandler handler, FastOp op);
// Plain evaluation (the environment variable Q2_PLAIN_EVAL, read once): the evaluator's
// shortcuts are left out, so every call takes the general way: no integer operation or
// branch is run without its native's handler, no user function lends its frame the cells
// its arguments were gathered into, no object shares the layout of the last one made from
// its spec, and no native twin stands in for a function's body. Programs must give the
// same results either way; the switch is there to check that they do.
bool plain_evaluation();
// Raised whenever the table or the fast-path handlers change (never 0).
extern uint32_t native_table_epoch;
inline FastOp native_fast_op(const Function* f);
// Refreshes what the record keeps of its row (eval/function.cpp).
FastOp native_relink(Function* f);
// The result of `op` over two integers into `out`; false when the handler must decide.
[[gnu::always_inline]] inline bool fast_integer_op(FastOp op, int64_t a, int64_t b, Value* out) {
    auto wrap = [](uint64_t x) { return int64_t(x); };
    switch (op) {
        case FAST_ADD: *out = make_integer(wrap(uint64_t(a) + uint64_t(b))); return true;
        case FAST_SUBTRACT: *out = make_integer(wrap(uint64_t(a) - uint64_t(b))); return true;
        case FAST_MULTIPLY: *out = make_integer(wrap(uint64_t(a) * uint64_t(b))); return true;
        case FAST_REMAINDER:
            if (b == 0 || b == -1) return false;
            *out = make_integer(a % b);
            return true;
        case FAST_EQUAL: *out = make_logic(a == b); return true;
        case FAST_NOT_EQUAL: *out = make_logic(a != b); return true;
        case FAST_LESSER: *out = make_logic(a < b); return true;
        case FAST_GREATER: *out = make_logic(a > b); return true;
        case FAST_LESSER_OR_EQUAL: *out = make_logic(a <= b); return true;
        case FAST_GREATER_OR_EQUAL: *out = make_logic(a >= b); return true;
        default: return false;
    }
}
// The result of the comparison `op` over two chars (they compare by their bytes, as
// integers do): 1 true, 0 false, -1 for an operation that is not a comparison. Out of
// line: it serves the evaluator's less common path, whose frame (on every level of a
// recursion) it would otherwise grow.
int fast_char_compare(FastOp op, uint8_t a, uint8_t b);
// Row of `name`, or -1.
int native_table_find(std::string_view name);
int native_table_find(Sym name);

// The record of the native being run; saved and restored around every handler call.
extern Function* current_native;

// ---- records -----------------------------------------------------------------------------

// Fills the argument, refinement and local tables from a block! spec.
void parse_spec(Function* f, const Value& spec);
// A user function over a spec and a body, with its own context bound into the body.
Function* make_function(const Value& spec, const Value& body);
// A native record for a table row (native index -1 when the name has no row).
Function* make_native(std::string_view name, std::string_view spec_text);
// A native record with a spec and no row yet (`native`, `action`, `op`, `routine`).
Function* make_unlinked_native(const Value& spec);

// Makes every row of the installed table a native! in `ctx`.
void register_natives(Context* ctx);
// Binds `name` to a native as an infix operator and sets the native's infix flag.
void register_infix(Context* ctx, std::string_view name, const Value& native);
// Sets a native's infix flag, and flags every word that is known to name it.
void set_infix(Function* f, Sym also_name);
// Remembers that `name` may now name an infix operator when `v` is an infix native.
// Every path that stores a value under a name calls this (it is one comparison).
inline void note_infix_binding(Sym name, const Value& v);

// ---- calls -------------------------------------------------------------------------------

// Gathers the arguments of `f` from the block at pos and calls it. The commonest calls
// (`simple_args`) are told apart here, so that they pay for no other kind's checks and
// each kind's frame holds only what it needs: `gather_user_call` for user functions of a
// few plain arguments, `gather_fast_native` for the natives the evaluator computes itself,
// `gather_simple` for natives of a few plain arguments; `gather_and_call_any` for
// everything else.
Value gather_simple(Function* f, const Value& block, int32_t& pos);
Value gather_user_call(Function* f, const Value& block, int32_t& pos);
Value gather_fast_native(Function* f, const Value& block, int32_t& pos);
Value gather_and_call_any(Function* f, const Value& block, int32_t& pos);
inline Value gather_and_call(Function* f, const Value& block, int32_t& pos) {
    if (f->simple_args && f->linked_epoch == native_table_epoch) {
        if (f->simple_args & SIMPLE_USER) return gather_user_call(f, block, pos);
        if (f->simple_args == SIMPLE_FAST_NATIVE) return gather_fast_native(f, block, pos);
        return gather_simple(f, block, pos);
    }
    return gather_and_call_any(f, block, pos);
}
// Runs a call with already gathered slots.
Value call_function(Function* f, Value* slots, int count);

inline FastOp native_fast_op(const Function* f) {
    if (f->linked_epoch == native_table_epoch) return FastOp(f->fast_op);
    return native_relink(const_cast<Function*>(f));
}
// The handler of a native's row, or null.
inline NativeHandler native_handler(const Function* f) {
    if (f->linked_epoch != native_table_epoch) native_relink(const_cast<Function*>(f));
    return f->handler;
}

inline void note_infix_binding(Sym name, const Value& v) {
    if (v.type == T_NATIVE && v.function->is_infix) sym_set_flag(name, SYM_INFIX);
}

}  // namespace quarn
