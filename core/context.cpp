#include "core/context.h"

#include <cstring>
#include <unordered_set>

#include "core/gc.h"

namespace quarn {

Context* root_context = nullptr;
Context* current_context = nullptr;
uint32_t ctx_dup_stamp = 1;  // hints start at 0, so no fresh cell passes for checked

namespace {

// Records position `pos` as the newest entry of its key in the hashed index.
void index_put(Context* ctx, int32_t pos) {
    Sym key = ctx->names[pos].key;
    uint32_t mask = ctx->index_mask;
    for (uint32_t i = ctx_slot_hash(key) & mask;; i = (i + 1) & mask) {
        int32_t at = ctx->index[i];
        if (at == 0 || ctx->names[at - 1].key == key) {
            ctx->index[i] = pos + 1;
            return;
        }
    }
}

// (Re)builds the index at twice the capacity, so it stays at most half full.
void index_rebuild(Context* ctx) {
    uint32_t size = 1;
    while (size < uint32_t(ctx->capacity) * 2) size <<= 1;
    ctx->index = static_cast<int32_t*>(gc_alloc_atomic(size * sizeof(int32_t)));
    std::memset(ctx->index, 0, size * sizeof(int32_t));
    ctx->index_mask = size - 1;
    for (int32_t pos = 0; pos < ctx->count; ++pos) index_put(ctx, pos);
}

void grow(Context* ctx) {
    int64_t cap = ctx->capacity < 4 ? 8 : int64_t(ctx->capacity) * 2;
    if (cap > SERIES_MAX) gc_out_of_memory(size_t(cap) * sizeof(Value));
    auto* names = static_cast<ContextName*>(gc_alloc_atomic(size_t(cap) * sizeof(ContextName)));
    std::memcpy(names, ctx->names, size_t(ctx->count) * sizeof(ContextName));
    auto* values = gc_new_array<Value>(size_t(cap));
    std::memcpy(values, ctx->values, size_t(ctx->count) * sizeof(Value));
    ctx->names = names;
    ctx->values = values;
    ctx->capacity = int32_t(cap);
    if (ctx->index) index_rebuild(ctx);
}

// Gives a context that shares its names array a copy of its own, before it is written.
void unshare_names(Context* ctx) {
    auto* names = static_cast<ContextName*>(gc_alloc_atomic(size_t(ctx->capacity) * sizeof(ContextName)));
    std::memcpy(names, ctx->names, size_t(ctx->count) * sizeof(ContextName));
    ctx->names = names;
    ctx->names_shared = 0;
}

// A context record with room for `capacity` values in the same allocation.
Context* ctx_alloc(Context* parent, int32_t capacity) {
    constexpr size_t head = (sizeof(Context) + alignof(Value) - 1) / alignof(Value) * alignof(Value);
    char* block = static_cast<char*>(gc_alloc(head + size_t(capacity) * sizeof(Value)));
    auto* ctx = reinterpret_cast<Context*>(block);
    ctx->capacity = capacity;
    ctx->values = reinterpret_cast<Value*>(block + head);
    ctx->parent = parent;
    return ctx;
}

}  // namespace

Context* ctx_new_sharing(Context* parent, ContextName* names, int32_t count, uint64_t key_bits) {
    Context* ctx = ctx_alloc(parent, count);
    ctx->names = names;
    ctx->names_shared = 1;
    ctx->count = count;
    ctx->key_bits = key_bits;
    return ctx;
}

Context* ctx_new(Context* parent, int32_t capacity) {
    if (capacity < 1) capacity = 1;
    if (capacity > SERIES_MAX) gc_out_of_memory(size_t(capacity) * sizeof(Value));
    // The record and its first values share one allocation (most contexts, objects and
    // frames, never grow; one that does moves its values out); the names, which hold no
    // pointers, stay apart in memory the collector does not scan.
    Context* ctx = ctx_alloc(parent, capacity);
    ctx->names = static_cast<ContextName*>(gc_alloc_atomic(size_t(capacity) * sizeof(ContextName)));
    return ctx;
}

int32_t ctx_find_key_indexed(const Context* ctx, Sym key) {
    uint32_t mask = ctx->index_mask;
    for (uint32_t i = ctx_slot_hash(key) & mask;; i = (i + 1) & mask) {
        int32_t at = ctx->index[i];
        if (at == 0) return -1;
        if (ctx->names[at - 1].key == key) return at - 1;
    }
}

Value* ctx_find(const Context* ctx, std::string_view name) {
    Sym s = sym_lookup(name);
    if (!s) {
        // Never interned exactly, but a variant in another letter case may exist.
        s = intern(name);
    }
    return ctx_find(ctx, s);
}

int32_t ctx_append(Context* ctx, Sym name, const Value& v) {
    // A second entry of a name voids the lookup hints (see context.h).
    if (ctx_find_key(ctx, sym_canon(name)) >= 0) ++ctx_dup_stamp;
    return ctx_append_absent(ctx, name, v);
}

int32_t ctx_append_absent(Context* ctx, Sym name, const Value& v) {
    Value copy = v;  // v may live in this context's values, which growing moves
    if (ctx->names_shared) unshare_names(ctx);
    if (ctx->count == ctx->capacity) grow(ctx);
    int32_t pos = ctx->count++;
    ctx->names[pos] = ContextName{name, sym_canon(name)};
    ctx->key_bits |= ctx_key_bit(sym_canon(name));
    ctx->values[pos] = copy;
    if (ctx->index) {
        index_put(ctx, pos);
    } else if (ctx->count > CTX_INDEX_MIN) {
        index_rebuild(ctx);
    }
    return pos;
}

int32_t ctx_append(Context* ctx, std::string_view name, const Value& v) {
    return ctx_append(ctx, intern(name), v);
}

void ctx_set(Context* ctx, Sym name, const Value& v) {
    int32_t i = ctx_find_index(ctx, name);
    if (i >= 0) {
        ctx->values[i] = v;
    } else {
        ctx_append(ctx, name, v);
    }
}

void ctx_set(Context* ctx, std::string_view name, const Value& v) { ctx_set(ctx, intern(name), v); }

void ctx_clear(Context* ctx) {
    std::memset(ctx->values, 0, size_t(ctx->count) * sizeof(Value));
    ctx->count = 0;
    if (ctx->index) std::memset(ctx->index, 0, (size_t(ctx->index_mask) + 1) * sizeof(int32_t));
}

void ctx_truncate(Context* ctx, int32_t count) {
    if (count < 0) count = 0;
    if (count >= ctx->count) return;
    std::memset(static_cast<void*>(ctx->values + count), 0, size_t(ctx->count - count) * sizeof(Value));
    ctx->count = count;
    ctx_reindex(ctx);
}

void ctx_reindex(Context* ctx) {
    if (!ctx->index) return;  // re-index in place: no allocation
    std::memset(ctx->index, 0, (size_t(ctx->index_mask) + 1) * sizeof(int32_t));
    for (int32_t pos = 0; pos < ctx->count; ++pos) index_put(ctx, pos);
}

void assign_set_word(const Value& word, const Value& v) {
    if (Context* b = word.word.binding) {
        int32_t i = ctx_find_key(b, word.word.canon);
        if (i >= 0) {
            b->values[i] = v;
        } else {
            ctx_append(b, word.word.sym, v);
        }
        return;
    }
    if (Value* slot = lookup_key(current_context, word.word.canon)) {
        *slot = v;
    } else {
        ctx_append(root_context, word.word.sym, v);
    }
}

Value* lookup_and_hint(const Context* start, Value& word) {
    const Sym key = word.word.canon;
    uint32_t depth = 0;
    for (const Context* c = start; c; c = c->parent, ++depth) {
        int32_t i = ctx_find_key(c, key);
        if (i < 0) continue;
        ctx_record_hint(word, i, depth);
        return c->values + i;
    }
    return nullptr;
}

void assign_set_word_looked_up(Value& word, const Value& v) {
    Context* b = word.word.binding;
    if (!b) {
        // An unbound word overwrites the first entry found from the current context.
        if (current_context)
            if (Value* slot = lookup_hinted_from(current_context, word)) {
                *slot = v;
                return;
            }
        return assign_set_word(word, v);
    }
    // A bound word writes into its own context only, appending when the name is missing.
    const int32_t i = ctx_find_word_hinted(b, word);
    if (i >= 0) {
        b->values[i] = v;
    } else {
        ctx_append(b, word.word.sym, v);
    }
}

void assign_set(const Value& word, const Value& v) {
    Context* start = word.word.binding ? word.word.binding : current_context;
    if (Value* slot = lookup_key(start, word.word.canon)) {
        *slot = v;
    } else {
        ctx_append(word.word.binding ? word.word.binding : root_context, word.word.sym, v);
    }
}

// ---- binding -----------------------------------------------------------------------------

namespace {

// Calls `visit(cell)` for every word!, set-word! and get-word! in the block and in the
// blocks, parens and paths nested in it, depth-first in item order. `visit` returns true to
// stop the walk. The walk keeps its own stack, so depth costs no C++ stack; once it has
// entered many buffers it starts remembering them, so a buffer that contains itself is
// entered a bounded number of times.
template <class Visit>
bool walk_nested_words(Series* root, Visit visit);

// The words a walk visits.
constexpr bool is_walked_word(int t) { return t == T_WORD || t == T_SET_WORD || t == T_GET_WORD; }

// The kinds of items that pass `is`, as bits.
static_assert(TYPE_COUNT <= 64, "item kinds fit the bits of a word");
constexpr uint64_t kind_bit(int t) { return uint64_t(1) << t; }
constexpr uint64_t kinds_where(bool (*is)(int)) {
    uint64_t bits = 0;
    for (int t = 0; t < TYPE_COUNT; ++t)
        if (is(t)) bits |= kind_bit(t);
    return bits;
}
constexpr uint64_t WALKED_WORDS = kinds_where(is_walked_word);
constexpr uint64_t ENTERED_SERIES = kinds_where(is_cell_series);

// Most blocks bound at run time (object specs, function bodies of one level) hold no
// nested block: those are walked in one loop, without the nested walk's stack.
template <class Visit>
bool walk_words(Series* root, Visit visit) {
    Value* const cells = series_cells(root);
    const int32_t n = root->length;
    uint64_t kinds = 0;  // the kinds of items the block holds, gathered without a branch
    for (int32_t i = 0; i < n; ++i) kinds |= kind_bit(cells[i].type & 63);
    if (kinds & ENTERED_SERIES) return walk_nested_words(root, visit);
    if (!(kinds & WALKED_WORDS)) return false;
    // Visiting a word changes only that word: the buffer stays where it is.
    for (int32_t i = 0; i < n; ++i)
        if ((WALKED_WORDS >> (cells[i].type & 63) & 1) && visit(cells[i])) return true;
    return false;
}

template <class Visit>
bool walk_nested_words(Series* root, Visit visit) {
    struct Frame { Series* s; int32_t i; };
    // Most blocks nest a few levels: their frames live on the C stack (scanned by the
    // collector); deeper walks continue in a collected vector.
    constexpr int LOCAL_FRAMES = 32;
    Frame local[LOCAL_FRAMES];
    int depth = 0;
    gc_vector<Frame> deep;
    std::unordered_set<Series*, std::hash<Series*>, std::equal_to<Series*>,
                       traceable_allocator<Series*>> seen;
    constexpr int32_t REMEMBER_AFTER = 1024;
    int32_t entered = 1;
    auto push = [&](Series* s) {
        if (depth < LOCAL_FRAMES) local[depth] = {s, 0};
        else deep.push_back({s, 0});
        ++depth;
    };
    push(root);
    while (depth > 0) {
        Frame& f = depth <= LOCAL_FRAMES ? local[depth - 1] : deep.back();
        // The items of the top buffer, up to the next one to enter.
        Series* const s = f.s;
        int32_t i = f.i;
        Series* inner = nullptr;
        while (i < s->length) {
            Value* cell = series_cells(s) + i++;
            const int t = cell->type;
            if (is_walked_word(t)) {
                if (visit(*cell)) return true;
            } else if (is_cell_series(t)) {
                if (++entered > REMEMBER_AFTER && !seen.insert(cell->series).second) continue;
                inner = cell->series;
                break;
            }
        }
        if (inner) {
            f.i = i;  // before the push, which may move the frames
            push(inner);
        } else {
            if (depth > LOCAL_FRAMES) deep.pop_back();
            --depth;
        }
    }
    return false;
}

bool names_contain(const std::vector<Sym>& keys, Sym key) {
    for (Sym k : keys)
        if (k == key) return true;
    return false;
}

}  // namespace

void bind_found(Series* block, Context* ctx) {
    walk_words(block, [ctx](Value& w) {
        if (ctx_find_key(ctx, w.word.canon) >= 0) w.word.binding = ctx;
        return false;
    });
}

void bind_all(Series* block, Context* ctx) {
    walk_words(block, [ctx](Value& w) {
        w.word.binding = ctx;
        return false;
    });
}

void bind_fields(Series* block, Context* ctx, const std::vector<Sym>& names) {
    std::vector<Sym> keys;
    keys.reserve(names.size());
    for (Sym n : names) keys.push_back(sym_canon(n));
    walk_words(block, [&](Value& w) {
        if (w.word.binding == ctx || ctx_find_key(ctx, w.word.canon) >= 0 ||
            names_contain(keys, w.word.canon))
            w.word.binding = ctx;
        return false;
    });
}

Context* first_binding(Series* block) {
    Context* found = nullptr;
    walk_words(block, [&](Value& w) {
        found = w.word.binding;
        return found != nullptr;
    });
    return found;
}

std::vector<Sym> collect_set_words(Series* block) {
    std::vector<Sym> out;
    for (int32_t i = 0; i < block->length && out.size() < 512; ++i) {
        const Value& v = series_cells(block)[i];
        if (v.type == T_SET_WORD) out.push_back(v.word.sym);
    }
    return out;
}

void add_missing_fields(Series* block, Context* ctx) {
    const Value none = make_none();
    for (int32_t i = 0; i < block->length; ++i) {
        const Value& v = series_cells(block)[i];
        if (v.type == T_SET_WORD && ctx_find_key(ctx, v.word.canon) < 0)
            ctx_append_absent(ctx, v.word.sym, none);
    }
}

// ---- object views ------------------------------------------------------------------------

Sym self_symbol() {
    static const Sym self = intern("self");
    return self;
}

bool is_self_field(Sym name) { return name == self_symbol(); }

Value ctx_words_block(const Context* ctx) {
    Value out = make_block(ctx->count);
    for (int32_t i = 0; i < ctx->count; ++i)
        if (!is_self_field(ctx->names[i].name))
            series_append_cell(out.series, make_word(T_WORD, ctx->names[i].name));
    return out;
}

Value ctx_values_block(const Context* ctx) {
    Value out = make_block(ctx->count);
    for (int32_t i = 0; i < ctx->count; ++i)
        if (!is_self_field(ctx->names[i].name)) series_append_cell(out.series, ctx->values[i]);
    return out;
}

Value ctx_body_block(const Context* ctx) {
    Value out = make_block(ctx->count * 2);
    for (int32_t i = 0; i < ctx->count; ++i) {
        if (is_self_field(ctx->names[i].name)) continue;
        series_append_cell(out.series, make_word(T_SET_WORD, ctx->names[i].name));
        series_append_cell(out.series, ctx->values[i]);
    }
    return out;
}

}  // namespace quarn
