// Control natives: conditionals, loops, block builders and word access.
#include "core/context.h"
#include "eval/eval.h"
#include "eval/natives.h"
#include "eval_fixture.h"

namespace quarn {

// An empty subclass that groups these tests under the Control name and reuses the EvalTest fixture
// for evaluation and globals.
class Control : public EvalTest {};

// Holds one source snippet and the printed form its result must match, so expectations are written
// as text such as "none" or "[1 2]".
struct Case {
    const char* code;
    const char* expected;
};

// Only none and false count as false: "either 0" takes the first branch. case stops at the first
// true condition unless /all is given. switch lets several values share the next block, matches
// 1.0 against 1 and matches words in any letter case. String matching is case-sensitive, so "a"
// skips "A" and gives 2.
TEST_F(Control, Conditionals) {
    const Case cases[] = {
        {"if 1 [2]", "2"},
        {"if none [2]", "none"},
        {"either 0 [1] [2]", "1"},
        {"either false [1] [2]", "2"},
        {"unless false [3]", "3"},
        {"unless 1 [3]", "none"},
        {"all [1 2 3]", "3"},
        {"all [1 none 3]", "none"},
        {"all []", "none"},
        {"any [none false 5]", "5"},
        {"any []", "none"},
        {"all 7", "7"},
        {"case [false [1] true [2] true [3]]", "2"},
        {"case/all [false [1] true [2] true [3]]", "3"},
        {"case [1 > 2 [a] 5]", "5"},
        {"case [false [1]]", "none"},
        {"x: 9 case [true x]", "9"},
        {"case [true 'w]", "w"},
        {"case 5", "none"},
        {"switch 2 [1 [10] 2 3 [20]]", "20"},
        {"switch 3 [1 [10] 2 3 [20]]", "20"},
        {"switch type? 1 [integer! [30]]", "30"},
        {"switch integer! [integer [40]]", "40"},
        {"switch 'integer [integer! [50]]", "none"},
        {"switch 9 [1 [60]]", "none"},
        {"switch/default 9 [1 [60]] [70]", "70"},
        {"switch 1.0 [1 [80]]", "80"},
        {"switch \"a\" [\"A\" [1] \"a\" [2]]", "2"},
        {"switch 'b [a [1] B [2]]", "2"},
        {"switch 1 5", "none"},
    };
    // The snippet is streamed into the failure message so that a failing row can be identified.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// Most natives hand a non-block body back as their result. Some give something else: collect gives
// an empty block, and a while loop whose condition fails gives none.
TEST_F(Control, NonBlockBodiesAreTheirOwnValue) {
    const Case cases[] = {
        {"if true 5", "5"},
        {"loop 2 none", "none"},
        {"use [x] 3", "3"},
        {"compose 5", "5"},
        {"b: [1 2] remove-each [x] b [true]", "[1 2]"},
        {"while [false] 4", "none"},
        {"catch 6", "6"},
        {"attempt 7", "7"},
        {"collect 8", "[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// A count of zero or less runs nothing. With a step of 0, for still walks 1 to 3. A two-word
// foreach pads the last pair with none. forall leaves the series at its starting index, so index?
// s is still 2 afterwards.
TEST_F(Control, Loops) {
    const Case cases[] = {
        {"n: 0 loop 3 [n: n + 1] n", "3"},
        {"n: 0 loop 0 [n: n + 1] n", "0"},
        {"loop -1 [1]", "none"},
        {"loop 2 [7]", "7"},
        {"b: [] repeat i 3 [append b i] reduce [b i]", "[[1 2 3] 3]"},
        {"b: [] for i 1 5 2 [append b i] b", "[1 3 5]"},
        {"b: [] for i 5 1 -1 [append b i] b", "[5 4 3 2 1]"},
        {"b: [] for i 1 3 0 [append b i] b", "[1 2 3]"},
        {"b: [] for i 1.0 2.0 0.5 [append b i] b", "[1.0 1.5 2.0]"},
        {"b: [] for t 0:00 0:20 0:10 [append b t] length? b", "3"},
        {"b: [] foreach [a c] [1 2 3] [append b reduce [a c]] b", "[[1 2] [3 none]]"},
        {"b: [] foreach c \"ab\" [append b c] b", "[#\"a\" #\"b\"]"},
        {"b: [] foreach x #{01} [append b x] b", "[]"},
        {"b: [] foreach x at [1 2 3] 2 [append b x] b", "[2 3]"},
        {"b: [] s: at [1 2 3] 2 forall s [append b index? s] reduce [b index? s]", "[[2 3] 2]"},
        {"b: [] s: [1 2 3 4 5] forskip s 2 [append b s/1] b", "[1 3 5]"},
        {"forall nothing-here [1]", "none"},
        {"remove-each x [1 2 3 4] [even? x]", "[1 3]"},
        {"b: [1 2 3 4] remove-each x at b 3 [true] b", "[1 2]"},
        {"remove-each x 5 [true]", "5"},
        {"i: 0 while [i < 3] [i: i + 1] i", "3"},
        {"while [false] [1]", "none"},
        {"i: 0 until [i: i + 1 i = 3] i", "3"},
        {"i: 0 forever [i: i + 1 if i = 4 [break]] i", "4"},
        {"i: 0 loop 5 [if i = 2 [break] i: i + 1] i", "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    // This is checked once after the whole table, so a signal left behind by any single row shows
    // up here.
    EXPECT_EQ(eval_state.signal, SIGNAL_NONE);  // breaks do not leak out of loops
}

TEST_F(Control, BreakInsideRemoveEachPassesToTheEnclosingLoop) {
    // x = 1 is removed first. The break at 2 then stops remove-each with 2, 3 and 4 still kept,
    // and the loop around it consumes the break.
    EXPECT_EQ(result_of("b: [1 2 3 4] loop 1 [remove-each x b [if x = 2 [break] true]] b"),
              "[2 3 4]");
    EXPECT_EQ(eval_state.signal, SIGNAL_NONE);
}

TEST_F(Control, LoopVariablesKeepTheirLastValue) {
    run("repeat k 2 [1]");
    EXPECT_EQ(global("k"), "2");
    // Inside a function the variable lands in the function's context, not the root.
    run("f: func [/local j] [repeat j 2 [1] j] f");
    // Because of /local, the final j after the call refers to the function's own word, so the
    // global j stays undefined.
    EXPECT_EQ(global("j"), "<undefined>");
}

// The limit stays in force until it is set again, so it caps each loop kind in the table below at
// three passes.
TEST_F(Control, LoopLimitCapsEveryLoop) {
    set_loop_limit(3);
    const Case cases[] = {
        {"n: 0 forever [n: n + 1] n", "3"},
        {"n: 0 loop 10 [n: n + 1] n", "3"},
        {"n: 0 while [true] [n: n + 1] n", "3"},
        {"n: 0 for i 1 10 1 [n: n + 1] n", "3"},
        {"n: 0 foreach x [1 2 3 4 5] [n: n + 1] n", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    set_loop_limit(-1);
    // With -1 the body never runs and n stays 0.
    EXPECT_EQ(result_of("n: 0 loop 10 [n: n + 1] n"), "0");
    set_loop_limit(0);
    // With 0 the 2,000,000-step for loop stops at 1,000,000 passes, so 0 still applies a cap of
    // one million.
    EXPECT_EQ(result_of("n: 0 for i 1 2000000 1 [n: n + 1] n"), "1000000");
}

TEST_F(Control, BlockBuilders) {
    const Case cases[] = {
        {"compose [a (1 + 1) ([b]) ([c d]) [(x)]]", "[a 2 b [c d] [(x)]]"},
        {"collect [keep 1 keep [2 3]]", "[1 [2 3]]"},
        {"collect [keep 1 collect [keep 2] keep 3]", "[1 3]"},
        {"keep 5", "5"},
        {"comment [1 / 0]", "none"},
        {"reduce [1 + 1 [2]]", "[2 [2]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Control, CollectTargetSurvivesAnError) {
    // The error unwinds the inner collect while attempt absorbs it. keep 3 must still reach the
    // outer block, so the outer collect target has to be restored on the way out.
    EXPECT_EQ(result_of("collect [keep 1 attempt [collect [keep 2 1 / 0]] keep 3]"), "[1 3]");
}

TEST_F(Control, WordAccess) {
    // The rows run in order against shared globals: z is set in one row and read by the rows after
    // it.
    const Case cases[] = {
        {"use [x] [x: 5]", "5"},
        {"set [a b] [1 2] reduce [a b]", "[1 2]"},
        {"set [c d] [3] reduce [c value? 'd]", "[3 false]"},
        {"set 'z 3 z", "3"},
        {"get 'z", "3"},
        {"get 'no-such", "none"},
        {"get 5", "none"},
        {"o: make object! [f: 1] apply :get reduce [o 'f]", "1"},
        {"value? 'z", "true"},
        {"value? 'no-such", "false"},
        {"value? 5", "false"},
        {"unset 'z value? 'z", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    EXPECT_EQ(global("x"), "<undefined>");  // `use` made its own context
}

TEST_F(Control, BindAndObjectViews) {
    run("o: make object! [a: 1 b: 2]");
    const Case cases[] = {
        {"words-of o", "[a b]"},
        {"values-of o", "[1 2]"},
        {"body-of o", "[a: 1 b: 2]"},
        {"words-of :add", "[]"},
        {"spec-of func [x] [x]", "[x]"},
        {"body-of func [x] [x + 1]", "[x + 1]"},
        {"a: 10 b: bind [a] o do b", "1"},
        {"get in o 'b", "2"},
        {"w: in o 'nosuch get w", "none"},
        {"in 5 'a", "none"},
        {"bind [a] 5", "[a]"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Control, BindOfCyclicObjectsTerminates) {
    run("p: make object! [a: [x] q: none] q: make object! [b: [x] p: none]");
    // bind has to follow these object links without looping forever. It still reaches the x words
    // in p/a and in q's b through p/q.
    run("p/q: q q/p: p");  // p -> q -> p, and each holds itself as self
    run("t: make object! [x: 42]");
    EXPECT_EQ(result_of("bind p t do p/q/b"), "42");
    EXPECT_EQ(result_of("do p/a"), "42");
}

}  // namespace quarn
