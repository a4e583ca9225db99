// Native twins of script functions: linking them after start-up and checking, call by
// call, that a twin still gives what the body would.
#include "eval/twin.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"

namespace quarn {

namespace {

// A body cell as the guard compares it: its bytes, with the last 8 masked out for words
// (a word's lookup hint is the evaluator's and changes as it runs).
struct CellImage {
    uint64_t w[4];
    uint64_t last_mask;
};
CellImage cell_image(const Value& v) {
    CellImage c;
    std::memcpy(c.w, &v, sizeof c.w);
    c.last_mask = is_any_word(v.type) ? 0 : ~uint64_t(0);
    c.w[3] &= c.last_mask;
    return c;
}
// Whether `n` cells hold the items of their images. The differences are gathered over
// every cell and tested once.
inline bool same_items(const Value* live, const CellImage* then, int32_t n) {
#if defined(__SSE2__)
    __m128i diff = _mm_setzero_si128();
    for (int32_t i = 0; i < n; ++i) {
        const __m128i* cell = reinterpret_cast<const __m128i*>(live + i);
        const __m128i* image = reinterpret_cast<const __m128i*>(then[i].w);
        const __m128i mask = _mm_set_epi64x(int64_t(then[i].last_mask), -1);
        diff = _mm_or_si128(diff, _mm_xor_si128(_mm_loadu_si128(cell), _mm_loadu_si128(image)));
        diff = _mm_or_si128(diff, _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(cell + 1), _mm_loadu_si128(image + 1)), mask));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
#else
    uint64_t diff = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint64_t w[4];
        std::memcpy(w, live + i, sizeof w);
        diff |= (w[0] ^ then[i].w[0]) | (w[1] ^ then[i].w[1]) | (w[2] ^ then[i].w[2]) |
                ((w[3] & then[i].last_mask) ^ then[i].w[3]);
    }
    return diff == 0;
#endif
}

// A buffer of the body as it was when the twin was linked.
struct WatchedSeries {
    Series* series;
    int32_t length;
    CellImage* cells;  // its cells then (scanned: what they pointed to stays, so no new
                       // buffer or context can take its address)
};

// A word of the body that is not an argument, and what it named then. `word` is a copy
// of the body's cell (the guard compares the cells, so the copy binds the same way).
struct WatchedWord {
    Value word;
    Value named;
};

// A context that lookups of watched words pass on their way (it lacked their names), with
// the key bits of those names: while none of the bits is set there, it still lacks them.
struct PassedContext {
    const Context* context;
    uint64_t key_bits;
};
constexpr int MAX_PASSED = 4;  // (even: the guard takes them by twos)

// A watched word as the guard checks it where a lookup found it last: the entry's
// position there and canonical id, and the first 16 bytes of the value it named, kept to
// the type byte and the first payload word (what `names_same` compares).
struct WordCheck {
    alignas(16) uint64_t image[2];
    int32_t at;
    Sym canon;
};
// The watched words found in one context: checks `first` to `end` of the twin's, each at
// a position below `max_at + 1`, which the context's count must still exceed.
struct FoundGroup {
    const Context* context;
    int32_t first;
    int32_t end;
    int32_t max_at;
};

}  // namespace

constexpr int MAX_WATCHED = 32;         // words per body; a larger body gets no twin
constexpr int MAX_WATCHED_SERIES = 64;  // its blocks, parens and paths

// Collected and scanned (the contexts it records stay, so no new one takes their address).
struct Twin {
    // What the call path reads, first.
    Function* function;
    bool (*accepts)(const Function* f, const Value* slots);  // the row's
    NativeHandler handler;                // the row's
    Series* body;
    int32_t body_index;
    // Where the watched words were last found, valid while `ctx_dup_stamp` is `stamp`
    // (no context has gained a second entry of a name since) and `located` is set.
    bool located;
    // The common shape, checked without loops: at most two passed contexts and at most four
    // words, all found in one context.
    bool compact;
    uint32_t stamp;
    int32_t passed_count;
    int32_t group_count;
    PassedContext passed[MAX_PASSED];
    FoundGroup groups[MAX_WATCHED];
    // Grouped by the context each word was found in, each group's padded to a multiple of
    // 4 by repeating its last.
    WordCheck checks[4 * MAX_WATCHED];

