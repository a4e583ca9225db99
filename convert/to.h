// `to` and the to- natives: conversion of a value to another datatype.
//
// Each target datatype has one converter; a source it does not list gives the target's
// default (0, 0.0, an empty path, the zero time, 1-Jan-1970, $0.00 ...) instead of an
// error. Text goes through the scanner where a conversion reads values (blocks, times,
// dates) and through small saturating readers where it reads numbers, so no input text
// and no out-of-range number leads to undefined behaviour. Three conversions raise:
//   to integer! of text without a leading number   invalid-arg  to-integer <text>
//   to tuple! of a block of more than 10 items      out-of-range 11
//   to date! of a block that is not a date          invalid-arg  date
//
// A target that is not a datatype gives the spec unchanged. `make tuple!` and
// `make pair!` share the tuple and pair converters (installed in `make_hooks`).
#pragma once

#include <cstdint>

#include "core/value.h"

namespace quarn {

// The conversion of `spec` to the datatype with code `type`.
Value to_value(int type, const Value& spec);

// The converters `make` shares.
Value to_tuple(const Value& spec);
Value to_pair(const Value& spec);

// Numbers made safe: the nearest integer with halves away from zero, and truncation
// toward zero; both saturate at the int64 range and give 0 for NaN.
int64_t round_half_away_saturated(double d);
int64_t trunc_saturated(double d);

// Renders a face object into a new image (installed by the view layer). Until one is
// installed, `to image!` of an object raises `native-not-implemented` "to image!".
using FaceRenderer = Value (*)(const Value& face, int depth);
void to_set_face_renderer(FaceRenderer renderer);

// Handlers: `to type spec`, and the to- natives (argument `value`, target fixed).
void n_to(Value* result, Value* args, int count);
template <int Type>
void n_to_fixed(Value* result, Value* args, int) {
    *result = to_value(Type, args[0]);
}

}  // namespace quarn
