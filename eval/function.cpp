#include "eval/function.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/eval.h"

namespace quarn {

Function* current_native = nullptr;

const NativeRow* native_rows = nullptr;
int native_rows_count = 0;
uint32_t native_table_epoch = 1;

namespace {

// The registered fast-path handlers, and the per-row codes derived from them (plain
// memory: handlers are code addresses, not language objects). The codes are derived when
// a record first reads them after a change, not at each registration.
NativeHandler fast_handlers[FAST_OP_COUNT];
std::vector<uint8_t> row_fast_ops;
bool row_fast_ops_stale = true;
// Row positions by name, the first row of each name (start-up links every native by name).
std::unordered_map<std::string_view, int> row_by_name;

void table_changed() {
    row_fast_ops_stale = true;
    if (++native_table_epoch == 0) native_table_epoch = 1;
}

void rebuild_row_fast_ops() {
    row_fast_ops.assign(size_t(native_rows_count) + 1, FAST_NONE);
    for (int i = 0; i < native_rows_count; ++i)
        for (int op = FAST_NONE + 1; op < FAST_OP_COUNT; ++op)
            if (native_rows[i].handler && native_rows[i].handler == fast_handlers[op]) row_fast_ops[size_t(i)] = uint8_t(op);
    // `do` and `make` gather their arguments their own way, whatever their handlers.
    if (int row = native_table_find(std::string_view("do")); row >= 0) row_fast_ops[size_t(row)] = FAST_DO;
    if (int row = native_table_find(std::string_view("make")); row >= 0) row_fast_ops[size_t(row)] = FAST_MAKE;
    row_fast_ops_stale = false;
}

template <class T>
T* copy_table(const T* items, int count) {
    if (count == 0) return nullptr;
    auto* out = static_cast<T*>(gc_alloc_atomic(size_t(count) * sizeof(T)));
    std::memcpy(out, items, size_t(count) * sizeof(T));
    return out;
}

Function* new_record() {
    auto* f = static_cast<Function*>(gc_alloc(sizeof(Function)));
    f->refs = 1;
    f->native_index = -1;
    f->spec = make_none();
    f->body = make_none();
    return f;
}

// The words of a row's spec text: `name`, `'name`, `:name` and `/name`, separated by
// spaces.
Value spec_from_text(std::string_view text) {
    Value block = make_block(8);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
        if (start == i) break;
        std::string_view tok = text.substr(start, i - start);
        int type = T_WORD;
        if (tok.size() > 1 && (tok[0] == '/' || tok[0] == '\'' || tok[0] == ':')) {
            type = tok[0] == '/' ? T_REFINEMENT : tok[0] == '\'' ? T_LIT_WORD : T_GET_WORD;
            tok.remove_prefix(1);
        }
        series_append_cell(block.series, make_word(type, tok));
    }
    return block;
}

// Whether every name of `inner` is a name of `outer` too.
bool names_within(const Context* inner, const Context* outer) {
    if (inner->count > outer->count) return false;
    for (int32_t i = 0; i < inner->count; ++i)
        if (ctx_find_key(outer, inner->names[i].key) < 0) return false;
    return true;
}

bool is_local_refinement(Sym s) {
    static const Sym local = intern("local");
    return sym_canon(s) == sym_canon(local);
}

}  // namespace

// ---- native table ------------------------------------------------------------------------

void native_table_install(const NativeRow* rows, int count) {
    native_rows = rows;
    native_rows_count = count;
    row_by_name.clear();
    for (int i = 0; i < count; ++i) row_by_name.emplace(rows[i].name, i);  // the first of a name stays
    table_changed();
}

bool plain_evaluation() {
    static const bool plain = std::getenv("Q2_PLAIN_EVAL") != nullptr;
    return plain;
}

void native_fast_op_register(NativeHandler handler, FastOp op) {
    if (op <= FAST_NONE || op >= FAST_OP_COUNT || plain_evaluation()) return;
    fast_handlers[op] = handler;
    table_changed();
}

namespace {

// Whether `f` takes one to three arguments, all evaluated: the calls `simple_args` serves.
bool few_evaluated_args(const Function* f) {
    if (f->arg_count < 1 || f->arg_count > 3) return false;
    for (int i = 0; i < f->arg_count; ++i)
        if (f->arg_kinds[i] != ARG_EVALUATED) return false;
    return true;
}

// Whether the calls of native `f` (its fast-path code read) are computed by the evaluator
// itself: a branch native, or an integer operation of two arguments.
bool has_fast_gathering(const Function* f) {
    const FastOp op = FastOp(f->fast_op);
    return (op == FAST_IF && f->arg_count == 2) || (op == FAST_EITHER && f->arg_count == 3) ||
           (is_integer_fast_op(op) && f->arg_count == 2);
}

}  // namespace

