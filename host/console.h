// The command line, the top-level runner and the interactive console.
#pragma once

#include "core/value.h"

namespace quarn {

// Evaluates a block under an error trap: an error is reported with the "** Script error:"
// line and gives none (and sets `*failed` when given). Any break or return signal is
// cleared afterwards.
Value run_top(const Value& block, bool* failed = nullptr);

// Runs the command line (after start-up); returns the exit status: 1 when a script or
// `--do` code ended with an error, else 0.
int run_command_line(int argc, char** argv);

// The console loop: prompt, read a line, evaluate, print the result; returns at end of
// input.
void run_console();

}  // namespace quarn
