// Runners shared by the test fixtures that evaluate code: a block evaluated in the root
// context with a raised error reported as a test failure, and the error a call raises.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

// Evaluates the block in the root context; a raised error fails the test (naming `code`)
// and gives none.
Value run_or_fail(const Value& block, std::string_view code);

// The id of the error the call raises ("" when it raises none); with `with_args`, the
// error's arguments follow the id, each after one space.
std::string error_raised_by(const std::function<void()>& call, bool with_args);

}  // namespace quarn
