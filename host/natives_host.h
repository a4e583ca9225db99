// Natives of the host: leaving the interpreter, the built-in help, the datatype tests,
// console input, and the rows that accept their arguments and do nothing else.
#pragma once

#include "eval/function.h"

namespace quarn {

extern const NativeRow HOST_NATIVES[];
extern const int HOST_NATIVE_COUNT;

// The process exit hook: `quit` and `halt` call it (tests replace it).
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

// Reads one line of console input without its line break; false at end of input.
bool read_console_line(std::string& line);

}  // namespace quarn
