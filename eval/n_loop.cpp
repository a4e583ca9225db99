// Loops: loop, repeat, for, foreach, forall, forskip, remove-each, while, until, forever.
//
// Every loop shares one skeleton: before each run of the body the loop limit is checked;
// after it a break signal is cleared and ends the loop, a return signal ends it and stays
// set. The result is the value of the last run, none when the body never ran.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/series.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"

namespace quarn {

namespace {

bool limit_read = false;
int64_t limit_value = 0;

struct LoopRuns {
    int64_t runs = 0;
    const int64_t limit = loop_limit();
    bool may_run() const { return limit == 0 || (limit > 0 && runs < limit); }
};

// Runs the body once; false when the loop has to stop. (`body` is the loop native's
// argument slot, which no script code can reach: its expressions run with no layer
// between.)
bool run_body(Value* result, const Value& body, LoopRuns& runs) {
    ++runs.runs;
    *result = is_any_block(body.type) ? run_expressions(body) : body;
    if (eval_state.signal == SIGNAL_BREAK) {
        eval_state.signal = SIGNAL_NONE;
        return false;
    }
    return eval_state.signal == SIGNAL_NONE;
}

// The loop variable: found from its binding (or the current context) upwards and
// overwritten, else added to that starting context. `word` is the loop's own copy of the
// word, so the lookup hint it keeps serves the following runs.
void set_loop_var(Value& word, const Value& v) {
    if (!is_any_word(word.type)) return;
    Context* start = word.word.binding ? word.word.binding : current_context;
    if (Value* slot = lookup_hinted_from(start, word)) {
        *slot = v;
    } else {
        ctx_append(start, word.word.sym, v);
    }
    note_infix_binding(word.word.sym, v);
}

int64_t count_of(const Value& v) { return v.type == T_INTEGER ? v.integer : 0; }

// ---- ordering and stepping of `for` ------------------------------------------------------

double number_of(const Value& v) { return v.type == T_INTEGER ? double(v.integer) : v.decimal; }

// Three-way order; 0 also for values that cannot be ordered.
int order(const Value& a, const Value& b) {
    auto sign = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
    if (a.type == T_INTEGER && b.type == T_INTEGER) return sign(a.integer, b.integer);
    if (is_number(a.type) && is_number(b.type)) return sign(number_of(a), number_of(b));
    if (a.type != b.type) return 0;
    switch (a.type) {
        case T_CHAR: return sign(a.ch, b.ch);
        case T_MONEY: return sign(a.integer, b.integer);
        case T_TIME:
            return sign(double(a.time.seconds) + a.time.nanos / 1e9,
                        double(b.time.seconds) + b.time.nanos / 1e9);
        case T_DATE:
            return sign(a.date.day * 86400 + a.date.seconds - a.date.zone * 60,
                        b.date.day * 86400 + b.date.seconds - b.date.zone * 60);
        default: return 0;
    }
}

int64_t wrap_add(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }

Value step(const Value& v, const Value& bump) {
    if (v.type == T_INTEGER && bump.type == T_INTEGER) return make_integer(wrap_add(v.integer, bump.integer));
    if (is_number(v.type) && is_number(bump.type)) return make_decimal(number_of(v) + number_of(bump));
    switch (v.type) {
        case T_CHAR:
            if (bump.type == T_INTEGER || bump.type == T_CHAR)
                return make_char(uint8_t(v.ch + (bump.type == T_CHAR ? bump.ch : bump.integer)));
            break;
        case T_MONEY:
            if (bump.type == T_MONEY) return make_money(wrap_add(v.integer, bump.integer));
            if (bump.type == T_INTEGER) return make_money(wrap_add(v.integer, bump.integer * 10000));
            break;
        case T_TIME:
            if (bump.type == T_TIME) {
                int64_t nanos = int64_t(v.time.nanos) + bump.time.nanos;
                return make_time(v.time.seconds + bump.time.seconds + nanos / 1000000000,
                                 uint32_t(nanos % 1000000000));
            }
            if (bump.type == T_INTEGER) return make_time(v.time.seconds + bump.integer, v.time.nanos);
            break;
        case T_DATE:
            if (bump.type == T_INTEGER) {
                Value d = v;
                d.date.day += bump.integer;
                return d;
            }
            break;
        default: break;
    }
    return v;
}

// The zero a bump is measured against: 0.0, or the zero of its own datatype when a
// decimal cannot be ordered against it (times, money), so those loops end too.
int direction(const Value& bump) {
    int d = order(make_decimal(0.0), bump);
    if (d != 0) return d;
    if (bump.type == T_TIME) return order(make_time(0, 0), bump);
    if (bump.type == T_MONEY) return order(make_money(0), bump);
    return 0;
}

bool is_walkable(const Value& v) {
    return v.type == T_STRING || v.type == T_BINARY || v.type == T_BLOCK;
}

void walk(Value* result, const Value& word, int64_t skip, const Value& body) {
    *result = make_none();
    if (!is_any_word(word.type)) return;
    Value* slot = word_lookup(word);
    if (!slot) return;
    const Value original = *slot;
    if (skip < 1) skip = 1;
    LoopRuns runs;
    for (;;) {
        slot = word_lookup(word);
        if (!slot || !is_walkable(*slot) || slot->index >= slot->series->length) break;
        if (!runs.may_run() || !run_body(result, body, runs)) break;
        slot = word_lookup(word);
        if (slot && is_walkable(*slot)) {
            int64_t at = int64_t(slot->index) + skip;
            slot->index = int32_t(at > slot->series->length ? slot->series->length : at);
        }
    }
    if ((slot = word_lookup(word))) *slot = original;
}

}  // namespace

int64_t loop_limit() {
    if (!limit_read) {
        limit_read = true;
        const char* text = std::getenv("Q2_LOOP_LIMIT");
        limit_value = text ? std::strtoll(text, nullptr, 10) : 0;
    }
    return limit_value;
}

void set_loop_limit(int64_t limit) {
    limit_read = true;
    limit_value = limit;
}

void n_loop(Value* result, Value* args, int) {
    *result = make_none();
    const Value body = args[1];
    LoopRuns runs;
    for (int64_t i = 0, n = count_of(args[0]); i < n; ++i)
        if (!runs.may_run() || !run_body(result, body, runs)) break;
}

void n_repeat(Value* result, Value* args, int) {
    *result = make_none();
    Value word = args[0];
    const Value body = args[2];
    LoopRuns runs;
    for (int64_t i = 1, n = count_of(args[1]); i <= n; ++i) {
        if (!runs.may_run()) break;
        set_loop_var(word, make_integer(i));
        if (!run_body(result, body, runs)) break;
    }
}

void n_for(Value* result, Value* args, int) {
    *result = make_none();
    Value word = args[0];
    const Value end = args[2], body = args[4];
    Value v = args[1], bump = args[3];
    if (order(bump, make_decimal(0.0)) == 0 && is_number(bump.type)) bump = make_integer(1);
    const int d = direction(bump);
    const int64_t limit = loop_limit() > 0 ? loop_limit() : 1000000;
    LoopRuns runs;
    for (int64_t i = 0; i < limit && loop_limit() >= 0; ++i) {
        if (d < 0 && order(v, end) > 0) break;
        if (d > 0 && order(v, end) < 0) break;
        set_loop_var(word, v);
        if (!run_body(result, body, runs)) break;
        v = step(v, bump);
    }
}

void n_foreach(Value* result, Value* args, int) {
    *result = make_none();
    const Value words = args[0], data = args[1], body = args[2];
    Value vars[32];
    int nvars = 0;
    if (words.type == T_BLOCK) {
        for (int32_t i = 0; i < value_len(words) && nvars < 32; ++i) vars[nvars++] = value_cells(words)[i];
    } else {
        vars[nvars++] = words;
    }
    if (nvars == 0) return;
    LoopRuns runs;
    int32_t pos = data.index < 0 ? 0 : data.index;
    if (data.type == T_STRING) {
        for (; pos < data.series->length; ++pos) {
            if (!runs.may_run()) break;
            set_loop_var(vars[0], make_char(uint8_t(series_chars(data.series)[pos])));
            if (!run_body(result, body, runs)) break;
        }
    } else if (is_any_block(data.type)) {
        while (pos < data.series->length) {
            if (!runs.may_run()) break;
            for (int k = 0; k < nvars; ++k)
                set_loop_var(vars[k], pos + k < data.series->length ? series_cells(data.series)[pos + k]
                                                                    : make_none());
            pos += nvars;
            if (!run_body(result, body, runs)) break;
        }
    }
}

void n_forall(Value* result, Value* args, int) { walk(result, args[0], 1, args[1]); }

void n_forskip(Value* result, Value* args, int) {
    walk(result, args[0], args[1].type == T_INTEGER ? args[1].integer : 1, args[2]);
}

// ---- remove-each --------------------------------------------------------------------------

namespace {

// Values through which no block can be reached: scalars, texts and binaries (their
// buffers hold bytes, not values), bitsets, and words (only natives that look words up,
// which `reads_only` leaves out, would go through their bindings).
constexpr uint64_t bits_of(std::initializer_list<int> types) {
    uint64_t bits = 0;
    for (int t : types) bits |= uint64_t(1) << t;
    return bits;
}
constexpr uint64_t CLOSED_VALUES =
    bits_of({T_NONE, T_LOGIC, T_INTEGER, T_DECIMAL, T_CHAR, T_TUPLE, T_PAIR, T_TIME, T_DATE, T_MONEY, T_STRING,
             T_BINARY, T_FILE, T_URL, T_EMAIL, T_ISSUE, T_TAG, T_BITSET, T_WORD, T_SET_WORD, T_GET_WORD,
             T_LIT_WORD, T_REFINEMENT});
inline bool is_closed(const Value& v) { return v.type < 64 && (CLOSED_VALUES >> v.type & 1); }

// Natives that compute a value from their arguments alone: they store nothing, look no
// word up, and run no code but blocks handed to them (`if`, `any`), which are then
// checked like the rest of the body.
bool reads_only(const Value& v) {
    static const char* const NAMES[] = {
        "add", "subtract", "multiply", "divide", "remainder", "power", "negate", "absolute", "max", "min",
        "equal?", "not-equal?", "strict-equal?", "strict-not-equal?", "same?", "lesser?", "greater?",
        "lesser-or-equal?", "greater-or-equal?", "and~", "or~", "xor~", "not", "even?", "odd?", "zero?",
        "positive?", "negative?", "none?", "integer?", "decimal?", "string?", "char?", "logic?", "word?",
        "block?", "type?", "empty?", "tail?", "head?", "index?", "length?", "first", "second", "last",
        "pick", "find", "if", "either", "any", "all"};
    if (v.type != T_NATIVE || v.function->is_routine) return false;
    const NativeRow* row = native_table_row(v.function->native_index);
    if (!row) return false;
    for (const char* name : NAMES)
        if (std::strcmp(row->name, name) == 0) return true;
    return false;
}

// Whether a word of the body names, now, a value that keeps the block out of reach.
bool names_closed(const Value& word) {
    const Value* slot = word_lookup(word);
    return slot && (is_closed(*slot) || reads_only(*slot));
}

// Whether running `body` (a block or paren, its own blocks at most `depth` deep) can
// never reach `data`, the block a remove-each walks, given items that are all
// `is_closed`: its items are closed values, blocks and parens of the same (other than
// `data` itself), words naming a closed value or a `reads_only` native, get-words naming
// a closed value, and paths of such a word and words or integers. Such a body stores
// nothing (it holds no set-word and calls nothing that could), so its words go on naming
// what they name now, but for the loop variable, which is only ever given the block's
// closed items.
bool keeps_out(const Series* body, const Series* data, int depth) {
    const Value* cells = series_cells(body);
    for (int32_t i = 0; i < body->length; ++i) {
        const Value& item = cells[i];
        switch (item.type) {
            case T_WORD:
                if (!names_closed(item)) return false;
                break;
            case T_GET_WORD: {  // (a native as a value could be handed to one that reads it)
                const Value* slot = word_lookup(item);
                if (!slot || !is_closed(*slot)) return false;
                break;
            }
            case T_BLOCK:
            case T_PAREN:
                if (item.series == data || depth == 0 || !keeps_out(item.series, data, depth - 1)) return false;
                break;
            case T_PATH: {
                const Series* p = item.series;
                if (p->length == 0 || series_cells(p)[0].type != T_WORD || !names_closed(series_cells(p)[0]))
                    return false;
                for (int32_t k = 1; k < p->length; ++k)
                    if (series_cells(p)[k].type != T_WORD && series_cells(p)[k].type != T_INTEGER) return false;
                break;
            }
            case T_SET_WORD: return false;
            default:
                if (!is_closed(item)) return false;
        }
    }
    return true;
}

// Whether every item of the block from `from` on is `is_closed`.
bool holds_closed_values(const Series* s, int32_t from) {
    const Value* cells = series_cells(s);
    for (int32_t i = from; i < s->length; ++i)
        if (!is_closed(cells[i])) return false;
    return true;
}

// The items of a block kept by a remove-each whose body cannot see the block (nor
// anything else): each is moved down once, to where the removals before it leave it,
// instead of everything after a removed item moving at each removal. Between runs of
// the body the block is not as the item-by-item way would leave it, which nothing can
// tell; however the loop ends (an error in the body included), the items not yet reached
// are moved down after the kept ones, so the block is then exactly as removing each item
// in turn leaves it.
class KeptItems {
public:
    KeptItems(Series* s, int32_t from) : s_(s), read_(from), write_(from), end_(s->length) {}
    ~KeptItems() {
        Value* cells = series_cells(s_);
        const int32_t rest = end_ - read_;
        if (write_ < read_) std::memmove(static_cast<void*>(cells + write_), cells + read_, size_t(rest) * sizeof(Value));
        series_set_length(s_, write_ + rest);
    }
    KeptItems(const KeptItems&) = delete;
    KeptItems& operator=(const KeptItems&) = delete;

