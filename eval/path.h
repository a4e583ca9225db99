// Path evaluation: `a/b/c` reaches a value step by step from its head (object fields,
// series items, image pixels, parts of dates, times, pairs and tuples) or, when the head
// names a function, supplies refinements to the call.
#pragma once

#include <cstdint>

#include "core/value.h"

namespace quarn {

// path!: reads, applying a function it reaches (with the items after the path in the
// block as its arguments).
Value eval_path(const Value& path, const Value& block, int32_t& pos);
// get-path!: reads, never applying.
Value eval_get_path(const Value& path);
// set-path!: evaluates the expression after it and stores it; the result is that value.
Value eval_set_path(const Value& path, const Value& block, int32_t& pos);

}  // namespace quarn
