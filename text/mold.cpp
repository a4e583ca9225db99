// The molder's dispatch, strings, blocks (walked on an explicit stack), paths, objects,
// functions and errors.
#include "text/mold.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "core/context.h"
#include "core/gc.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/function.h"
#include "text/mold_parts.h"

namespace quarn {

namespace {

constexpr int STRING_QUOTED_MAX = 50;  // longest string written between double quotes
constexpr int STRING_QUOTED_LF_MAX = 2;
constexpr size_t OPEN_SCAN_MAX = 64;   // open blocks searched linearly for a cycle

// Null argument entries are skipped, so they add no stray spaces.
void default_error_message(Series* out, const ErrorRecord* e) {
    mold_append(out, e->id ? e->id : "error");
    for (const char* arg : e->args) {
        if (!arg) continue;
        mold_append_char(out, ' ');
        mold_append(out, arg);
    }
}
void default_struct_text(Series* out, const Value&) { mold_append_char(out, '?'); }

// Replaced through mold_set_error_message_writer and mold_set_struct_text_writer; passing a null
// writer restores these defaults.
ErrorMessageWriter error_writer = default_error_message;
StructTextWriter struct_writer = default_struct_text;

int depth = 0;  // nesting in blocks, parens and objects: drives object indentation
int nest = 0;   // nesting through objects, functions and errors (C++ recursion)
// Objects being molded, innermost last. When all MOLD_STACK_MAX slots are taken, deeper objects
// are not recorded, and only the nest limit stops their recursion.
Context* mold_stack[MOLD_STACK_MAX];
int mold_stack_count = 0;

// A block or paren being molded.
struct Frame {
    const Series* series;
    // Index of the next cell to write.
    int32_t pos;
    // First index written, so a space goes before every item but the first.
    int32_t start;
    uint8_t type;
    // Mold or form mode, handed on to nested blocks.
    bool mold;
    bool brackets;  // false for the contents written by mold_items alone
};
// The explicit stack of open blocks. walk_frames works on its top frame, so nesting adds frames
// instead of C++ recursion.
gc_vector<Frame> frames;
// Buffers of the frames past the first OPEN_SCAN_MAX, for the cycle test of deep nests.
std::unordered_set<const Series*, std::hash<const Series*>, std::equal_to<const Series*>,
                   traceable_allocator<const Series*>>
    deep_open;

// A buffer is open when a frame holds it. The first OPEN_SCAN_MAX frames are scanned in order;
// deeper ones are looked up in deep_open, which holds the buffers of frames from that position on.
bool is_open(const Series* s) {
    size_t n = frames.size() < OPEN_SCAN_MAX ? frames.size() : OPEN_SCAN_MAX;
    for (size_t i = 0; i < n; ++i)
        if (frames[i].series == s) return true;
    return frames.size() > OPEN_SCAN_MAX && deep_open.count(s) != 0;
}

// Counts one level of C++ recursion for as long as it lives, so early returns still restore nest.
struct NestGuard {
    NestGuard() { ++nest; }
    ~NestGuard() { --nest; }
};

void mold_spaces(Series* out, int count) {
    for (int i = 0; i < count; ++i) mold_append(out, "    ", 4);
}

// ---- blocks and parens -------------------------------------------------------------------

void push_frame(const Series* s, int32_t index, uint8_t type, bool mold, bool brackets) {
    // The new frame will sit at position OPEN_SCAN_MAX or beyond, so its buffer goes in deep_open;
    // close_block removes it under the same test after popping.
    if (frames.size() >= OPEN_SCAN_MAX) deep_open.insert(s);
    if (index < 0) index = 0;
    frames.push_back(Frame{s, index, index, type, mold, brackets});
    ++depth;
}

// Starts molding a block or paren: writes its opener and pushes its frame, or writes the
// cut-short form when its buffer is already being molded further out.
void open_block(Series* out, const Value& v, bool mold) {
    bool paren = v.type == T_PAREN;
    if (is_open(v.series)) {
        // In form mode a cut-short block has no brackets, so it is written as bare dots.
        mold_append(out, paren ? "(...)" : mold ? "[...]" : "...");
        return;
    }
    // Form mode writes brackets only for parens, not blocks. Since the mode passes to nested
    // frames, forming [1 [2 3]] gives 1 2 3.
    if (paren) mold_append_char(out, '(');
    else if (mold) mold_append_char(out, '[');
    push_frame(v.series, v.index, v.type, mold, true);
}

void close_block(Series* out) {
    Frame f = frames.back();
    frames.pop_back();
    if (frames.size() >= OPEN_SCAN_MAX) deep_open.erase(f.series);
    --depth;
    // The buffer's new-line flag adds a LF before the closer in mold mode, also for contents
    // written by mold_items.
    if (f.mold && f.series->newline) mold_append_char(out, '\n');
    if (!f.brackets) return;
    if (f.type == T_PAREN) mold_append_char(out, ')');
    else if (f.mold) mold_append_char(out, ']');
}

// Molds the items of the frames above `base` until they are all closed.
void walk_frames(Series* out, size_t base) {
    // Only frames above base are walked, so a nested call, such as one for a block inside an
    // object field, finishes its own frames and returns to the walk that called it.
    while (frames.size() > base) {
        Frame& f = frames.back();
        // A frame at its tail is closed, and the walk goes on with the frame below.
        if (f.pos >= f.series->length) {
            close_block(out);
            continue;
        }
        if (f.pos > f.start) mold_append_char(out, ' ');
        // The item and the mode are copied out before open_block can push a frame, because the
        // push may move the vector and leave f dangling.
        Value item = series_cells(f.series)[f.pos++];
        bool mold = f.mold;
        // A nested block becomes a new frame on top instead of a recursive call; other values are
        // molded directly.
        if (is_any_block(item.type)) open_block(out, item, mold);
        else mold_value(out, item, mold);
    }
}

// base is taken before the opener, so the walk stops once this block's frame is closed. A
// cut-short block pushes nothing, and the walk returns at once.
void mold_block(Series* out, const Value& v, bool mold) {
    size_t base = frames.size();
    open_block(out, v, mold);
    walk_frames(out, base);
}

// ---- strings and paths -------------------------------------------------------------------

void mold_escaped(Series* out, std::string_view text) {
    for (char c : text) escape_char(out, uint8_t(c));
}

// Short strings with no double quote and at most STRING_QUOTED_LF_MAX line feeds take the quoted
// form; the rest are braced, so say "hi" is written {say "hi"}.
void mold_string(Series* out, std::string_view text) {
    int quotes = 0, lfs = 0, opens = 0, closes = 0;
    bool closes_early = false;  // a `}` before its `{`: the braced form would end there
    for (char c : text) {
        switch (c) {
            case '"': ++quotes; break;
            case '\n': ++lfs; break;
            case '{': ++opens; break;
            // closes_early becomes true at the first } that outnumbers the { before it, as in }{.
            case '}': closes_early |= ++closes > opens; break;
            default: break;
        }
    }
    if (quotes == 0 && lfs <= STRING_QUOTED_LF_MAX && text.size() <= size_t(STRING_QUOTED_MAX)) {
        mold_append_char(out, '"');
        mold_escaped(out, text);
        mold_append_char(out, '"');
        return;
    }
    // Braces are escaped only when they are unbalanced or one closes early, so a{b}c stays bare
    // while a{b becomes {a^{b}.
    bool escape_braces = opens != closes || closes_early;
    mold_append_char(out, '{');
    for (char c : text) {
        // In the braced form only ^, NUL and, when needed, braces are escaped; quotes and line
        // feeds go in as they are.
        if (c == '^') {
            mold_append(out, "^^", 2);
        } else if ((c == '{' || c == '}') && escape_braces) {
            mold_append_char(out, '^');
            mold_append_char(out, c);
        } else if (c == 0) {
            mold_append(out, "^@", 2);  // a raw NUL would end the text when read back
        } else {
            mold_append_char(out, c);
        }
    }
    mold_append_char(out, '}');
}

// Elements are written from the buffer's first cell: integers in decimal, words by their spelling
// with no word prefix, and anything else as ?.
void mold_path(Series* out, const Value& v) {
    if (v.type == T_GET_PATH) mold_append_char(out, ':');
    if (v.type == T_LIT_PATH) mold_append_char(out, '\'');
    for (int32_t i = 0; i < v.series->length; ++i) {
        if (i) mold_append_char(out, '/');
        const Value& e = series_cells(v.series)[i];
        if (e.type == T_INTEGER) {
            char buf[24];
            int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(e.integer));
            mold_append(out, buf, size_t(n));
        } else if (is_any_word(e.type)) {
            mold_append(out, sym_text(e.word.sym), sym_length(e.word.sym));
        } else {
            mold_append_char(out, '?');
        }
    }
    // A set-path takes its colon after the last element, as in a/b:.
    if (v.type == T_SET_PATH) mold_append_char(out, ':');
}

void mold_word(Series* out, const Value& v) {
    switch (v.type) {
        case T_GET_WORD: mold_append_char(out, ':'); break;
        case T_LIT_WORD: mold_append_char(out, '\''); break;
        case T_REFINEMENT: mold_append_char(out, '/'); break;
        default: break;
    }
    mold_append(out, sym_text(v.word.sym), sym_length(v.word.sym));
    if (v.type == T_SET_WORD) mold_append_char(out, ':');
}

// ---- objects, functions, errors ----------------------------------------------------------

void mold_object(Series* out, Context* ctx, bool mold) {
    // An object already on the molding stack is being molded further out, so it is cut short
    // instead of being molded again.
    for (int i = 0; i < mold_stack_count; ++i) {
        if (mold_stack[i] == ctx) {
            mold_append(out, "make object! [...]");
            return;
        }
    }
    // A null context is written as an empty object; past MOLD_NEST_MAX levels of nesting, the
    // object is cut short.
    if (!ctx || nest >= MOLD_NEST_MAX) {
        mold_append(out, ctx ? "make object! [...]" : "make object! []");
        return;
    }
    NestGuard guard;
    bool pushed = mold_stack_count < MOLD_STACK_MAX;
    if (pushed) mold_stack[mold_stack_count++] = ctx;
    mold_append(out, "make object! [");
    // Fields are indented one level deeper than the object. At depth 0 each field line gets four
    // spaces, and the closing ] gets none.
    int saved = depth++;
    for (int32_t i = 0; i < ctx->count; ++i) {
        Sym name = ctx->names[i].name;
        if (is_self_field(name)) continue;
        mold_append_char(out, '\n');
        mold_spaces(out, depth);
        mold_append(out, sym_text(name), sym_length(name));
        mold_append(out, ": ", 2);
        Value field = ctx->values[i];
        // A word field is written as a lit-word, as in a: 'b.
        if (field.type == T_WORD) field.type = T_LIT_WORD;
        mold_value(out, field, mold);
    }
    // Only this object's own entry is popped: when the stack was full nothing was pushed,
    // and popping would drop an enclosing object's guard.
    if (pushed && mold_stack_count > 0) --mold_stack_count;
    depth = saved;
    mold_append_char(out, '\n');
    mold_spaces(out, depth);
    mold_append_char(out, ']');
}

void mold_function(Series* out, const Function* f) {
    if (!f) {
        mold_append(out, "?function");
        return;
    }
    mold_append(out, "func ");
    // Past the nest limit, spec and body are replaced by dots.
    if (nest >= MOLD_NEST_MAX) {
        mold_append(out, "[...] [...]");
        return;
    }
    NestGuard guard;
    // Spec and body are always molded, whatever the caller's mode.
    mold_value(out, f->spec, true);
    mold_value(out, f->body, true);
}

void mold_error(Series* out, const ErrorRecord* e) {
    mold_append(out, "make error! \"");
    // Past the nest limit, only the empty quotes are written.
    if (e && nest < MOLD_NEST_MAX) {
        NestGuard guard;
        error_writer(out, e);
    }
    mold_append_char(out, '"');
}

void mold_datatype(Series* out, uint32_t code, bool mold) {
    std::string_view name = type_name(int(code));
    if (!mold) {
        // Form mode drops the trailing ! and keeps at most 63 characters, so integer! forms as
        // integer.
        name.remove_suffix(1);
        if (name.size() > 63) name = name.substr(0, 63);
    }
    mold_append(out, name.data(), name.size());
}

void mold_image(Series* out, const Image* img) {
    if (!img || !img->pixels) {
        mold_append(out, "make image! []");
        return;
    }
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "make image! [%dx%d]", img->width, img->height);
    mold_append(out, buf, size_t(n));
}

}  // namespace

