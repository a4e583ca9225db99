#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"

using namespace quarn;

namespace {

// A block of words built from a small notation: "a" word, "a:" set-word, ":a" get-word,
// "'a" lit-word, "/a" refinement, "[" ... "]" nested block, "(" ... ")" paren.
Value words(std::initializer_list<const char*> items) {
    std::vector<Value> stack{make_block()};
    for (std::string_view t : items) {
        if (t == "[" || t == "(") {
            Value inner = make_block();
            if (t == "(") inner.type = T_PAREN;
            stack.push_back(inner);
        } else if (t == "]" || t == ")") {
            Value inner = stack.back();
            stack.pop_back();
            series_append_cell(stack.back().series, inner);
        } else if (t.back() == ':') {
            series_append_cell(stack.back().series, make_word(T_SET_WORD, t.substr(0, t.size() - 1)));
        } else if (t[0] == ':') {
            series_append_cell(stack.back().series, make_word(T_GET_WORD, t.substr(1)));
        } else if (t[0] == '\'') {
            series_append_cell(stack.back().series, make_word(T_LIT_WORD, t.substr(1)));
        } else if (t[0] == '/') {
            series_append_cell(stack.back().series, make_word(T_REFINEMENT, t.substr(1)));
        } else {
            series_append_cell(stack.back().series, make_word(T_WORD, t));
        }
    }
    return stack.front();
}

Value& item(const Value& block, std::initializer_list<int> at) {
    Value* v = nullptr;
    const Value* b = &block;
    for (int i : at) {
        v = series_cells(b->series) + i;
        b = v;
    }
    return *v;
}

// Sets the process-wide contexts for one test and restores them afterwards.
struct Contexts : testing::Test {
    Context* saved_root = root_context;
    Context* saved_current = current_context;
    void SetUp() override { root_context = current_context = ctx_new(nullptr); }
    void TearDown() override {
        root_context = saved_root;
        current_context = saved_current;
    }
};

TEST(Symbols, InterningIsExactAndCanonicalIdsFoldCase) {
    Sym a = intern("abc");
    EXPECT_EQ(intern("abc"), a);
    Sym upper = intern("ABC");
    EXPECT_NE(upper, a);
    EXPECT_EQ(sym_canon(upper), sym_canon(a));
    EXPECT_EQ(sym_view(upper), "ABC");
    EXPECT_NE(sym_canon(intern("abd")), sym_canon(a));
    EXPECT_EQ(sym_lookup("never-interned-spelling"), 0u);
    // Non-letters do not fold: "[" and "{" differ by 32 as "A" and "a" do.
    EXPECT_NE(sym_canon(intern("x[")), sym_canon(intern("x{")));
    EXPECT_NE(intern(""), 0u);
}

TEST(Symbols, ManySpellingsStayDistinct) {
    std::vector<Sym> syms;
    for (int i = 0; i < 20000; ++i) syms.push_back(intern("sym-" + std::to_string(i)));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(intern("sym-" + std::to_string(i)), syms[size_t(i)]);
        ASSERT_EQ(sym_view(syms[size_t(i)]), "sym-" + std::to_string(i));
    }
    // Case variants still find their canonical ids once both indexes have grown.
    for (int i = 0; i < 20000; i += 997) {
        const Sym upper = intern("SYM-" + std::to_string(i));
        ASSERT_NE(upper, syms[size_t(i)]);
        ASSERT_EQ(sym_canon(upper), sym_canon(syms[size_t(i)]));
    }
}

TEST(Symbols, FlagsAreSharedByCaseVariants) {
    Sym lower = intern("flagged-op"), upper = intern("FLAGGED-OP");
    EXPECT_EQ(sym_flags(upper) & SYM_INFIX, 0u);
    sym_set_flag(lower, SYM_INFIX);
    EXPECT_NE(sym_flags(upper) & SYM_INFIX, 0u);
}

