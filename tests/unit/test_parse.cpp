/*
 * Exercises the parse native through the text fixture: each case runs a line of script with
 * result_of and compares the text of its last value, or runs it with raised and compares the error
 * id. Rule mode is covered over strings, binaries, files and blocks, then words that resolve to
 * sub-rules, marks, copy, set and parens, stores through function locals, argument errors, rules
 * that never end, the fixture's loop limit and deep nesting. The last test covers split mode,
 * where the second argument is a string, char or none instead of a block.
 */
#include <string>

#include "eval/natives.h"
#include "text_natives_fixture.h"

using namespace quarn;

namespace {

using Parse = TextNativesTest;

// Rule mode over strings: literals, whitespace, flags, and every keyword.
TEST_F(Parse, StringRules) {
    // Without /case matching ignores case, and without /all whitespace before each rule is skipped
    // but not after the last one, so " a" matches ["a"] while "a " does not. Counts nest: [2 3
    // "a"] is two runs of three, so it needs exactly six a's. Once an alternative succeeds the
    // next one is not tried: "a" | "abc" takes "a" and then fails at "bc".
    const Case cases[] = {
        {R"(parse "abc" ["abc"])", "true"},
        {R"(parse "abc" ["ABC"])", "true"},
        {R"(parse/case "abc" ["ABC"])", "false"},
        {R"(parse "abc" [#"A" #"b" #"C"])", "true"},
        {R"(parse/case "abc" [#"A" "bc"])", "false"},
        {R"(parse "a b" ["a" "b"])", "true"},
        {R"(parse/all "a b" ["a" "b"])", "false"},
        {R"(parse "a " ["a"])", "false"},
        {R"(parse " a" ["a"])", "true"},
        {R"(parse "ab" ["abc"])", "false"},
        {R"(parse "ab" ["" "ab"])", "true"},
        {R"(parse "ab" ["ab" ""])", "false"},
        {R"(parse "aaa" [some "a"])", "true"},
        {R"(parse "" [some "a"])", "false"},
        {R"(parse "" [any "a"])", "true"},
        {R"(parse "a a a" [some "a"])", "true"},
        {R"(parse/all "a a" [some "a"])", "false"},
        {R"(parse "b" [opt "a" "b"])", "true"},
        {R"(parse "aab" [opt "a" "ab"])", "true"},
        {R"(parse "aab" [2 "a" "b"])", "true"},
        {R"(parse "aab" [3 "a" "b"])", "false"},
        {R"(parse "ab" [0 "a" "ab"])", "true"},
        {R"(parse "ab" [-1 some "a" "ab"])", "true"},
        {R"(parse "aaaaaa" [2 3 "a"])", "true"},
        {R"(parse "aaaaa" [2 3 "a"])", "false"},
        {R"(parse "abc" ["a" | "abc"])", "false"},
        {R"(parse "abc" ["x" | "abc"])", "true"},
        {R"(parse "abc" ["x" | "y" | ["a" "b"] "c"])", "true"},
        {R"(parse "abc" [["x" | "ab"] "c"])", "true"},
        {R"(parse "abc" [skip skip skip end])", "true"},
        {R"(parse "ab" [skip skip skip])", "false"},
        {R"(parse "ab" [none "ab" none])", "true"},
        {R"(parse "ab" ["a" end "b"])", "false"},
        {R"(parse "xyz" [to "z" "z"])", "true"},
        {R"(parse "xyz" [thru "y" "z"])", "true"},
        {R"(parse "xyz" [to "q"])", "false"},
        {R"(parse "xYz" [to #"y" skip "z"])", "true"},
        {R"(parse/case "xYz" [to #"y"])", "false"},
        {R"(parse "xyz" [to end])", "true"},
        {R"(parse "xyz" [thru end])", "true"},
        {R"(parse "xyz" [thru ["q" | "y"] "z"])", "true"},
        {R"(digit: charset [#"0" - #"9"] parse "x12" [to digit "12"])", "true"},
        {R"(parse "ab" [not "b" skip "b"])", "true"},
        {R"(parse "ab" [not "a" skip "b"])", "false"},
        {R"(parse "ab" [and "a" "ab"])", "true"},
        {R"(parse "ab" [and "b" "ab"])", "false"},
        {R"(parse "ab" [into ["a"]])", "false"},
        {R"(parse "x" [integer!])", "true"},
        {R"(parse "" [string!])", "false"},
        {R"(alpha: charset [#"a" - #"z"] parse "a1" [alpha digit])", "true"},
        {R"(parse "1a" [alpha digit])", "false"},
        {R"(parse next "ab" ["b"])", "true"},
        {R"(parse "a" ['a])", "false"},
        {R"(parse "a" [5.0])", "false"},
        {R"(parse "a" "a")", "[]"},
        {R"(parse 12 ["1"])", "false"},
        {R"(parse "a" 5)", "false"},
        {R"(parse %a/b ["a/" "b"])", "true"},
        {R"(parse #{6162} ["ab"])", "true"},
        {R"(parse/all #{610A62} [#"a" #"^/" #"b"])", "true"},
    };
    // A negative count acts as zero, so [-1 some "a" "ab"] still matches "ab". A string second
    // argument leaves rule mode: parse "a" "a" splits into two empty pieces, both dropped without
    // /all, giving [], while a number as rules or as input gives false.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// Rule mode over blocks: datatypes, words, literals and sub-blocks.
TEST_F(Parse, BlockRules) {
    // In blocks a word in the rule matches the same word in any of its forms, case-insensitively,
    // and numbers compare by value across integer and decimal, but a string does not match 1 and a
    // char does not match a one-character string. into enters a block, paren, string or binary
    // item with a sub-rule, and fails on a word item or a non-block rule.
    const Case cases[] = {
        {R"(parse [1 "x" b] [integer! string! 'b])", "true"},
        {R"(parse [a b] ['a word!])", "true"},
        {R"(parse [a] [a])", "true"},
        {R"(parse [a: :a 'a] [a a a])", "true"},
        {R"(parse [A] ['a])", "true"},
        {R"(parse ["ABC" #"X"] ["abc" #"x"])", "true"},
        {R"(parse/case ["ABC"] ["abc"])", "false"},
        {R"(parse/case [#"X"] [#"x"])", "false"},
        {R"(parse [1 1.0] [1.0 1.0])", "true"},
        {R"(parse [1] ["1"])", "false"},
        {R"(parse [1 x] [none! none!])", "true"},
        {R"(parse [1] [string!])", "false"},
        {R"(parse [[1 2]] [block!])", "true"},
        {R"(parse [[1 2] 3] [into [some integer!] integer!])", "true"},
        {R"(parse [[1 x]] [into [some integer!]])", "false"},
        {R"(parse ["ab"] [into ["a" "b"]])", "true"},
        {R"(parse ["abc"] [into ["a" "b"]])", "false"},
        {R"(parse [(1 2)] [into [2 integer!]])", "true"},
        {R"(parse [#{6162}] [into ["ab"]])", "true"},
        {R"(parse [x] [into [x]])", "false"},
        {R"(parse [[]] [into "x"])", "false"},
        {R"(parse [1 2 3] [some integer!])", "true"},
        {R"(parse [1 2 x] [some integer!])", "false"},
        {R"(parse [1 2 x] [to word! 'x])", "true"},
        {R"(parse [1 "s" x] [thru "S" 'x])", "true"},
        {R"(parse [a | b] [a '| b])", "true"},
        {R"(parse [] [end])", "true"},
        {R"(parse [1] [skip])", "true"},
        {R"(parse [1 2] [2 skip])", "true"},
        {R"(parse [1 2] [[integer! | string!] [integer! | string!]])", "true"},
        {R"(parse [ "a" ] [#"a"])", "false"},
        {R"(parse next [1 2] [2])", "false"},
        {R"(parse next [1 2] [integer!])", "true"},
    };
    // A lone count with no rule after it fails, as [2] on next [1 2] shows.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// Words resolve to sub-rules or literals; marks, copy, set and parens store and run.
TEST_F(Parse, WordsCapturesAndParens) {
    // A word holding a block, charset, string, char, word or datatype is used as that rule, but
    // after n: 5 the rule n matches the word n, not the integer 5. Without /all the space after
    // "hello" is skipped before copy starts, giving "world"; /all keeps " world". A set over an
    // empty match stores the item at the position, or none at the end, and a failed branch leaves
    // the old value, as x: 0 and e: 0 show.
    const Case cases[] = {
        {R"(digit: charset [#"0" - #"9"] parse "42" [some digit])", "true"},
        {R"(ab: ["a" "b"] parse "abab" [some ab])", "true"},
        {R"(s: "ab" parse "abab" [2 s])", "true"},
        {R"(c: #"q" parse "Q" [c])", "true"},
        {R"(w: 'foo parse [foo] [w])", "true"},
        {R"(n: 5 parse [n] [n])", "true"},
        {R"(n: 5 parse [5] [n])", "false"},
        {R"(t: integer! parse [5] [t])", "true"},
        {R"(parse "hello world" [thru "o" copy w to end] w)", R"("world")"},
        {R"(parse/all "hello world" [thru "o" copy w to end] w)", R"(" world")"},
        {R"(parse "hello" [to "l" m: to end] m)", R"("llo")"},
        {R"(parse "hello" [to "l" m: to end] index? m)", "3"},
        {R"(parse [1 2 3] [set x integer! to end] x)", "1"},
        {R"(x: 0 parse [1 2 3] [set x string! | to end] x)", "0"},
        {R"(parse [1] [set x opt string! skip] x)", "1"},
        {R"(parse [] [set x opt string!] x)", "none"},
        {R"(parse [1 2 x] [copy b some integer! skip] b)", "[1 2]"},
        {R"(parse "ab" [copy e opt "x" to end] e)", "none"},
        {R"(e: 0 parse "ab" [copy e "x" | to end] e)", "0"},
        {R"(parse #{616263} [skip copy b to end] b)", "#{6263}"},
        {R"(parse %a.txt [copy f to "." to end] f)", "%a"},
        {R"(parse "x" [(n: 1) skip] n)", "1"},
        {R"(n: 0 parse "aaa" [some ["a" (n: n + 1)]] n)", "3"},
        {R"(n: 0 parse "" [3 (n: n + 1)] n)", "3"},
        {R"(parse "ab" [copy x "a" copy x "b" | none] x)", R"("b")"},
        {R"(r: parse "abc" ["a" copy m "x" | "ab" m2: skip] reduce [r m2])", R"([true "c"])"},
    };
    // An empty string copy stores none, and a count around a paren runs it that many times even on
    // empty input: [3 (n: n + 1)] leaves n at 3.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// Marks, copies and sets store through the word's binding like `set`.
TEST_F(Parse, StoresFollowBindings) {
    // The copy stores into the function's local w, which the function then returns.
    EXPECT_EQ(result_of(R"(f: func [s /local w] [parse s [copy w to end] w] f "ab")"), R"("ab")");
    // The global w keeps 1 because the store went to the local binding.
    EXPECT_EQ(result_of(R"(w: 1 f: func [s /local w] [parse s [copy w to end] w] f "ab" w)"), "1");
    // A mark on a word never set before still stores; fresh holds the input at its start.
    EXPECT_EQ(result_of(R"(parse "ab" [fresh: to end] fresh)"), R"("ab")");
}

TEST_F(Parse, Errors) {
    // set on string input is refused, while copy on strings works in the tests above.
    EXPECT_EQ(raised(R"(parse "12" [set x skip])"), "invalid-arg");
    // copy needs a word after it, not 5.
    EXPECT_EQ(raised(R"(parse "12" [copy 5 skip])"), "invalid-arg");
    // copy with nothing after it.
    EXPECT_EQ(raised(R"(parse [1] [copy])"), "invalid-arg");
    // An error from a paren's code is what parse raises.
    EXPECT_EQ(raised(R"(parse "1" [(foo-undefined)])"), "not-defined");
}

// Rules that recurse without consuming, or nest without end, stop with an error.
TEST_F(Parse, EndlessRulesStop) {
    // r calls itself before consuming anything, so only the depth check ends it.
    EXPECT_EQ(raised(R"(r: [r] parse "a" r)"), "stack-overflow");
    EXPECT_EQ(raised(R"(r: ["x" | r] parse "a" r)"), "stack-overflow");
    // opt "a" consumes the three a's, then r keeps recursing at the end, where opt matches
    // nothing.
    EXPECT_EQ(raised(R"(r: [opt "a" r] parse "aaa" r)"), "stack-overflow");
    EXPECT_EQ(raised(R"(r: [some [r]] parse "" r)"), "stack-overflow");
    // append b b puts the block inside itself, so the rule nests without end.
    EXPECT_EQ(raised(R"(b: [] append b b parse [] b)"), "stack-overflow");
    // Repetitions that stop moving end on their own.
    const Case cases[] = {
        {R"(parse "ab" [any [opt "x"] "ab"])", "true"},
        {R"(parse "ab" [some [none] "ab"])", "true"},
        {R"(parse "ab" [some [to "b"] skip])", "true"},
        {R"(parse "" [any [and "a"]])", "true"},
        {R"(parse "a" [any [not "b"] skip])", "true"},
        {R"(parse "" [9223372036854775807 none])", "true"},
        {R"(parse "  " [any [opt "x"]])", "true"},
    };
    // A repetition whose rule consumes nothing stops, so even the largest int64 count over none
    // finishes.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

// Under a loop limit (as the fuzzers run) parens count as loop runs: a paren that grows
// the input as fast as the rule consumes it fails once the limit is spent, and the parse
// ends (the parens of `into`'s inner parses included).
TEST_F(Parse, ParensObeyTheLoopLimit) {
    // With a limit of 3 each paren run counts: b: [a] gains one item per run of (append b 'a) and
    // ends at 1 + 3 = 4, and [5 (n: n + 1)] stops at 3.
    set_loop_limit(3);
    // The into case ends at 4 items: one at the start plus three paren runs made inside into.
    const Case cases[] = {
        {R"(b: [a] parse b [any [(append b 'a) skip]] length? b)", "4"},
        {R"(b: [a b] parse b [to [(append b 'x) 'z]] length? b)", "5"},
        {R"(n: 0 parse "" [5 (n: n + 1)] n)", "3"},
        // Parens inside `into` count with the rest of the parse: each attempt of `to`
        // enters the paren and grows the input by an item to go into.
        {R"(b: [[x]] parse b [to [into [(append b [[x]]) 'y]]] length? b)", "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    // Zero lifts the limit, so the same count now runs all five times.
    set_loop_limit(0);
    EXPECT_EQ(result_of(R"(n: 0 parse "" [5 (n: n + 1)] n)"), "5");
}

// Deep but finite nesting works.
TEST_F(Parse, DeepNestingWithinTheLimit) {
    // 300 nested rule blocks around one literal; parse descends all of them to match "a".
    std::string open(300, '['), close(300, ']');
    EXPECT_EQ(result_of("parse \"a\" " + open + "\"a\"" + close), "true");
    // nest consumes a bracket before recursing, so its depth is bounded by the input and balanced
    // text matches.
    EXPECT_EQ(result_of(R"(nest: ["[" any nest "]"] parse "[[[][[]]]]" [some nest])"), "true");
    // The outer bracket of "[[]" is never closed, so nest fails.
    EXPECT_EQ(result_of(R"(nest: ["[" any nest "]"] parse "[[]" [some nest])"), "false");
}

TEST_F(Parse, SplitMode) {
    // With /all every piece is kept, empty ones included, and an empty delimiter leaves the text
    // whole. Splitting is case-sensitive: "x" does not split "aXb", though rule mode ignores case.
    // Input from next "x,a" starts at the comma, so its first piece is empty.
    const Case cases[] = {
        {R"(parse/all "a,b,,c" ",")", R"(["a" "b" "" "c"])"},
        {R"(parse/all "a," #",")", R"(["a" ""])"},
        {R"(parse/all "" ",")", R"([""])"},
        {R"(parse/all "abc" "")", R"(["abc"])"},
        {R"(parse/all "a--b-c" "--")", R"(["a" "b-c"])"},
        {R"(parse/all "aXb" "x")", R"(["aXb"])"},
        {R"(parse/all #{610062} #{00})", R"(["a" "b"])"},
        {R"(parse/all next "x,a" ",")", R"(["" "a"])"},
        // Without /all: pieces trimmed, empty ones dropped.
        {R"(parse "a,b" ",")", R"(["a" "b"])"},
        {R"(parse "/usr/local/ bin/" "/")", R"(["usr" "local" "bin"])"},
        {R"(parse "dir/My File.txt" "/")", R"(["dir" "My File.txt"])"},
        {R"(parse " a  b^-c^/" none)", R"(["a" "b" "c"])"},
        {R"(parse {a "b c" d} none)", R"(["a" "b c" "d"])"},
        {R"(parse {"x} none)", R"(["x"])"},
        {R"(parse "" none)", "[]"},
        {R"(parse [a b] ",")", "false"},
    };
    // none as delimiter splits on whitespace, keeps a quoted run together and ends an unclosed
    // quote at the end of the text; block input gives false.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

}  // namespace