void mold_append(Series* out, const char* text, size_t length) {
    // Empty appends do nothing. Lengths at or past SERIES_MAX go to gc_out_of_memory before any
    // growth.
    if (length == 0) return;
    if (length >= size_t(SERIES_MAX)) gc_out_of_memory(length);
    // The new length is summed in 64 bits, so it cannot wrap in int32. The NUL written after the
    // new end keeps the text terminated.
    series_reserve(out, int64_t(out->length) + int64_t(length));
    std::memcpy(series_chars(out) + out->length, text, length);
    out->length += int32_t(length);
    series_chars(out)[out->length] = 0;
}

void mold_append(Series* out, const char* text) { mold_append(out, text, std::strlen(text)); }

void escape_char(Series* out, uint8_t c) {
    // Control characters below 32 take ^ and the character 64 above them, so 1 gives ^A and 0
    // gives ^@. LF, tab, ^ and DEL have their own letters and are checked first.
    char buf[2] = {'^', 0};
    if (c == '^') buf[1] = '^';
    else if (c == '\n') buf[1] = '/';
    else if (c == '\t') buf[1] = '-';
    else if (c < 32) buf[1] = char(c + 64);
    else if (c == 127) buf[1] = '~';
    else return mold_append_char(out, char(c));
    mold_append(out, buf, 2);
}