    bool more() const { return read_ < end_; }
    const Value& item() const { return series_cells(s_)[read_]; }
    void keep() {
        Value* cells = series_cells(s_);
        if (write_ != read_) cells[write_] = cells[read_];
        ++write_;
        ++read_;
    }
    void drop() { ++read_; }

private:
    Series* s_;
    int32_t read_, write_, end_;
};

}  // namespace

void n_remove_each(Value* result, Value* args, int) {
    Value word = args[0];
    const Value data = args[1], body = args[2];
    *result = data;
    if (data.type != T_BLOCK || !is_any_word(word.type)) return;
    int32_t pos = data.index < 0 ? 0 : data.index;
    Series* s = data.series;
    if (pos < s->length && is_any_block(body.type) && body.series != s && !plain_evaluation() &&
        holds_closed_values(s, pos)) {
        set_loop_var(word, series_cells(s)[pos]);
        if (keeps_out(body.series, s, 8)) {
            KeptItems items(s, pos);
            while (items.more()) {
                set_loop_var(word, items.item());
                const Value keep = eval_state.signal ? make_none() : do_block_here(body);
                if (!eval_state.signal && is_true(keep)) {
                    items.drop();
                } else {
                    items.keep();
                }
            }
            return;
        }
    }
    while (pos < s->length) {
        set_loop_var(word, series_cells(s)[pos]);
        // After a break the remaining runs evaluate nothing and remove nothing.
        Value keep = eval_state.signal ? make_none() : do_block_here(body);
        if (!eval_state.signal && is_true(keep)) {
            series_remove(s, pos, 1);
        } else {
            ++pos;
        }
    }
}

void n_while(Value* result, Value* args, int) {
    *result = make_none();
    const Value cond = args[0], body = args[1];
    LoopRuns runs;
    for (;;) {
        Value c;
        if (!eval_integer_block(cond, &c)) c = do_block_here(cond);  // `[i < n]` computed directly
        if (eval_state.signal == SIGNAL_BREAK) eval_state.signal = SIGNAL_NONE;
        if (eval_state.signal || !is_true(c) || !runs.may_run()) break;
        if (!run_body(result, body, runs)) break;
    }
}

void n_until(Value* result, Value* args, int) {
    *result = make_none();
    const Value body = args[0];
    LoopRuns runs;
    while (runs.may_run()) {
        if (!run_body(result, body, runs) || is_true(*result)) break;
    }
}

void n_forever(Value* result, Value* args, int) {
    *result = make_none();
    const Value body = args[0];
    LoopRuns runs;
    while (runs.may_run() && run_body(result, body, runs)) {}
}

}  // namespace quarn
