// Test fixture of the conversion natives: the whole native table installed in a fresh
// root context (no boot scripts), and helpers that evaluate a line of code and give its
// result as molded text, or the error it raised.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Puts back the root and current contexts found at SetUp and the molder's hooks, so
    // later tests see the process as it was.
    void TearDown() override;

    // The result of the code (an error fails the test and gives none).
    Value eval(std::string_view code);
    // Molded text of the result.
    std::string mold(std::string_view code);
    // "id arg1 arg2" of the error the code raised (absent arguments left out), or "" when
    // it raised none.
    std::string raised(std::string_view code);
    // The same for a C++ call.
    std::string raised_by(const std::function<void()>& call);
};

// One row of a table: code and the molded text of its result (or, in error tables, the
// error it raises).
struct CodeCase {
    const char* code;
    const char* expected;
};

}  // namespace quarn