void mold_items(Series* out, const Series* s, int32_t index, bool mold) {
    if (index < 0) index = 0;
    if (s->kind == SK_CELLS) {
        // An open cells buffer is written as three dots. Otherwise it is walked as a bracketless
        // frame, so close_block adds no closer.
        if (is_open(s)) return mold_append(out, "...");
        size_t base = frames.size();
        push_frame(s, index, T_BLOCK, mold, false);
        return walk_frames(out, base);
    }
    int32_t n = series_len_at(s, index);
    if (s->kind == SK_BYTES) {
        static const char HEX[] = "0123456789ABCDEF";
        for (int32_t i = 0; i < n; ++i) {
            // Each byte gives two hex digits: 10 gives 0A and 255 gives FF.
            uint8_t b = series_bytes(s)[index + i];
            char pair[2] = {HEX[b >> 4], HEX[b & 15]};
            mold_append(out, pair, 2);
        }
        return;
    }
    std::string_view text(series_chars(s) + index, size_t(n));
    // Mold mode escapes control characters; form mode copies the text as it is.
    if (mold) mold_escaped(out, text);
    else mold_append(out, text.data(), text.size());
}

void mold_value(Series* out, const Value& v, bool mold) {
    // A series type whose buffer pointer is null is written as ? before the switch can dereference
    // it.
    if (has_series(v.type) && !v.series) return mold_append_char(out, '?');  // no buffer
    switch (v.type) {
        case T_NONE: return mold_append(out, "none", 4);
        case T_UNSET: return mold_append(out, "unset", 5);
        case T_LOGIC: return mold_append(out, v.logic ? "true" : "false");
        case T_INTEGER: {  // the commonest form: no format parsing
            char buf[24];
            const std::string_view text = integer_text(v.integer, buf);
            return mold_append(out, text.data(), text.size());
        }
        case T_DECIMAL: return mold_decimal(out, v.decimal);
        case T_CHAR:
            // Form mode writes the bare character. Mold mode writes #"a", with a double quote
            // written as ^" so it does not end the literal.
            if (!mold) return mold_append_char(out, char(v.ch));
            mold_append(out, "#\"", 2);
            if (v.ch == '"') mold_append(out, "^\"", 2);
            else escape_char(out, v.ch);
            return mold_append_char(out, '"');
        case T_TUPLE: return mold_tuple(out, v);
        case T_PAIR: {
            char buf[48];
            int n = std::snprintf(buf, sizeof buf, "%lldx%lld", static_cast<long long>(v.pair.x),
                                  static_cast<long long>(v.pair.y));
            return mold_append(out, buf, size_t(n));
        }
        case T_STRING:
            // Mold mode picks the quoted or braced form; form mode writes the text bare.
            if (mold) return mold_string(out, value_text(v));
            return mold_append(out, value_text(v).data(), value_text(v).size());
        case T_BINARY: return mold_binary(out, v);
        case T_BLOCK: case T_PAREN: return mold_block(out, v, mold);
        case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT:
            return mold_word(out, v);
        case T_PATH: case T_SET_PATH: case T_GET_PATH: case T_LIT_PATH: return mold_path(out, v);
        case T_FILE: case T_URL: case T_EMAIL: case T_ISSUE: case T_TAG: {
            // Tags always take angle brackets. The % of files and the # of issues appear only in
            // mold mode, and URLs and emails are never prefixed.
            if (v.type == T_TAG) mold_append_char(out, '<');
            else if (mold && v.type == T_FILE) mold_append_char(out, '%');
            else if (mold && v.type == T_ISSUE) mold_append_char(out, '#');
            mold_items(out, v.series, v.index, mold);
            if (v.type == T_TAG) mold_append_char(out, '>');
            return;
        }
        case T_OBJECT: return mold_object(out, v.context, mold);
        case T_FUNCTION: return mold_function(out, v.function);
        case T_NATIVE: return mold_append(out, "?native");
        case T_DATATYPE: return mold_datatype(out, v.datatype, mold);
        case T_ERROR: return mold_error(out, v.error);
        case T_TIME: return mold_time(out, v.time.seconds, v.time.nanos);
        case T_DATE: return mold_date(out, v);
        case T_MONEY: return mold_money(out, v.integer);
        case T_IMAGE: return mold_image(out, v.image);
        case T_BITSET: return mold_bitset(out, v);
        case T_LIBRARY: return mold_append(out, "library");
        case T_ROUTINE: return mold_append(out, "routine");
        case T_STRUCT: return struct_writer(out, v);
        default: return mold_append_char(out, '?');
    }
}

