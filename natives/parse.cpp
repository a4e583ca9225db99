#include "natives/parse.h"

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/natives.h"
#include "natives/bitset.h"
#include "natives/compare.h"
#include "natives/string.h"
#include "natives/text_search.h"

namespace quarn {

namespace {

// ---- keywords ----------------------------------------------------------------------------

// Keywords are compared by exact spelling, so `Some` is an ordinary word.
struct Keywords {
    Sym bar, end, none, skip, some, any, opt, to, thru, copy, set, not_, and_, into;
};
const Keywords& keywords() {
    static const Keywords k = {intern("|"),    intern("end"),  intern("none"), intern("skip"),
                               intern("some"), intern("any"),  intern("opt"),  intern("to"),
                               intern("thru"), intern("copy"), intern("set"),  intern("not"),
                               intern("and"),  intern("into")};
    return k;
}

// ---- nesting guard -----------------------------------------------------------------------

int parse_depth = 0;

// One level of rule nesting for as long as it lives.
struct DepthGuard {
    DepthGuard() {
        if (parse_depth >= PARSE_DEPTH_MAX || near_stack_end()) raise_error("stack-overflow");
        ++parse_depth;
    }
    ~DepthGuard() { --parse_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// A count whose iterations stop moving the position runs at most this many more of them;
// the rest would match the same way.
constexpr int64_t COUNT_IDLE_MAX = 4096;
// Idle count iterations at one position, over all the counts of a parse: past this many,
// a count stops at its first idle iteration. Counts nested in counts would otherwise
// multiply their idle runs (three nested counts over an empty input ran 4097^3 times).
constexpr int64_t IDLE_AT_POSITION_MAX = int64_t(1) << 20;

// ---- the matcher -------------------------------------------------------------------------

bool chars_equal(uint8_t a, uint8_t b, bool exact_case) {
    return a == b || (!exact_case && fold_byte(a) == fold_byte(b));
}

class Parser {
public:
    // `paren_runs` counts the parens the whole parse has run: an `into` parses its item
    // with a parser of its own that shares the count of the parser it is inside.
    Parser(const Value& input, bool all, bool exact_case, int64_t* paren_runs)
        : input_(input), cells_(is_cell_series(input.type)), all_(all), case_(exact_case),
          paren_runs_(paren_runs) {}

    // Rules from the head of the block; true when they match up to the input's end.
    bool run(const Series* rules) { return match_alternatives(rules) && pos_ >= end(); }

private:
    Value input_;
    bool cells_;  // block input (else bytes)
    bool all_;
    bool case_;
    int32_t pos_ = 0;
    // The position of the latest idle count iteration, and how many there were there.
    int32_t idle_at_ = -1;
    int64_t idle_run_ = 0;
    // Parens run so far. Under a loop limit (Q2_LOOP_LIMIT, a testing aid) a paren fails
    // once the parse has run that many: a paren that grows the input as fast as `to` or
    // `any` consumes it is then an endless loop the limit ends, as it ends the others.
    int64_t* paren_runs_;

    int32_t end() const { return series_len_at(input_.series, input_.index); }
    int32_t base() const { return input_.index < 0 ? 0 : input_.index; }
    uint8_t byte_at(int32_t p) const { return series_bytes(input_.series)[base() + p]; }
    const Value& cell_at(int32_t p) const { return series_cells(input_.series)[base() + p]; }

    void skip_space() {
        if (all_ || cells_) return;
        int32_t e = end();
        while (pos_ < e && is_text_space(byte_at(pos_))) ++pos_;
    }

    static bool is_bar(const Value& v) { return v.type == T_WORD && v.word.sym == keywords().bar; }

    bool match_alternatives(const Series* rules);
    bool match_element(const Series* rules, int32_t& rp);
    bool match_word(const Value& word, const Series* rules, int32_t& rp);
    bool match_count(int64_t n, const Series* rules, int32_t& rp);
    bool match_repeat(Sym kind, const Series* rules, int32_t& rp);
    bool match_scan(bool thru, const Series* rules, int32_t& rp);
    bool match_capture(bool copy, const Series* rules, int32_t& rp);
    bool match_into(const Series* rules, int32_t& rp);
    bool match_literal(const Value& v);
    bool match_datatype(uint32_t type);
    bool scan_bytes(const Value& v, bool thru);
    Value input_at(int32_t p) const { return make_series(input_.type, input_.series, base() + p); }
};

// Passes over one element without matching it: counts and keywords with their arguments.
int32_t skip_element(const Series* rules, int32_t rp) {
    const Keywords& k = keywords();
    while (rp < rules->length) {
        const Value& e = series_cells(rules)[rp];
        if (e.type == T_INTEGER) { ++rp; continue; }
        if (e.type == T_WORD) {
            Sym s = e.word.sym;
            if (s == k.to || s == k.thru || s == k.into || s == k.some || s == k.any ||
                s == k.opt || s == k.not_ || s == k.and_) { ++rp; continue; }
            if (s == k.copy || s == k.set) { rp += 2; continue; }
        }
        return rp + 1;
    }
    return rp;
}

bool Parser::match_alternatives(const Series* rules) {
    DepthGuard guard;
    int32_t start = pos_;
    int32_t rp = 0;
    for (;;) {
        bool matched = true;
        while (rp < rules->length && !is_bar(series_cells(rules)[rp])) {
            skip_space();
            if (!match_element(rules, rp)) {
                matched = false;
                break;
            }
        }
        if (matched) return true;
        pos_ = start;
        while (rp < rules->length && !is_bar(series_cells(rules)[rp])) ++rp;
        if (rp >= rules->length) return false;
        ++rp;
    }
}

bool Parser::match_element(const Series* rules, int32_t& rp) {
    if (rp >= rules->length) return false;
    DepthGuard guard;
    const Value e = series_cells(rules)[rp];  // a copy: parens may change the rule block
    ++rp;
    switch (e.type) {
        case T_INTEGER: return match_count(e.integer, rules, rp);
        case T_BLOCK: return match_alternatives(e.series);
        case T_PAREN: {
            const int64_t limit = loop_limit();
            if (limit != 0 && (limit < 0 || *paren_runs_ >= limit)) return false;
            ++*paren_runs_;
            do_block_here(e);
            return true;
        }
        case T_SET_WORD: assign_set(e, input_at(pos_)); return true;
        case T_DATATYPE: return match_datatype(e.datatype);
        case T_WORD: return match_word(e, rules, rp);
        default: return match_literal(e);
    }
}

bool Parser::match_word(const Value& word, const Series* rules, int32_t& rp) {
    const Keywords& k = keywords();
    Sym s = word.word.sym;
    if (s == k.end) return pos_ >= end();
    if (s == k.none) return true;
    if (s == k.skip) {
        if (pos_ >= end()) return false;
        ++pos_;
        return true;
    }
    if (s == k.some || s == k.any || s == k.opt) return match_repeat(s, rules, rp);
    if (s == k.to || s == k.thru) return match_scan(s == k.thru, rules, rp);
    if (s == k.copy || s == k.set) return match_capture(s == k.copy, rules, rp);
    if (s == k.not_ || s == k.and_) {
        int32_t start = pos_;
        bool matched = match_element(rules, rp);
        pos_ = start;
        return matched == (s == k.and_);
    }
    if (s == k.into) return match_into(rules, rp);
    const Value* v = word_lookup(word);
    if (v && v->type == T_BLOCK) {
        const Value sub = *v;
        return match_alternatives(sub.series);
    }
    if (v && v->type == T_DATATYPE) return match_datatype(v->datatype);
    if (v) {
        switch (v->type) {
            case T_CHAR: case T_STRING: case T_BITSET: case T_WORD: case T_LIT_WORD: {
                const Value literal = *v;
                return match_literal(literal);
            }
            default: break;
        }
    }
    return match_literal(word);
}

bool Parser::match_count(int64_t n, const Series* rules, int32_t& rp) {
    if (n <= 0) {
        rp = skip_element(rules, rp);
        return true;
    }
    int32_t start = pos_;
    int32_t first = rp;
    int64_t idle = 0;
    for (int64_t i = 0; i < n && idle <= COUNT_IDLE_MAX; ++i) {
        if (i > 0) skip_space();
        int32_t before = pos_;
        rp = first;
        if (!match_element(rules, rp)) {
            pos_ = start;
            return false;
        }
        if (pos_ != before) {
            idle = 0;
            continue;
        }
        ++idle;
        if (pos_ != idle_at_) {
            idle_at_ = pos_;
            idle_run_ = 0;
        }
        if (++idle_run_ > IDLE_AT_POSITION_MAX) break;
    }
    return true;
}

// The char or bitset an element of a text rule stands for (itself, or a word's value), or
// null: repetitions of such an element run as a plain loop over the bytes.
const Value* byte_class(const Value& e) {
    const Value* v = &e;
    if (e.type == T_WORD) {
        const Keywords& k = keywords();
        Sym s = e.word.sym;
        if (s == k.end || s == k.none || s == k.skip || s == k.some || s == k.any ||
            s == k.opt || s == k.to || s == k.thru || s == k.copy || s == k.set ||
            s == k.not_ || s == k.and_ || s == k.into)
            return nullptr;
        v = word_lookup(e);
    }
    return v && (v->type == T_CHAR || v->type == T_BITSET) ? v : nullptr;
}

bool Parser::match_repeat(Sym kind, const Series* rules, int32_t& rp) {
    const Keywords& k = keywords();
    int32_t first = rp;
    int64_t done = 0;
    const Value* one = !cells_ && rp < rules->length ? byte_class(series_cells(rules)[rp]) : nullptr;
    if (one) {
        const Value set = *one;
        ++rp;
        for (int32_t e = end(); pos_ < e;) {
            int32_t before = pos_;
            if (done > 0) skip_space();
            uint8_t c = pos_ < e ? byte_at(pos_) : 0;
            bool hit = pos_ < e && (set.type == T_BITSET ? bitset_has(set, c) : chars_equal(c, set.ch, case_));
            if (!hit) {
                pos_ = before;
                break;
            }
            ++pos_;
            ++done;
            if (kind == k.opt) break;
        }
        return kind != k.some || done > 0;
    }
    for (;;) {
        int32_t before = pos_;
        if (done > 0) skip_space();
        rp = first;
        if (!match_element(rules, rp)) {
            pos_ = before;
            break;
        }
        ++done;
        if (kind == k.opt || pos_ == before) break;
    }
    return kind != k.some || done > 0;
}

// A fast scan for a char, string or bitset literal over text; false when the element
// is something else (the general scan then runs).
bool Parser::scan_bytes(const Value& v, bool thru) {
    int32_t e = end();
    const uint8_t* data = series_bytes(input_.series) + base();
    auto found = [&](int32_t at, int32_t width) {
        pos_ = thru ? at + width : at;
        return true;
    };
    if (v.type == T_BITSET) {
        for (int32_t p = pos_; p < e; ++p)
            if (bitset_has(v, data[p])) return found(p, 1);
        return false;
    }
    // A char is sought as a string of that one byte.
    const bool is_char = v.type == T_CHAR;
    const uint8_t one = is_char ? v.ch : 0;
    const int32_t n = is_char ? 1 : value_len(v);
    const int64_t at = text_search(data, pos_, e, is_char ? &one : value_bytes(v), n, false, case_);
    if (at >= 0) return found(int32_t(at), n);
    return false;
}

bool Parser::match_scan(bool thru, const Series* rules, int32_t& rp) {
    int32_t start = pos_;
    if (rp < rules->length) {
        const Value e = series_cells(rules)[rp];
        if (e.type == T_WORD && e.word.sym == keywords().end) {
            ++rp;
            pos_ = end();
            return true;
        }
        const Value* v = &e;
        if (e.type == T_WORD && !cells_) v = word_lookup(e);
        if (!cells_ && v && (v->type == T_CHAR || v->type == T_STRING || v->type == T_BITSET)) {
            ++rp;
            if (scan_bytes(*v, thru)) return true;
            pos_ = start;
            return false;
        }
    }
    int32_t first = rp;
    for (int32_t p = start; p <= end(); ++p) {
        pos_ = p;
        rp = first;
        if (match_element(rules, rp)) {
            if (!thru) pos_ = p;
            return true;
        }
    }
    if (rp == first) rp = skip_element(rules, first);
    pos_ = start;
    return false;
}

bool Parser::match_capture(bool copy, const Series* rules, int32_t& rp) {
    const char* name = copy ? "copy" : "set";
    if (!copy && !cells_) raise_error("invalid-arg", name);
    if (rp >= rules->length || !is_any_word(series_cells(rules)[rp].type))
        raise_error("invalid-arg", name);
    const Value word = series_cells(rules)[rp++];
    int32_t start = pos_;
    if (!match_element(rules, rp)) {
        pos_ = start;
        return false;
    }
    Value got = make_none();
    if (!copy) {
        if (start < end()) got = cell_at(start);
    } else if (pos_ > start) {
        int32_t n = (pos_ < end() ? pos_ : end()) - start;
        if (n < 0) n = 0;
        Series* part = series_copy(input_.series, base() + start, n);
        got = make_series(cells_ ? int(T_BLOCK) : int(input_.type), part);
    }
    assign_set(word, got);
    return true;
}

bool Parser::match_into(const Series* rules, int32_t& rp) {
    if (rp >= rules->length) return false;
    const Value sub = series_cells(rules)[rp++];
    if (sub.type != T_BLOCK || !cells_ || pos_ >= end()) return false;
    const Value item = cell_at(pos_);
    if (item.type != T_STRING && item.type != T_BINARY && !is_any_block(item.type)) return false;
    Parser inner(item, all_, case_, paren_runs_);
    if (!inner.run(sub.series)) return false;
    ++pos_;
    return true;
}

bool Parser::match_datatype(uint32_t type) {
    if (pos_ >= end()) return false;
    if (cells_ && type != T_NONE && cell_at(pos_).type != type) return false;
    ++pos_;
    return true;
}

bool Parser::match_literal(const Value& v) {
    int32_t e = end();
    if (pos_ >= e) return false;
    if (cells_) {
        const Value& item = cell_at(pos_);
        bool same;
        if (is_any_word(item.type) && is_any_word(v.type)) same = item.word.canon == v.word.canon;
        else if (!case_ && item.type == T_STRING && v.type == T_STRING) same = find_match(item, v, false);
        else if (!case_ && item.type == T_CHAR && v.type == T_CHAR) same = chars_equal(item.ch, v.ch, false);
        else same = values_equal(item, v, false);
        if (same) ++pos_;
        return same;
    }
    switch (v.type) {
        case T_CHAR:
            if (!chars_equal(byte_at(pos_), v.ch, case_)) return false;
            ++pos_;
            return true;
        case T_BITSET:
            if (!bitset_has(v, byte_at(pos_))) return false;
            ++pos_;
            return true;
        case T_STRING: {
            int32_t n = value_len(v);
            if (n > e - pos_) return false;
            const uint8_t* text = value_bytes(v);
            for (int32_t i = 0; i < n; ++i)
                if (!chars_equal(byte_at(pos_ + i), text[i], case_)) return false;
            pos_ += n;
            return true;
        }
        default: return false;
    }
}

bool is_text_input(int type) { return is_any_string(type) || type == T_BINARY; }

}  // namespace

bool parse_rules(const Value& input, const Value& rules, bool all, bool exact_case) {
    int64_t paren_runs = 0;
    Parser parser(input, all, exact_case, &paren_runs);
    return parser.run(rules.series);
}

void n_parse(Value* result, Value* args, int) {
    const Value& input = args[0];
    const Value& rules = args[1];
    bool all = is_true(args[2]), exact_case = is_true(args[3]);
    bool text = is_text_input(input.type);
    if (!text && input.type != T_BLOCK) {
        *result = make_logic(false);
    } else if (rules.type == T_BLOCK) {
        *result = make_logic(parse_rules(input, rules, all, exact_case));
    } else if (text && (rules.type == T_NONE || rules.type == T_CHAR || rules.type == T_STRING ||
                        rules.type == T_BINARY)) {
        *result = parse_split(input, rules, all);
    } else {
        *result = make_logic(false);
    }
}

const NativeRow PARSE_NATIVES[] = {
    {"parse", "input rules /all /case", n_parse},
};
const int PARSE_NATIVE_COUNT = int(sizeof PARSE_NATIVES / sizeof PARSE_NATIVES[0]);

}  // namespace quarn
