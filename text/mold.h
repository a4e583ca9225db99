// The molder: the only writer of values as text.
//
// Two modes. Mold (flag true) writes the source form the scanner reads back as the same
// value where the syntax allows it; form (flag false) writes the human-readable text:
// strings, files, URLs, issues and chars bare, block items without the outer brackets.
// Output is appended to a character series buffer, which stays NUL-terminated.
//
// Guards: an object met again while it is being molded is written "make object! [...]"
// (the molding stack holds up to 64 objects); a block or paren met again inside itself
// is written "[...]" or "(...)". Blocks are walked with an explicit stack, so any depth
// of nesting is molded without growing the C++ stack; objects, functions and errors
// nested more than MOLD_NEST_MAX deep are written in their cut-short form.
//
// Values the molder has no text for are written "?". It raises no errors.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "core/series.h"
#include "core/value.h"

namespace quarn {

constexpr int MOLD_STACK_MAX = 64;
constexpr int MOLD_NEST_MAX = 200;

// Appends the text of one value to `out` (a character buffer).
void mold_value(Series* out, const Value& v, bool mold);
// The longest text of an integer: "-9223372036854775808".
constexpr int INTEGER_TEXT_MAX = 20;
// The digits of an integer (its text in both modes), written into `buf`.
inline std::string_view integer_text(int64_t n, char (&buf)[24]) {
    return {buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf)};
}
// Appends the contents of `s` from `index` to its end: cells separated by single spaces
// (and, in mold mode, a LF after them when the buffer has the trailing new-line flag),
// bytes as two upper-case hex digits each, characters through `escape_char` in mold
// mode and unchanged in form mode.
void mold_items(Series* out, const Series* s, int32_t index, bool mold);
// One character in its escaped source form: ^^ ^/ ^- ^@..^_ ^~, others unchanged.
void escape_char(Series* out, uint8_t c);
// A new string! holding the text of the value. A call made outside any molding (mold
// depth 0) starts with an empty molding stack.
Value mold_to_string(const Value& v, bool mold);
// The form text as a NUL-terminated, collected string.
const char* form_to_text(const Value& v);

// How deeply the molder is nested in blocks, parens and objects (0 outside molding).
int mold_depth();

// The message of an error! value, appended to `out`. The evaluator installs the
// catalog's text; the default writes the id (or "error") followed by each argument text,
// separated by single spaces.
using ErrorMessageWriter = void (*)(Series* out, const ErrorRecord* error);
void mold_set_error_message_writer(ErrorMessageWriter writer);

// The text of a struct! value, appended to `out`; installed by the foreign-function
// layer. The default writes "?".
using StructTextWriter = void (*)(Series* out, const Value& v);
void mold_set_struct_text_writer(StructTextWriter writer);

// Appending helpers for writers of molded text.
void mold_append(Series* out, const char* text, size_t length);
void mold_append(Series* out, const char* text);
inline void mold_append_char(Series* out, char c) { series_append_byte(out, uint8_t(c)); }

}  // namespace quarn
