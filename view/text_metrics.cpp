/*
 * Measures and places the text of a face object. font_size and font_is_mono read the face's font
 * object, glyph_advance turns a character into a width from one of two tables or a single
 * monospaced advance, and line_height derives row spacing from the size. size_text,
 * offset_to_caret, caret_to_offset and textinfo each read the face's text, origin and font afresh
 * on every call and walk the characters from the start. The native_ wrappers check argument count
 * and types before calling them.
 */
#include "view/text_metrics.h"

#include <algorithm>
#include <vector>

#include "core/series.h"
#include "core/symbol.h"

namespace quarn {

namespace {
// Advances of the characters 32 .. 126: in units of size / 24 from size 20 on, in
// units of size / 12 below.
const uint8_t LARGE[95] = {
    9, 10, 13, 15, 15, 23, 19, 8, 10, 10, 11, 16, 9, 10, 9, 9,
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 10, 10, 16, 16, 16, 17,
    25, 19, 19, 19, 19, 18, 17, 21, 19, 9, 15, 19, 17, 22, 19, 21,
    18, 21, 19, 18, 17, 19, 18, 25, 18, 18, 17, 10, 9, 10, 16, 15,
    10, 15, 17, 15, 17, 15, 10, 17, 17, 9, 9, 15, 9, 23, 17, 17,
    17, 17, 11, 15, 10, 17, 15, 21, 15, 15, 14, 11, 9, 11, 16};
const uint8_t SMALL[95] = {
    5, 5, 6, 9, 9, 13, 10, 4, 6, 6, 7, 9, 5, 6, 5, 5,
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 5, 5, 9, 9, 9, 9,
    14, 10, 10, 11, 11, 10, 9, 11, 11, 5, 8, 10, 9, 12, 11, 11,
    10, 11, 11, 10, 9, 11, 10, 13, 10, 10, 9, 5, 5, 5, 8, 9,
    6, 9, 9, 8, 9, 9, 5, 9, 9, 5, 5, 8, 5, 12, 9, 9,
    9, 9, 6, 8, 5, 9, 8, 11, 8, 8, 8, 6, 5, 6, 9};

// Font sizes beyond this are taken as this, so no advance computation can overflow.
constexpr int64_t SIZE_MAX_METRIC = int64_t(1) << 30;
// Coordinates, widths and tab stops are kept within the same bound, so the sums and
// differences of a few of them, and a line's run of advances, stay inside 64 bits.
int64_t metric(int64_t v) { return std::clamp(v, -SIZE_MAX_METRIC, SIZE_MAX_METRIC); }

// A null context yields null, so field(object_field(face, "font"), "size") gives null when the
// font object is missing.
const Value* field(const Context* ctx, const char* name) {
    return ctx ? ctx_find(ctx, intern(name)) : nullptr;
}
const Context* object_field(const Context* ctx, const char* name) {
    const Value* v = field(ctx, name);
    return v && v->type == T_OBJECT ? v->context : nullptr;
}
// A missing or non-pair field sets both outputs to 0; otherwise each component is clamped by
// metric.
void pair_field(const Context* ctx, const char* name, int64_t* x, int64_t* y) {
    const Value* v = field(ctx, name);
    if (v && v->type == T_PAIR) { *x = metric(v->pair.x); *y = metric(v->pair.y); }
    else { *x = 0; *y = 0; }
}
// The face's text when it is a string (its value), else null.
const Value* face_text(const Context* face) {
    const Value* v = field(face, "text");
    return v && v->type == T_STRING ? v : nullptr;
}
// Only hay is lowered, so needle must already be lowercase, as the callers' literals are. An empty
// needle matches at position 0.
bool contains_nocase(std::string_view hay, std::string_view needle) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lower(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}
}  // namespace

int64_t font_size(const Context* face) {
    const Value* v = field(object_field(face, "font"), "size");
    if (!v || v->type != T_INTEGER || v->integer <= 0) return 12;
    return std::min(v->integer, SIZE_MAX_METRIC);
}

bool font_is_mono(const Context* face) {
    const Value* v = field(object_field(face, "font"), "name");
    if (!v || v->type != T_STRING) return false;
    std::string_view name = value_text(*v);
    return contains_nocase(name, "courier") || contains_nocase(name, "fixed") || contains_nocase(name, "mono");
}

// Each division rounds to nearest by adding half the divisor first. Monospaced at size 12: (84 +
// 6) / 12 = 7. A character outside 32 .. 126 at size 24: (336 + 12) / 24 = 14.
int64_t glyph_advance(uint8_t c, int64_t size, bool mono) {
    size = std::clamp<int64_t>(size, -SIZE_MAX_METRIC, SIZE_MAX_METRIC);
    if (mono) return (size * 7 + 6) / 12;
    const bool known = c >= 32 && c <= 126;
    if (size >= 20) return ((known ? LARGE[c - 32] : 14) * size + 12) / 24;
    return ((known ? SMALL[c - 32] : 6) * size + 6) / 12;
}

int64_t text_width(const Context* face, std::string_view chars) {
    if (chars.empty()) return 0;
    const int64_t size = font_size(face);
    const bool mono = font_is_mono(face);
    int64_t w = glyph_advance(uint8_t(chars[0]), size, mono);
    // Each later character overlaps the previous one by 2, and its added width is floored at 0.
    for (size_t i = 1; i < chars.size(); ++i) w += std::max<int64_t>(0, glyph_advance(uint8_t(chars[i]), size, mono) - 2);
    return w;
}

int64_t line_height(int64_t size) {
    size = std::clamp<int64_t>(size, -SIZE_MAX_METRIC, SIZE_MAX_METRIC);
    // Size 12 gives (168 + 6) / 12 = 14; size 24 gives (660) / 24 = 27.
    return size < 20 ? (14 * size + 6) / 12 : (27 * size + 12) / 24;
}

void text_origin(const Context* face, int64_t* x, int64_t* y) {
    int64_t ox, oy, fx, fy;
    pair_field(object_field(face, "para"), "origin", &ox, &oy);
    pair_field(object_field(face, "font"), "offset", &fx, &fy);
    *x = ox + fx;
    *y = oy + fy;
}

Value size_text(const Context* face) {
    const Value* tv = face_text(face);
    const std::string_view text = tv ? value_text(*tv) : std::string_view();
    const int64_t size = font_size(face);
    const int64_t lh = line_height(size);
    const bool mono = font_is_mono(face);

    // Wrapping is on only when para's wrap? is true and the face's size is a pair wider than 8.
    // The wrap width is that width less the origin and margin x, but at least 16.
    int64_t tab = 40;
    bool wrap = false;
    int64_t wrap_width = 0;
    if (const Context* para = object_field(face, "para")) {
        const Value* tabs = field(para, "tabs");
        // A tab width that is not above 0 would divide by zero: the default is kept.
        if (tabs && tabs->type == T_INTEGER && tabs->integer > 0) tab = metric(tabs->integer);
        const Value* w = field(para, "wrap?");
        const Value* fsize = field(face, "size");
        if (w && w->type == T_LOGIC && w->logic && fsize && fsize->type == T_PAIR && fsize->pair.x > 8) {
            int64_t ox, oy, mx, my;
            pair_field(para, "origin", &ox, &oy);
            pair_field(para, "margin", &mx, &my);
            wrap = true;
            wrap_width = std::max<int64_t>(16, metric(fsize->pair.x) - ox - mx);
        }
    }

    // w is the current line's width, u the widest finished line and n the line count, which is 1
    // even for empty text.
    int64_t w = 0, u = 0, n = 1;
    // Width each character of the current line added, for moving words on wrapping.
    std::vector<int64_t> added;
    size_t line_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            u = std::max(u, w); ++n; w = 0;
            added.clear(); line_start = i + 1;
            continue;
        }
        if (ch == '\t') {
            // A tab moves w to the next multiple of tab, always forward: with tab 40, w = 50
            // becomes 80 and w = 80 becomes 120.
            w = tab * (w / tab + 1);
            added.push_back(0);
            continue;
        }
        int64_t a = glyph_advance(uint8_t(ch), size, mono);
        // A line's first character keeps its full advance, and later ones lose 2. After a leading
        // tab w is already above 0, so the next character is reduced.
        if (w <= 0) { w += a; added.push_back(a); continue; }
        a = std::max<int64_t>(0, a - 2);
        const int64_t before = w;
        w += a;
        added.push_back(a);
        if (!wrap || w <= wrap_width) continue;
        size_t space = i;
        for (size_t k = i; k > line_start; --k)
            if (text[k - 1] == ' ') { space = k - 1; break; }
        // When a space has at least one character after it on this line, the word after the space
        // moves down together with the current character. The finished line keeps before - moved,
        // which still includes the space, and the kept entries of added still line up with text
        // from line_start on. Example: before 96, moved 20 and a = 8 give an old line of 76 and a
        // new one of 28.
        if (space != i && space + 1 < i) {
            int64_t moved = 0;
            for (size_t k = space + 1; k < i; ++k) moved += added[k - line_start];
            u = std::max(u, before - moved);
            w = moved + a;
            std::vector<int64_t> rest(added.begin() + long(space + 1 - line_start), added.end());
            added.swap(rest);
            line_start = space + 1;
        } else {
            // Without such a space, the line breaks just before the current character, which
            // starts the new line at its reduced advance.
            u = std::max(u, before);
            w = a;
            added.assign(1, a);
            line_start = i;
        }
        ++n;
    }
    // Height is one line height per line; empty text still measures one line high.
    return make_pair(std::max(w, u), lh * n);
}

