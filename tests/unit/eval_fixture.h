// Test fixture of the evaluator: a fresh root context holding the evaluator's natives and
// a few small helpers (integer arithmetic, comparison, `do`, `make object!`, `append`),
// and a reader for the little code the tests are written in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/value.h"

namespace quarn {

// Reads test code into a block (through the scanner).
Value read_code(std::string_view text);

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Evaluates code in the root context; a raised error fails the test.
    Value run(std::string_view code);
    // The id of the error raised by the code, or "" when none is raised.
    std::string raised(std::string_view code);
    // Molded text of the result of the code.
    std::string result_of(std::string_view code);
    // Molded text of a global's value.
    std::string global(std::string_view name);
};

}  // namespace quarn