TEST_F(Contexts, FindIgnoresCaseAndSeesNewestEntry) {
    Context* c = ctx_new(nullptr);
    ctx_append(c, "abc", make_integer(1));
    ASSERT_NE(ctx_find(c, intern("ABC")), nullptr);
    EXPECT_EQ(ctx_find(c, intern("ABC"))->integer, 1);
    ctx_append(c, "Abc", make_integer(2));  // a second entry of the same name
    EXPECT_EQ(c->count, 2);
    EXPECT_EQ(ctx_find(c, "abc")->integer, 2);
    ctx_set(c, intern("aBC"), make_integer(3));  // overwrites the newest
    EXPECT_EQ(c->values[0].integer, 1);
    EXPECT_EQ(c->values[1].integer, 3);
    EXPECT_EQ(ctx_find(c, "missing"), nullptr);
    EXPECT_EQ(ctx_find(nullptr, intern("abc")), nullptr);
}

TEST_F(Contexts, GrowthKeepsOrderAndTheIndexAgrees) {
    Context* c = ctx_new(nullptr);
    for (int i = 0; i < 5000; ++i) {
        ctx_append(c, "f" + std::to_string(i), make_integer(i));
        if (i == 16) {
            EXPECT_EQ(c->capacity, 32);
        }
    }
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(sym_view(c->names[i].name), "f" + std::to_string(i));
        ASSERT_EQ(ctx_find_index(c, intern("F" + std::to_string(i))), i);
    }
    // Duplicates in an indexed context: the newest wins, as in a small one.
    ctx_append(c, "f10", make_integer(-10));
    EXPECT_EQ(ctx_find(c, "f10")->integer, -10);
    ctx_clear(c);
    EXPECT_EQ(ctx_find(c, "f10"), nullptr);
    ctx_append(c, "again", make_none());
    EXPECT_EQ(ctx_find_index(c, intern("again")), 0);
}

TEST_F(Contexts, LookupWalksParents) {
    Context* parent = ctx_new(nullptr);
    Context* child = ctx_new(parent);
    ctx_append(parent, "p", make_integer(1));
    ctx_append(parent, "both", make_integer(2));
    ctx_append(child, "both", make_integer(3));
    EXPECT_EQ(lookup_from(child, intern("p"))->integer, 1);
    EXPECT_EQ(lookup_from(child, intern("both"))->integer, 3);
    EXPECT_EQ(lookup_from(parent, intern("both"))->integer, 2);
    EXPECT_EQ(lookup_from(child, intern("nowhere")), nullptr);
}

TEST_F(Contexts, SetWordAssignment) {
    Context* obj = ctx_new(root_context);
    // A bound set-word whose field is missing adds it to its own context, not the root.
    Value w = make_word(T_SET_WORD, "fresh");
    w.word.binding = obj;
    assign_set_word(w, make_integer(5));
    EXPECT_EQ(ctx_find(obj, "fresh")->integer, 5);
    EXPECT_EQ(ctx_find(root_context, "fresh"), nullptr);
    // An unbound one with no entry anywhere makes a global...
    Context* frame = ctx_new(root_context);
    current_context = frame;
    assign_set_word(make_word(T_SET_WORD, "global-one"), make_integer(6));
    EXPECT_EQ(ctx_find(root_context, "global-one")->integer, 6);
    EXPECT_EQ(ctx_find(frame, "global-one"), nullptr);
    // ...and overwrites the nearest existing entry otherwise.
    ctx_append(frame, "local", make_integer(0));
    ctx_append(root_context, "local", make_integer(0));
    assign_set_word(make_word(T_SET_WORD, "LOCAL"), make_integer(7));
    EXPECT_EQ(ctx_find(frame, "local")->integer, 7);
    EXPECT_EQ(ctx_find(root_context, "local")->integer, 0);
}

TEST_F(Contexts, SetSearchesTheBindingsAncestors) {
    Context* obj = ctx_new(root_context);
    ctx_append(root_context, "shared", make_integer(0));
    Value w = make_word(T_WORD, "shared");
    w.word.binding = obj;
    assign_set(w, make_integer(1));  // found in the parent: no new field
    EXPECT_EQ(ctx_find(obj, "shared"), nullptr);
    EXPECT_EQ(ctx_find(root_context, "shared")->integer, 1);
    Value n = make_word(T_WORD, "brand-new");
    n.word.binding = obj;
    assign_set(n, make_integer(2));  // found nowhere: appended to the binding
    EXPECT_EQ(ctx_find(obj, "brand-new")->integer, 2);
    // The set-word rule, by contrast, never looks past the binding.
    Value sw = make_word(T_SET_WORD, "shared");
    sw.word.binding = obj;
    assign_set_word(sw, make_integer(3));
    EXPECT_EQ(ctx_find(obj, "shared")->integer, 3);
    EXPECT_EQ(ctx_find(root_context, "shared")->integer, 1);
}

