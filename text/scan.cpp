// The scanner's dispatch, its driver (blocks and parens on an explicit stack), strings,
// binaries, chars, issues, files, URLs, e-mails and tags, and the script entry points.
#include "text/scan.h"

#include <cstdio>
#include <cstring>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "text/scan_lex.h"

namespace quarn {

namespace {

constexpr int ISSUE_MAX = 60;
constexpr int CONSTRUCT_MAX = 30;
constexpr int FILE_MAX = 510;
constexpr int ESCAPE_NAME_MAX = 14;


ScanFailureHandler failure_handler = nullptr;

// What one step of the driver read: a value, or one of the structural tokens.
enum Token { TOK_VALUE, TOK_OPEN, TOK_CLOSE, TOK_END, TOK_UNSET };

Value text_value(int type, std::string_view text) { return make_string_typed(type, text); }

// ---- strings -----------------------------------------------------------------------------

Value scan_quoted(Scanner& s) {
    ++s.p;  // the opening quote
    s.scratch.clear();
    while (!s.done()) {
        uint8_t c = s.cur();
        if (c == '"') { ++s.p; break; }
        if (c == '^') {
            s.scratch.push_back(char(scan_escape(s)));
        } else {
            // Plain stretch: copy it in one go.
            const char* q = s.p;
            while (q < s.end && *q != '"' && *q != '^') ++q;
            s.scratch.append(s.p, size_t(q - s.p));
            s.p = q;
        }
    }
    return text_value(T_STRING, s.scratch);
}

Value scan_braced(Scanner& s) {
    ++s.p;  // the opening brace
    s.scratch.clear();
    int64_t depth = 1;
    while (!s.done()) {
        uint8_t c = s.cur();
        if (c == '^') {
            s.scratch.push_back(char(scan_escape(s)));
            continue;
        }
        ++s.p;
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            break;
        }
        s.scratch.push_back(char(c));
    }
    return text_value(T_STRING, s.scratch);
}

// ---- binaries ----------------------------------------------------------------------------

// `#{...}` (also `16#{...}`): hex digits in pairs; a lone digit before any other
// character is one byte. `prefix` is the length of the text up to the `{`.
Value scan_base16(Scanner& s, int prefix) {
    s.p += prefix + 1;
    s.scratch.clear();
    int pending = -1;
    while (!s.done()) {
        uint8_t c = s.cur();
        ++s.p;
        int h = hex_value(c);
        if (h >= 0) {
            if (pending >= 0) {
                s.scratch.push_back(char(pending * 16 + h));
                pending = -1;
            } else {
                pending = h;
            }
            continue;
        }
        if (pending >= 0) s.scratch.push_back(char(pending));
        pending = -1;
        if (c == '}') break;
    }
    if (pending >= 0) s.scratch.push_back(char(pending));
    return make_binary(s.scratch.data(), int32_t(s.scratch.size()));
}

// `2#{...}`: eight binary digits a byte, most significant first; other characters
// are ignored and leftover bits dropped.
Value scan_base2(Scanner& s) {
    s.p += 3;
    s.scratch.clear();
    uint32_t bits = 0;
    int count = 0;
    while (!s.done()) {
        uint8_t c = s.cur();
        ++s.p;
        if (c == '}') break;
        if (c != '0' && c != '1') continue;
        bits = (bits << 1) | uint32_t(c - '0');
        if (++count == 8) {
            s.scratch.push_back(char(bits & 0xFF));
            count = 0;
        }
    }
    return make_binary(s.scratch.data(), int32_t(s.scratch.size()));
}

int base64_value(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// `64#{...}` or `64#"..."`: six bits per alphabet character, anything else ignored.
Value scan_base64(Scanner& s) {
    s.p += 3;
    if (s.cur() == '{' || s.cur() == '"') ++s.p;
    s.scratch.clear();
    uint32_t bits = 0;
    int count = 0;
    while (!s.done()) {
        uint8_t c = s.cur();
        ++s.p;
        if (c == '}' || c == '"') break;
        int v = base64_value(c);
        if (v < 0) continue;
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            s.scratch.push_back(char((bits >> count) & 0xFF));
        }
    }
    return make_binary(s.scratch.data(), int32_t(s.scratch.size()));
}

// ---- # forms -----------------------------------------------------------------------------

// `#"c"`: one character, escapes decoded; `#""` is NUL. At the end of the text: NUL.
Value scan_char(Scanner& s) {
    s.p += 2;
    if (s.cur() == '"') {
        ++s.p;
        return make_char(0);
    }
    if (s.done()) return make_char(0);
    uint8_t c = scan_escape(s);
    if (s.cur() == '"') ++s.p;
    return make_char(c);
}

// `#[...]`: the construction forms none, true, false and unset; anything else an issue.
Token scan_construct(Scanner& s, Value* out) {
    s.p += 2;
    const char* start = s.p;
    while (!s.done() && s.cur() != ']' && s.p - start < CONSTRUCT_MAX) ++s.p;
    std::string_view body(start, size_t(s.p - start));
    if (s.cur() == ']') ++s.p;
    if (body == "none") {
        *out = make_none();
    } else if (body == "true" || body == "false") {
        *out = make_logic(body == "true");
    } else if (body == "unset") {
        return TOK_UNSET;
    } else {
        *out = text_value(T_ISSUE, body);
    }
    return TOK_VALUE;
}

// `#...`: up to 60 characters; six hex digits make a colour tuple.
Value scan_issue(Scanner& s) {
    ++s.p;
    const char* start = s.p;
    const char* stop = s.run_end(start);
    if (stop - start > ISSUE_MAX) stop = start + ISSUE_MAX;
    s.p = stop;
    std::string_view body(start, size_t(stop - start));
    if (body.size() == 6) {
        uint8_t rgb[3];
        bool hex = true;
        for (int i = 0; i < 3 && hex; ++i) {
            int hi = hex_value(uint8_t(body[size_t(2 * i)]));
            int lo = hex_value(uint8_t(body[size_t(2 * i + 1)]));
            hex = hi >= 0 && lo >= 0;
            rgb[i] = uint8_t(hi * 16 + lo);
        }
        if (hex) return make_tuple(rgb[0], rgb[1], rgb[2], 255);
    }
    return text_value(T_ISSUE, body);
}

// ---- runs starting with %, a letter or < ---------------------------------------------------

Value scan_file_literal(Scanner& s) {
    ++s.p;
    const char* start = s.p;
    const char* stop = s.run_end(start);
    if (stop - start > FILE_MAX) stop = start + FILE_MAX;
    s.p = stop;
    return text_value(T_FILE, std::string_view(start, size_t(stop - start)));
}

// A run beginning with a letter is a URL when it holds "://", else an e-mail when it
// holds "@"; runs of 500 characters or more are neither.
bool scan_url_email(Scanner& s, Value* out) {
    const char* stop = s.run_end(s.p);
    size_t n = size_t(stop - s.p);
    if (n >= 500) return false;
    std::string_view run(s.p, n);
    int type;
    if (run.find("://") != std::string_view::npos) {
        type = T_URL;
    } else if (run.find('@') != std::string_view::npos) {
        type = T_EMAIL;
    } else {
        return false;
    }
    *out = text_value(type, run);
    s.p = stop;
    return true;
}

inline bool is_tag_space(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// `<...>`: from the `<` to the first following `>`, raw.
bool scan_tag(Scanner& s, Value* out) {
    uint8_t next = s.peek(1);
    if (next == 0 || is_tag_space(next) || next == '=' || next == '>') return false;
    const char* from = s.p + 1;
    if (!(s.gt_from && from >= s.gt_from && (s.gt_at == nullptr || s.gt_at >= from))) {
        s.gt_from = from;
        s.gt_at = static_cast<const char*>(std::memchr(from, '>', size_t(s.end - from)));
    }
    if (!s.gt_at) return false;
    *out = text_value(T_TAG, std::string_view(from, size_t(s.gt_at - from)));
    s.p = s.gt_at + 1;
    return true;
}

// ---- dispatch ----------------------------------------------------------------------------

// One step: skips space, then reads a value or a structural token.
Token scan_token(Scanner& s, Value* out) {
    skip_space(s);
    uint8_t c = s.cur();
    switch (c) {
        case 0: return TOK_END;
        case '"': *out = scan_quoted(s); return TOK_VALUE;
        case '{': *out = scan_braced(s); return TOK_VALUE;
        case '#':
            switch (s.peek(1)) {
                case '"': *out = scan_char(s); return TOK_VALUE;
                case '{': *out = scan_base16(s, 1); return TOK_VALUE;
                case '[': return scan_construct(s, out);
                default: *out = scan_issue(s); return TOK_VALUE;
            }
        case '[': case '(': return TOK_OPEN;
        case ']': case ')': return TOK_CLOSE;
        case '%': *out = scan_file_literal(s); return TOK_VALUE;
        case '<':
            if (scan_tag(s, out)) return TOK_VALUE;
            *out = scan_word(s);
            return TOK_VALUE;
        case '$':
            if (!scan_money(s, s.p + 1, false, out)) *out = scan_word(s);
            return TOK_VALUE;
        case '+': case '-': {
            uint8_t n = s.peek(1);
            if (n == '$') {
                if (!scan_money(s, s.p + 2, c == '-', out)) *out = scan_word(s);
            } else if (is_digit(n) || (n == '.' && is_digit(s.peek(2)))) {
                *out = scan_number(s);
            } else {
                *out = scan_word(s);
            }
            return TOK_VALUE;
        }
        case '.':
            *out = is_digit(s.peek(1)) ? scan_number(s) : scan_word(s);
            return TOK_VALUE;
        default: break;
    }
    if (c == '6' && s.peek(1) == '4' && s.peek(2) == '#') {
        *out = scan_base64(s);
        return TOK_VALUE;
    }
    // The other bases the molder writes: `2#{...}` and `16#{...}`.
    if (c == '2' && s.peek(1) == '#' && s.peek(2) == '{') {
        *out = scan_base2(s);
        return TOK_VALUE;
    }
    if (c == '1' && s.peek(1) == '6' && s.peek(2) == '#' && s.peek(3) == '{') {
        *out = scan_base16(s, 3);
        return TOK_VALUE;
    }
    if (is_digit(c)) {
        *out = scan_number(s);
        return TOK_VALUE;
    }
    if (is_alpha(c) && scan_url_email(s, out)) return TOK_VALUE;
    *out = scan_word(s);
    return TOK_VALUE;
}

// A block or paren being read: its items so far are those of the shared item stack from
// `first` on, and it becomes a buffer of exactly their number when it closes (most blocks
// of code are short and kept for the whole run).
struct OpenBlock {
    size_t first;
    uint8_t type;
    char closer;
};

}  // namespace

bool scan_is_delimiter(uint8_t c) { return cc_is(c, CC_DELIM); }

void skip_space(Scanner& s) {
    for (;;) {
        while (s.p < s.end && cc_is(uint8_t(*s.p), CC_SPACE)) ++s.p;
        if (s.cur() != ';') return;
        const void* nl = std::memchr(s.p, '\n', size_t(s.end - s.p));
        s.p = nl ? static_cast<const char*>(nl) : s.end;
    }
}

uint8_t scan_escape(Scanner& s) {
    uint8_t c = s.cur();
    ++s.p;
    if (c != '^') return c;
    if (s.done()) return '^';  // a caret that ends the text stands for itself
    uint8_t e = s.cur();
    ++s.p;
    switch (e) {
        case '/': return '\n';
        case '-': return '\t';
        case '~': return 127;
        case '(': break;
        default:
            if (e == '@' || (e >= 'A' && e <= 'Z') || e == '[' || e == '\\' || e == ']' ||
                e == '_')
                return uint8_t(e - 64);
            if (e >= 'a' && e <= 'z') return uint8_t(e - 96);
            return e;  // ^" ^^ ^{ ^} and anything else: the character itself
    }
    // `^(`: hex digits or a character name, closed within 14 characters.
    const char* start = s.p;
    const char* q = start;
    while (q < s.end && *q != ')' && q - start <= ESCAPE_NAME_MAX) ++q;
    size_t n = size_t(q - start);
    if (s.at(q) != ')' || n < 1 || n > size_t(ESCAPE_NAME_MAX)) return '(';
    std::string_view body(start, n);
    uint64_t code = 0;
    bool hex = true;
    for (char ch : body) {
        int h = hex_value(uint8_t(ch));
        if (h < 0) { hex = false; break; }
        code = code * 16 + uint64_t(h);
    }
    if (!hex) {
        static const struct { const char* name; uint8_t code; } NAMES[] = {
            {"null", 0}, {"back", 8}, {"tab", 9}, {"line", 10}, {"page", 12},
            {"esc", 27}, {"del", 127}, {"space", 32}, {"cr", 13},
        };
        for (const auto& nm : NAMES) {
            if (n != std::strlen(nm.name)) continue;
            bool same = true;
            for (size_t i = 0; i < n && same; ++i)
                same = (body[i] | 0x20) == nm.name[i];
            if (same) { hex = true; code = nm.code; break; }
        }
        if (!hex) return '(';
    }
    s.p = q + 1;
    return uint8_t(code & 0xFF);
}

ScanCursor scan_cursor(std::string_view text) {
    const char* b = text.data();
    const void* nul = text.empty() ? nullptr : std::memchr(b, 0, text.size());
    return ScanCursor{b, nul ? static_cast<const char*>(nul) : b + text.size()};
}

Value scan_value(ScanCursor& cursor) {
    Scanner s{cursor.pos, cursor.end};
    Value v = scan_value_in(s);
    cursor.pos = s.p;
    return v;
}

Value scan_value_in(Scanner& s) {
    std::vector<OpenBlock> stack;
    gc_vector<Value> items;  // the items of every open block, innermost last
    Value v = make_none();
    for (;;) {
        Token t = scan_token(s, &v);
        if (t == TOK_OPEN) {
            bool paren = s.cur() == '(';
            ++s.p;
            stack.push_back(OpenBlock{items.size(), uint8_t(paren ? T_PAREN : T_BLOCK), paren ? ')' : ']'});
            continue;
        }
        if (t != TOK_VALUE) {
            if (stack.empty()) {
                if (t == TOK_CLOSE) ++s.p;
                v = make_unset();
                break;
            }
            OpenBlock& top = stack.back();
            if (t == TOK_CLOSE) {
                // The matching closer ends the block; the other kind ends it too, and a
                // matching closer right after it is consumed with it.
                bool matching = s.cur() == uint8_t(top.closer);
                ++s.p;
                if (!matching && s.cur() == uint8_t(top.closer)) ++s.p;
            } else if (t == TOK_UNSET) {
                if (s.cur() == uint8_t(top.closer)) ++s.p;
            }
            const int32_t n = int32_t(items.size() - top.first);
            Series* block = series_new(SK_CELLS, n);
            series_append_items(block, items.data() + top.first, n);
            items.resize(top.first);
            v = make_series(top.type, block);
            stack.pop_back();
        }
        if (stack.empty()) break;
        items.push_back(v);
    }
    return v;
}

Value scan_text(std::string_view text, Value* header_out) {
    if (header_out) *header_out = make_none();
    ScanCursor cursor = scan_cursor(text);
    Scanner s{cursor.pos, cursor.end};
    Value block = make_block(16);
    Series* out = block.series;
    for (;;) {
        Value v = scan_value_in(s);
        if (v.type == T_UNSET) break;
        series_append_cell(out, v);
    }
    out->newline = 1;
    if (out->length > 1) {
        const Value* items = series_cells(out);
        if (items[0].type == T_WORD && items[1].type == T_BLOCK) {
            std::string_view w = sym_view(items[0].word.sym);
            bool quarn = w.size() == 5;
            for (size_t i = 0; i < w.size() && quarn; ++i)
                quarn = (w[i] & ~0x20) == "QUARN"[i];
            if (quarn) {
                if (header_out) *header_out = items[1];
                series_remove(out, 0, 2);
            }
        }
    }
    return block;
}

Value scan_file(const char* path, Value* header_out) {
    if (header_out) *header_out = make_none();
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        if (failure_handler) failure_handler("cannot-open", path);
        return make_none();
    }
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        if (failure_handler) failure_handler("cannot-open", path);
        return make_none();
    }
    return scan_text(bytes, header_out);
}

void scan_set_failure_handler(ScanFailureHandler handler) { failure_handler = handler; }

}  // namespace quarn
