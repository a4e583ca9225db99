// Errors and throws: traps, the error catalog, disarm, catch and throw, exits.
#include <cstdlib>

#include "core/context.h"
#include "core/gc.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "text/scan.h"
#include "eval_fixture.h"

namespace quarn {

// An empty subclass, so these tests share EvalTest's setup under their own suite name.
class Errors : public EvalTest {};

// disarm turns a trapped error into an object whose code, type, id and arg fields can be read by
// path, and each row reduces them into one molded block. The last rows show that try and attempt
// pass a normal result through, that attempt turns an error into none, and that try or disarm
// given a non-block value returns it as is.
TEST_F(Errors, TryBuildsErrorsFromTheCatalog) {
    const struct { const char* code; const char* expected; } cases[] = {
        {"e: disarm try [1 / 0] reduce [e/code e/type e/id e/arg1 e/arg2 e/arg3 e/where]",
         "[400 math zero-divide none none none none]"},
        {"e: disarm try [foo] reduce [e/code e/type e/id e/arg1 e/arg2 e/arg3]",
         "[300 script no-value \"not-defined\" \"foo\" none]"},
        {"e: disarm try [b: [] b/9] reduce [e/code e/id e/arg1 e/arg2]",
         "[300 out-of-range \"out-of-range\" none]"},
        {"e: disarm try [b: [] b/x] reduce [e/code e/type e/id e/arg2]",
         "[305 script no-field \"x\"]"},
        {"e: disarm try [1 + \"a\"] reduce [e/code e/id e/arg1 e/arg2]",
         "[312 cannot-use add string!]"},
        {"e: disarm try [throw 1] reduce [e/code e/type e/id e/arg1 e/arg2]",
         "[800 user no-catch \"no-catch\" none]"},
        {"e: disarm try [zz: native [] zz] reduce [e/code e/id e/arg1 e/arg2]",
         "[800 native-not-implemented \"native-not-implemented\" \"zz\"]"},
        {"e: disarm try [d: 1-Jan-2000 d/1] reduce [e/id e/arg2]", "[invalid-path \"path\"]"},
        {"e: disarm try [x: 5 x/y] reduce [e/code e/id e/arg1 e/arg2]",
         "[800 invalid-path \"invalid-path\" \"y\"]"},
        {"e: disarm error \"x\" reduce [e/code e/type e/id e/arg1 e/near]",
         "[0 user error none none]"},
        {"disarm 5", "5"},
        {"try [1 + 1]", "2"},
        {"attempt [1 / 0]", "none"},
        {"attempt [1 + 1]", "2"},
        {"try 5", "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// near holds the block that was being evaluated when the error was raised, molded as source.
TEST_F(Errors, NearIsTheTrappedBlock) {
    EXPECT_EQ(result_of("e: disarm try [1 / 0] e/near"), "[1 / 0]");
}

// The type list is pending state taken by the next error built from the last raise. In the
// expected arg3 any-string! shows as string! and series! as block!, and nosuch! is dropped.
TEST_F(Errors, ExpectArgCarriesTheTypeList) {
    // A raise of expect-arg with a type list, as a native would make it.
    set_error_type_list("any-string! word! nosuch! series!");
    {
        // With a trap active, raise_error throws a RaisedError, which is swallowed here, instead
        // of ending the process, and the error stays recorded for make_error_from_last.
        TrapScope trap(true, false);
        try {
            raise_error("expect-arg", "checksum", "data");
        } catch (const RaisedError&) {
        }
    }
    // Builds an error value from the recorded raise and hands it to the script through the root
    // word e.
    Value e = make_error_from_last(nullptr);
    ctx_set(root_context, "e", e);
    EXPECT_EQ(result_of("e: disarm e reduce [e/code e/id e/arg1 e/arg2 e/arg3]"),
              "[303 expect-arg checksum data [string! word! block!]]");
    // The list is consumed.
    e = make_error_from_last(nullptr);
    // Rebuilding from the same raise finds the list already taken, so arg3 is none.
    ctx_set(root_context, "e", e);
    EXPECT_EQ(result_of("e: disarm e e/arg3"), "none");
}

// throw skips the rest of its block, so the second row still reads 0 for x. A throw passes through
// try untouched, and the innermost catch takes it. With no catch it raises no-catch.
TEST_F(Errors, CatchAndThrow) {
    const struct { const char* code; const char* expected; } cases[] = {
        {"x: 0 catch [throw 5 x: 1]", "5"},
        {"x", "0"},
        {"catch [10]", "10"},
        {"catch [try [throw 1]]", "1"},
        {"catch [catch [throw 1] 2]", "2"},
        {"f: func [] [throw 7] catch [f]", "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    EXPECT_EQ(raised("throw 5"), "no-catch");
}

// Leaving try or attempt by a throw or an error must restore both trap depths and current_context.
// Otherwise a later error would still be trapped, and the function argument a would stay visible.
TEST_F(Errors, TrapsRestoreTrapsAndContext) {
    // After a throw left a try, the try no longer traps: the error reaches the outer trap.
    run("catch [try [throw 1]]");
    EXPECT_EQ(error_trap_depth(), 0);
    EXPECT_EQ(raised("1 / 0"), "divide-by-zero");
    Context* before = current_context;
    run("f: func [a] [1 / 0] attempt [f 5]");
    EXPECT_EQ(current_context, before);
    EXPECT_EQ(raised("a"), "not-defined");
    EXPECT_EQ(error_trap_depth(), 0);
    EXPECT_EQ(catch_trap_depth(), 0);
}

// return and exit unwind out of the function from inside loop, and break leaves the loop.
// Afterwards the signal is back to SIGNAL_NONE, so nothing leaks into the next evaluation.
TEST_F(Errors, ExitsSetTheSignal) {
    EXPECT_EQ(result_of("f: func [] [loop 3 [return 4] 5] f"), "4");
    EXPECT_EQ(result_of("f: func [] [exit 5] f"), "none");
    EXPECT_EQ(result_of("x: 0 loop 5 [x: x + 1 if x = 2 [break]] x"), "2");
    EXPECT_EQ(eval_state.signal, SIGNAL_NONE);
}

// EXPECT_EXIT runs the block in a child process, so the exit with code 1 and the '** Script
// error:' line on stderr do not end the test binary.
TEST_F(Errors, UntrappedErrorEndsTheProcess) {
    EXPECT_EXIT(
        {
            Value code = read_code("print-me: 1 throw 5");
            do_block(code, root_context);
        },
        testing::ExitedWithCode(1), "\\*\\* Script error: no-catch  \n");
}

// setenv runs inside the child only. With Q2_TRACE set, a line naming the error and molding its
// block comes before the usual error line.
TEST_F(Errors, TraceWritesTheErrorAndItsNeighbours) {
    EXPECT_EXIT(
        {
            setenv("Q2_TRACE", "1", 1);
            Value code = read_code("a: 1 1 / 0 b: 2");
            do_block(code, root_context);
        },
        testing::ExitedWithCode(1),
        "\\*\\* error 'divide-by-zero  ' near: a: 1 1 / 0 b: 2\n\\*\\* Script error: divide-by-zero  \n");
}

// After install_error_handlers, failures in the scanner and in gc_out_of_memory arrive as a
// RaisedError carrying their ids. The raised call in between must report no error, which shows the
// first trap left nothing behind.
TEST_F(Errors, OtherLayersRaiseThroughTheHandlers) {
    install_error_handlers();
    {
        TrapScope trap(true, false);
        try {
            scan_file("/nonexistent/dir/script.qn");
            FAIL() << "an unreadable script did not raise";
        } catch (const RaisedError&) {
            EXPECT_STREQ(last_error().id, "cannot-open");
        }
    }
    EXPECT_EQ(raised("loop 1 [1]"), "");
    TrapScope trap(true, false);
    try {
        gc_out_of_memory(size_t(1) << 40);
        FAIL() << "out-of-memory did not raise";
    } catch (const RaisedError&) {
        EXPECT_STREQ(last_error().id, "out-of-memory");
    }
}

}  // namespace quarn
