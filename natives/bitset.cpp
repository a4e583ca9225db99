/*
 * Builds character sets as bitsets. empty_bitset allocates a cleared 32-byte series, and
 * charset_from_block walks a block, adding single chars, inclusive ranges, text, binary bytes and
 * whole bitsets through bitset_add. The charset native builds a set from a block. The complement
 * native inverts integers, logic values and bitsets. Every bitset result is a fresh series, not a
 * change to the argument.
 */
#include "natives/bitset.h"

#include <cstring>

#include "core/symbol.h"

namespace quarn {

Value empty_bitset() {
    Series* s = series_new(SK_BYTES, BITSET_BYTES);
    std::memset(series_bytes(s), 0, BITSET_BYTES);
    // The length must cover all 32 bytes, since bitset_has treats bytes past the length as clear.
    s->length = BITSET_BYTES;
    return make_series(T_BITSET, s);
}

void bitset_add_text(const Value& set, std::string_view text) {
    // Bytes of 128 and above are skipped, so only the ASCII part of the text enters the set.
    for (unsigned char c : text)
        if (c < 128) bitset_add(set, c);
}

namespace {
void add_range(const Value& set, int from, int to) {
    // The range includes both ends, so #"a" - #"c" adds three codes. A range whose start is above
    // its end adds nothing.
    for (int c = from; c <= to; ++c) bitset_add(set, uint8_t(c));
}
// A range runs between chars or words (a word stands for the first character of its
// spelling), in any mix: [a - #"z"] is the same range as [#"a" - z].
bool is_range_end(const Value& v) { return v.type == T_CHAR || v.type == T_WORD; }
int range_code(const Value& v) {
    // A word counts as the first byte of its spelling, so the word z stands for #"z".
    return v.type == T_CHAR ? v.ch : uint8_t(sym_text(v.word.sym)[0]);
}
bool is_dash(const Value& v) {
    static const Sym dash = intern("-");
    return v.type == T_WORD && v.word.sym == dash;
}
}  // namespace

Value charset_from_block(const Value& block) {
    Value set = empty_bitset();
    // A value that is not a cell series gives an empty set rather than an error.
    if (!is_cell_series(block.type)) return set;
    const Series* s = block.series;
    for (int32_t i = 0; i < s->length; ++i) {
        const Value& item = series_cells(s)[i];
        // A range needs two more items: a dash word, then a char or word. Without them a char is
        // added alone and a word adds nothing.
        bool ranged = i + 2 < s->length && is_dash(series_cells(s)[i + 1]) &&
                      is_range_end(series_cells(s)[i + 2]);
        switch (item.type) {
            case T_CHAR:
                if (ranged) {
                    add_range(set, item.ch, range_code(series_cells(s)[i + 2]));
                    // Skips the dash and the range's end, so neither is read again as an item of
                    // its own.
                    i += 2;
                } else {
                    bitset_add(set, item.ch);
                }
                break;
            case T_WORD:
                if (ranged) {
                    add_range(set, range_code(item), range_code(series_cells(s)[i + 2]));
                    i += 2;
                }
                break;
            case T_STRING: bitset_add_text(set, value_text(item)); break;
            case T_BINARY:
                for (int32_t j = 0; j < item.series->length; ++j)
                    bitset_add(set, series_bytes(item.series)[j]);
                break;
            case T_BITSET:
                // Merged by OR, reading no further than the source's own length.
                for (int32_t j = 0; j < BITSET_BYTES && j < item.series->length; ++j)
                    series_bytes(set.series)[j] |= series_bytes(item.series)[j];
                break;
            default: break;
        }
    }
    return set;
}

// Anything but a block gives an empty set.
void n_charset(Value* result, Value* args, int) {
    *result = args[0].type == T_BLOCK ? charset_from_block(args[0]) : empty_bitset();
}

void n_complement(Value* result, Value* args, int) {
    const Value& v = args[0];
    switch (v.type) {
        case T_INTEGER: *result = make_integer(int64_t(~uint64_t(v.integer))); break;
        case T_LOGIC: *result = make_logic(!v.logic); break;
        case T_BITSET: {
            *result = empty_bitset();
            for (int32_t i = 0; i < BITSET_BYTES; ++i)
                series_bytes(result->series)[i] =
                    uint8_t(~(i < v.series->length ? series_bytes(v.series)[i] : 0));
            break;
        }
        default: *result = v; break;
    }
}

}  // namespace quarn
