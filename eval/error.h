// Errors and throws: the non-local exits of the evaluator.
//
// `raise_error(id, arg1, arg2)` records the last error and unwinds to the innermost error
// trap (`try`, `attempt`, the runners); with none active it reports the error and ends
// the process with status 1. `throw` carries a value to the innermost `catch`. Both are
// C++ exceptions, so entering a trap costs nothing but a `TrapScope`; every trap puts
// back the error trap, the catch trap and the current context in force when it was
// entered.
//
// `try` turns the last error into an error! value (an `ErrorRecord`) by the error catalog:
// the raised id decides the category, code and id of the value and how its arguments
// read when the error is disarmed.
#pragma once

#include <cstdint>

#include "core/context.h"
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

// The last raised error. Texts are copies owned here, valid until the next raise; null
// for an absent part.
struct LastError {
    const char* id;
    const char* arg1;
    const char* arg2;
};
const LastError& last_error();

// The exception objects. They carry nothing: the error is in `last_error()`, the thrown
// value in the catch trap's cell (exception objects live in memory the collector does not
// scan).
struct RaisedError {};
struct ThrownValue {};

// Records the error and unwinds to the innermost error trap. Texts may be null.
[[noreturn]] void raise_error(const char* id, const char* arg1 = nullptr,
                              const char* arg2 = nullptr);
// Carries `v` to the innermost catch; `no-catch` when there is none.
[[noreturn]] void throw_value(const Value& v);
// The value the last throw carried.
const Value& thrown_value();

// Type list reported with `expect-arg`: set just before raising, consumed by `try`.
void set_error_type_list(const char* types);

// Trap state: how many error and catch traps enclose the evaluation.
int error_trap_depth();
int catch_trap_depth();

// One trap: records the error trap, the catch trap and the current context on entry and
// puts them back when destroyed, however the scope is left.
class TrapScope {
public:
    TrapScope(bool traps_errors, bool catches_throws);
    ~TrapScope();
    TrapScope(const TrapScope&) = delete;
    TrapScope& operator=(const TrapScope&) = delete;

private:
    int errors_;
    int catches_;
    Context* context_;
};

// The error! value `try` makes from the last error; `near` is the trapped block's buffer.
Value make_error_from_last(Series* near);
// The error! value of `error`: code 0, no type, id or arguments.
Value make_blank_error();
// The object `disarm` makes of an error!.
Value disarm_error(const ErrorRecord* e);

// Installs the collector's out-of-memory handler, which raises `out-of-memory`.
void install_out_of_memory_handler();
// Installs every handler through which other layers raise errors: the collector's
// out-of-memory handler and the scanner's file-failure handler. Called once at start-up.
void install_error_handlers();

}  // namespace quarn
