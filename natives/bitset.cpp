#include "natives/bitset.h"

#include <cstring>

#include "core/symbol.h"

namespace quarn {

Value empty_bitset() {
    Series* s = series_new(SK_BYTES, BITSET_BYTES);
    std::memset(series_bytes(s), 0, BITSET_BYTES);
    s->length = BITSET_BYTES;
    return make_series(T_BITSET, s);
}

void bitset_add_text(const Value& set, std::string_view text) {
    for (unsigned char c : text)
        if (c < 128) bitset_add(set, c);
}

namespace {
void add_range(const Value& set, int from, int to) {
    for (int c = from; c <= to; ++c) bitset_add(set, uint8_t(c));
}
bool is_dash(const Value& v) {
    static const Sym dash = intern("-");
    return v.type == T_WORD && v.word.sym == dash;
}
}  // namespace

Value charset_from_block(const Value& block) {
    Value set = empty_bitset();
    if (!is_cell_series(block.type)) return set;
    const Series* s = block.series;
    for (int32_t i = 0; i < s->length; ++i) {
        const Value& item = series_cells(s)[i];
        bool ranged = i + 2 < s->length && is_dash(series_cells(s)[i + 1]) &&
                      series_cells(s)[i + 2].type == item.type;
        switch (item.type) {
            case T_CHAR:
                if (ranged) {
                    add_range(set, item.ch, series_cells(s)[i + 2].ch);
                    i += 2;
                } else {
                    bitset_add(set, item.ch);
                }
                break;
            case T_WORD:
                if (ranged) {
                    add_range(set, uint8_t(sym_text(item.word.sym)[0]),
                              uint8_t(sym_text(series_cells(s)[i + 2].word.sym)[0]));
                    i += 2;
                }
                break;
            case T_STRING: bitset_add_text(set, value_text(item)); break;
            case T_BINARY:
                for (int32_t j = 0; j < item.series->length; ++j)
                    bitset_add(set, series_bytes(item.series)[j]);
                break;
            case T_BITSET:
                for (int32_t j = 0; j < BITSET_BYTES && j < item.series->length; ++j)
                    series_bytes(set.series)[j] |= series_bytes(item.series)[j];
                break;
            default: break;
        }
    }
    return set;
}

void n_charset(Value* result, Value* args, int) {
    *result = args[0].type == T_BLOCK ? charset_from_block(args[0]) : empty_bitset();
}

}  // namespace quarn
