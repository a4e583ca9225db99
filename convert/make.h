// `make` and `construct`: new values from a datatype, a prototype object or an example.
//
// Objects from a spec get a fresh context (parent: the current context) holding `self`,
// with the spec's set-words bound to it and evaluated in it. Objects from a prototype get
// deep copies of the prototype's series fields and clones of its functions, rebound to the
// new object. Functions come from a spec and a body, series from a capacity, words from
// text, times and dates from blocks of numbers, images from a size and colour, bitsets
// from text.
#pragma once

#include "core/context.h"
#include "core/value.h"

namespace quarn {

// A copy of a value for a cloned object: strings, binaries, blocks and parens get new
// buffers holding every item (nested blocks and parens copied the same way), at the same
// index; every other value (files, URLs and the other any-strings included) is shared.
Value copy_value_deep(const Value& v);
// A function field cloned into a new object: a new record whose own context copies the
// old one, whose body is copied with words of the old own context rebound to the new one
// and words of the prototype's context rebound to the new object. Natives are returned
// as they are.
Value clone_function(const Value& fn, Context* proto, Context* object);

// make object! spec
Value make_object_from_spec(const Value& spec);
// make proto spec (`has_spec` false when `make` had a single argument)
Value make_object_from_prototype(Context* proto, const Value& spec, bool has_spec);

// A date from a block: day, month, year (or year, month, day when the first item is above
// 99), with an optional time and zone; false when the block cannot be read.
bool date_from_block(const Value& block, Value* out);

// Makers of datatypes that belong to other layers (tuples and pairs through `to`, images
// through the view layer, routines and structs through the foreign-function layer): when set, `make` of that
// datatype calls the hook with its argument slots and count.
using MakeHook = Value (*)(const Value* args, int count);
extern MakeHook make_hooks[TYPE_COUNT];

// Handlers.
void n_make(Value* result, Value* args, int count);
void n_construct(Value* result, Value* args, int count);
void n_with(Value* result, Value* args, int count);

}  // namespace quarn