TEST_F(Contexts, BindOperations) {
    Context* c = ctx_new(nullptr);
    ctx_append(c, "a", make_none());
    Value b = words({"a", "b:", "[", ":a", "(", "A", ")", "]", "'a", "/a", "c"});
    Context* other = ctx_new(nullptr);
    item(b, {4}).word.binding = other;  // already bound c word: kept by bind_found

    bind_found(b.series, c);
    EXPECT_EQ(item(b, {0}).word.binding, c);
    EXPECT_EQ(item(b, {1}).word.binding, nullptr);  // b: is not in c
    EXPECT_EQ(item(b, {2, 0}).word.binding, c);     // nested get-word
    EXPECT_EQ(item(b, {2, 1, 0}).word.binding, c);  // "A" in a paren, any case
    EXPECT_EQ(item(b, {3}).word.binding, nullptr);  // lit-word left alone
    EXPECT_EQ(item(b, {4}).word.binding, other);    // refinement left alone

    bind_all(b.series, c);
    EXPECT_EQ(item(b, {1}).word.binding, c);
    EXPECT_EQ(item(b, {5}).word.binding, c);
    EXPECT_EQ(item(b, {3}).word.binding, nullptr);

    Value f = words({"x", "y:", "z", "[", "w", "]"});
    Context* d = ctx_new(nullptr);
    ctx_append(d, "z", make_none());
    item(f, {3, 0}).word.binding = d;
    bind_fields(f.series, d, {intern("X")});
    EXPECT_EQ(item(f, {0}).word.binding, d);        // named
    EXPECT_EQ(item(f, {1}).word.binding, nullptr);  // neither a field nor named
    EXPECT_EQ(item(f, {2}).word.binding, d);        // a field
    EXPECT_EQ(item(f, {3, 0}).word.binding, d);     // already bound to d
}

TEST_F(Contexts, BindWalksEveryItemWhateverTheIndex) {
    Context* c = ctx_new(nullptr);
    Value b = words({"a", "b"});
    b.index = 1;
    bind_all(b.series, c);
    EXPECT_EQ(item(b, {0}).word.binding, c);
}

TEST_F(Contexts, FirstBindingIsDepthFirst) {
    Context* c1 = ctx_new(nullptr);
    Context* c2 = ctx_new(nullptr);
    Value b = words({"'q", "[", "x", "]", "y"});
    EXPECT_EQ(first_binding(b.series), nullptr);
    item(b, {2}).word.binding = c2;
    item(b, {1, 0}).word.binding = c1;
    EXPECT_EQ(first_binding(b.series), c1);
}

TEST_F(Contexts, BindingTerminatesOnCyclesAndDeepNesting) {
    Context* c = ctx_new(nullptr);
    Value cyc = words({"a"});
    series_append_cell(cyc.series, cyc);  // a block that contains itself
    series_append_cell(cyc.series, make_word(T_WORD, "z"));
    bind_all(cyc.series, c);
    EXPECT_EQ(item(cyc, {2}).word.binding, c);
    EXPECT_EQ(first_binding(cyc.series), c);

    Value deep = make_block();
    Value at = deep;
    for (int i = 0; i < 200000; ++i) {
        Value inner = make_block(1);
        series_append_cell(at.series, inner);
        at = inner;
    }
    series_append_cell(at.series, make_word(T_WORD, "bottom"));
    bind_all(deep.series, c);
    EXPECT_EQ(series_cells(at.series)[0].word.binding, c);

    // Words after a nested run, at every depth around where the walk changes storage,
    // are all reached once the walk comes back up.
    Value outer = make_block();
    gc_vector<Value> levels{outer};
    for (int i = 0; i < 40; ++i) {
        Value inner = make_block(2);
        series_append_cell(levels.back().series, inner);
        levels.push_back(inner);
    }
    for (const Value& level : levels) series_append_cell(level.series, make_word(T_WORD, "after"));
    bind_all(outer.series, c);
    for (size_t i = 0; i < levels.size(); ++i) {
        const Value& w = series_cells(levels[i].series)[levels[i].series->length - 1];
        EXPECT_EQ(w.word.binding, c) << "depth " << i;
    }
}

