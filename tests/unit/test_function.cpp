// Functions and natives: spec parsing, argument kinds, refinements, frames, apply, infix.
#include <string>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval_fixture.h"
#include "natives/arith.h"

namespace quarn {

class Functions : public EvalTest {};

namespace {
void row_first(Value* result, Value*, int) { *result = make_integer(1); }
void row_second(Value* result, Value*, int) { *result = make_integer(2); }
}  // namespace

// A native record keeps what its table row gives (handler, fast path) for its calls; a
// table installed or a fast path registered after the record was called is still seen.
TEST_F(Functions, NativeRecordsFollowTheTable) {
    static const NativeRow first[] = {{"pick", "a b", row_first}, {"pick", "a b", row_second}};
    static const NativeRow second[] = {{"pick", "a b", row_second}};
    native_table_install(first, 2);
    EXPECT_EQ(native_table_find("pick"), 0);  // the first row of a repeated name
    EXPECT_EQ(native_table_find("nothing"), -1);
    Function* f = make_native("pick", "a b");
    Value slots[2] = {make_integer(20), make_integer(3)};
    EXPECT_EQ(call_function(f, slots, 2).integer, 1);
    native_table_install(second, 1);
    EXPECT_EQ(call_function(f, slots, 2).integer, 2);
    // Registered as the addition's handler, the row is computed as an addition of integers.
    native_fast_op_register(row_second, FAST_ADD);
    EXPECT_EQ(call_function(f, slots, 2).integer, 23);
    arith_register_fast_ops();  // the real handlers back for the tests that follow
    EXPECT_EQ(call_function(f, slots, 2).integer, 2);
}

TEST_F(Functions, CallsGatherArgumentsAndRefinements) {
    run("f: func [a /r x] [either r [a + x] [a]]");
    const struct { const char* code; const char* expected; } cases[] = {
        {"f 1", "1"},
        {"f/r 1 2", "3"},
        {"f 1 /r 2", "3"},            // inline refinement
        {"reduce [f/R 1 2]", "[1 2]"},  // refinement spelling is case-sensitive
        {"reduce [f 1 /q]", "[1 /q]"},  // unknown inline refinement stays in the block
        {"fact: func [n] [either n <= 1 [1] [n * fact n - 1]] fact 5", "120"},
        {"g: func ['w] [w] g foo", "foo"},
        {"y: 7 g :y", "7"},
        {"g :nothing-here", "unset"},
        {"g x:", "x"},
        {"h: func [:v] [v] h (1 + 2)", "(1 + 2)"},
        {"d: does [10] d", "10"},
        {"k: func [a] [return a * 2 99] k 4", "8"},
        {"e: func [] [exit 99] e", "none"},
        {"do :fact 4", "24"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Functions, RedefinedOperatorNameIsNoLongerInfix) {
    run("add: func [a b] [a - b]");
    EXPECT_EQ(result_of("add 5 2"), "3");
    EXPECT_EQ(result_of("5 + 2"), "7");  // the operator word keeps the native
}

TEST_F(Functions, RefinementOnlyOnceInline) {
    run("f: func [/r x] [x]");
    EXPECT_EQ(result_of("reduce [f /r 1 /r 2]"), "[1 /r 2]");
}

TEST_F(Functions, ParseSpecTables) {
    Value spec = read_code("\"doc\" a [integer!] 'b :c /r x y /local l1 /LOCAL l2 /s z set-word: 5");
    Function f = {};
    parse_spec(&f, spec);
    EXPECT_EQ(f.arg_count, 3);
    EXPECT_EQ(f.arg_kinds[0], ARG_EVALUATED);
    EXPECT_EQ(f.arg_kinds[1], ARG_LITERAL);
    EXPECT_EQ(f.arg_kinds[2], ARG_GET);
    EXPECT_EQ(f.refine_count, 2);
    EXPECT_EQ(f.refine_arg_counts[0], 2);
    EXPECT_EQ(f.refine_arg_counts[1], 1);
    EXPECT_EQ(f.local_count, 2);
    EXPECT_EQ(f.slot_count, 3 + 3 + 2);
    parse_spec(&f, make_integer(3));
    EXPECT_EQ(f.arg_count + f.refine_count + f.local_count, 0);
}

TEST_F(Functions, SpecLimitsNeverOverflowTables) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "a" + std::to_string(i) + " ";
    for (int r = 0; r < 80; ++r) {
        text += "/r" + std::to_string(r) + " ";
        for (int j = 0; j < 10; ++j) text += "x" + std::to_string(r) + "_" + std::to_string(j) + " ";
    }
    text += "/local ";
    for (int i = 0; i < 300; ++i) text += "l" + std::to_string(i) + " ";
    Function f = {};
    parse_spec(&f, read_code(text));
    EXPECT_EQ(f.arg_count, MAX_ARGS);
    EXPECT_EQ(f.refine_count, MAX_REFINEMENTS);
    EXPECT_EQ(f.refine_arg_total, MAX_REFINE_ARGS);
    EXPECT_EQ(f.local_count, MAX_LOCALS);
    int sum = 0;
    for (int r = 0; r < f.refine_count; ++r) sum += f.refine_arg_counts[r];
    EXPECT_EQ(sum, MAX_REFINE_ARGS);
    // Such a function can still be made and called.
    Value fn = make_function_value(T_FUNCTION, make_function(read_code(text), read_code("a0")));
    ctx_set(root_context, "big", fn);
    EXPECT_EQ(result_of("big 7"), "7");
}

TEST_F(Functions, FrameIsRestoredAfterEachCall) {
    run("f: func [a /local x] [if x [seen: x] x: a] seen: none");
    run("f 1 f 2");
    EXPECT_EQ(global("seen"), "none");
    // Recursion: each level sees its own argument after the inner call returns.
    EXPECT_EQ(result_of("r: func [n] [either n = 0 [0] [r n - 1 n]] r 5"), "5");
    // Entries added during a call are dropped.
    Value g = run("g: func [] [extra: 1 extra] :g");
    Context* frame = g.function->frame;
    bind_all(g.function->body.series, frame);
    const int32_t before = frame->count;
    EXPECT_EQ(result_of("g"), "1");
    EXPECT_EQ(frame->count, before);
    EXPECT_EQ(ctx_find(frame, "extra"), nullptr);
}

TEST_F(Functions, FrameIsRestoredWhenAnErrorLeavesTheCall) {
    run("f: func [n] [if n > 0 [attempt [f n - 1 1 / 0]] n]");
    EXPECT_EQ(result_of("f 3"), "3");
    run("k: func [a] [1 / 0]");
    EXPECT_EQ(raised("k 5"), "divide-by-zero");
    EXPECT_EQ(raised("a"), "not-defined");  // the frame's context did not leak out
}

// A function made at each call of another from one body block: its argument's words are
// bound to the frame of the function made before, which must not become the new frame's
// parent (each function would keep all the earlier ones alive, and lookups through the
// chain grew with every call). A parent with names of its own stays.
TEST_F(Functions, FunctionsMadeFromOneBodyDoNotChainTheirFrames) {
    run("mk: func [] [func [x] [x * 2 + length? [a b]]]");
    const Value g1 = run("g1: mk :g1");
    run("loop 50 [mk]");
    const Value g2 = run("g2: mk :g2");
    EXPECT_EQ(g2.function->frame->parent, g1.function->frame->parent);
    EXPECT_NE(g2.function->frame->parent, g1.function->frame);
    EXPECT_EQ(result_of("g2 5"), "12");
    // The inner body's first bound word is the outer function's argument: the outer
    // frame, whose name the inner frame lacks, is the parent.
    const Value outer = run("outer: func [v] [func [x] [v + x]] :outer");
    const Value h = run("h: outer 1 :h");
    EXPECT_EQ(h.function->frame->parent, outer.function->frame);
    run("outer 2 outer 3");
    EXPECT_EQ(run("h3: outer 4 :h3").function->frame->parent, outer.function->frame);
}

TEST_F(Functions, SetWordNamesFunctionsAndLinksNatives) {
    Value f = run("my-fn: func [] [1] :my-fn");
    EXPECT_EQ(sym_view(f.function->name), "my-fn");
    run("other: :my-fn");
    EXPECT_EQ(sym_view(f.function->name), "my-fn");
    // A native declared in code is linked to the table row of its first name.
    EXPECT_EQ(result_of("negate: native [number] negate 4"), "-4");
    EXPECT_EQ(raised("zz: native [a] zz 1"), "native-not-implemented");
    EXPECT_STREQ(last_error().arg1, "zz");
    Value n = run(":zz");
    EXPECT_EQ(n.function->native_index, -1);
}

TEST_F(Functions, ApplyPassesItemsAsSlots) {
    const struct { const char* code; const char* expected; } cases[] = {
        {"apply :add [1 2]", "3"},
        {"apply :add reduce [1 2]", "3"},
        {"apply 1 [2]", "none"},
        {"apply :add 5", "none"},
        {"f: func [a /r] [either r [a * 10] [a]] apply :f [2 true]", "20"},
        {"apply :f [2]", "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Functions, InfixDefinesOperators) {
    EXPECT_EQ(result_of("op? :append"), "false");
    EXPECT_EQ(raised("b: [] b then 5"), "not-defined");
    EXPECT_EQ(result_of("infix \"then\" 'append b then 2"), "[2]");
    EXPECT_EQ(result_of("op? :append"), "true");
    EXPECT_EQ(result_of("b append 3"), "[2 3]");  // shared record: infix under every name
    EXPECT_EQ(result_of("infix 5 'add"), "none");
    EXPECT_EQ(result_of("infix \"nothing\" 'no-such-word"), "none");
    EXPECT_EQ(raised("nothing"), "not-defined");
}

TEST_F(Functions, MakeAndDoGatherSpecially) {
    // The test `make` reports how many arguments it was given.
    const struct { const char* code; const char* expected; } cases[] = {
        {"make integer! 1", "2"},
        {"make function! [a] [a]", "3"},
        {"make function! [a] [a] (5)", "4"},
        {"make routine! 1 2 3", "4"},
        {"make struct! [a]", "3"},
        {"make 5 6", "2"},
        {"do func [a] [a * 3] 4", "12"},
        {"do [1 + 1]", "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Functions, UserFunctionCallDoesNotTouchTheCollectedHeapWhenBodyMakesNothing) {
    run("f: func [a b /local c] [c: a + b c]");
    Value code = read_code("f 1 2");
    size_t before = GC_get_total_bytes();
    for (int i = 0; i < 1000; ++i) do_block(code, root_context);
    EXPECT_EQ(GC_get_total_bytes(), before);
}

}  // namespace quarn
