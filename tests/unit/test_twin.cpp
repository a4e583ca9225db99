// Native twins: a twin stands in for a script function only while its body, and what the
// words of its body name, are as they were when the twin was linked.
#include <string>

#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/twin.h"
#include "eval_fixture.h"

namespace quarn {

namespace {

int twin_calls = 0;

// The twin of `push: func [s v] [append s v]` for blocks.
bool push_accepts(const Function*, const Value* a) { return a[0].type == T_BLOCK; }
void push_twin(Value* r, Value* a, int) {
    ++twin_calls;
    series_append_cell(a[0].series, a[1]);
    *r = a[0];
}
const char* const PUSH_NATIVES[] = {"append", nullptr};
const TwinRow PUSH_TWIN[] = {{"push", PUSH_NATIVES, push_accepts, push_twin}};

}  // namespace

class Twins : public EvalTest {
protected:
    void SetUp() override {
        EvalTest::SetUp();
        static const bool registered = (twin_register(PUSH_TWIN, 1), true);
        (void)registered;
        run("push: func [s v] [append s v]  saved: :append");
        twins_install();
        twin_calls = 0;
    }
    Function* push() { return ctx_find(root_context, intern("push"))->function; }
    // Runs `code` and tells whether the twin ran for it.
    bool twin_ran(std::string_view code, const char* expected) {
        const int before = twin_calls;
        EXPECT_EQ(result_of(code), expected) << code;
        return twin_calls > before;
    }
    // The same for code that may raise an error.
    bool twin_ran_any(std::string_view code) {
        const int before = twin_calls;
        (void)raised(code);
        return twin_calls > before;
    }
    // Redefines push over a body whose `append` is looked up from `mid` (a child of the
    // root context), and links its twin again.
    void push_from(Context* mid) {
        run("push: func [s v] [append s v]");
        series_cells(push()->body.series)[0].word.binding = mid;
        twins_install();
    }
    Value native_append() { return *ctx_find(root_context, intern("append")); }
    // Binds the words of a block of push's body (at any depth) that are not its arguments
    // to the root context: their lookups then start there and pass no other context.
    void bind_to_root(Series* block) {
        for (int32_t i = 0; i < block->length; ++i) {
            Value& cell = series_cells(block)[i];
            if (is_any_word(cell.type) && cell.word.binding != push()->frame) cell.word.binding = root_context;
            if (is_cell_series(cell.type)) bind_to_root(cell.series);
        }
    }
};

TEST_F(Twins, StandsInOnlyWhileNothingChanged) {
    EXPECT_TRUE(push()->has_twin);
    EXPECT_TRUE(twin_ran("b: reduce [] push b 1 push b 2 b", "[1 2]"));
    EXPECT_FALSE(twin_ran("push 5 1", "5"));  // arguments the twin does not take run the body

    // A native the body calls, redefined and put back.
    EXPECT_FALSE(twin_ran("append: func [s v] [99] push reduce [] 1", "99"));
    EXPECT_TRUE(twin_ran("append: :saved push reduce [] 3", "[3]"));

    // The body taken by a script and edited (an item added, then taken away again).
    EXPECT_FALSE(twin_ran("body: body-of :push  append body 7  push reduce [] 1", "7"));
    Series* body = push()->body.series;
    series_set_length(body, body->length - 1);
    EXPECT_TRUE(twin_ran("push reduce [] 4", "[4]"));

    // A word of the body bound elsewhere, where `append` names a block: the body's value is
    // then that of its last word.
    Context* other = ctx_new(root_context);
    ctx_append(other, "append", read_code("[a b]"));
    Value& append_word = series_cells(body)[0];
    Context* was = append_word.word.binding;
    append_word.word.binding = other;
    EXPECT_FALSE(twin_ran("push reduce [] 1", "1"));
    append_word.word.binding = was;
    EXPECT_TRUE(twin_ran("push reduce [] 5", "[5]"));
}

TEST_F(Twins, BindingAnObjectThatHoldsTheFunctionRebindsItsBody) {
    run("other: make object! [append: func [a b] [42] s: v: none]  holder: make object! [p: :push]");
    EXPECT_TRUE(twin_ran("push reduce [] 1", "[1]"));
    EXPECT_FALSE(twin_ran("bind holder other  push reduce [] 1", "42"));
}

TEST_F(Twins, EveryWordOfTheBodyIsWatched) {
    const char* bodies[] = {
        "[either equal? 1 1 [append s v] [length? s]]",        // four words
        "[do [either equal? 1 1 [append s v] [length? s]]]",   // five
    };
    // Another native of the same type as `was`: only its handler tells them apart.
    const auto another = [](const Value& was) {
        for (const char* name : {"negate", "even?", "type?", "if", "either", "do", "length?"}) {
            const Value v = *ctx_find(root_context, intern(name));
            if (v.type == was.type && v.function != was.function) return v;
        }
        return make_none();
    };
    for (const char* body : bodies) {
        run(std::string("push: func [s v] ") + body);
        bind_to_root(push()->body.series);  // (a passed context sharing a key bit would make every call look again)
        twins_install();
        ASSERT_TRUE(push()->has_twin) << body;
        EXPECT_TRUE(twin_ran("push reduce [] 1", "[1]")) << body;
        for (const char* name : {"either", "equal?", "append", "length?", "do"}) {
            if (std::string_view(body).find(std::string(name) + " ") == std::string_view::npos) continue;
            Value* slot = ctx_find(root_context, intern(name));
            const Value was = *slot;
            *slot = another(was);
            ASSERT_EQ(slot->type, was.type) << name;
            EXPECT_FALSE(twin_ran_any("push reduce [] 1")) << body << " " << name;
            *slot = was;
            EXPECT_TRUE(twin_ran("push reduce [] 2", "[2]")) << body << " " << name;
        }
    }
}

TEST_F(Twins, AContextPassedOnTheWayThatGainsTheName) {
    Context* mid = ctx_new(root_context);
    ctx_append(mid, "unrelated", make_none());
    push_from(mid);
    ASSERT_TRUE(push()->has_twin);
    EXPECT_TRUE(twin_ran("push reduce [] 1", "[1]"));
    ctx_append(mid, "append", run("func [s v] [99]"));
    EXPECT_FALSE(twin_ran("push reduce [] 1", "99"));
}

TEST_F(Twins, AContextThatDropsTheEntryTheWordWasFoundIn) {
    // `append` found in mid, over a root one that gives 99. Putting mid's first shape back
    // drops the entry and leaves its cells where they were: only the count tells.
    Context* mid = ctx_new(root_context, 4);
    ctx_append(mid, "unrelated", make_none());
    const ContextShape one_entry = ctx_shape(mid);
    ctx_append(mid, "append", native_append());
    push_from(mid);
    ASSERT_TRUE(push()->has_twin);
    run("append: func [s v] [99]");
    EXPECT_TRUE(twin_ran("push reduce [] 1", "[1]"));
    ctx_restore_shape(mid, one_entry);
    EXPECT_FALSE(twin_ran("push reduce [] 1", "99"));
}

TEST_F(Twins, AnEntryOfAnotherNameInThePlaceOfTheWordsEntry) {
    // The same value at the same position of mid, under another name: only the name tells.
    Context* mid = ctx_new(root_context, 4);
    ctx_append(mid, "unrelated", make_none());
    const Value append_native = native_append();
    ctx_append(mid, "append", append_native);
    push_from(mid);
    ASSERT_TRUE(push()->has_twin);
    run("append: func [s v] [99]");
    EXPECT_TRUE(twin_ran("push reduce [] 1", "[1]"));
    ctx_clear(mid);
    ctx_append(mid, "unrelated", make_none());
    ctx_append(mid, "elsewhere", append_native);
    EXPECT_FALSE(twin_ran("push reduce [] 1", "99"));
}

TEST_F(Twins, ASecondEntryOfTheName) {
    const Value append_native = native_append();
    EXPECT_TRUE(twin_ran("push reduce [] 1", "[1]"));
    ctx_append(root_context, "append", run("func [s v] [99]"));  // lookups find the newer one
    EXPECT_FALSE(twin_ran("push reduce [] 1", "99"));
    ctx_append(root_context, "append", append_native);
    EXPECT_TRUE(twin_ran("push reduce [] 2", "[2]"));
}

TEST_F(Twins, BodiesThatCannotBeWatchedGetNoTwin) {
    const char* bodies[] = {
        "push: func [s v] [append s \"text\"]",  // a string's text could change under its cell
        "push: func [s v] [x: append s v]",      // a set-word of a word outside the function
        "push: func [s v] [insert s v]",         // not the native the twin stands for
        "push: func [s v] [append s no-such-word]",
    };
    for (const char* code : bodies) {
        run(code);
        twins_install();
        EXPECT_FALSE(push()->has_twin) << code;
    }
}

TEST_F(Twins, SetWordsOfTheFunctionsOwnWordsAreWatchedToo) {
    const char* bodies[] = {
        "push: func [s v] [s: append s v]",
        "push: func [s v /local x] [x: append s v]",
    };
    for (const char* code : bodies) {
        run(code);
        twins_install();
        EXPECT_TRUE(push()->has_twin) << code;
        EXPECT_TRUE(twin_ran("b: reduce [] push b 1 b", "[1]")) << code;
        // The set-word changed in a body shown to script code: the body runs.
        push()->body_shown = 1;
        series_cells(push()->body.series)[0] = make_word(T_SET_WORD, "y");
        EXPECT_FALSE(twin_ran("push b 2", "[1 2]")) << code;
    }
}

}  // namespace quarn
