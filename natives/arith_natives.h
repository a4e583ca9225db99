// Handlers of the numeric natives, gathered into ARITH_NATIVES (natives/arith.h) by
// natives/arith_natives.cpp. Each has the native calling convention; the slots follow
// the signatures the boot scripts declare.
#pragma once

#include "core/value.h"

namespace quarn {

// Rounding and the transcendental functions (natives/math.cpp).
void n_round(Value* result, Value* args, int count);
void n_square_root(Value* result, Value* args, int count);
void n_exp(Value* result, Value* args, int count);
void n_log_e(Value* result, Value* args, int count);
void n_log_10(Value* result, Value* args, int count);
void n_log_2(Value* result, Value* args, int count);
void n_sine(Value* result, Value* args, int count);
void n_cosine(Value* result, Value* args, int count);
void n_tangent(Value* result, Value* args, int count);
void n_arcsine(Value* result, Value* args, int count);
void n_arccosine(Value* result, Value* args, int count);
void n_arctangent(Value* result, Value* args, int count);

// The clock (natives/time.cpp).
void n_now(Value* result, Value* args, int count);

// Checksums (natives/checksum_native.cpp).
void n_checksum(Value* result, Value* args, int count);

}  // namespace quarn
