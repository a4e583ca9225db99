// Equality, ordering and search matching of values.
#include <gtest/gtest.h>

#include <string>

#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "eval_fixture.h"
#include "natives/compare.h"

namespace quarn {

namespace {

// The first two values of the code, as the scanner reads them.
struct Operands {
    Value a, b;
};
// Returns copies of the first two cells; the EXPECT flags any code that does not read as exactly
// two values.
Operands operands(const char* code) {
    Value block = read_code(code);
    EXPECT_EQ(value_len(block), 2) << code;
    return {value_cells(block)[0], value_cells(block)[1]};
}

}  // namespace

TEST(Compare, EqualityByDatatype) {
    struct Case {
        const char* code;
        bool loose, strict;
    };
    // Integer and decimal are equal only loosely. Case matters for strings and chars, but not for
    // words. A date with a zone is equal to its shifted time, and a bare date is equal to the same
    // date at 0:00. 9007199254740993 exceeds the range where a double is exact, so a comparison
    // made through doubles would wrongly call it equal.
    const Case cases[] = {
        {"1 1", true, true},
        {"1 2", false, false},
        {"1 1.0", true, false},
        {"1.5 1", false, false},
        {"0.0 -0.0", true, true},
        {"9007199254740993 9007199254740992.0", false, false},
        {"$1 $1", true, true},
        {"#\"a\" #\"A\"", false, false},
        {"#\"a\" 97", false, false},
        {"1.2.3 1.2.3", true, true},
        {"1.2.3 1.2.3.0", false, false},
        {"3x4 3x4", true, true},
        {"3x4 4x3", false, false},
        {"\"abc\" \"abc\"", true, true},
        {"\"abc\" \"ABC\"", false, false},
        {"\"abc\" %abc", false, false},
        {"#{0102} #{0102}", true, true},
        {"[1 [2 \"x\"]] [1 [2 \"x\"]]", true, true},
        {"[1] [1.0]", true, false},
        {"[] []", true, true},
        {"[1] [1 2]", false, false},
        {"[a] (a)", false, false},
        {"a A", true, true},
        {"a a:", false, false},
        {"'a a", false, false},
        {"0:01:02 0:01:02", true, true},
        {"0:01:02 0:01:02.5", false, false},
        {"1-Jan-2000/10:00+2:00 1-Jan-2000/8:00", true, true},
        {"1-Jan-2000 1-Jan-2000/0:00", true, true},
        {"1-Jan-2000 2-Jan-2000", false, false},
        {"none none", true, true},
        {"true true", true, true},
        {"true false", false, false},
    };
    for (const Case& c : cases) {
        Operands o = operands(c.code);
        EXPECT_EQ(values_equal(o.a, o.b, false), c.loose) << c.code;
        EXPECT_EQ(values_equal(o.a, o.b, true), c.strict) << c.code;
        // Only loose equality is checked in reverse; the strict column is checked one way.
        EXPECT_EQ(values_equal(o.b, o.a, false), c.loose) << c.code << " (swapped)";
    }
}

TEST(Compare, EqualityOfPositionsAndBuffers) {
    Value s = make_string("xabc");
    Value t = make_string("abc");
    Value at1 = s;
    at1.index = 1;
    // Each side is compared from its own index, so "xabc" at index 1 equals "abc".
    EXPECT_TRUE(values_equal(at1, t, false));  // from each index to the end
    Value stale = t;
    stale.index = 10;  // past the end reads as empty
    EXPECT_TRUE(values_equal(stale, make_string(""), false));
    EXPECT_FALSE(values_equal(stale, t, false));
    // Two separately made bitsets or paths with the same content are different values.
    Value p1 = read_code("a/b"), p2 = read_code("a/b");
    // Two paths read separately with the same content are unequal, while one path equals itself,
    // so these compare by buffer rather than by content.
    EXPECT_FALSE(values_equal(value_cells(p1)[0], value_cells(p2)[0], false));
    EXPECT_TRUE(values_equal(value_cells(p1)[0], value_cells(p1)[0], false));
}

TEST(Compare, SelfHoldingBlocksEndWithAnError) {
    Value a = make_block(), b = make_block();
    series_append_cell(a.series, a);
    series_append_cell(b.series, b);
    // The same buffer at the same index is equal at once, without looking inside.
    EXPECT_TRUE(values_equal(a, a, false));  // one buffer at one index
    TrapScope trap(true, false);
    // a and b each hold only themselves, so comparing their contents recurses without end until
    // the stack-overflow error is raised.
    EXPECT_THROW(values_equal(a, b, false), RaisedError);
    EXPECT_STREQ(last_error().id, "stack-overflow");
}

TEST(Compare, Ordering) {
    struct Case {
        const char* code;
        int order;
    };
    // Chars order by code, so "a" (97) sorts after "B" (66). Words ignore case, so abc sorts
    // before ABD, while strings compare raw bytes, so "B" sorts before "a". Values of unrelated
    // types, like blocks and files, give 0.
    const Case cases[] = {
        {"1 2", -1},
        {"-5 -5", 0},
        {"1 0.5", 1},
        {"0.5 1", -1},
        {"2.0 2", 0},
        {"9007199254740993 9007199254740992.0", 1},
        {"1.0e300 9223372036854775807", 1},
        {"#\"a\" #\"B\"", 1},
        {"#\"Z\" #\"a\"", -1},
        {"abc ABD", -1},
        {"b: a", 1},
        {"1x5 2x0", -1},
        {"1x5 1x4", 1},
        {"1.2.3 1.2.4", -1},
        {"1.2.3.4 1.2.3", -1},  // a three-component tuple keeps 255 in its fourth byte
        {"1-Jan-2000/10:00+2:00 1-Jan-2000/8:00", 0},
        {"1-Jan-2000 31-Dec-1999", 1},
        {"0:0:1 0:0:0.5", 1},
        {"-0:0:1 0:0:0", -1},
        {"$1 $2", -1},
        {"\"b\" \"a\"", 1},
        {"\"a\" \"ab\"", -1},
        {"\"B\" \"a\"", -1},
        {"1 \"a\"", 0},
        {"\"a\" 1", 0},
        {"%b %a", 0},
        {"[2] [1]", 0},
        {"1.5 \"a\"", 0},
    };
    for (const Case& c : cases) {
        Operands o = operands(c.code);
        EXPECT_EQ(compare_values(o.a, o.b), c.order) << c.code;
        // Every row must flip sign when swapped, which rows returning 0 satisfy trivially.
        EXPECT_EQ(compare_values(o.b, o.a), -c.order) << c.code << " (swapped)";
    }
}

TEST(Compare, StringsOrderByWholeBuffers) {
    Value ab = make_string("ab");
    Value b = make_string("b");
    Value next_ab = ab;
    next_ab.index = 1;  // "b" at its index, but the buffer "ab" sorts first
    // Ordering reads the whole buffer, not the index: "ab" sorts before "b" even though next_ab
    // reads "b".
    EXPECT_EQ(compare_values(next_ab, b), -1);
}

TEST(Compare, FindMatch) {
    struct Case {
        const char* code;
        bool folded, exact;
    };
    // The folded mode ignores case only for chars and strings; the exact mode does not. A datatype
    // value matches any item of that type, but a datatype item does not match its own datatype.
    const Case cases[] = {
        {"#\"a\" #\"A\"", true, false},
        {"\"abc\" \"ABC\"", true, false},
        {"\"abc\" \"abd\"", false, false},
        {"%abc %ABC", false, false},  // only string! folds
        {"1 1.0", true, true},
        {"1 integer!", true, true},
        {"\"a\" string!", true, true},
        {"integer! integer!", false, false},  // a datatype matches items of that datatype
        {"a A", true, true},
        {"#\"1\" 49", false, false},
    };
    for (const Case& c : cases) {
        Operands o = operands(c.code);
        // The scanner reads datatype words as words; make them datatype values.
        auto resolve = [](Value v) {
            // Replaces a word with a datatype value when its name equals some type's name, so
            // "integer!" becomes the datatype; any other value is returned unchanged.
            if (v.type == T_WORD && v.word.sym) {
                std::string_view name = sym_view(v.word.sym);
                for (int t = 0; t < TYPE_COUNT; ++t)
                    if (name == type_name(t)) return make_datatype(t);
            }
            return v;
        };
        Value item = resolve(o.a), value = resolve(o.b);
        EXPECT_EQ(find_match(item, value, false), c.folded) << c.code;
        EXPECT_EQ(find_match(item, value, true), c.exact) << c.code;
    }
}

}  // namespace quarn
