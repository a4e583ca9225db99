// Whole grammars written in the parse dialect, run on good and bad inputs.
#include "text_natives_fixture.h"

using namespace quarn;

namespace {

// `append` of the fixture adds its value as one item, so reduced blocks stay nested.
class ParseGrammar : public TextNativesTest {};

// csv sets out and all-ok without /local, so a later line can read all-ok from the last call.
TEST_F(ParseGrammar, CsvLine) {
    // A quoted field copies up to the next quote; any other field copies the run of non-commas. An
    // empty copy stores none, so any [v ""] appends an empty string instead.
    run(R"(
        non-comma: complement charset [#","]
        field: [{"} copy v to {"} {"} (append out any [v ""])
              | copy v any non-comma (append out any [v ""])]
        csv: func [line] [out: reduce [] all-ok: parse/all line [field any ["," field]] out]
    )");
    const Case cases[] = {
        {R"(csv {a,"b,c",,d})", R"(["a" "b,c" "" "d"])"},
        {R"(csv "")", R"([""])"},
        {R"(csv ",")", R"(["" ""])"},
        {R"(csv {"x y"})", R"(["x y"])"},
        {R"(csv {x,"unclosed})", R"(["x" {"unclosed}])"},
    };
    // In {x,"unclosed} the quoted branch finds no closing quote and fails, so the plain branch
    // copies the quote along with the text.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    // That fallback leaves nothing unread, so the whole line still parses.
    EXPECT_EQ(result_of(R"(csv {x,"unclosed} all-ok)"), "true");
    // The quoted branch takes "a" and b is left, neither a comma nor the end, so parse gives
    // false.
    EXPECT_EQ(result_of(R"(csv {"a"b} all-ok)"), "false");
}

TEST_F(ParseGrammar, KeyValuePairs) {
    run(R"(
        alpha: charset [#"a" - #"z" #"A" - #"Z"]
        digit: charset [#"0" - #"9"]
        pair: [copy k some alpha "=" copy val some [alpha | digit] (append out reduce [k val])]
        pairs: func [text] [out: reduce [] ok: parse text [pair any [";" pair]] reduce [ok out]]
    )");
    // Without /all the spaces around = and ; are skipped, so the second case reads like the first.
    // Each pair is appended from its paren as soon as it matches and stays after a later failure:
    // "a=1;b=;c=3" keeps only a.
    const Case cases[] = {
        {R"(pairs "width=10;height=20")", R"([true [["width" "10"] ["height" "20"]]])"},
        {R"(pairs "width = 10 ; height=x2")", R"([true [["width" "10"] ["height" "x2"]]])"},
        {R"(pairs "width=10;")", R"([false [["width" "10"]]])"},
        {R"(pairs "=10")", "[false []]"},
        {R"(pairs "a=1;b=;c=3")", R"([false [["a" "1"]]])"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(ParseGrammar, BlockDialect) {
    // Lit-words match the command words in any case, and the paren appends 'circle as written in
    // the rule, so Circle comes back lower-case.
    run(R"(
        dialect: [some [
            'circle set at pair! set r integer! (append out reduce ['circle at r])
          | 'box 2 pair! (append out 'box)
          | 'group into [some [word! | integer!]] (append out 'group)
          | 'color set c [tuple! | word!] (append out c)
        ]]
        draw: func [cmds] [out: reduce [] ok: parse cmds dialect reduce [ok out]]
    )");
    // A circle without its radius fails every branch at the first command, so some fails with
    // nothing appended; an empty block fails too, since some needs one match.
    const Case cases[] = {
        {"draw [circle 10x10 5 box 0x0 20x20 color red]", "[true [[circle 10x10 5] box red]]"},
        {"draw [group [a 1 b] color 1.2.3]", "[true [group 1.2.3]]"},
        {"draw [circle 10x10 box 1x1 2x2]", "[false []]"},
        {"draw [group [a \"x\"]]", "[false []]"},
        {"draw [Circle 1x1 2]", "[true [[circle 1x1 2]]]"},
        {"draw []", "[false []]"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(ParseGrammar, NestedBrackets) {
    // The raw string uses a q delimiter because the grammar holds ")" whose )" would end a plain
    // R"( string. track raises depth on each [ and keeps the highest; "[[][[[]]]]" reaches 4 at
    // its innermost pair.
    run(R"q(
        nest: ["[" any nest "]" | "(" any nest ")"]
        depth: 0 deepest: 0
        track: ["[" (depth: depth + 1 if depth > deepest [deepest: depth]) any track "]"
                (depth: depth + -1)]
    )q");
    // "[ ( ) ]" passes because whitespace is skipped, while under /all the space inside "[ ]"
    // fails.
    const Case cases[] = {
        {R"q(parse "[()[()]]" [some nest])q", "true"},
        {R"q(parse "[ ( ) ]" [some nest])q", "true"},
        {R"q(parse/all "[ ]" [some nest])q", "false"},
        {R"q(parse "[(])" [some nest])q", "false"},
        {R"q(parse "[[[" [some nest])q", "false"},
        {R"q(parse "]" [some nest])q", "false"},
        {R"q(parse "[[][[[]]]]" [some track] deepest)q", "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

}  // namespace
