/*
 * Checks the trim, uppercase, lowercase and split natives by running one line of script per case.
 * Table rows pair code with its expected result. Trim and case tables compare string text through
 * text_of, and split compares molded blocks. The other checks use the fixture's result_of to show
 * that an argument keeps its old text and that values that are not strings come back unchanged.
 */
#include <string>

#include "core/series.h"
#include "text_natives_fixture.h"

using namespace quarn;

namespace {

class StringNatives : public TextNativesTest {
protected:
    // The text of a string result; "<type>" for anything else.
    std::string text_of(const char* code) {
        Value v = run(code);
        // A result that is not a string gives its type name in angle brackets, so it can never
        // equal expected text and the failure message names the type.
        if (v.type != T_STRING) return std::string("<") + type_name(v.type) + ">";
        return std::string(value_text(v));
    }
};

// In the trim/auto rows, every line loses the indent of the least indented line; the first row has
// indents 2, 4 and 2, so its second line keeps two spaces.
TEST_F(StringNatives, TrimModes) {
    const Case cases[] = {
        {R"(trim "  a b  ")", "a b"},
        {R"(trim/head "  a  ")", "a  "},
        {R"(trim/tail "  a  ")", "  a"},
        {R"(trim/head/tail "^- a ^/")", "a"},
        {R"(trim/all " a b^-c ")", "abc"},
        {R"(trim/with "a-b c" "-")", "abc"},
        {R"(trim/with "a-b_c" #"_")", "a-bc"},
        {R"(trim/with "a-b c" 5)", "a-bc"},
        {R"(trim/with "xaybx" charset [#"x" #"y"])", "ab"},
        {R"(trim/lines " a ^/ b  c ")", "a b c"},
        {R"(trim/lines "^/^/")", ""},
        {"trim/auto \"^/  a^/    b^/  c\"", "a\n  b\nc"},
        {"trim/auto \"  ^/^-x^/^-^-y^/\"", "x\n\ty\n"},
        {"trim/auto \"  a^/ b^/^/  \"", "a\nb\n\n"},
        {"trim/auto \"  a^M^/  b\"", "a\r\nb"},
        {R"(trim "    ")", ""},
        {R"(trim "")", ""},
        {R"(trim next " x ")", "x"},
        // The first mode that applies wins.
        {"trim/auto/lines \"^/  a^/   b\"", "a\n b"},
        {R"(trim/all/head " a b ")", "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.code), c.expected) << c.code;
}

TEST_F(StringNatives, TrimLeavesItsArgumentAndOtherTypes) {
    // The final `s` shows the original text, so trim returns its result without editing its
    // argument.
    EXPECT_EQ(result_of(R"(s: " a " t: trim s s)"), R"(" a ")");
    EXPECT_EQ(result_of("trim %a.txt"), "%a.txt");
    EXPECT_EQ(result_of("trim 5"), "5");
}

TEST_F(StringNatives, CaseChanges) {
    const Case cases[] = {
        {R"(uppercase "a1-b")", "A1-B"},
        {R"(lowercase "AbC")", "abc"},
        {R"(uppercase/part "abcdef" 2)", "ABcdef"},
        {R"(uppercase/part "abc" 10)", "ABC"},
        {R"(uppercase/part "abc" -1)", "abc"},
        {R"(s: "abcd" uppercase/part s next next s)", "ABcd"},
        {R"(uppercase next "abc")", "BC"},
        {"uppercase \"\xe9z\"", "\xe9Z"},
        {R"(uppercase "@AZ[`az{")", "@AZ[`AZ{"},  // the bytes around both ranges of letters
        {R"(lowercase "@AZ[`az{")", "@az[`az{"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.code), c.expected) << c.code;
    // As with trim, the argument s keeps its lower-case text after uppercase.
    EXPECT_EQ(result_of(R"(s: "abc" uppercase s s)"), R"("abc")");
    EXPECT_EQ(result_of("lowercase #\"Q\""), "#\"q\"");
    EXPECT_EQ(result_of("uppercase #\"1\""), "#\"1\"");
    EXPECT_EQ(result_of("uppercase %abc"), "%abc");
}

// With none or an empty string as delimiter, the text splits at spaces; a file argument gives an
// empty block.
TEST_F(StringNatives, Split) {
    const Case cases[] = {
        {R"(split "a,b,,c" #",")", R"(["a" "b" "" "c"])"},
        {R"(split "a b" none)", R"(["a" "b"])"},
        {R"(split "a  b" " ")", R"(["a" "" "b"])"},
        {R"(split "a " #" ")", R"(["a" ""])"},
        {R"(split "" #",")", R"([""])"},
        {R"(split "a/b" "/x")", R"(["a" "b"])"},
        {R"(split "a b" "")", R"(["a" "b"])"},
        {R"(split next ",a" #",")", R"(["a"])"},
        {R"(split %a/b #"/")", "[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

}  // namespace