    const TwinRow* row;
    int32_t series_count;
    int32_t word_count;
    WatchedSeries* series;  // collected, scanned
    WatchedWord* words;     // collected, scanned
};

namespace {

constexpr int MAX_TWINS = 16;

const TwinRow* registered[MAX_TWINS];
int registered_count = 0;
Twin* linked[MAX_TWINS];  // a global: scanned by the collector
int linked_count = 0;

// Where a word of the body is looked up while the body runs: its binding, or (unbound)
// the function's frame, current during the call.
const Context* lookup_start(const Function* f, const Value& word) {
    return word.word.binding ? word.word.binding : f->frame;
}

// The items a linked body may hold: scalars, words, set-words of the function's own
// arguments and locals (which nothing outside the call sees), and the blocks, parens and
// paths around them. A body with anything else (other set-words, strings, whose text could
// change under the same cell, objects, functions) gets no twin.
bool plain_item(const Function* f, const Value& cell) {
    const int type = cell.type;
    if (type == T_SET_WORD) return cell.word.binding == f->frame;
    return (type < T_WORD && (type == T_BLOCK || !has_series(type))) || type == T_WORD || type == T_GET_WORD || type == T_LIT_WORD ||
           type == T_REFINEMENT || type == T_PAREN || type == T_PATH;
}

struct Snapshot {
    WatchedSeries series[MAX_WATCHED_SERIES];
    WatchedWord words[MAX_WATCHED];
    int series_count = 0;
    int word_count = 0;

    bool watch_word(const Function* f, const Value& cell) {
        if (cell.word.binding == f->frame) return true;  // an argument: the twin gets it as a slot
        for (int i = 0; i < word_count; ++i)  // the same word met again resolves the same way
            if (words[i].word.word.binding == cell.word.binding && words[i].word.word.canon == cell.word.canon)
                return true;
        if (word_count == MAX_WATCHED) return false;
        WatchedWord& w = words[word_count];
        w.word = cell;
        const Value* slot = lookup_key(lookup_start(f, cell), cell.word.canon);
        if (!slot) return false;
        w.named = *slot;
        ++word_count;
        return true;
    }