Value offset_to_caret(const Context* face, const Value& offset) {
    const Value* tv = field(face, "text");
    // Without text the result is none; a text that is not a string is returned unchanged.
    if (!tv) return make_none();
    Value result = *tv;
    if (result.type != T_STRING) return result;
    const std::string_view text = value_text(result);
    int64_t ox, oy;
    text_origin(face, &ox, &oy);
    const int64_t x = (offset.type == T_PAIR ? metric(offset.pair.x) : 0) - ox;
    const int64_t y = (offset.type == T_PAIR ? metric(offset.pair.y) : 0) - oy;
    const int64_t size = font_size(face);
    const bool mono = font_is_mono(face);
    // A point above the origin maps to the first line. A line number past the end stops on the
    // last line, because i keeps the start of the last line found.
    int64_t line = std::max<int64_t>(0, y) / line_height(size);
    size_t i = 0;
    for (size_t k = 0; k < text.size() && line > 0; ++k)
        if (text[k] == '\n') { --line; i = k + 1; }
    int64_t sum = 0;
    // The caret lands before the first character whose midpoint lies right of x. With advances of
    // 7, x = 10 is not left of 3 or of 10 but is left of 17, giving i = 2.
    for (; i < text.size() && text[i] != '\n'; ++i) {
        const int64_t a = glyph_advance(uint8_t(text[i]), size, mono);
        if (x < sum + a / 2) break;
        sum += a;
    }
    result.index += int32_t(i);
    return result;
}

