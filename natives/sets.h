// Set operations over two bitsets (bit by bit) or two blocks (item by item, in order):
// union, intersect, difference and exclude. Block membership is the search match, so
// chars and strings count equal ignoring letter case and a datatype is contained in any
// block holding a value of that datatype. Any other pairing returns the first set as it is.
#pragma once

#include "eval/function.h"

namespace quarn {

extern const NativeRow SET_NATIVES[];
extern const int SET_NATIVE_COUNT;

// set1 set2 /case /skip size (the refinements are accepted and change nothing)
void n_union(Value* result, Value* args, int count);
void n_intersect(Value* result, Value* args, int count);
void n_difference(Value* result, Value* args, int count);
void n_exclude(Value* result, Value* args, int count);

}  // namespace quarn
