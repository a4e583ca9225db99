// Function records: one record shape behind function!, native! (also action!) and
// routine! values.
//
// A user function keeps its spec and body blocks and one own context (its frame) that
// every call reuses: the positional arguments, then each refinement followed by its
// arguments, then the locals. A native keeps the row of the native table that implements
// it. The parsed spec fixes the argument slots a call passes: positional arguments in
// order, then per refinement one flag slot (true or none) followed by its arguments.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/value.h"

namespace quarn {

// How an argument is taken from the block being evaluated.
enum ArgKind : uint8_t {
    ARG_EVALUATED = 0,  // word: the value of the next expression
    ARG_LITERAL = 1,    // 'word: the next item, unevaluated (with the literal conversions)
    ARG_GET = 2,        // :word: the next item exactly as it is
};

// A native handler fills `result` from the argument slots of the call.
using NativeHandler = void (*)(Value* result, Value* args, int count);

struct Function {
    int32_t refs;
    Sym name;            // first word it was assigned to, or its table row; 0 until set
    Context* parent;     // parent of the own context
    Context* frame;      // the own context; null for natives and routines
    Value spec;          // the spec block
    Value body;          // the body block (none for natives)
    uint8_t is_native;
    uint8_t is_infix;
    uint8_t is_routine;
    int32_t native_index;  // row of the native table, -1 when none is linked
    void* routine;         // routine description of a foreign routine

    // Parsed spec. Arrays are collected and pointer-free.
    int32_t arg_count;            // positional arguments, at most 255
    int32_t refine_count;         // refinements, at most 64
    int32_t refine_arg_total;     // refinement arguments in all, at most 256
    int32_t local_count;          // locals, at most 255
    Sym* arg_names;
    uint8_t* arg_kinds;
    Sym* refine_names;
    uint8_t* refine_arg_counts;
    Sym* refine_arg_names;
    uint8_t* refine_arg_kinds;
    Sym* local_names;
};

}  // namespace quarn
