// Native handlers of the text natives: mold, form, print, prin, probe, join, rejoin and
// reform. Start-up puts them into the native table; the argument slots follow the
// natives' signatures (`mold` value /only /all /flat; the others one value).
#pragma once

#include "core/value.h"

namespace quarn {

void native_mold(Value* result, Value* args, int count);
void native_form(Value* result, Value* args, int count);
void native_print(Value* result, Value* args, int count);
void native_prin(Value* result, Value* args, int count);
void native_probe(Value* result, Value* args, int count);
void native_join(Value* result, Value* args, int count);
void native_rejoin(Value* result, Value* args, int count);
void native_reform(Value* result, Value* args, int count);

// `print` and `prin` reduce a block before forming it. The evaluator installs its block
// reduction here; until then a block is formed as it stands.
using PrintReducer = Value (*)(const Value& block);
void mold_set_print_reducer(PrintReducer reducer);

// The operations beneath the handlers.
Value mold_native_text(const Value& v, bool only);  // mold with or without /only
Value join_form_texts(const Value& block, int32_t from, const char* separator);
Value print_text(const Value& v);  // the text print writes (before its LF)

}  // namespace quarn