TEST_F(Contexts, SetWordCollection) {
    Value b = words({"a:", "b", "[", "c:", "]", "d:", "A:"});
    std::vector<Sym> names = collect_set_words(b.series);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(sym_view(names[0]), "a");
    EXPECT_EQ(sym_view(names[1]), "d");
    EXPECT_EQ(sym_view(names[2]), "A");

    Value many = make_block();
    for (int i = 0; i < 600; ++i) series_append_cell(many.series, make_word(T_SET_WORD, "s" + std::to_string(i)));
    EXPECT_EQ(collect_set_words(many.series).size(), 512u);

    Context* c = ctx_new(nullptr);
    ctx_append(c, "d", make_integer(1));
    add_missing_fields(b.series, c);
    ASSERT_EQ(c->count, 2);  // a added; d present; A is a's other spelling
    EXPECT_EQ(sym_view(c->names[1].name), "a");
    EXPECT_EQ(c->values[1].type, T_NONE);
    EXPECT_EQ(c->values[0].integer, 1);
}

TEST_F(Contexts, ObjectViewsLeaveOutSelf) {
    Context* c = ctx_new(nullptr);
    ctx_append(c, "self", make_object(c));
    ctx_append(c, "a", make_integer(1));
    ctx_append(c, "SELF", make_integer(2));  // only the exact spelling is hidden
    Value w = ctx_words_block(c);
    ASSERT_EQ(value_len(w), 2);
    EXPECT_EQ(sym_view(value_cells(w)[0].word.sym), "a");
    EXPECT_EQ(value_cells(w)[0].word.binding, nullptr);
    Value v = ctx_values_block(c);
    ASSERT_EQ(value_len(v), 2);
    EXPECT_EQ(value_cells(v)[1].integer, 2);
    Value body = ctx_body_block(c);
    ASSERT_EQ(value_len(body), 4);
    EXPECT_EQ(value_cells(body)[0].type, T_SET_WORD);
    EXPECT_EQ(value_cells(body)[1].integer, 1);
}

}  // namespace

// A word cell's lookup hint is only a shortcut: whatever context it was taken in and
// whatever happened to the contexts since, a hinted lookup finds what a full one finds.
TEST_F(Contexts, LookupHintsNeverChangeTheResult) {
    Context* a = ctx_new(root_context);
    Context* b = ctx_new(root_context);
    ctx_append(a, "x", make_integer(1));
    ctx_append(b, "pad", make_integer(0));
    ctx_append(b, "y", make_integer(0));  // position 1 in b: the same spot as nothing in a
    ctx_append(root_context, "x", make_integer(9));
    Value w = make_word(T_WORD, "x");
    auto hinted = [&](Context* start) { return lookup_hinted_from(start, w); };
    EXPECT_EQ(hinted(a)->integer, 1);  // hint taken in a
    EXPECT_EQ(hinted(b)->integer, 9);  // not in b: its parent's entry
    EXPECT_EQ(hinted(a)->integer, 1);  // the hint from the parent does not mislead a
    // A second entry of a name already present is the newest: hints taken before do not
    // hide it.
    ctx_append(a, "x", make_integer(2));
    EXPECT_EQ(hinted(a)->integer, 2);
    // Dropped entries are not found through old hints.
    ctx_truncate(a, 0);
    EXPECT_EQ(hinted(a)->integer, 9);
    // Set-words: a bound one writes into its own context (appending there), an unbound
    // one into the nearest entry.
    Value sw = make_word(T_SET_WORD, "x");
    sw.word.binding = b;
    assign_set_word_hinted(sw, make_integer(5));
    assign_set_word_hinted(sw, make_integer(6));
    EXPECT_EQ(ctx_find(b, "x")->integer, 6);
    EXPECT_EQ(ctx_find(root_context, "x")->integer, 9);
    Value unbound = make_word(T_SET_WORD, "x");
    current_context = a;
    assign_set_word_hinted(unbound, make_integer(7));
    assign_set_word_hinted(unbound, make_integer(8));
    EXPECT_EQ(ctx_find(root_context, "x")->integer, 8);
    EXPECT_EQ(ctx_find(a, "x"), nullptr);
}

