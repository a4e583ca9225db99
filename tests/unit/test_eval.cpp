// The evaluator: datatypes, the infix loop, set-words, signals and diagnostics.
#include <cstdio>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/diag.h"
#include "eval/eval.h"
#include "eval/error.h"
#include "eval_fixture.h"

namespace quarn {

// One table row: source text and the molded value that evaluating it must give.
struct CodeCase {
    const char* code;
    const char* expected;  // molded result
};

class Evaluator : public EvalTest {};

// There is no precedence: infix operators apply left to right as met, so 1 + 2 * 3 is (1 + 2) * 3
// = 9. A prefix function takes the whole infix chain after it, so negate 2 * 3 is -6, and 1 + -6 =
// -5. Empty code and an empty paren give unset.
TEST_F(Evaluator, ExpressionsEvaluateLeftToRight) {
    const CodeCase cases[] = {
        {"", "unset"},
        {"1 2 3", "3"},
        {"1 + 2 * 3", "9"},
        {"2 * 3 + 1", "7"},
        {"+ 1 2", "3"},
        {"1 + negate 2 * 3", "-5"},
        {"(1 + 2) * (3 + 4)", "21"},
        {"x: 1 + 2 x", "3"},
        {"a: b: 4 a + b", "8"},
        {"'foo", "foo"},
        {"'a/b", "'a/b"},
        {"[1 + 2]", "[1 + 2]"},
        {"/ref", "/ref"},
        {"\"text\"", "\"text\""},
        {"x: 5 :x", "5"},
        {"()", "unset"},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// The scanned 'abc evaluates to a word with no binding, while a lit-word bound to root_context by
// hand evaluates to a word still bound there.
TEST_F(Evaluator, LitWordKeepsItsBinding) {
    Value w = run("'abc");
    ASSERT_EQ(w.type, T_WORD);
    EXPECT_EQ(w.word.binding, nullptr);
    Value lit = make_word(T_LIT_WORD, "abc");
    lit.word.binding = root_context;
    Value code = make_block(1);
    series_append_cell(code.series, lit);
    Value bound = do_block(code, root_context);
    ASSERT_EQ(bound.type, T_WORD);
    EXPECT_EQ(bound.word.binding, root_context);
}

// A set-word with nothing after it sets the word to unset rather than leaving the old value.
TEST_F(Evaluator, SetWordAtEndSetsUnset) {
    run("x: 1");
    run("x:");
    EXPECT_EQ(global("x"), "unset");
}

// do ignores the block's index: at ... 3 points past append b 1, yet both appends run and b
// becomes [1 2].
TEST_F(Evaluator, DoBlockStartsAtHeadOfBuffer) {
    Value r = run("b: [] at [append b 1 append b 2] 3");
    ASSERT_EQ(r.type, T_BLOCK);
    EXPECT_EQ(result_of("do at [append b 1 append b 2] 3 b"), "[1 2]");
}

// reduce, unlike do, starts at the index: at ... 4 skips 1 + 1, leaving [4]. In the second row x:
// 3 contributes 3 and x contributes 3 again. A non-block is returned as is.
TEST_F(Evaluator, ReduceStartsAtIndex) {
    EXPECT_EQ(result_of("reduce at [1 + 1 2 + 2] 4"), "[4]");
    EXPECT_EQ(result_of("reduce [1 + 1 x: 3 x]"), "[2 3 3]");
    EXPECT_EQ(result_of("reduce 7"), "7");
}

// The block's length is re-read as evaluation goes: append b 5 adds a 5 after the 1, and that 5
// becomes the last value.
TEST_F(Evaluator, BlockGrowingWhileEvaluatedRunsToNewEnd) {
    EXPECT_EQ(result_of("b: [append b 5 1] do b"), "5");
}

// g gets only one argument, so b is unset, and :b returns it without raising.
TEST_F(Evaluator, MissingArgumentsAreUnset) {
    EXPECT_EQ(result_of("g: func [a b] [:b] do [g 1]"), "unset");
}

TEST_F(Evaluator, UndefinedWordRaisesNotDefined) {
    EXPECT_EQ(raised("nosuch"), "not-defined");
    EXPECT_STREQ(last_error().arg1, "nosuch");
    EXPECT_EQ(raised(":nosuch"), "not-defined");
    EXPECT_EQ(result_of("attempt [nosuch]"), "none");
}

// The diagnostic names the word, its 1-based position among the block's values (zork is the fifth
// of seven) and the block length, then molds the block.
TEST_F(Evaluator, NotDefinedDiagnosticShowsNeighbours) {
    testing::internal::CaptureStderr();
    raised("a: 1 b: 2 zork c: 3");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "** not-defined 'zork' idx=5 len=7 root?=0 near: a: 1 b: 2 zork c: 3\n");
    testing::internal::CaptureStderr();
    raised("x: 1 unset 'x x");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");  // x exists (unset) in root: no diagnostic, it resolves
}

// break outside any loop stops the top-level block, so x: 2 never runs, and SIGNAL_BREAK stays set
// for the caller.
TEST_F(Evaluator, BreakAtTopStopsTheBlock) {
    run("x: 1 break x: 2");
    EXPECT_EQ(global("x"), "1");
    EXPECT_EQ(eval_state.signal, SIGNAL_BREAK);
}

TEST_F(Evaluator, InfixNeedsTheOperatorInScope) {
    // A word of an operator's spelling naming something else is not an operator: the
    // body is three expressions, 1, then + (10), then 2.
    EXPECT_EQ(result_of("f: func [+] [1 + 2] f 10"), "2");
    EXPECT_EQ(result_of("f: func [+] [reduce [1 + 2]] f 10"), "[1 10 2]");
}

// Infix goes with the native, not the word: plus, set to add's native, is infix, and so is add
// itself.
TEST_F(Evaluator, SharedNativeIsInfixUnderEveryName) {
    EXPECT_EQ(result_of("plus: :add 1 plus 2"), "3");
    EXPECT_EQ(result_of("1 add 2"), "3");
}

// SYM_INFIX is a per-symbol flag: set on +, clear on an ordinary word such as subtotal.
TEST_F(Evaluator, InfixFlagIsSetOnlyForOperatorSpellings) {
    EXPECT_TRUE(sym_flags(intern("+")) & SYM_INFIX);
    EXPECT_FALSE(sym_flags(intern("subtotal")) & SYM_INFIX);
}

// do_block returns a non-block argument as its value without evaluating anything.
TEST_F(Evaluator, NonBlockGivenToDoBlockIsItsValue) {
    EXPECT_EQ(diag_mold(do_block(make_integer(5), root_context)), "5");
    EXPECT_EQ(diag_mold(do_block(make_none(), root_context)), "none");
}

// Runaway function recursion and a block that does itself both hit the depth limit and raise
// stack-overflow, which try can trap. g recursing 1000 deep stays under the limit.
TEST_F(Evaluator, RunawayRecursionRaisesStackOverflow) {
    EXPECT_EQ(raised("f: func [n] [f n + 1] f 1"), "stack-overflow");
    EXPECT_EQ(raised("b: [do b] do b"), "stack-overflow");
    EXPECT_EQ(result_of("e: try [f 1] e: disarm e e/id"), "stack-overflow");
    // Deep but bounded recursion still works.
    EXPECT_EQ(result_of("g: func [n] [either n = 0 [0] [1 + g n - 1]] g 1000"), "1000");
}

// s holds a paren whose series is s itself, so each evaluation of the paren meets x: and the same
// paren again; only the depth limit ends it.
TEST_F(Evaluator, EndlessNestingIsBounded) {
    // A paren holding itself: (x: (x: (x: ... nests set-words and parens without end.
    Series* s = series_new(SK_CELLS, 2);
    series_append_cell(s, make_word(T_SET_WORD, "x"));
    series_append_cell(s, make_series(T_PAREN, s));
    Value code = make_block(1);
    series_append_cell(code.series, make_series(T_PAREN, s));
    TrapScope trap(true, false);
    try {
        do_block(code, root_context);
        ADD_FAILURE() << "no error";
    } catch (const RaisedError&) {
        EXPECT_STREQ(last_error().id, "stack-overflow");
    }
}

// Only the case with the variable not set is checked: track: 1 must write nothing to stderr.
TEST_F(Evaluator, SetTraceWatchesThreeNames) {
    // Without Q2_SETTRACE nothing is written.
    testing::internal::CaptureStderr();
    run("track: 1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace quarn