    // Records the buffer `s` and everything inside it; false when the body cannot be
    // watched.
    bool take(const Function* f, Series* s, bool is_path) {
        for (int i = 0; i < series_count; ++i)
            if (series[i].series == s) return true;
        if (series_count == MAX_WATCHED_SERIES) return false;
        WatchedSeries& w = series[series_count++];
        w.series = s;
        w.length = s->length;
        w.cells = static_cast<CellImage*>(gc_alloc(size_t(s->length > 0 ? s->length : 1) * sizeof(CellImage)));
        for (int32_t i = 0; i < s->length; ++i) w.cells[i] = cell_image(series_cells(s)[i]);
        for (int32_t i = 0; i < s->length; ++i) {
            const Value& cell = series_cells(s)[i];
            if (!plain_item(f, cell)) return false;
            const bool looked_up = is_path ? i == 0 && cell.type == T_WORD
                                           : cell.type == T_WORD || cell.type == T_GET_WORD;
            if (looked_up && !watch_word(f, cell)) return false;
            if (is_cell_series(cell.type) && !take(f, cell.series, cell.type == T_PATH)) return false;
        }
        return true;
    }
};

// Whether the body's word `name` resolves to the native of the table row `name`; an entry
// "word row" names a word that stands for another row's native (`empty?` for `tail?`).
bool names_native(const Snapshot& snap, const char* entry) {
    const char* space = std::strchr(entry, ' ');
    const Sym sym = intern(space ? std::string_view(entry, size_t(space - entry)) : std::string_view(entry));
    const int row = native_table_find(space ? space + 1 : entry);
    if (row < 0) return false;
    for (int i = 0; i < snap.word_count; ++i) {
        const WatchedWord& w = snap.words[i];
        if (sym_same(w.word.word.sym, sym))
            return w.named.type == T_NATIVE && w.named.function->native_index == row;
    }
    return false;
}

// Whether every buffer of the body holds the items it held at linking.
[[gnu::noinline]] bool cells_unchanged(const Twin& t) {
    for (int i = 0; i < t.series_count; ++i) {
        const WatchedSeries& w = t.series[i];
        if (w.series->length != w.length) return false;
        if (!same_items(series_cells(w.series), w.cells, w.length)) return false;
    }
    return true;
}

inline bool names_same(const Value& slot, const Value& named) {
    return slot.type == named.type && slot.raw[0] == named.raw[0];
}

// Looks every watched word up again from where the body would, recording where each was
// found and which contexts lacked it on the way; whether each names what it named then.
bool locate_words(Twin& t) {
    const Function* f = t.function;
    t.located = false;
    t.compact = false;
    t.passed_count = 0;
    t.group_count = 0;
    bool fits = true;
    const Context* found_in[MAX_WATCHED];
    int32_t found_at[MAX_WATCHED];
    for (int i = 0; i < t.word_count; ++i) {
        const WatchedWord& w = t.words[i];
        const Sym key = w.word.word.canon;
        const Context* c = lookup_start(f, w.word);
        int32_t at = -1;
        for (; c; c = c->parent) {
            at = ctx_find_key(c, key);
            if (at >= 0) break;
            int p = 0;
            while (p < t.passed_count && t.passed[p].context != c) ++p;
            if (p == MAX_PASSED) {
                fits = false;
                continue;
            }
            if (p == t.passed_count) t.passed[t.passed_count++] = {c, 0};
            t.passed[p].key_bits |= ctx_key_bit(key);
        }
        if (!c || !names_same(c->values[at], w.named)) return false;
        found_in[i] = c;
        found_at[i] = at;
    }
    // The checks, grouped by context in the order the contexts were first met.
    int32_t n = 0;
    for (int i = 0; i < t.word_count; ++i) {
        bool seen = false;
        for (int g = 0; g < t.group_count; ++g) seen = seen || t.groups[g].context == found_in[i];
        if (seen) continue;
        FoundGroup& g = t.groups[t.group_count++];
        g = {found_in[i], n, n, -1};
        for (int j = i; j < t.word_count; ++j) {
            if (found_in[j] != found_in[i]) continue;
            const WatchedWord& w = t.words[j];
            WordCheck& check = t.checks[n++];
            check.image[0] = w.named.type;
            check.image[1] = w.named.raw[0];
            check.at = found_at[j];
            check.canon = w.word.word.canon;
            if (found_at[j] > g.max_at) g.max_at = found_at[j];
        }
        while ((n - g.first) % 4 != 0) {  // the last check repeated, for checks taken by fours
            t.checks[n] = t.checks[n - 1];
            ++n;
        }
        g.end = n;
    }
    // Passed contexts are taken by twos: an odd one repeated; with none, the group's context
    // twice, with no bits to test.
    if (t.passed_count % 2 != 0) t.passed[t.passed_count] = t.passed[t.passed_count - 1];
    if (t.passed_count == 0 && t.group_count > 0) t.passed[0] = t.passed[1] = {t.groups[0].context, 0};
    t.compact = fits && t.passed_count <= 2 && t.group_count == 1 && t.groups[0].end == 4;
    t.located = fits;
    t.stamp = ctx_dup_stamp;
    return true;
}

// The differences the guard finds between the entries the watched words name now and
// what they named, gathered over every word and tested once.
class Diffs {
public:
    void add_bits(uint64_t bits) { keys_ |= bits; }
    // Adds the differences of the four checks from `w` on, of words found in `c`.
    void add_four(const WordCheck* w, const Context* c) {
        const ContextName* names = c->names;
        const Value* values = c->values;
        keys_ |= (names[w[0].at].key ^ w[0].canon) | (names[w[1].at].key ^ w[1].canon) |
                 (names[w[2].at].key ^ w[2].canon) | (names[w[3].at].key ^ w[3].canon);
#if defined(__SSE2__)
        const __m128i mask = _mm_set_epi64x(-1, 0xFF);  // the type byte, then the first payload word
        const auto cell = [&](const WordCheck& check) {
            const __m128i live = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + check.at));
            return _mm_xor_si128(_mm_and_si128(live, mask), _mm_load_si128(reinterpret_cast<const __m128i*>(check.image)));
        };
        cells_ = _mm_or_si128(cells_, _mm_or_si128(_mm_or_si128(cell(w[0]), cell(w[1])), _mm_or_si128(cell(w[2]), cell(w[3]))));
#else
        for (int k = 0; k < 4; ++k) {
            const Value& v = values[w[k].at];
            keys_ |= (v.type ^ w[k].image[0]) | (v.raw[0] ^ w[k].image[1]);
        }
#endif
    }
    bool none() const {
#if defined(__SSE2__)
        const __m128i all = _mm_or_si128(cells_, _mm_cvtsi64_si128(int64_t(keys_)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())) == 0xFFFF;
#else
        return keys_ == 0;
#endif
    }

