// Split mode of parse: a delimiter instead of a rule block cuts the input text into a
// block of strings.
#include <string_view>

#include "core/series.h"
#include "natives/parse.h"
#include "natives/string.h"

namespace quarn {

namespace {

std::string_view text_of(const Value& v) {
    int32_t n = value_len(v);
    return n ? std::string_view(reinterpret_cast<const char*>(value_bytes(v)), size_t(n))
             : std::string_view();
}

std::string_view trim_space(std::string_view t) {
    while (!t.empty() && is_text_space(uint8_t(t.front()))) t.remove_prefix(1);
    while (!t.empty() && is_text_space(uint8_t(t.back()))) t.remove_suffix(1);
    return t;
}

void add_piece(const Value& block, std::string_view piece) {
    series_append_cell(block.series, make_string(piece));
}

// Runs of whitespace separate the pieces; a piece that starts with a double quote runs
// to the next one (or to the end) and keeps its spaces, without the quotes. Calls
// `piece(text)` for each.
template <class Piece>
void each_word(std::string_view t, Piece piece) {
    size_t i = 0;
    while (i < t.size()) {
        if (is_text_space(uint8_t(t[i]))) {
            ++i;
            continue;
        }
        size_t start = i;
        if (t[i] == '"') {
            size_t close = t.find('"', i + 1);
            size_t stop = close == std::string_view::npos ? t.size() : close;
            piece(t.substr(start + 1, stop - start - 1));
            i = close == std::string_view::npos ? t.size() : close + 1;
            continue;
        }
        while (i < t.size() && !is_text_space(uint8_t(t[i]))) ++i;
        piece(t.substr(start, i - start));
    }
}

// The pieces are counted first, so a long text's block is made once at its size instead
// of growing (and being copied) a doubling at a time.
Value split_words(std::string_view t) {
    int64_t count = 0;
    each_word(t, [&](std::string_view) { ++count; });
    Value block = make_block(int32_t(count < SERIES_MAX ? count : SERIES_MAX));
    each_word(t, [&](std::string_view piece) { add_piece(block, piece); });
    return block;
}

}  // namespace

Value parse_split(const Value& input, const Value& delimiter, bool strict) {
    std::string_view text = text_of(input);
    if (delimiter.type == T_NONE) return split_words(text);
    char one = delimiter.type == T_CHAR ? char(delimiter.ch) : 0;
    std::string_view delim = delimiter.type == T_CHAR ? std::string_view(&one, 1) : text_of(delimiter);
    Value block = make_block();
    if (delim.empty()) {
        series_append_cell(block.series, input);
        return block;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delim, start);
        std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (strict) add_piece(block, piece);
        else if (!trim_space(piece).empty()) add_piece(block, trim_space(piece));
        if (at == std::string_view::npos) break;
        start = at + delim.size();
    }
    return block;
}

}  // namespace quarn
