// The message of an error! value, written from the error catalog of `system/error`.
#pragma once

#include "core/series.h"
#include "eval/error.h"

namespace quarn {

// Appends the error's message: the template of its id in its category of `system/error`
// (a string as it is, a block with :arg1 :arg2 :arg3 replaced by the arguments and the
// items joined by single spaces); without a template, the id followed by the arguments.
void write_error_message(Series* out, const ErrorRecord* error);

}  // namespace quarn