private:
    uint64_t keys_ = 0;
#if defined(__SSE2__)
    __m128i cells_ = _mm_setzero_si128();
#endif
};

inline uint64_t passed_bits(const PassedContext& p) { return p.context->key_bits & p.key_bits; }

// `words_unchanged` for every shape of twin.
[[gnu::noinline]] bool words_unchanged_any(Twin& t) {
    if (t.located && t.stamp == ctx_dup_stamp) {
        Diffs diffs;
        for (int p = 0; p < t.passed_count; p += 2) diffs.add_bits(passed_bits(t.passed[p]) | passed_bits(t.passed[p + 1]));
        for (int g = 0; g < t.group_count; ++g) {
            const FoundGroup& group = t.groups[g];
            if (group.context->count <= group.max_at) return locate_words(t);
            for (int i = group.first; i < group.end; i += 4) diffs.add_four(t.checks + i, group.context);
        }
        if (diffs.none()) return true;
    }
    return locate_words(t);
}

// Whether the words of the body that are not arguments name what they named at linking:
// checked where they were found last, while the contexts passed still lack their names;
// otherwise looked up again.
inline bool words_unchanged(Twin& t) {
    if (t.compact && t.stamp == ctx_dup_stamp) {  // (compact only while located)
        Diffs diffs;
        diffs.add_bits(passed_bits(t.passed[0]) | passed_bits(t.passed[1]));
        const FoundGroup& group = t.groups[0];
        if (group.context->count > group.max_at) {
            diffs.add_four(t.checks, group.context);
            if (diffs.none()) return true;
        }
    }
    return words_unchanged_any(t);
}

// Whether the function's body and the words it uses are as they were at linking. A body
// never shown to script code cannot have changed: its cells are compared only once it has.
bool unchanged(Twin& t) {
    const Function* f = t.function;
    if (f->body.series != t.body || f->body.index != t.body_index || !is_any_block(f->body.type)) return false;
    if (f->body_shown && !cells_unchanged(t)) return false;
    return words_unchanged(t);
}

// The twin linked to `f` (a record copied from another keeps its pointer, not its twin).
inline Twin* twin_of(const Function* f) {
    Twin* t = f->twin;
    return t && t->function == f ? t : nullptr;
}

// The body is about to run instead of the twin: with a native it calls replaced, its
// blocks may reach script code, so from then on it counts as shown.
void note_body_runs(Function* f, Twin& t) {
    if (!f->body_shown && !words_unchanged(t)) f->body_shown = 1;
}

