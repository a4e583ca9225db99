/*
 * Checks the set natives through code run by the text-natives fixture: charset specs, the set
 * operations on bitsets and on blocks, and complement on several types. Bitset results are turned
 * into the string of their member bytes so a whole set compares in one step. Block results are
 * compared as their printed form. Each test ends by checking that an operation leaves its operands
 * unchanged, or by covering types the operations pass through untouched.
 */
#include <string>

#include "core/series.h"
#include "natives/bitset.h"
#include "text_natives_fixture.h"

using namespace quarn;

namespace {

// Each case's code is run by the fixture, and its result is checked either through members or as
// the fixture's printed text.
class SetNatives : public TextNativesTest {
protected:
    // The members of a bitset result as a string of byte values in order; "<type>" for
    // anything else.
    std::string members(const char* code) {
        Value v = run(code);
        if (v.type != T_BITSET) return std::string("<") + type_name(v.type) + ">";
        // Each bitset is expected to hold the full BITSET_BYTES, whatever members it has.
        EXPECT_EQ(v.series->length, BITSET_BYTES) << code;
        std::string out;
        // Walking all 256 byte values in order gives a string sorted by byte value, so "xb" and
        // "bx" specs both read as "bx".
        for (int c = 0; c < 256; ++c)
            if (bitset_has(v, uint8_t(c))) out += char(c);
        return out;
    }
};

TEST_F(SetNatives, CharsetSpecs) {
    // A descending range such as z to a adds nothing, and a dash with nothing after it adds only
    // its start. Words such as a and c stand for their letters. Items that are neither characters,
    // strings, words nor ranges are skipped, and a spec that is a string rather than a block gives
    // an empty set.
    const Case cases[] = {
        {R"(charset [#"a" - #"a"])", "a"},
        {R"(charset [#"z" - #"a"])", ""},
        {R"(charset [#"b" - #"d" #"x"])", "bcdx"},
        {"charset [\"abc\" #\"^(80)\"]", "abc\x80"},
        {"charset [\"^(80)\"]", ""},
        {R"(charset [a - c])", "abc"},
        {R"(charset [a - #"c" #"x" - z])", "abcxyz"},
        {R"(charset [a 5 - [x] "b"])", "b"},
        {R"(charset [#"a" -])", "a"},
        {R"(charset reduce [charset "q" charset [#"r"]])", "r"},
        {R"(charset "abc")", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(members(c.code), c.expected) << c.code;
    // A zero byte cannot travel through the table's C strings: checked on its own.
    EXPECT_EQ(members("charset [#{00FF}]"), std::string("\0\xff", 2));
}

TEST_F(SetNatives, BitsetOperations) {
    // The case and skip refinements are accepted on bitsets without changing the result.
    const Case cases[] = {
        {R"(union charset [#"a" #"b"] charset [#"b" #"c"])", "abc"},
        {R"(intersect charset [#"a" #"b"] charset [#"b" #"c"])", "b"},
        {R"(exclude charset [#"a" #"b"] charset [#"b" #"c"])", "a"},
        {R"(difference charset [#"a" #"b"] charset [#"b"])", "a"},
        {R"(union/case/skip charset [#"a"] charset [#"b"] 2)", "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(members(c.code), c.expected) << c.code;
    std::string all_but_a;
    for (int c = 0; c < 256; ++c)
        if (c != 'a') all_but_a += char(c);
    // The complement of a set holding only a holds all the other 255 byte values, and taking it
    // twice gives back the one member.
    EXPECT_EQ(members(R"(complement charset [#"a"])"), all_but_a);
    EXPECT_EQ(members(R"(complement complement charset [#"a"])"), "a");
    // The operands stay as they were.
    EXPECT_EQ(members(R"(a: charset [#"a"] union a charset [#"b"] a)"), "a");
}

TEST_F(SetNatives, BlockOperations) {
    // Union and difference drop repeats, while intersect and exclude keep the first set's repeats.
    // Strings, characters, words and files match without case, and numbers match loosely, so the
    // first spelling met is the one kept. A datatype in one set does not match a value of that
    // type in the other. A string or number given as the first operand comes back unchanged.
    const Case cases[] = {
        {"union [1 2 2] [2 3]", "[1 2 3]"},
        {"union [3 3] []", "[3]"},
        {"intersect [1 1 2] [1]", "[1 1]"},
        {"exclude [1 1 2] [2]", "[1 1]"},
        {"difference [1 2] [2 3]", "[1 3]"},
        {"difference [1 1 2] [2 3 3]", "[1 3]"},
        {R"(union ["a"] ["A"])", R"(["a"])"},
        {R"(intersect [#"x"] [#"X"])", R"([#"x"])"},
        {"intersect [1] [1.0]", "[1]"},
        {"union next [1 2] [3]", "[1 2 3]"},
        {"exclude [a b c] next [b c]", "[a]"},
        {"intersect [1 x] [integer!]", "[]"},
        {"intersect reduce [integer! string!] [1 x]", "[integer!]"},
        {"exclude [[1] [2]] [[2]]", "[[1]]"},
        {R"(union "ab" "bc")", R"("ab")"},
        {R"(union [1] charset "a")", "[1]"},
        {"intersect 5 [5]", "5"},
        // Members are found through a hash of the search match: it must agree with it.
        {R"(union ["Ab" "aB" "c"] ["C" "d"])", R"(["Ab" "c" "d"])"},
        {R"(difference [1 2.0 "X" #"q"] [2 "x" 3 #"Q"])", "[1 3]"},
        {"union [1.0 1] [1 -0.0 0]", "[1.0 -0.0]"},
        {"intersect [%a %A <b>] [%a <B>]", "[%a]"},
        {"union [1-Jan-2020/10:00+1:00] [1-Jan-2020/9:00]", "[1-Jan-2020/10:00+1:00]"},
        {"exclude [[1 2] [1 2.0] (1 2) a/b] [[1 2] a/b]", "[(1 2) a/b]"},
        {"union [a A 'a b] [B c]", "[a 'a b c]"},
        {"intersect reduce [integer! string! 1] [1 x]", "[integer! 1]"},
        {"exclude [1 x 2.5 y] reduce [integer! decimal!]", "[1 x 2.5 y]"},
        // Blocks hash by their items too, as they compare: numbers loosely, strings by
        // case, words by spelling without case, blocks apart from parens.
        {R"(union [[1 "a"] [1.0 "a"] [1 "A"] [[2]] [[2.0]] [a] [A]] [])", R"([[1 "a"] [1 "A"] [[2]] [a]])"},
        {"intersect [[1 2] [3 4]] [[3.0 4] [5 6]]", "[[3 4]]"},
        {"difference [(a b) [a b]] [[a b]]", "[(a b)]"},
        {"union [[x [1 2 3]] [x [1 2 3.0]] [x [1 2 4]]] []", "[[x [1 2 3]] [x [1 2 4]]]"},
        // Equal cells of the second set: the first set's repeats all kept.
        {"intersect [1 1 2 2] [2 2 2 1 1]", "[1 1 2 2]"},
        {"exclude [1 1 2 3] [2 2 2 2]", "[1 1 3]"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    // Printing a after the union shows it still holds only 1 and 2.
    EXPECT_EQ(result_of("a: [1 2] union a [3] a"), "[1 2]");
}

// Integers get their bits flipped (5 gives -6) and logic values are negated, while characters,
// strings and tuples come back as they were.
TEST_F(SetNatives, Complement) {
    const Case cases[] = {
        {"complement 0", "-1"},
        {"complement -1", "0"},
        {"complement 5", "-6"},
        {"complement true", "false"},
        {"complement false", "true"},
        {R"(complement #"a")", R"(#"a")"},
        {R"(complement "ab")", R"("ab")"},
        {"complement 1.2.3", "1.2.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

}  // namespace
