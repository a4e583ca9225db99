/*
 * Implements the text natives on byte strings. Each builds its result in a std::string or a fresh
 * copy before wrapping it in a new value, so the argument's own bytes are not written. n_trim
 * picks exactly one trim mode from its refinements by a fixed priority, and trims both ends when
 * none is set. The two case natives share one template whose parameter picks the source letter
 * range, with /part bounding how many bytes from the start change. split cuts at one delimiter
 * byte.
 */
#include "natives/string.h"

#include <string>

#include "core/series.h"
#include "natives/bitset.h"

namespace quarn {

namespace {

// ---- trim --------------------------------------------------------------------------------

std::string trim_ends(std::string_view t, bool head, bool tail) {
    size_t from = 0, to = t.size();
    if (head) while (from < to && is_text_space(t[from])) ++from;
    // Stopping at `from` means an all-whitespace string is not scanned twice: "   " leaves from =
    // 3 and to = 3, so the result is empty.
    if (tail) while (to > from && is_text_space(t[to - 1])) --to;
    return std::string(t.substr(from, to - from));
}

// Drops every character of the removal set: the whitespace plus the extra characters.
std::string trim_all(std::string_view t, const Value& extra) {
    bool drop[256] = {};
    for (unsigned char c : std::string_view(" \t\n\r")) drop[c] = true;
    if (extra.type == T_CHAR) drop[extra.ch] = true;
    if (extra.type == T_STRING)
        for (unsigned char c : value_text(extra)) drop[c] = true;
    // A bitset adds its members to the whitespace flags; with no /with, `extra` is none and only
    // whitespace is dropped.
    if (extra.type == T_BITSET)
        for (int c = 0; c < 256; ++c) drop[c] = drop[c] || bitset_has(extra, uint8_t(c));
    std::string out;
    out.reserve(t.size());
    for (unsigned char c : t)
        if (!drop[c]) out += char(c);
    return out;
}

std::string trim_lines(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    bool pending_space = false;
    for (unsigned char c : t) {
        if (is_text_space(c)) {
            // A space is owed only after some output and is written only before a following
            // non-space, so leading and trailing runs vanish: "  a \n b " gives "a b".
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += ' ';
        pending_space = false;
        out += char(c);
    }
    return out;
}

bool is_indent(char c) { return c == ' ' || c == '\t'; }

// Re-indents a block of lines by the indent of its first non-blank line.
std::string trim_auto(std::string_view t) {
    size_t pos = 0;
    for (;;) {  // drop leading blank lines with their line breaks
        size_t i = pos;
        while (i < t.size() && (is_indent(t[i]) || t[i] == '\r')) ++i;
        // A line of only spaces, tabs and carriage returns ending in a line feed is skipped; blank
        // text with no final line feed leaves pos at the end and yields an empty result.
        if (i < t.size() && t[i] == '\n') pos = i + 1;
        else if (i == t.size()) pos = i;
        else break;
        if (pos == t.size()) break;
    }
    // The indent is counted in spaces and tabs alike, one byte each.
    size_t indent = 0;
    while (pos + indent < t.size() && is_indent(t[pos + indent])) ++indent;
    std::string out;
    out.reserve(t.size() - pos);
    while (pos < t.size()) {
        size_t end = t.find('\n', pos);
        bool has_lf = end != std::string_view::npos;
        if (!has_lf) end = t.size();
        // Each line loses at most `indent` leading spaces or tabs, so a less indented line keeps
        // its text: with indent 4, "    x\n  y" gives "x\ny".
        size_t from = pos;
        while (from < end && from - pos < indent && is_indent(t[from])) ++from;
        out.append(t.substr(from, end - from));
        if (has_lf) out += '\n';
        pos = has_lf ? end + 1 : end;
    }
    return out;
}

// ---- case --------------------------------------------------------------------------------

// `/part` count of a range, from the string's index, cut to what remains.
int32_t part_of(const Value& target, const Value& range) {
    int32_t left = value_len(target);
    int64_t n = left;
    if (range.type == T_INTEGER) n = int32_t(uint32_t(range.integer));
    else if (has_series(range.type) && range.series == target.series) n = int64_t(range.index) - target.index;
    else if (has_series(range.type)) n = int64_t(range.series->length) - range.index;
    // A position in the same series counts from the string's index: index 2 and range index 5 give
    // 3, and a range before the index gives 0.
    if (n < 0) n = 0;
    return n > left ? left : int32_t(n);
}

// The case change of ASCII letters, over a new string copied from the argument: the
// letters of the one case move by 32 to the other, every other byte stays.
template <bool Upper>
void change_case(Value* result, Value* args) {
    constexpr uint8_t from = Upper ? 'a' : 'A';
    // Bytes below `from` wrap to large values, so one comparison tests the 26 letters; XOR with
    // 0x20 then flips case: 'q' - 'a' = 16, and 'q' ^ 0x20 = 'Q'.
    auto convert = [](uint8_t c) { return uint8_t(c - from) < 26 ? uint8_t(c ^ 0x20) : c; };
    const Value& v = args[0];
    if (v.type == T_CHAR) {
        *result = make_char(convert(v.ch));
        return;
    }
    if (v.type != T_STRING) {
        *result = v;
        return;
    }
    // part_of never exceeds value_len, so n stays within the copy.
    const int32_t n = is_true(args[1]) ? part_of(v, args[2]) : value_len(v);
    *result = make_string(value_text(v));
    uint8_t* text = value_bytes(*result);
    for (int32_t i = 0; i < n; ++i) text[i] = convert(text[i]);
}

}  // namespace

void n_trim(Value* result, Value* args, int) {
    const Value& v = args[0];
    if (v.type != T_STRING) {
        *result = v;
        return;
    }
    std::string_view t = value_text(v);
    bool head = is_true(args[1]), tail = is_true(args[2]), autoi = is_true(args[3]),
         lines = is_true(args[4]), all = is_true(args[5]), with = is_true(args[6]);
    std::string out;
    // The order of these tests is the priority: /all or /with, then /auto, then /lines, then /head
    // and /tail.
    if (!head && !tail && !autoi && !lines && !all && !with) out = trim_ends(t, true, true);
    else if (all || with) out = trim_all(t, with ? args[7] : make_none());
    else if (autoi) out = trim_auto(t);
    else if (lines) out = trim_lines(t);
    else out = trim_ends(t, head, tail);
    *result = make_string(out);
}

void n_uppercase(Value* result, Value* args, int) { change_case<true>(result, args); }
void n_lowercase(Value* result, Value* args, int) { change_case<false>(result, args); }

Value split_text(std::string_view text, char delimiter) {
    Value block = make_block();
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) break;
        series_append_cell(block.series, make_string(text.substr(start, at - start)));
        start = at + 1;
    }
    // The piece after the last delimiter is always added, so "a,,b" gives "a", "", "b" and empty
    // text gives one empty string.
    series_append_cell(block.series, make_string(text.substr(start)));
    return block;
}

void n_split(Value* result, Value* args, int) {
    const Value& d = args[1];
    char delimiter = ' ';
    // A string delimiter uses only its first byte; an empty one or another type keeps the space,
    // and a non-string series yields an empty block.
    if (d.type == T_CHAR) delimiter = char(d.ch);
    else if (d.type == T_STRING && value_len(d) > 0) delimiter = value_chars(d)[0];
    *result = args[0].type == T_STRING ? split_text(value_text(args[0]), delimiter) : make_block();
}

// Refinements and their arguments take the slots after the main argument in spec order, which is
// why n_trim reads /with's string from args[7].
const NativeRow STRING_NATIVES[] = {
    {"trim", "series /head /tail /auto /lines /all /with str", n_trim},
    {"uppercase", "string /part range", n_uppercase},
    {"lowercase", "string /part range", n_lowercase},
    {"split", "series delimiter", n_split},
};
const int STRING_NATIVE_COUNT = int(sizeof STRING_NATIVES / sizeof STRING_NATIVES[0]);

}  // namespace quarn
