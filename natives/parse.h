// The parse dialect: matching a string, binary or block against a block of rules, and
// splitting text into a block of strings when the rule is a delimiter.
//
// Rule mode walks the rule block recursively: alternatives separated by `|` backtrack to
// where they began; elements are literals, sub-rules, counts, keywords (`some`, `any`,
// `opt`, `to`, `thru`, `copy`, `set`, `not`, `and`, `into`, `end`, `none`, `skip`),
// parens evaluated as code, marks and datatypes. The position is shared by every rule
// block of one call. Rule nesting is bounded: past PARSE_DEPTH_MAX levels, or near the
// end of the thread's stack, `stack-overflow` is raised.
#pragma once

#include <cstdint>

#include "eval/function.h"

namespace quarn {

constexpr int PARSE_DEPTH_MAX = 5000;

extern const NativeRow PARSE_NATIVES[];
extern const int PARSE_NATIVE_COUNT;

// parse input rules /all /case
void n_parse(Value* result, Value* args, int count);

// Rule mode: whether `rules` (a block! or paren!) match all of `input` (a string, binary
// or block value) from its index.
bool parse_rules(const Value& input, const Value& rules, bool all, bool exact_case);

// Split mode (parse_split.cpp). `strict` (parse/all): cut at every occurrence of the
// delimiter (a char!, string! or binary!), keeping empty pieces. Otherwise pieces are cut
// at the delimiter, trimmed of parse whitespace, and empty ones dropped. A none delimiter
// cuts at runs of whitespace; a piece in double quotes keeps its spaces.
Value parse_split(const Value& input, const Value& delimiter, bool strict);

}  // namespace quarn