// A frame lent other cells for a call gets its own storage back whole afterwards, even
// when entries were added (and the index built) during the call.
TEST_F(Contexts, LentValuesAreGivenBack) {
    Context* frame = ctx_new(root_context, 2);
    ctx_append(frame, "a", make_integer(1));
    ctx_append(frame, "b", make_integer(2));
    const ContextShape shape = ctx_shape(frame);
    Value lent[2] = {make_integer(10), make_integer(20)};
    ctx_lend_values(frame, lent);
    EXPECT_EQ(ctx_find(frame, "b")->integer, 20);
    ctx_set(frame, "a", make_integer(11));
    EXPECT_EQ(lent[0].integer, 11);
    for (int i = 0; i < 40; ++i) ctx_append(frame, ("extra" + std::to_string(i)).c_str(), make_integer(i));
    EXPECT_EQ(ctx_find(frame, "extra39")->integer, 39);
    ctx_restore_shape(frame, shape);
    EXPECT_EQ(frame->count, 2);
    EXPECT_EQ(ctx_find(frame, "a")->integer, 1);
    EXPECT_EQ(ctx_find(frame, "b")->integer, 2);
    EXPECT_EQ(ctx_find(frame, "extra0"), nullptr);
    EXPECT_EQ(frame->index, nullptr);
}

// A hint taken several contexts up is dropped as soon as a context on the way gains the
// name (no second entry is made anywhere, so only the contexts' name summaries tell).
TEST_F(Contexts, DeepHintsYieldToNearerEntries) {
    Context* mid = ctx_new(root_context);
    Context* inner = ctx_new(mid);
    ctx_append(root_context, "far", make_integer(1));
    Value w = make_word(T_WORD, "far");
    EXPECT_EQ(lookup_hinted_from(inner, w)->integer, 1);
    EXPECT_EQ(w.word.hint >> HINT_DEPTH_SHIFT, 2u);
    EXPECT_EQ(lookup_hinted_from(inner, w)->integer, 1);
    ctx_append(mid, "far", make_integer(2));
    EXPECT_EQ(lookup_hinted_from(inner, w)->integer, 2);
    ctx_append(inner, "far", make_integer(3));
    EXPECT_EQ(lookup_hinted_from(inner, w)->integer, 3);
    EXPECT_EQ(lookup_hinted_from(root_context, w)->integer, 1);
    // Names whose summary bits collide do not mislead either.
    for (int i = 0; i < 200; ++i) ctx_append(mid, ("n" + std::to_string(i)).c_str(), make_integer(i));
    Value n7 = make_word(T_WORD, "n7");
    EXPECT_EQ(lookup_hinted_from(inner, n7)->integer, 7);
    EXPECT_EQ(lookup_hinted_from(inner, n7)->integer, 7);
}

// Contexts made sharing one names array: whatever is appended to one of them, before or
// after it is emptied, the others keep their names and a clear key bit still means absent.
TEST_F(Contexts, SharedNamesAreCopiedBeforeAnAppend) {
    Context* first = ctx_new(nullptr, 2);
    ctx_append(first, intern("a"), make_integer(1));
    ctx_append(first, intern("b"), make_integer(2));
    first->names_shared = 1;
    Context* second = ctx_new_sharing(nullptr, first->names, first->count, first->key_bits);
    Context* third = ctx_new_sharing(nullptr, first->names, first->count, first->key_bits);
    EXPECT_EQ(ctx_find_index(second, intern("B")), 1);
    EXPECT_EQ(second->values[1].type, T_NONE);

    ctx_append(second, intern("c"), make_integer(3));  // full: grows
    third->count = 0;                                   // room left in the shared array
    ctx_append(third, intern("d"), make_integer(4));
    EXPECT_EQ(ctx_find_index(first, intern("c")), -1);
    EXPECT_EQ(ctx_find_index(first, intern("d")), -1);
    EXPECT_EQ(ctx_find_index(first, intern("a")), 0);
    EXPECT_EQ(ctx_find_index(second, intern("c")), 2);
    EXPECT_EQ(ctx_find_index(third, intern("d")), 0);
    EXPECT_EQ(ctx_find_index(third, intern("a")), -1);
    EXPECT_EQ(std::string(sym_text(first->names[0].name)), "a");
}
