// Contexts: tables of (name, value) entries with a link to a parent context.
//
// Objects are contexts seen as values, function frames are contexts, and the global
// namespace is the root context. Entries keep the order in which they were added; a
// context may hold two entries of one name, and lookups then see the later one. Names are
// compared ignoring ASCII letter case, through the canonical symbol ids of core/symbol.h.
//
// Small contexts are searched linearly from the newest entry; once a context grows past
// CTX_INDEX_MIN entries it also keeps a hashed index from canonical id to the newest
// entry of that name, so lookup in the root context costs about as much as in a frame.
//
// Name resolution is dynamic: a word bound to a context is looked up there and then in
// that context's ancestors; an unbound word is looked up from the current context.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/series.h"
#include "core/symbol.h"
#include "core/value.h"

namespace quarn {

struct ContextName {
    Sym name;  // spelling as added
    Sym key;   // its canonical id
};

// The record is 56 bytes and most contexts keep their values right after it in the same
// allocation: an object of three fields (and `self`) takes 192 bytes of the collector's
// heap, where a 64-byte record would make it 208.
struct Context {
    int32_t count;
    int32_t capacity;
    uint32_t index_mask;  // size of `index` minus one; 0 while there is no index
    // `names` is shared with other contexts (objects made from one spec block): the first
    // append gives this context a copy of its own.
    uint32_t names_shared;
    ContextName* names;   // pointer-free
    Value* values;
    Context* parent;
    int32_t* index;       // entry position + 1 per slot, 0 for empty; pointer-free
    // Bit (key & 63) is set for every key ever added, so a clear bit proves a name absent.
    uint64_t key_bits;
};
static_assert(sizeof(Context) == 56, "a small object's record and values fit 192 bytes");
inline uint64_t ctx_key_bit(Sym key) { return uint64_t(1) << (key & 63); }

constexpr int32_t CTX_INDEX_MIN = 16;

// The global namespace and the context unbound words are resolved in.
extern Context* root_context;
extern Context* current_context;

Context* ctx_new(Context* parent, int32_t capacity = 16);

// Position of the newest entry whose canonical id is `key`, or -1. Small contexts (most
// function frames) are scanned inline; indexed ones probe the hash out of line.
int32_t ctx_find_key_indexed(const Context* ctx, Sym key);
inline uint32_t ctx_slot_hash(Sym key) { return key * 2654435761u; }
inline int32_t ctx_find_key(const Context* ctx, Sym key) {
    if (!ctx) return -1;
    if (ctx->index) {
        // The first probe inline: most names sit in their home slot.
        int32_t at = ctx->index[ctx_slot_hash(key) & ctx->index_mask];
        if (at == 0) return -1;
        if (ctx->names[at - 1].key == key) return at - 1;
        return ctx_find_key_indexed(ctx, key);
    }
    if (!(ctx->key_bits & ctx_key_bit(key))) return -1;  // surely absent: no scan
    for (int32_t i = ctx->count - 1; i >= 0; --i)
        if (ctx->names[i].key == key) return i;
    return -1;
}
// Position of the newest entry named `name` (any letter case), or -1.
inline int32_t ctx_find_index(const Context* ctx, Sym name) {
    return ctx_find_key(ctx, sym_canon(name));
}
// Its value cell, or null when absent or when ctx is null. The pointer is valid until
// the next append to this context.
inline Value* ctx_find(const Context* ctx, Sym name) {
    if (!ctx) return nullptr;
    int32_t i = ctx_find_index(ctx, name);
    return i < 0 ? nullptr : ctx->values + i;
}
Value* ctx_find(const Context* ctx, std::string_view name);

// Appends an entry without looking for an existing one; returns its position.
int32_t ctx_append(Context* ctx, Sym name, const Value& v);
int32_t ctx_append(Context* ctx, std::string_view name, const Value& v);
// The same for a name the context is known to lack (the caller has just looked).
int32_t ctx_append_absent(Context* ctx, Sym name, const Value& v);
// A new context whose `count` entries have the names of `names`, shared with the
// contexts it was taken from (at most CTX_INDEX_MIN of them); every value is none.
Context* ctx_new_sharing(Context* parent, ContextName* names, int32_t count, uint64_t key_bits);
// Overwrites the newest entry of that name, or appends one.
void ctx_set(Context* ctx, Sym name, const Value& v);
void ctx_set(Context* ctx, std::string_view name, const Value& v);
// Removes every entry (the capacity stays).
void ctx_clear(Context* ctx);
// Drops the entries from position `count` on (function frames after a call).
void ctx_truncate(Context* ctx, int32_t count);
// Rebuilds the hashed index in place from the entries (after the count was put back).
void ctx_reindex(Context* ctx);

// A context's storage, as saved while a function call lends its frame other cells.
struct ContextShape {
    ContextName* names;
    Value* values;
    int32_t* index;
    int32_t count;
    int32_t capacity;
    uint32_t index_mask;
};
inline ContextShape ctx_shape(const Context* ctx) {
    return {ctx->names, ctx->values, ctx->index, ctx->count, ctx->capacity, ctx->index_mask};
}
// Points the context's values at `cells` (at least `count` of them, the first `count`
// already holding the values it should have) until `ctx_restore_shape`.
inline void ctx_lend_values(Context* ctx, Value* cells) {
    ctx->values = cells;
    ctx->capacity = ctx->count;  // an append moves the values out of the lent cells
}
// Puts saved storage back; entries appended meanwhile are dropped.
inline void ctx_restore_shape(Context* ctx, const ContextShape& shape) {
    const bool appended = ctx->count != shape.count;
    ctx->names = shape.names;
    ctx->values = shape.values;
    ctx->index = shape.index;
    ctx->count = shape.count;
    ctx->capacity = shape.capacity;
    ctx->index_mask = shape.index_mask;
    if (appended && ctx->index) ctx_reindex(ctx);
}

// The first hit walking from ctx up the parent links, or null.
inline Value* lookup_key(const Context* ctx, Sym key) {
    for (; ctx; ctx = ctx->parent) {
        int32_t i = ctx_find_key(ctx, key);
        if (i >= 0) return ctx->values + i;
    }
    return nullptr;
}
inline Value* lookup_from(const Context* ctx, Sym name) { return lookup_key(ctx, sym_canon(name)); }

// Lookup hints. A word cell met by the evaluator remembers where its name was found: how
// many parent links up from the first context searched (the high 8 bits of `hint`) and
// at which position there (the low 24 bits), stamped with `ctx_dup_stamp`. The hint holds
// when every context passed on the way surely lacks the name (its `key_bits` say so) and
// the entry at that position has the word's canonical id: that entry is then the newest
// of its name, as long as no context has gained a second entry of a name it already had.
// Such an append raises the stamp, which voids every hint at once. So a hint is checked
// against the contexts being searched, whichever search it was taken in, and never
// changes what a lookup finds.
extern uint32_t ctx_dup_stamp;
constexpr uint32_t HINT_POS_MASK = 0xFFFFFF;
constexpr int HINT_DEPTH_SHIFT = 24;
// The cell's value slot when its hint holds for a search from `start`, else null.
inline Value* lookup_by_hint(const Context* start, const Value& word) {
    const uint32_t h = word.word.hint;
    const Sym key = word.word.canon;
    const Context* c = start;
    if (h > HINT_POS_MASK) {  // found in an ancestor: the contexts passed must lack the name
        for (uint32_t depth = h >> HINT_DEPTH_SHIFT; depth > 0; --depth) {
            if (c->key_bits & ctx_key_bit(key)) return nullptr;
            c = c->parent;
            if (!c) return nullptr;
        }
    }
    const uint32_t pos = h & HINT_POS_MASK;
    if (pos < uint32_t(c->count) && c->names[pos].key == key && word.word.hint_stamp == ctx_dup_stamp)
        return c->values + pos;
    return nullptr;
}
// Records in `word` that its name is at `pos`, `depth` contexts up (when that fits).
inline void ctx_record_hint(Value& word, int32_t pos, uint32_t depth) {
    if (depth <= (0xFFFFFFFFu >> HINT_DEPTH_SHIFT) && uint32_t(pos) <= HINT_POS_MASK) {
        word.word.hint = uint32_t(pos) | depth << HINT_DEPTH_SHIFT;
        word.word.hint_stamp = ctx_dup_stamp;
    }
}
// Full lookup from `start` (non-null) that records a hint in `word`.
Value* lookup_and_hint(const Context* start, Value& word);
inline Value* lookup_hinted_from(const Context* start, Value& word) {
    if (!start) return nullptr;
    if (Value* slot = lookup_by_hint(start, word)) return slot;
    return lookup_and_hint(start, word);
}
// Position of the word's name in `ctx` itself (parents are not searched; object fields
// named in paths), by the word's hint when it holds, else found and hinted; -1 if absent.
// The position the word's hint gives in `ctx` itself when it holds there, else -1 (a
// depth above 0 makes the hint too large to pass).
inline int32_t ctx_hinted_position(const Context* ctx, const Value& word) {
    const uint32_t h = word.word.hint;
    return h < uint32_t(ctx->count) && ctx->names[h].key == word.word.canon && word.word.hint_stamp == ctx_dup_stamp
               ? int32_t(h)
               : -1;
}
inline int32_t ctx_find_word_hinted(const Context* ctx, Value& word) {
    if (const int32_t h = ctx_hinted_position(ctx, word); h >= 0) return h;
    const int32_t i = ctx_find_key(ctx, word.word.canon);
    if (i >= 0) ctx_record_hint(word, i, 0);
    return i;
}
// `word_lookup` for a word cell of a block being evaluated: by its hint when it holds.
inline Value* word_lookup_hinted(Value& word) {
    return lookup_hinted_from(word.word.binding ? word.word.binding : current_context, word);
}
inline Value* lookup_current(Sym name) { return lookup_from(current_context, name); }
// Resolution of a word value: through its binding when it has one, else from the
// current context.
inline Value* word_lookup(const Value& word) {
    return lookup_key(word.word.binding ? word.word.binding : current_context, word.word.canon);
}

// Assignment by a set-word during evaluation: a bound word writes into its own context
// (appending when the name is missing there); an unbound word overwrites the first entry
// found from the current context upwards, else appends to the root context.
void assign_set_word(const Value& word, const Value& v);
// The same for a set-word cell of a block being evaluated, using and keeping its hint.
// A hint that holds names the entry at once (a bound word's within its own context, an
// unbound word's from the current one); otherwise the word is looked up.
void assign_set_word_looked_up(Value& word, const Value& v);
inline void assign_set_word_hinted(Value& word, const Value& v) {
    Value* slot = nullptr;
    if (Context* b = word.word.binding) {
        if (const int32_t h = ctx_hinted_position(b, word); h >= 0) slot = b->values + h;
    } else if (current_context) {
        slot = lookup_by_hint(current_context, word);
    }
    if (slot) {
        *slot = v;
        return;
    }
    assign_set_word_looked_up(word, v);
}
// Assignment by `set`: like the above, but a bound word also searches the binding
// context's ancestors before appending to the binding context.
void assign_set(const Value& word, const Value& v);

// ---- binding -----------------------------------------------------------------------------
// Each operation walks every item of the block's buffer from its head, and recursively
// every block, paren and path inside it; only word!, set-word! and get-word! items change.
// Shared and cyclic blocks are walked safely (each buffer at most a bounded number of times).

void bind_found(Series* block, Context* ctx);
void bind_all(Series* block, Context* ctx);
void bind_fields(Series* block, Context* ctx, const std::vector<Sym>& names);
// Depth-first, the binding of the first bound word, or null.
Context* first_binding(Series* block);
// Spellings of the top-level set-words of a block, in order, at most 512.
std::vector<Sym> collect_set_words(Series* block);
// Appends a `none` field for each top-level set-word the context lacks.
void add_missing_fields(Series* block, Context* ctx);

// ---- object views ------------------------------------------------------------------------
// Fields spelled exactly "self" are left out of these.

bool is_self_field(Sym name);
Sym self_symbol();  // the spelling "self", interned once
Value ctx_words_block(const Context* ctx);   // unbound words, in field order
Value ctx_values_block(const Context* ctx);  // field values
Value ctx_body_block(const Context* ctx);    // set-word, value, set-word, value ...

}  // namespace quarn
