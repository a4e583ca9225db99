#include "convert/make.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/date.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "ffi/ffi.h"
#include "natives/bitset.h"
#include "text/mold.h"

namespace quarn {

// ---- copies and clones -----------------------------------------------------------------

namespace {

bool is_copied_series(int t) { return t == T_STRING || t == T_BINARY || is_any_block(t); }

// Copies a buffer whole; cell buffers copy their blocks and parens the same way. The copy
// is made with an explicit stack so deep nesting costs no C++ stack, and a buffer met again
// (a block inside itself, or shared twice) maps to its one copy.
Series* copy_buffer_deep(Series* root) {
    struct Pending { Series* from; Series* to; };
    gc_vector<Pending> done;
    auto copy_of = [&](Series* s) -> Series* {
        for (const auto& p : done)
            if (p.from == s) return p.to;
        Series* c = series_copy(s, 0, s->length);
        done.push_back({s, c});
        return c;
    };
    Series* top = copy_of(root);
    for (size_t k = 0; k < done.size(); ++k) {
        Series* c = done[k].to;
        if (c->kind != SK_CELLS) continue;
        for (int32_t i = 0; i < c->length; ++i) {
            Value& item = series_cells(c)[i];
            if (is_any_block(item.type)) item.series = copy_of(item.series);
        }
    }
    return top;
}

// Copies a function body, rebinding words of `from_frame` to `to_frame` and words of
// `from_obj` to `to_obj`, through blocks, parens and paths.
Series* copy_rebound(Series* src, Context* from_frame, Context* to_frame, Context* from_obj,
                     Context* to_obj, int depth) {
    Series* out = series_copy(src, 0, src->length);
    if (depth > 10000) return out;
    for (int32_t i = 0; i < out->length; ++i) {
        Value& item = series_cells(out)[i];
        int t = item.type;
        if (t == T_WORD || t == T_SET_WORD || t == T_GET_WORD) {
            if (item.word.binding == from_frame && from_frame) {
                item.word.binding = to_frame;
            } else if (item.word.binding == from_obj && from_obj) {
                item.word.binding = to_obj;
            }
        } else if (is_cell_series(t) && item.series != src) {
            item.series = copy_rebound(item.series, from_frame, to_frame, from_obj, to_obj, depth + 1);
        }
    }
    return out;
}

}  // namespace

Value copy_value_deep(const Value& v) {
    if (!is_copied_series(v.type)) return v;
    Value c = v;
    c.series = is_any_block(v.type) ? copy_buffer_deep(v.series) : series_copy(v.series, 0, v.series->length);
    return c;
}

Value clone_function(const Value& fn, Context* proto, Context* object) {
    if (fn.type != T_FUNCTION) return fn;
    const Function* old = fn.function;
    auto* f = static_cast<Function*>(gc_alloc(sizeof(Function)));
    *f = *old;
    f->refs = 1;
    f->parent = object;
    Context* frame = ctx_new(object, old->frame ? old->frame->capacity : 1);
    if (old->frame)
        for (int32_t i = 0; i < old->frame->count; ++i)
            ctx_append(frame, old->frame->names[i].name, old->frame->values[i]);
    f->frame = frame;
    if (is_cell_series(old->body.type)) {
        f->body = old->body;
        f->body.series = copy_rebound(old->body.series, old->frame, frame, proto, object, 0);
    }
    return make_function_value(T_FUNCTION, f);
}

// ---- objects ---------------------------------------------------------------------------

namespace {

// What the context holds before its spec block is evaluated: a field for each set-word of
// the block or not yet, or (a kept layout) exactly `self` and then each set-word's field,
// in the block's order.
enum class Fields { MISSING, READY, IN_ORDER };

// Binds a spec block to the object's context and evaluates it there: set-words store the
// value of the expression after them, everything else is evaluated and dropped.
void fill_object(Context* ctx, const Value& spec, Fields fields = Fields::MISSING, bool bound = false) {
    if (spec.type != T_BLOCK) return;
    // Every field exists before binding, so binding what the context has binds exactly
    // the fields and the block's set-words.
    if (fields == Fields::MISSING) add_missing_fields(spec.series, ctx);
    if (!bound) bind_found(spec.series, ctx);
    Context* saved = current_context;
    current_context = ctx;
    struct Restore {
        Context* saved;
        ~Restore() { current_context = saved; }
    } restore{saved};
    int32_t pos = 0;
    int32_t set_words = 0;
    while (pos < spec.series->length) {
        const Value& item = series_cells(spec.series)[pos];
        if (item.type == T_SET_WORD) {
            // `a: b: 1` sets b while evaluating the expression after a.
            const Sym name = item.word.sym;
            const int32_t at = pos++;
            const int32_t nth = ++set_words;
            Value v = eval_operand(spec, pos);
            // The field is the set-word's place in a kept layout, or found through the
            // set-word's hint (objects made from one block share their layout), unless the
            // block changed meanwhile.
            int32_t field = -1;
            if (fields == Fields::IN_ORDER && nth < ctx->count && ctx->names[nth].name == name) {
                field = nth;
            } else if (at < spec.series->length && series_cells(spec.series)[at].type == T_SET_WORD) {
                field = ctx_find_word_hinted(ctx, series_cells(spec.series)[at]);
                if (field >= 0 && ctx->names[field].key != sym_canon(name)) field = -1;
            }
            if (field >= 0) {
                ctx->values[field] = v;
            } else {
                ctx_set(ctx, name, v);
            }
        } else {
            eval_expression(spec, pos);
        }
        if (eval_state.signal) break;
    }
}

// Objects made again and again from one spec block (`make object! [...]` in a loop)
// share the array of their field names. The layouts of the last few spec blocks are
// kept, and each is checked against its block's set-words before it is used, since the
// block may have changed since.
struct SpecLayout {
    Series* spec;
    ContextName* names;  // `self`, then each set-word of the block, in order, no repeats
    int32_t count;
    uint64_t key_bits;
};
constexpr int LAYOUT_SLOTS = 16;
SpecLayout layouts[LAYOUT_SLOTS];  // a global: scanned by the collector

SpecLayout& layout_slot(const Series* spec) {
    return layouts[(reinterpret_cast<uintptr_t>(spec) >> 5) % LAYOUT_SLOTS];
}

// How a spec block stands against a kept layout, found in one pass over its cells.
enum class LayoutFit { NONE, NESTED, FLAT };

// Whether the block's set-words are, in order and spelled alike, the names after `self`,
// and whether the block holds no blocks, parens or paths (then it can be bound by the
// layout alone).
LayoutFit layout_fit(const SpecLayout& l, const Series* spec) {
    // The kinds that hold cells, as bits (types run below 64).
    constexpr uint64_t cell_series = [] {
        uint64_t bits = 0;
        for (int t = 0; t < 64; ++t)
            if (is_cell_series(t)) bits |= uint64_t(1) << t;
        return bits;
    }();
    const Value* cells = series_cells(spec);
    int32_t k = 1;
    uint64_t nested = 0;
    for (int32_t i = 0; i < spec->length; ++i) {
        const int type = cells[i].type;
        nested |= cell_series >> (type & 63);
        if (type != T_SET_WORD) continue;
        if (k >= l.count || l.names[k].name != cells[i].word.sym) return LayoutFit::NONE;
        ++k;
    }
    if (k != l.count) return LayoutFit::NONE;
    return nested & 1 ? LayoutFit::NESTED : LayoutFit::FLAT;
}

// `bind_found` of a flat block whose set-words are all fields of `ctx` (its layout
// matched): its set-words are bound without a search.
void bind_flat_spec(Series* spec, Context* ctx) {
    Value* cells = series_cells(spec);
    const int32_t n = spec->length;
    for (int32_t i = 0; i < n; ++i) {
        Value& cell = cells[i];
        if (cell.type == T_SET_WORD) {
            cell.word.binding = ctx;
        } else if ((cell.type == T_WORD || cell.type == T_GET_WORD) && ctx_find_key(ctx, cell.word.canon) >= 0) {
            cell.word.binding = ctx;
        }
    }
}

}  // namespace

Value make_object_from_spec(const Value& spec) {
    if (spec.type == T_BLOCK) {
        const SpecLayout& l = layout_slot(spec.series);
        const LayoutFit fit = l.spec == spec.series ? layout_fit(l, spec.series) : LayoutFit::NONE;
        if (fit != LayoutFit::NONE) {
            Context* ctx = ctx_new_sharing(current_context, l.names, l.count, l.key_bits);
            Value obj = make_object(ctx);
            ctx->values[0] = obj;  // self
            if (fit == LayoutFit::FLAT) bind_flat_spec(spec.series, ctx);
            fill_object(ctx, spec, Fields::IN_ORDER, fit == LayoutFit::FLAT);
            return obj;
        }
    }
    // Room for `self` and each set-word of the block: most objects are small and many.
    int32_t fields = 1;
    if (spec.type == T_BLOCK)
        for (int32_t i = 0; i < spec.series->length; ++i)
            fields += series_cells(spec.series)[i].type == T_SET_WORD;
    Context* ctx = ctx_new(current_context, fields);
    Value obj = make_object(ctx);
    ctx_append_absent(ctx, self_symbol(), obj);  // a new context
    if (spec.type == T_BLOCK) {
        add_missing_fields(spec.series, ctx);
        // A layout without repeated set-words and small enough to need no hashed index
        // is kept for the next object made from this block.
        if (ctx->count == fields && !ctx->index && !plain_evaluation()) {
            layout_slot(spec.series) = {spec.series, ctx->names, ctx->count, ctx->key_bits};
            ctx->names_shared = 1;
        }
    }
    fill_object(ctx, spec, Fields::READY);
    return obj;
}

Value make_object_from_prototype(Context* proto, const Value& spec, bool has_spec) {
    Context* ctx = ctx_new(current_context, proto->count + 1);
    Value obj = make_object(ctx);
    for (int32_t i = 0; i < proto->count; ++i) {
        Value v = proto->values[i];
        if (v.type == T_OBJECT && v.context == proto) {
            v = obj;  // a field holding the prototype itself (its `self`)
        } else {
            v = copy_value_deep(v);
            if (v.type == T_FUNCTION) v = clone_function(v, proto, ctx);
        }
        ctx_append(ctx, proto->names[i].name, v);
    }
    ctx_set(ctx, self_symbol(), obj);
    if (has_spec) fill_object(ctx, spec);
    return obj;
}

// ---- numbers, dates and times from blocks ------------------------------------------------

namespace {

int64_t round_half_away(double d) {
    double r = std::round(d);
    if (!(r > -9.2e18 && r < 9.2e18)) return r > 0 ? INT64_MAX : (r < 0 ? INT64_MIN : 0);
    return int64_t(r);
}

// An item read as an integer: itself, a rounded decimal, a char's code, else 0.
int64_t item_integer(const Value& v) {
    switch (v.type) {
        case T_INTEGER: return v.integer;
        case T_DECIMAL: return round_half_away(v.decimal);
        case T_CHAR: return v.ch;
        default: return 0;
    }
}

Value time_from_block(const Value& block) {
    if (!is_any_block(block.type) || value_len(block) <= 2) return make_time(0, 0);
    const Value* it = value_cells(block);
    // Wrapping arithmetic: the seconds of absurd hour counts wrap rather than overflow.
    uint64_t secs = uint64_t(item_integer(it[0])) * 3600u + uint64_t(item_integer(it[1])) * 60u +
                    uint64_t(item_integer(it[2]));
    int64_t nanos = 0;
    if (value_len(block) > 3) {
        int64_t n = item_integer(it[3]);
        // A fourth item counts nanoseconds; one outside 0..999999999 is ignored.
        if (n >= 0 && n < 1000000000) nanos = n;
    }
    return make_time(int64_t(secs), uint32_t(nanos));
}

}  // namespace

bool date_from_block(const Value& block, Value* out) {
    if (!is_any_block(block.type)) return false;
    int32_t n = value_len(block);
    if (n < 3 || n > 5) return false;
    const Value* it = value_cells(block);
    int64_t a = item_integer(it[0]), month = item_integer(it[1]), c = item_integer(it[2]);
    if (month < 1 || month > 12) return false;
    int64_t year = a > 99 ? a : c;
    int64_t day = a > 99 ? c : a;
    if (year < 0 || year > 9999) return false;
    Value d = make_date(days_from_civil(year, month, day));
    if (n >= 4) {
        if (it[3].type != T_TIME) return false;
        d.date.seconds = it[3].time.seconds;
        d.date.nanos = it[3].time.nanos;
        d.date.has_time = 1;
    }
    if (n == 5) {
        if (it[4].type != T_TIME) return false;
        d.date.zone = int16_t(it[4].time.seconds / 60);
    }
    *out = d;
    return true;
}

// ---- the natives -------------------------------------------------------------------------

namespace {

// A string's characters from its index; the form text of any other value (its exact
// length, so a NUL inside the text survives).
std::string_view text_of(const Value& v) {
    if (v.type == T_STRING) return value_text(v);
    return value_text(mold_to_string(v, false));
}

// A text that outlives the raise: the last error keeps pointers to its texts.
const char* lasting_text(std::string_view text) {
    char* copy = static_cast<char*>(gc_alloc_atomic(text.size() + 1));
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

// `make error!` of a message or of [category id arg1 arg2]: raises that error, so scripts
// can raise errors of their own. A message text raises the user error `message`; a block
// whose first two items are words raises the id named by the second (its category follows
// from the id, as for every raise) with the form texts of the next two items; any other
// block raises its form text as a message.
[[noreturn]] void raise_made_error(const Value& spec) {
    if (spec.type == T_BLOCK && value_len(spec) >= 2 && is_any_word(value_cells(spec)[0].type) &&
        is_any_word(value_cells(spec)[1].type)) {
        const Value* items = value_cells(spec);
        const int32_t n = value_len(spec);
        auto arg = [&](int32_t i) -> const char* {
            if (i >= n || items[i].type == T_NONE) return nullptr;
            return lasting_text(text_of(items[i]));
        };
        raise_error(lasting_text(sym_view(items[1].word.sym)), arg(2), arg(3));
    }
    raise_error("message", lasting_text(text_of(spec)));
}

Value make_from_datatype(int type, const Value* args, int count) {
    const Value& spec = args[1];
    switch (type) {
        case T_INTEGER: return spec.type == T_INTEGER ? spec : make_integer(0);
        case T_DECIMAL: return spec.type == T_DECIMAL ? spec : make_decimal(0.0);
        case T_STRING:
            return spec.type == T_INTEGER ? make_string("") : make_string(form_to_text(spec));
        case T_BINARY:
            if (spec.type == T_STRING) {
                std::string_view t = value_text(spec);
                return make_binary(t.data(), int32_t(t.size()));
            }
            return spec.type == T_BINARY ? spec : make_binary(nullptr, 0);
        case T_BLOCK: {
            if (spec.type == T_INTEGER) return make_block(int32_t(std::clamp<int64_t>(spec.integer, 1, 1 << 24)));
            if (spec.type == T_BLOCK) return spec;
            Value b = make_block(1);
            series_append_cell(b.series, spec);
            return b;
        }
        case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT: {
            if (is_any_word(spec.type)) return make_word(type, spec.word.sym);
            return make_word(type, text_of(spec));
        }
        case T_FILE: return make_string_typed(T_FILE, text_of(spec));
        case T_OBJECT: return make_object_from_spec(spec);
        case T_FUNCTION: {
            Value body = count >= 3 ? args[2] : make_block();
            Function* f = make_function(spec, body);
            if (count >= 4 && args[3].type != T_UNSET && f->arg_count > 0 && f->frame)
                ctx_set(f->frame, f->arg_names[0], args[3]);
            return make_function_value(T_FUNCTION, f);
        }
        case T_TIME:
            if (spec.type == T_TIME) return spec;
            return time_from_block(spec);
        case T_DATE: {
            if (spec.type == T_DATE) return spec;
            if (is_any_block(spec.type)) {
                Value d;
                if (!date_from_block(spec, &d)) raise_error("invalid-arg", "date");
                return d;
            }
            return make_date(0);
        }
        case T_IMAGE: raise_error("native-not-implemented", "make image!");
        case T_BITSET: {
            if (spec.type == T_BLOCK) return charset_from_block(spec);
            Value set = empty_bitset();
            if (spec.type == T_STRING) bitset_add_text(set, value_text(spec));
            return set;
        }
        case T_ROUTINE: {
            if (count < 4 || args[2].type != T_LIBRARY) raise_error("invalid-arg", "routine!");
            return make_routine(spec, args[2], text_of(args[3]));
        }
        case T_STRUCT:
            if (count < 2) raise_error("invalid-arg", "struct!");
            return make_struct(spec, count >= 3 ? args[2] : make_none());
        case T_ERROR:
            if (spec.type == T_STRING || spec.type == T_BLOCK) raise_made_error(spec);
            return make_datatype(type);
        default: return make_datatype(type);
    }
}

// Hooks for datatypes whose makers live in other layers (tuples, pairs, images, routines,
// structs).
}  // namespace

MakeHook make_hooks[TYPE_COUNT] = {};

void n_make(Value* result, Value* args, int count) {
    const Value& target = args[0];
    if (target.type == T_DATATYPE) {
        int type = int(target.datatype);
        if (type >= 0 && type < TYPE_COUNT && make_hooks[type]) {
            *result = make_hooks[type](args, count);
            return;
        }
        *result = make_from_datatype(type, args, count);
        return;
    }
    if (target.type == T_OBJECT) {
        *result = make_object_from_prototype(target.context, args[1], count >= 2);
        return;
    }
    int32_t cap = args[1].type == T_INTEGER && args[1].integer > 0
                      ? int32_t(std::min<int64_t>(args[1].integer, 1 << 24)) : 1;
    switch (target.type) {
        case T_STRING: *result = make_series(T_STRING, series_new(SK_CHARS, cap)); break;
        case T_BINARY: *result = make_series(T_BINARY, series_new(SK_BYTES, cap)); break;
        case T_BLOCK: case T_PAREN: *result = make_series(target.type, series_new(SK_CELLS, cap)); break;
        default: *result = target;
    }
}

// with prototype spec: a clone of the prototype filled from a spec of set-words (whose
// expressions are evaluated) and plain words (whose next item is taken as it is, a paren
// evaluated).
void n_with(Value* result, Value* args, int) {
    Context* proto = args[0].type == T_OBJECT ? args[0].context : nullptr;
    Context* ctx = ctx_new(current_context, proto ? proto->count + 1 : 16);
    Value obj = make_object(ctx);
    if (proto) {
        for (int32_t i = 0; i < proto->count; ++i) {
            Value v = copy_value_deep(proto->values[i]);
            if (v.type == T_FUNCTION) v = clone_function(v, proto, ctx);
            ctx_append(ctx, proto->names[i].name, v);
        }
    }
    ctx_set(ctx, self_symbol(), obj);
    const Value spec = args[1];
    if (spec.type == T_BLOCK) {
        bind_fields(spec.series, ctx, collect_set_words(spec.series));
        Context* saved = current_context;
        current_context = ctx;
        struct Restore {
            Context* saved;
            ~Restore() { current_context = saved; }
        } restore{saved};
        int32_t pos = 0;
        while (pos < spec.series->length && !eval_state.signal) {
            const Value item = series_cells(spec.series)[pos++];
            if (item.type == T_SET_WORD) {
                Value v = eval_expression(spec, pos);
                ctx_set(ctx, item.word.sym, v);
            } else if (item.type == T_WORD) {
                Value v = make_none();
                if (pos < spec.series->length) {
                    const Value next = series_cells(spec.series)[pos++];
                    v = next.type == T_PAREN ? do_block_here(next) : next;
                }
                ctx_set(ctx, item.word.sym, v);
            }
        }
    }
    *result = obj;
}

void n_construct(Value* result, Value* args, int) {
    *result = make_object_from_spec(args[0]);
}

}  // namespace quarn
