// Test fixture of the string, set and parse natives: a fresh root context holding the
// evaluator's natives, these natives and a few small helpers, and runners for test code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

class TextNativesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Evaluates code in the root context; a raised error fails the test.
    Value run(std::string_view code);
    // Molded text of the result of the code.
    std::string result_of(std::string_view code);
    // The id of the error raised by the code, or "" when none is raised.
    std::string raised(std::string_view code);
};

// One case of a table: code and the molded text of its expected result.
struct Case {
    const char* code;
    const char* expected;
};

}  // namespace quarn
