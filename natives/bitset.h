// Bitsets: sets of the 256 byte values, stored as 32 bytes, bit (c mod 8) of byte (c div 8).
#pragma once

#include <string_view>

#include "core/series.h"
#include "core/value.h"

namespace quarn {

constexpr int32_t BITSET_BYTES = 32;

// A new bitset with every bit clear.
Value empty_bitset();
inline bool bitset_has(const Value& set, uint8_t c) {
    return set.series->length > c / 8 && (series_bytes(set.series)[c / 8] >> (c % 8)) & 1;
}
inline void bitset_add(const Value& set, uint8_t c) {
    series_bytes(set.series)[c / 8] |= uint8_t(1u << (c % 8));
}
// The bits of every character of the text below 128.
void bitset_add_text(const Value& set, std::string_view text);
// A new bitset from a block: chars, `c - d` ranges of chars or words, strings, binaries
// and bitsets; other items add nothing.
Value charset_from_block(const Value& block);

// charset chars
void n_charset(Value* result, Value* args, int count);
// complement value: an integer's bits inverted, a logic negated, a new bitset holding
// every byte value the given one lacks; any other value unchanged.
void n_complement(Value* result, Value* args, int count);

}  // namespace quarn