void link_twin(const TwinRow* row) {
    const Value* slot = ctx_find(root_context, intern(row->name));
    if (!slot || slot->type != T_FUNCTION) return;
    Function* f = slot->function;
    // A function maker's body resolves unbound words where it is called: no fixed answer.
    if (!f->frame || f->keeps_context || !is_any_block(f->body.type) || linked_count == MAX_TWINS) return;
    Snapshot snap;
    if (!snap.take(f, f->body.series, false)) return;
    for (const char* const* n = row->natives; *n; ++n)
        if (!names_native(snap, *n)) return;
    auto* t = static_cast<Twin*>(gc_alloc(sizeof(Twin)));
    if (reinterpret_cast<uintptr_t>(t) % alignof(Twin) != 0) return;  // the guard's loads need it
    t->row = row;
    t->accepts = row->accepts;
    t->handler = row->handler;
    t->function = f;
    t->body = f->body.series;
    t->body_index = f->body.index;
    t->series_count = snap.series_count;
    t->word_count = snap.word_count;
    t->series = gc_new_array<WatchedSeries>(size_t(snap.series_count));
    t->words = gc_new_array<WatchedWord>(size_t(snap.word_count > 0 ? snap.word_count : 1));
    std::memcpy(static_cast<void*>(t->series), snap.series, size_t(snap.series_count) * sizeof(WatchedSeries));
    std::memcpy(static_cast<void*>(t->words), snap.words, size_t(snap.word_count) * sizeof(WatchedWord));
    if (!locate_words(*t)) return;
    linked[linked_count++] = t;
    f->twin = t;
    f->has_twin = 1;
    f->twin_in_frame = row->in_frame;
}

}  // namespace

void twin_register(const TwinRow* rows, int count) {
    for (int i = 0; i < count; ++i) {
        bool known = false;  // start-up may run more than once in a process (the tests)
        for (int j = 0; j < registered_count; ++j) known = known || registered[j] == &rows[i];
        if (!known && registered_count < MAX_TWINS) registered[registered_count++] = &rows[i];
    }
}

void twins_install() {
    for (int i = 0; i < linked_count; ++i) {
        linked[i]->function->has_twin = 0;
        linked[i]->function->twin_in_frame = 0;
        linked[i]->function->twin = nullptr;
    }
    linked_count = 0;
    // Every body runs: for comparing the two ways.
    if (std::getenv("Q2_NO_TWINS") || plain_evaluation()) return;
    for (int i = 0; i < registered_count; ++i) link_twin(registered[i]);
}

namespace {

// Whether an argument is one of the body's own blocks: a call that changes it (`append
// second :append [...]`) would see its body run on into what it added.
[[gnu::noinline]] bool slots_hold_body(const Twin& t, const Value* slots, int count) {
    for (int i = 0; i < count; ++i)
        if (is_cell_series(slots[i].type))
            for (int j = 0; j < t.series_count; ++j)
                if (t.series[j].series == slots[i].series) return true;
    return false;
}

}  // namespace

NativeHandler twin_handler(Function* f, Value* slots, int count) {
    Twin* t = twin_of(f);
    if (!t) return nullptr;
    // (The arguments first: a call the twin does not take needs no check of the body. Only
    // a body shown to script code can be handed in as an argument.)
    if (count >= f->slot_count && t->accepts(f, slots) && unchanged(*t) &&
        !(f->body_shown && slots_hold_body(*t, slots, count)))
        return t->handler;
    note_body_runs(f, *t);
    return nullptr;
}

bool twin_run(Function* f, Value* slots, int count, Value* result) {
    // (With a signal raised while the arguments were gathered, the body would not run.)
    if (eval_state.signal != SIGNAL_NONE) return false;
    const NativeHandler handler = twin_handler(f, slots, count);
    if (!handler) return false;
    *result = make_none();
    handler(result, slots, count);
    return true;
}

void twin_body_runs_slow(Function* f) {
    if (Twin* t = twin_of(f)) note_body_runs(f, *t);
}

}  // namespace quarn