FastOp native_relink(Function* f) {
    if (row_fast_ops_stale) rebuild_row_fast_ops();
    const bool linked = f->is_native && unsigned(f->native_index) < unsigned(native_rows_count);
    f->fast_op = linked ? row_fast_ops[size_t(f->native_index)] : uint8_t(FAST_NONE);
    f->handler = linked ? native_rows[f->native_index].handler : nullptr;
    const bool simple = linked && !plain_evaluation() && !f->is_routine && f->handler && f->fast_op == FAST_NONE &&
                        f->slot_count <= MAX_CALL_SLOTS && few_evaluated_args(f);
    f->simple_args = simple ? uint8_t(f->arg_count | (f->refine_count > 0 ? SIMPLE_REFINED : 0)) : 0;
    if (linked && !f->is_routine && has_fast_gathering(f)) f->simple_args = SIMPLE_FAST_NATIVE;
    f->linked_epoch = native_table_epoch;
    return FastOp(f->fast_op);
}

int native_table_find(std::string_view name) {
    const auto it = row_by_name.find(name);
    return it == row_by_name.end() ? -1 : it->second;
}

int native_table_find(Sym name) { return native_table_find(sym_view(name)); }

// ---- spec parsing ------------------------------------------------------------------------

void parse_spec(Function* f, const Value& spec) {
    Sym args[MAX_ARGS], refines[MAX_REFINEMENTS], refine_args[MAX_REFINE_ARGS], locals[MAX_LOCALS];
    uint8_t arg_kinds[MAX_ARGS], refine_counts[MAX_REFINEMENTS], refine_kinds[MAX_REFINE_ARGS];
    int nargs = 0, nrefines = 0, nrefine_args = 0, nlocals = 0;
    if (spec.type == T_BLOCK) {
        bool in_locals = false;
        bool refinement_open = false;  // args may be added to the latest refinement
        bool any_refinement = false;
        const Series* s = spec.series;
        for (int32_t i = 0; i < s->length; ++i) {
            const Value& item = series_cells(s)[i];
            if (item.type == T_REFINEMENT) {
                if (is_local_refinement(item.word.sym)) {
                    in_locals = true;
                    continue;
                }
                in_locals = false;
                any_refinement = true;
                // Past the limit a refinement and its arguments are ignored.
                refinement_open = nrefines < MAX_REFINEMENTS;
                if (refinement_open) {
                    refines[nrefines] = item.word.sym;
                    refine_counts[nrefines++] = 0;
                }
                continue;
            }
            if (item.type != T_WORD && item.type != T_GET_WORD && item.type != T_LIT_WORD) continue;
            uint8_t kind = item.type == T_WORD ? ARG_EVALUATED
                           : item.type == T_LIT_WORD ? ARG_LITERAL : ARG_GET;
            if (in_locals) {
                if (nlocals < MAX_LOCALS) locals[nlocals++] = item.word.sym;
            } else if (!any_refinement) {
                if (nargs < MAX_ARGS) {
                    args[nargs] = item.word.sym;
                    arg_kinds[nargs++] = kind;
                }
            } else if (refinement_open && nrefine_args < MAX_REFINE_ARGS &&
                       refine_counts[nrefines - 1] < 255) {
                refine_args[nrefine_args] = item.word.sym;
                refine_kinds[nrefine_args++] = kind;
                ++refine_counts[nrefines - 1];
            }
        }
    }
    f->arg_count = nargs;
    f->refine_count = nrefines;
    f->refine_arg_total = nrefine_args;
    f->local_count = nlocals;
    f->arg_names = copy_table(args, nargs);
    f->arg_kinds = copy_table(arg_kinds, nargs);
    f->refine_names = copy_table(refines, nrefines);
    f->refine_arg_counts = copy_table(refine_counts, nrefines);
    f->refine_arg_names = copy_table(refine_args, nrefine_args);
    f->refine_arg_kinds = copy_table(refine_kinds, nrefine_args);
    f->local_names = copy_table(locals, nlocals);
    f->slot_count = nargs + nrefines + nrefine_args;
}

// ---- records -----------------------------------------------------------------------------