Value caret_to_offset(const Context* face, const Value& caret) {
    const Value* tv = face_text(face);
    if (!tv) return make_pair(0, 0);
    int64_t ox, oy;
    text_origin(face, &ox, &oy);
    int64_t pos;
    // An integer caret counts from 1, with 0 and below taken as the first character. A string
    // caret counts only when it shares the face text's series; any other caret returns the origin.
    if (caret.type == T_INTEGER) pos = caret.integer > 0 ? caret.integer - 1 : 0;  // clamped below
    else if (caret.type == T_STRING && caret.series == tv->series) pos = caret.index;
    else return make_pair(ox, oy);
    const std::string_view text = value_text(*tv);
    // The line is the number of newlines before k, and x sums the full advances from that line's
    // start up to k.
    const size_t k = size_t(std::clamp<int64_t>(pos, 0, int64_t(text.size())));
    int64_t lines = 0;
    size_t start = 0;
    for (size_t i = 0; i < k; ++i)
        if (text[i] == '\n') { ++lines; start = i + 1; }
    const int64_t size = font_size(face);
    const bool mono = font_is_mono(face);
    int64_t x = 0;
    for (size_t i = start; i < k; ++i) x += glyph_advance(uint8_t(text[i]), size, mono);
    return make_pair(x + ox, lines * line_height(size) + oy);
}

void textinfo(const Context* face, Context* line_info, const Value& line) {
    const Value* tv = face_text(face);
    if (!tv || !line_info) return;
    int64_t want = 0;
    if (line.type == T_INTEGER) want = line.integer;
    else if (line.type == T_STRING && line.series == tv->series) want = line.index;
    const std::string_view text = value_text(*tv);
    size_t start = 0;
    // Skips want newlines, so 0 or a negative value picks the first line; a count past the last
    // newline stays on the last line.
    if (want > 0) {
        int64_t seen = 0;
        for (size_t i = 0; i < text.size() && seen < want; ++i)
            if (text[i] == '\n') { ++seen; start = i + 1; }
    }
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    const int64_t size = font_size(face);
    const bool mono = font_is_mono(face);
    int64_t width = 0;
    for (size_t i = start; i < end; ++i) width += glyph_advance(uint8_t(text[i]), size, mono);
    int64_t ox, oy;
    text_origin(face, &ox, &oy);
    Value s = *tv;
    // start is the face text moved forward to the line's first character.
    s.index += int32_t(start);
    ctx_set(line_info, "start", s);
    ctx_set(line_info, "num-chars", make_integer(int64_t(end - start)));
    ctx_set(line_info, "offset", make_pair(ox, oy));
    ctx_set(line_info, "size", make_pair(width, line_height(size)));
}

void native_size_text(Value* result, Value* args, int count) {
    *result = count >= 1 && args[0].type == T_OBJECT ? size_text(args[0].context) : make_none();
}

void native_textinfo(Value* result, Value* args, int count) {
    if (count >= 3 && args[0].type == T_OBJECT && args[1].type == T_OBJECT)
        textinfo(args[0].context, args[1].context, args[2]);
    *result = make_none();
}

// Without a face object the result is none.
void native_offset_to_caret(Value* result, Value* args, int count) {
    *result = count >= 2 && args[0].type == T_OBJECT ? offset_to_caret(args[0].context, args[1]) : make_none();
}

void native_caret_to_offset(Value* result, Value* args, int count) {
    *result = count >= 2 && args[0].type == T_OBJECT ? caret_to_offset(args[0].context, args[1]) : make_pair(0, 0);
}

}  // namespace quarn
