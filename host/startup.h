// Start-up: builds the whole language environment before any user code runs, from the
// root context and the natives to the boot scripts and the banner.
#pragma once

#include <string_view>

#include "core/value.h"

namespace quarn {

// Runs the start-up sequence. Errors in the boot scripts end the process with status 1,
// after a message naming the script and the failing expression.
void startup();

// The parts of start-up, also used by tests.
void startup_core();        // root context, natives, operators, datatypes, constants
void startup_base();        // the base boot script and the system patches after it
void startup_scripts();     // the remaining boot scripts, modules and re-links

// Runs a block under an error trap, reporting an error with the module stop line; clears
// any signal and restores the current context. True when it ran to its end.
bool run_module(const Value& block, std::string_view name);

// Version texts.
constexpr const char* VERSION_TEXT = "2.7.8.3.1";
constexpr const char* BUILD_TAG = "vera6-2026-11-10";

}  // namespace quarn
