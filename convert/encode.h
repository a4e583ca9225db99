// Text encodings of bytes: `enbase`/`debase` in bases 2, 16 and 64, `dehex` (URL %xx
// escapes) and the `to-hex` text.
//
// Encoding writes base 16 as two upper-case digits a byte, base 2 as eight `0`/`1`
// characters a byte (most significant bit first), and every other base as base 64 (the
// RFC 4648 alphabet, `=` padding, no line breaks).
//
// Decoding never fails; it is lenient by design:
//   base 16  characters are taken in pairs, high nibble first, either case; a character
//            that is not a hex digit counts as 0 (whitespace is not skipped, so it shifts
//            the pairing); a last unpaired character is ignored
//   base 2   `0` and `1` are collected eight to a byte; other characters are skipped;
//            leftover bits are dropped
//   base 64  alphabet characters carry 6 bits each; everything else (`=`, whitespace,
//            line breaks, stray characters) is skipped; leftover bits are dropped
//
// The byte-level functions write into caller buffers sized by the *_length/_capacity
// functions; the *_value functions do a native's whole job on its argument slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace quarn {

// ---- byte level --------------------------------------------------------------------------

// The base a `/base` argument slot selects: an integer! gives its value, else 64. Any
// base other than 2 and 16 encodes as base 64.
int64_t encoding_base(const Value& base_slot);

// Characters `enbase_into` writes for `count` bytes.
size_t enbase_length(size_t count, int64_t base);
void enbase_into(const uint8_t* data, size_t count, int64_t base, char* out);

// Most bytes `debase_into` can write for `count` characters.
size_t debase_capacity(size_t count, int64_t base);
// Decodes and returns the bytes written.
size_t debase_into(const char* text, size_t count, int64_t base, uint8_t* out);

// Copies `count` characters, replacing each `%` followed by two hex digits (both within
// the text) by the byte they give; returns the characters written (at most `count`).
size_t dehex_into(const char* text, size_t count, char* out);

// The eight upper-case hex digits of the low 32 bits of `n`.
void hex32_into(uint32_t n, char out[8]);

// Conveniences over the above for pointer-free callers and tests.
std::string enbase_text(std::string_view bytes, int64_t base);
std::vector<uint8_t> debase_text(std::string_view text, int64_t base);
std::string dehex_text(std::string_view text);

// ---- the natives' jobs -------------------------------------------------------------------

// `enbase value /base base-value`: a string! from its index or a binary! from its first
// byte gives a new string!; any other datatype an empty string!.
Value enbase_value(const Value& value, const Value& base_slot);
// `debase value /base base-value`: a string! from its index gives a new binary!; any
// other datatype (the other any-strings included) an empty binary!.
Value debase_value(const Value& value, const Value& base_slot);
// `dehex value`: a string! gives a new string! with its escapes decoded; any other value
// is returned unchanged.
Value dehex_value(const Value& value);
// `to-hex value`: a new issue! of eight hex digits: an integer's low 32 bits, a decimal
// rounded to the nearest integer (halves away from zero) and taken modulo 2^32 (NaN and
// the infinities give 0), a char's code, 0 for anything else.
Value to_hex_value(const Value& value);

}  // namespace quarn
