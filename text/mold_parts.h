// Molder internals: the writers of the scalar datatypes and binaries
// (text/mold_scalar.cpp), used by the dispatch in text/mold.cpp.
#pragma once

#include "core/series.h"
#include "core/value.h"

namespace quarn {

void mold_decimal(Series* out, double d);
void mold_tuple(Series* out, const Value& v);
void mold_time(Series* out, int64_t seconds, uint32_t nanos);
void mold_date(Series* out, const Value& v);
void mold_money(Series* out, int64_t ten_thousandths);
// `#{...}`, `2#{...}` or `64#{...}` by system/options/binary-base.
void mold_binary(Series* out, const Value& v);
void mold_bitset(Series* out, const Value& v);
// The binary base in force: 2, 16 or 64.
int mold_binary_base();

}  // namespace quarn