Function* make_function(const Value& spec, const Value& body) {
    Function* f = new_record();
    f->spec = spec;
    f->body = body;
    Context* parent = nullptr;
    if (is_cell_series(body.type)) parent = first_binding(body.series);
    if (!parent && is_cell_series(spec.type)) parent = first_binding(spec.series);
    if (!parent) parent = current_context;
    parse_spec(f, spec);

    Context* frame = ctx_new(parent, f->slot_count + f->local_count + 1);
    const Value none = make_none();
    for (int i = 0; i < f->arg_count; ++i) ctx_append(frame, f->arg_names[i], none);
    for (int r = 0, a = 0; r < f->refine_count; ++r) {
        ctx_append(frame, f->refine_names[r], none);
        for (int j = 0; j < f->refine_arg_counts[r]; ++j, ++a)
            ctx_append(frame, f->refine_arg_names[a], none);
    }
    for (int i = 0; i < f->local_count; ++i) ctx_append(frame, f->local_names[i], none);
    // A body made into a function again (a function defined inside another, made anew at
    // each call of it) has its arguments' words bound to the frame of the function made
    // from it before, and that frame would become the new one's parent: every function
    // made would keep all the earlier ones alive, and a lookup through the chain would
    // walk them all. A parent whose every name the new frame has too is never where a
    // lookup from the new frame finds anything, so it is passed over.
    while (frame->parent && frame->parent != root_context && names_within(frame->parent, frame))
        frame->parent = frame->parent->parent;
    f->parent = frame->parent;
    f->frame = frame;

    // Where each slot is stored: the newest frame entry of its name, as a lookup finds it.
    if (f->slot_count) {
        f->slot_pos = static_cast<int32_t*>(gc_alloc_atomic(size_t(f->slot_count) * sizeof(int32_t)));
        int slot = 0;
        for (int i = 0; i < f->arg_count; ++i)
            f->slot_pos[slot++] = ctx_find_index(frame, f->arg_names[i]);
        for (int r = 0, a = 0; r < f->refine_count; ++r) {
            f->slot_pos[slot++] = ctx_find_index(frame, f->refine_names[r]);
            for (int j = 0; j < f->refine_arg_counts[r]; ++j, ++a)
                f->slot_pos[slot++] = ctx_find_index(frame, f->refine_arg_names[a]);
        }
    }
    f->slots_in_frame_order = !plain_evaluation();
    for (int i = 0; i < f->slot_count; ++i)
        if (f->slot_pos[i] != i) f->slots_in_frame_order = 0;
    if (f->slots_in_frame_order && few_evaluated_args(f) && f->slot_count <= MAX_CALL_SLOTS) {
        f->simple_args = uint8_t(f->arg_count | SIMPLE_USER | (f->refine_count > 0 ? SIMPLE_REFINED : 0));
        f->linked_epoch = native_table_epoch;
    }
    if (is_cell_series(body.type)) bind_found(body.series, frame);
    return f;
}

Function* make_native(std::string_view name, std::string_view spec_text) {
    Function* f = new_record();
    f->is_native = 1;
    f->native_index = native_table_find(name);
    f->name = intern(name);
    f->spec = spec_from_text(spec_text);
    parse_spec(f, f->spec);
    return f;
}

Function* make_unlinked_native(const Value& spec) {
    Function* f = new_record();
    f->is_native = 1;
    f->spec = spec;
    parse_spec(f, spec);
    return f;
}

void register_natives(Context* ctx) {
    for (int i = 0; i < native_rows_count; ++i) {
        Function* f = make_native(native_rows[i].name, native_rows[i].spec);
        ctx_set(ctx, f->name, make_function_value(T_NATIVE, f));
    }
}

namespace {

void flag_names_of(Context* ctx, Function* f) {
    for (; ctx; ctx = ctx->parent)
        for (int32_t i = 0; i < ctx->count; ++i)
            if (ctx->values[i].type == T_NATIVE && ctx->values[i].function == f)
                sym_set_flag(ctx->names[i].name, SYM_INFIX);
}

}  // namespace

void set_infix(Function* f, Sym also_name) {
    f->is_infix = 1;
    if (also_name) sym_set_flag(also_name, SYM_INFIX);
    if (f->name) sym_set_flag(f->name, SYM_INFIX);
    // Every word already naming this record becomes an operator too.
    flag_names_of(current_context, f);
    if (root_context) flag_names_of(root_context, f);
}

void register_infix(Context* ctx, std::string_view name, const Value& native) {
    if (native.type != T_NATIVE) return;
    Sym s = intern(name);
    ctx_set(ctx, s, native);
    set_infix(native.function, s);
}

int fast_char_compare(FastOp op, uint8_t a, uint8_t b) {
    Value out;
    if (op < FAST_EQUAL || op > FAST_GREATER_OR_EQUAL || !fast_integer_op(op, a, b, &out)) return -1;
    return out.logic ? 1 : 0;
}

}  // namespace quarn
