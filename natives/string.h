// String natives: trim, uppercase, lowercase and split. Each makes a new string (or block
// of strings) and leaves its argument as it was; only string! values are reworked, other
// series are returned unchanged. Characters are bytes; case changes touch ASCII letters only.
#pragma once

#include <string_view>

#include "eval/function.h"

namespace quarn {

extern const NativeRow STRING_NATIVES[];
extern const int STRING_NATIVE_COUNT;

// Whitespace of trim and parse: tab, line feed, carriage return, space.
inline bool is_text_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// trim series /head /tail /auto /lines /all /with str
void n_trim(Value* result, Value* args, int count);
// uppercase string /part range, lowercase string /part range
void n_uppercase(Value* result, Value* args, int count);
void n_lowercase(Value* result, Value* args, int count);
// split series delimiter
void n_split(Value* result, Value* args, int count);

// A new block of strings: `text` cut at every occurrence of `delimiter`.
Value split_text(std::string_view text, char delimiter);

}  // namespace quarn
