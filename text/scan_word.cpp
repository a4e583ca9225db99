// The word rule: words, set-words, get-words, lit-words, refinements and paths.
#include <string_view>

#include "core/series.h"
#include "core/symbol.h"
#include "text/scan_lex.h"

namespace quarn {

namespace {

// Runs longer than this are cut to their first 510 bytes before any marker is tested, so a
// trailing colon past that length is not seen and no set-word results.
constexpr size_t WORD_MAX = 510;

// Which marker the run carried, for the type of a path built from it.
enum Mark { MARK_NONE, MARK_LIT, MARK_GET, MARK_SET };

// True only for one optional sign followed by at least one digit; "", "+" and "-" give false.
bool is_integer_text(std::string_view t) {
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!is_digit(uint8_t(t[i]))) return false;
    return true;
}

// Expects text accepted by `is_integer_text`. Saturates at INT64_MAX, or at 2^63 when negative,
// which `0 - v` turns into INT64_MIN; for example "-9223372036854775808" gives INT64_MIN.
int64_t integer_of(std::string_view t) {
    bool neg = t[0] == '-';
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    uint64_t v = 0;
    const uint64_t limit = neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < t.size(); ++i) {
        uint64_t d = uint64_t(t[i] - '0');
        if (v > (limit - d) / 10) { v = limit; break; }
        v = v * 10 + d;
    }
    return neg ? int64_t(0 - v) : int64_t(v);
}

// One element of a path.
Value scan_path_segment(std::string_view seg) {
    // `seg` is never empty here because `make_path` skips empty segments. A lone ":" becomes a
    // get-word with empty text, while a lone "'" stays a plain word.
    if (seg[0] == ':') return make_word(T_GET_WORD, seg.substr(1));
    if (seg[0] == '\'') {
        return seg.size() == 1 ? make_word(T_WORD, seg) : make_word(T_LIT_WORD, seg.substr(1));
    }
    if (is_integer_text(seg)) return make_integer(integer_of(seg));
    return make_word(T_WORD, seg);
}

Value make_path(std::string_view text, Mark mark) {
    int type = mark == MARK_LIT ? T_LIT_PATH
             : mark == MARK_GET ? T_GET_PATH
             : mark == MARK_SET ? T_SET_PATH
                                : T_PATH;
    Series* s = series_new(SK_CELLS, 4);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('/', i);
        if (j == std::string_view::npos) j = text.size();
        // Empty segments from leading, trailing or doubled slashes are dropped, so "a//b" yields
        // two elements.
        if (j > i) series_append_cell(s, scan_path_segment(text.substr(i, j - i)));
        i = j + 1;
    }
    return make_series(type, s);
}

}  // namespace

Value scan_word(Scanner& s) {
    const char* start = s.p;
    const char* stop = s.run_end(start);
    if (stop == start) {  // a stray `}`
        ++s.p;
        return make_none();
    }
    s.p = stop;
    std::string_view run(start, size_t(stop - start));
    if (run.size() > WORD_MAX) run = run.substr(0, WORD_MAX);

    int type = T_WORD;
    Mark mark = MARK_NONE;
    std::string_view text = run;
    // A trailing colon makes the type a set-word even after a `'` or `:` marker, but `mark` keeps
    // that marker for paths; "'a:" gives set-word a, while "'a/b:" gives a lit-path of a and b.
    auto drop_colon = [&](int plain) {
        if (text.back() == ':' ) {
            text.remove_suffix(1);
            type = T_SET_WORD;
            if (mark == MARK_NONE) mark = MARK_SET;
        } else {
            type = plain;
        }
    };
    // A one-character run is always a plain word, even when it is `:`, `'` or `/`.
    if (run.size() == 1) {
        return make_word(T_WORD, run);
    } else if (run[0] == '\'') {
        mark = MARK_LIT;
        text = run.substr(1);
        drop_colon(T_LIT_WORD);
    } else if (run[0] == ':' && run[1] != ':') {
        mark = MARK_GET;
        text = run.substr(1);
        drop_colon(T_GET_WORD);
    } else {
        drop_colon(T_WORD);
        // Only a run with no trailing colon and a letter or `_` after the slash is a refinement,
        // and its text keeps any later slashes: "/a/b" gives refinement "a/b".
        if (type == T_WORD && run[0] == '/') {
            uint8_t second = uint8_t(run[1]);
            if (is_alpha(second) || second == '_') return make_word(T_REFINEMENT, run.substr(1));
        }
    }
    // A run that starts with `/` never becomes a path, so "/1" stays a word.
    if (!text.empty() && text[0] != '/' && text.find('/') != std::string_view::npos)
        return make_path(text, mark);
    return make_word(type, text);
}

}  // namespace quarn
