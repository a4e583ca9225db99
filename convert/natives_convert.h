// The native rows of construction and conversion: `make`, `construct`, `charset`, `to`
// and the to- natives, the encodings (`enbase`, `debase`, `dehex`, `to-hex`), the shared
// views (`as-string`, `as-binary`) and compression (`compress`, `decompress`).
#pragma once

#include "core/value.h"
#include "eval/function.h"

namespace quarn {

extern const NativeRow CONVERT_NATIVES[];
extern const int CONVERT_NATIVE_COUNT;

// A string! over a binary's buffer, or a binary! over a string's buffer, at index 0; the
// buffer's reference count grows by one. A byte buffer seen as a string becomes a
// character buffer in place (it gains the terminating NUL every string buffer keeps), so
// text readers never run past its end; its bytes and the binary's view are unchanged.
Value as_string_value(const Value& v);
Value as_binary_value(const Value& v);

}  // namespace quarn
