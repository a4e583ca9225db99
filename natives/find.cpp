// Searching series: find, select, unique, minimum-of and maximum-of.
//
// Text searches move ahead by a table of the needle's bytes, or for long needles run a
// linear search (letter case folded unless /case), and `unique` keeps a hash of what it
// has kept, so neither is quadratic on large inputs. Wildcard patterns (/any, /with) are
// matched start by start, stopping at the first start whose text before the first star
// matched but whose rest did not (no later start can match then).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/context.h"
#include "natives/bitset.h"
#include "natives/compare.h"
#include "natives/series.h"
#include "natives/text_search.h"

namespace quarn {

namespace {

struct FindControls {
    int32_t limit = 0;  // end of the searched items
    bool exact = false;  // /case
    bool wild = false;   // /any or /with
    int star = '*', any_one = '?';
    bool match = false, tail = false, last = false, reverse = false;
    bool only = false;  // a block value is one item, not a run of items
};

// Slots: series value /part range /only /case /any /with wild /skip size [/match /tail
// /last /reverse].
FindControls read_controls(const Value* a, bool with_positions) {
    FindControls c;
    const Value& s = a[0];
    c.limit = s.series->length;
    if (is_true(a[2])) c.limit = s.index + part_count(s, a[3]);
    c.only = is_true(a[4]);
    c.exact = is_true(a[5]);
    c.wild = is_true(a[6]) || is_true(a[7]);
    if (is_true(a[7]) && a[8].type == T_STRING && value_len(a[8]) > 0) {
        std::string_view w = value_text(a[8]);
        c.star = uint8_t(w[0]);
        c.any_one = w.size() > 1 ? uint8_t(w[1]) : -1;
    }
    if (with_positions) {
        c.match = is_true(a[11]);
        c.tail = is_true(a[12]);
        c.last = is_true(a[13]);
        c.reverse = is_true(a[14]);
    }
    return c;
}

// Matches a wildcard pattern at text[t..end); the end of the matched text, or -1.
// `*past_prefix` tells whether the text before the pattern's first star matched (it
// stays false for a pattern without a star).
int64_t match_wild(const uint8_t* text, int64_t t, int64_t end, std::string_view pat,
                   const FindControls& c, bool* past_prefix) {
    size_t p = 0, star_p = std::string_view::npos;
    int64_t star_t = 0;
    *past_prefix = false;
    for (;;) {
        if (p == pat.size()) return t;
        if (t == end) {
            while (p < pat.size() && uint8_t(pat[p]) == c.star) ++p;
            return p == pat.size() ? t : -1;
        }
        uint8_t pc = uint8_t(pat[p]);
        if (pc == c.star) {
            star_p = p++;
            star_t = t;
            *past_prefix = true;
        } else if (int(pc) == c.any_one || (c.exact ? pc == text[t] : fold_byte(pc) == fold_byte(text[t]))) {
            ++p, ++t;
        } else if (star_p != std::string_view::npos) {
            t = ++star_t;
            p = star_p + 1;
        } else {
            return -1;
        }
    }
}

// The last start in [from, limit] where a wildcard pattern with a star matches, or -1,
// with the length matched there. Whether the part from the first star on matches at a
// position only turns from true to false as the position grows, so the last position
// where it does is found by halving, and the start is the last one before it where the
// text before the star matches: a few passes instead of one pass per start.
int64_t find_wild_last(const uint8_t* text, int64_t from, int64_t limit, int64_t end, std::string_view pat,
                       const FindControls& c, int32_t* len) {
    const size_t star = pat.find(char(c.star));
    const std::string_view head = pat.substr(0, star), rest = pat.substr(star);
    const int64_t plen = int64_t(head.size());
    bool past_prefix;
    auto rest_matches = [&](int64_t t) { return match_wild(text, t, end, rest, c, &past_prefix) >= 0; };
    int64_t lo = from + plen, hi = end;
    if (lo > end || !rest_matches(lo)) return -1;
    while (lo < hi) {  // rest_matches(lo) holds; find the last position where it does
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (rest_matches(mid)) lo = mid;
        else hi = mid - 1;
    }
    for (int64_t i = std::min(limit, lo - plen); i >= from; --i) {
        // (The text before the star has no star: matching it costs its length at most.)
        if (match_wild(text, i, end, head, c, &past_prefix) < 0) continue;
        const int64_t matched = match_wild(text, i, end, pat, c, &past_prefix);
        if (matched < 0) continue;  // (cannot happen: both parts match from i)
        *len = int32_t(matched - i);
        return i;
    }
    return -1;
}

// A wildcard search with a pattern that has no star, which matches exactly as many
// characters as it has: the starts from which it would run past the end are not tried,
// and /last tries the starts from the last one down, so that neither a long pattern nor
// /last makes the search take the square of the text's length.
int64_t find_wild_unstarred(const uint8_t* text, int64_t from, int64_t limit, int64_t end, std::string_view pat,
                            const FindControls& c, int32_t* len) {
    const int64_t top = std::min(limit, end - int64_t(pat.size()));
    const int64_t step = c.last ? -1 : 1;
    bool past_prefix;
    for (int64_t i = c.last ? top : from; i >= from && i <= top; i += step)
        if (match_wild(text, i, end, pat, c, &past_prefix) >= 0) {
            *len = int32_t(pat.size());
            return i;
        }
    return -1;
}

// The pattern cells of a block search: a block's items (unless /only), or the value alone.
const Value* block_pattern(const Value& v, bool only, int32_t* n) {
    if (v.type == T_BLOCK && !only) {
        *n = value_len(v);
        return value_cells(v);
    }
    *n = 1;
    return &v;
}

bool cells_match(const Value* items, const Value* pat, int32_t n, bool exact) {
    for (int32_t k = 0; k < n; ++k)
        if (!find_match(items[k], pat[k], exact)) return false;
    return true;
}

// Backward search; returns the start found, or -1. Sets *len to the pattern length.
int64_t find_backward(const Value& s, const Value& v, const FindControls& c, int32_t* len) {
    int64_t from = std::min(s.index, s.series->length);
    if (is_any_block(s.type)) {
        const Value* pat = block_pattern(v, c.only, len);
        int64_t found = -1;
        for (int64_t i = from - *len; i >= 0; --i) {
            if (cells_match(series_cells(s.series) + i, pat, *len, c.exact)) {
                found = i;
                if (!c.last) break;
            }
        }
        return found;
    }
    const uint8_t* needle;
    uint8_t one;
    if (v.type == T_STRING || v.type == T_BINARY) {
        needle = value_bytes(v);
        *len = value_len(v);
    } else if (v.type == T_CHAR) {
        one = v.ch;
        needle = &one;
        *len = 1;
    } else {
        return -1;
    }
    if (*len > from) return -1;
    const uint8_t* text = series_bytes(s.series);
    bool exact = c.exact || s.type == T_BINARY;
    if (c.last) return text_search(text, 0, from, needle, *len, false, exact);
    return text_search(text, 0, from, needle, *len, true, exact);
}

// Forward search; returns the start found, or -1. Sets *len to the matched length.
int64_t find_forward(const Value& s, const Value& v, const FindControls& c, int32_t* len) {
    int64_t from = s.index, limit = std::min<int64_t>(c.limit, s.series->length);
    if (from > s.series->length) return -1;
    if (is_any_block(s.type)) {
        const Value* pat = block_pattern(v, c.only, len);
        // A string sought without /case can only match a string of its length whose
        // first letter is the same in either case: the other items are passed over, and
        // those are compared here as `find_match` would.
        if (*len == 1 && pat->type == T_STRING && !c.exact) {
            const int32_t text_len = value_len(*pat);
            const uint8_t* pat_bytes = value_bytes(*pat);
            const uint8_t first = text_len > 0 ? fold_byte(pat_bytes[0]) : 0;
            auto same_text = [&](const Value& item) {
                if (item.type != T_STRING || value_len(item) != text_len) return false;
                const uint8_t* bytes = value_bytes(item);
                return text_len == 0 ||
                       (fold_byte(bytes[0]) == first && compare_bytes(bytes, text_len, pat_bytes, text_len, true) == 0);
            };
            const Value* cells = series_cells(s.series);
            if (c.match) return from < limit && same_text(cells[from]) ? from : -1;
            int64_t found = -1;
            for (int64_t i = from; i < limit; ++i) {
                if (same_text(cells[i])) {
                    found = i;
                    if (!c.last) break;
                }
            }
            return found;
        }
        int64_t found = -1;
        for (int64_t i = from; i + *len <= limit; ++i) {
            if (cells_match(series_cells(s.series) + i, pat, *len, c.exact)) {
                found = i;
                if (!c.last) break;
            }
            if (c.match) break;
        }
        return found;
    }
    const uint8_t* text = series_bytes(s.series);
    if (v.type == T_BITSET) {
        *len = 1;
        int64_t found = -1;
        for (int64_t i = from; i < limit; ++i) {
            if (bitset_has(v, text[i])) {
                found = i;
                if (!c.last) break;
            }
            if (c.match) break;
        }
        return found;
    }
    if (s.type == T_STRING && v.type == T_STRING && c.wild) {
        std::string_view pat = value_text(v);
        const bool starred = pat.find(char(c.star)) != std::string_view::npos;
        if (c.last && !c.match && starred) return find_wild_last(text, from, limit, s.series->length, pat, c, len);
        if (!starred && !c.match) return find_wild_unstarred(text, from, limit, s.series->length, pat, c, len);
        int64_t found = -1;
        for (int64_t i = from; i <= limit; ++i) {
            bool past_prefix;
            int64_t end = match_wild(text, i, s.series->length, pat, c, &past_prefix);
            if (end >= 0) {
                found = i;
                *len = int32_t(end - i);
                if (!c.last) break;
            } else if (past_prefix) {
                // What follows the first star matches nowhere from here on, so it cannot
                // match after any later start either: no later start can succeed.
                break;
            }
            if (c.match) break;
        }
        return found;
    }
    // A text needle: a string in a string; a binary, string, char or byte in a binary.
    const uint8_t* needle = nullptr;
    uint8_t one;
    bool exact = c.exact || s.type == T_BINARY;
    if (v.type == T_STRING || (s.type == T_BINARY && v.type == T_BINARY)) {
        needle = value_bytes(v);
        *len = value_len(v);
    } else if (v.type == T_CHAR) {
        one = v.ch;
        needle = &one;
        *len = 1;
    } else if (s.type == T_BINARY && v.type == T_INTEGER && v.integer >= 0 && v.integer <= 255) {
        one = uint8_t(v.integer);
        needle = &one;
        *len = 1;
    } else if (s.type == T_STRING && v.type == T_DATATYPE) {
        *len = 1;
        return v.datatype == T_CHAR && from < limit ? (c.last ? limit - 1 : from) : -1;
    } else {
        return -1;  // no other value matches a character or a byte
    }
    if (c.match) {
        if (limit - from < *len) return -1;
        return text_search(text, from, from + *len, needle, *len, false, exact);
    }
    return text_search(text, from, limit, needle, *len, c.last, exact);
}

bool is_searched(int t) { return t == T_STRING || t == T_BINARY || is_any_block(t); }

// The position found by a search, or -1 when nothing matched.
int64_t run_find(const Value* a, const FindControls& c) {
    const Value& s = a[0];
    int32_t len = 0;
    int64_t at = c.reverse ? find_backward(s, a[1], c, &len) : find_forward(s, a[1], c, &len);
    if (at < 0) return -1;
    return c.tail || c.match ? at + len : at;
}

void n_select(Value* r, Value* a, int) {
    const Value& s = a[0];
    *r = make_none();
    if (s.type == T_OBJECT) {
        if (a[1].type == T_WORD) {
            if (const Value* field = ctx_find(s.context, a[1].word.sym)) *r = *field;
        }
        return;
    }
    if (s.type != T_STRING && !is_any_block(s.type)) return;
    FindControls c = read_controls(a, false);
    c.tail = true;
    int64_t at = run_find(a, c);
    if (at >= 0 && at < s.series->length) *r = series_item(s, int32_t(at));
}

// unique set: the items from the index, each first occurrence only, in order.
void n_unique(Value* r, Value* a, int) {
    const Value& s = a[0];
    if (s.type != T_BLOCK) {
        *r = s;
        return;
    }
    int32_t n = value_len(s);
    Value out = make_block(n + 1);
    std::unordered_multimap<uint64_t, int32_t> kept;  // hash -> position in `out`
    kept.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        Value item = *series_cell_at(s.series, s.index + i);
        uint64_t h = loose_hash(item);
        bool seen = false;
        auto range = kept.equal_range(h);
        for (auto it = range.first; it != range.second && !seen; ++it)
            seen = values_equal(*series_cell_at(out.series, it->second), item, false);
        if (seen) continue;
        kept.emplace(h, out.series->length);
        series_append_cell(out.series, item);
    }
    *r = out;
}

// The least (want -1) or greatest (want 1) item of the whole buffer and its position.
void extreme_of(Value* r, const Value& s, int want) {
    if (!is_any_block(s.type)) {
        *r = make_none();
        return;
    }
    Value out = make_block(2);
    int32_t n = s.series->length, best = -1;
    for (int32_t i = 0; i < n; ++i)
        if (best < 0 || compare_values(*series_cell_at(s.series, i), *series_cell_at(s.series, best)) == want)
            best = i;
    if (best >= 0) {
        series_append_cell(out.series, *series_cell_at(s.series, best));
        series_append_cell(out.series, make_integer(best + 1));
    }
    *r = out;
}

void n_minimum_of(Value* r, Value* a, int) { extreme_of(r, a[0], -1); }
void n_maximum_of(Value* r, Value* a, int) { extreme_of(r, a[0], 1); }

}  // namespace

void n_find(Value* r, Value* a, int) {
    *r = make_none();
    if (!is_searched(a[0].type)) return;
    FindControls c = read_controls(a, true);
    int64_t at = run_find(a, c);
    if (at < 0) return;
    *r = a[0];
    r->index = int32_t(at);
}

const NativeRow FIND_NATIVES[] = {
    {"find", "series value /part range /only /case /any /with wild /skip size /match /tail /last /reverse", n_find},
    {"select", "series value /part range /only /case /any /with wild /skip size", n_select},
    {"unique", "set /case /skip size", n_unique},
    {"minimum-of", "series /skip size /case", n_minimum_of},
    {"maximum-of", "series /skip size /case", n_maximum_of},
};
const int FIND_NATIVE_COUNT = int(sizeof FIND_NATIVES / sizeof FIND_NATIVES[0]);

}  // namespace quarn
