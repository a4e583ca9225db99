// The command line, the top-level runner and the interactive console.
#pragma once

#include "core/value.h"

namespace quarn {

// Evaluates a block under an error trap: an error is reported with the "** Script error:"
// line and gives none. Any break or return signal is cleared afterwards.
Value run_top(const Value& block);

// Runs the command line (after start-up); returns the exit status.
int run_command_line(int argc, char** argv);

// The console loop: prompt, read a line, evaluate, print the result; returns at end of
// input.
void run_console();

}  // namespace quarn
