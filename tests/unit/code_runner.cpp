/*
 * Test helpers that run code under a trap scope and turn raised errors into gtest failures or into
 * text a test can compare.
 */
#include "code_runner.h"

#include <gtest/gtest.h>

#include "core/context.h"
#include "eval/error.h"
#include "eval/eval.h"

namespace quarn {

Value run_or_fail(const Value& block, std::string_view code) {
    TrapScope trap(true, false);
    try {
        return do_block(block, root_context);
    } catch (const RaisedError&) {
        // The failure is recorded and the test goes on; none is returned instead.
        ADD_FAILURE() << "error raised by: " << code << " -> " << last_error().id << " "
                      << (last_error().arg1 ? last_error().arg1 : "");
    }
    return make_none();
}

std::string error_raised_by(const std::function<void()>& call, bool with_args) {
    TrapScope trap(true, false);
    try {
        call();
    } catch (const RaisedError&) {
        const LastError& e = last_error();
        std::string text = e.id ? e.id : "?";
        // An id "invalid-arg" with arg1 "x" gives "invalid-arg x".
        if (with_args && e.arg1) text += std::string(" ") + e.arg1;
        if (with_args && e.arg2) text += std::string(" ") + e.arg2;
        return text;
    }
    // Empty text means the call raised nothing.
    return "";
}

}  // namespace quarn