// Integers skip both the reset of molding state and the molding itself: their digits go straight
// into a buffer sized for the longest integer text.
Value mold_to_string(const Value& v, bool mold) {
    // An integer's text is the same in both modes and needs no molding state.
    // (Its digits go straight into a new string with room for the longest.)
    if (v.type == T_INTEGER) {
        Series* s = series_new(SK_CHARS, INTEGER_TEXT_MAX);
        char* digits = series_chars(s);
        s->length = int32_t(std::to_chars(digits, digits + INTEGER_TEXT_MAX, v.integer).ptr - digits);
        digits[s->length] = '\0';
        return make_series(T_STRING, s);
    }
    // A call outside any molding clears what earlier molding left on the stacks. A call made while
    // molding keeps them, so the guards still hold.
    if (depth == 0) {
        mold_stack_count = 0;
        frames.clear();
        deep_open.clear();
        nest = 0;
    }
    Value s = make_series(T_STRING, series_new(SK_CHARS, 32));
    mold_value(s.series, v, mold);
    return s;
}

const char* form_to_text(const Value& v) { return series_chars(mold_to_string(v, false).series); }

int mold_depth() { return depth; }

void mold_set_error_message_writer(ErrorMessageWriter writer) {
    error_writer = writer ? writer : default_error_message;
}

void mold_set_struct_text_writer(StructTextWriter writer) {
    struct_writer = writer ? writer : default_struct_text;
}

}  // namespace quarn
