// The content of an error! value, built by `try` from the last raised error.
#pragma once

#include <cstdint>

#include "core/value.h"

namespace quarn {

// How an argument of an error turns into a value when the error is disarmed.
enum ErrorArgKind : uint8_t {
    ERRARG_NONE = 0,
    ERRARG_LIT_WORD = 1,
    ERRARG_TEXT = 2,
    ERRARG_TYPES = 3,  // a space-separated list of datatype names
    ERRARG_WORD = 4,
};

struct ErrorRecord {
    int32_t code;        // 300 script, 400 math, 500 access, 800 user, ...
    const char* type;    // category name, or null
    const char* id;      // error id, or null
    const char* args[3];  // argument texts, or null
    uint8_t kinds[3];     // ErrorArgKind of each argument
    Series* near;         // the block `try` was evaluating, or null
};

}  // namespace quarn
