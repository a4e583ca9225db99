// `to` and the to- natives, by target datatype: each table row is a line of code and the
// molded result it must give; error tables give the error raised.
#include <cstdint>

#include "convert/to.h"
#include "convert_fixture.h"
#include "core/series.h"
#include "natives/bitset.h"
#include "text/mold.h"

using namespace quarn;

namespace {

// One loop serves both kinds of table: `run` is a member pointer to either the molding or the
// error-reporting runner, and streaming the code names the failing row.
void check_table(ConvertTest* t, std::initializer_list<CodeCase> cases,
                 std::string (ConvertTest::*run)(std::string_view)) {
    for (const CodeCase& c : cases) EXPECT_EQ((t->*run)(c.code), c.expected) << c.code;
}

class To : public ConvertTest {
protected:
    void table(std::initializer_list<CodeCase> cases) { check_table(this, cases, &To::mold); }
    void errors(std::initializer_list<CodeCase> cases) { check_table(this, cases, &To::raised); }
    using ConvertTest::mold;
    using ConvertTest::raised;
};

// Only none and false give false; zero, an empty string and an empty block all give true.
TEST_F(To, Logic) {
    table({{"to logic! none", "false"}, {"to logic! false", "false"}, {"to logic! true", "true"},
           {"to logic! 0", "true"}, {"to logic! \"\"", "true"}, {"to-logic []", "true"}});
}

TEST_F(To, Integer) {
    // Decimals and money truncate toward zero, and a pair gives its x; a time gives seconds, so
    // 1:30 (an hour and a half) is 5400. Strings are read after leading spaces and a sign, up to
    // the first non-digit. Blocks and files give 0, and values beyond the 64-bit range saturate.
    table({{"to integer! 7", "7"}, {"to integer! true", "1"}, {"to integer! false", "0"},
           {"to integer! -1.9", "-1"}, {"to integer! 1.9", "1"}, {"to integer! #\"A\"", "65"},
           {"to integer! 3x4", "3"}, {"to integer! 1:30", "5400"}, {"to integer! $12.99", "12"},
           {"to integer! -$12.99", "-12"}, {"to integer! \" 42abc\"", "42"},
           {"to integer! \"+7\"", "7"}, {"to integer! \"-0012\"", "-12"},
           {"to integer! [1]", "0"}, {"to integer! %12", "0"},
           {"to-integer \"99999999999999999999\"", "9223372036854775807"},
           {"to-integer \"-99999999999999999999\"", "-9223372036854775808"},
           {"to-integer 1e300", "9223372036854775807"}, {"to-integer -1e300", "-9223372036854775808"}});
    // A string whose text has no digits where they are expected raises invalid-arg, which quotes
    // the text.
    errors({{"to integer! \"abc\"", "invalid-arg to-integer abc"},
            {"to integer! \"\"", "invalid-arg to-integer "},
            {"to integer! \" -x\"", "invalid-arg to-integer  -x"}});
}

TEST_F(To, Decimal) {
    // Strings are read up to their first unusable character, so "1.5e2x" gives 150.0 and "abc"
    // gives 0.0; logic and char sources give 0.0 too.
    table({{"to decimal! 2.5", "2.5"}, {"to decimal! 3", "3.0"}, {"to decimal! \"1.5e2x\"", "150.0"},
           {"to decimal! \"abc\"", "0.0"}, {"to decimal! 1:30", "5400.0"},
           {"to decimal! $1.25", "1.25"}, {"to decimal! true", "0.0"}, {"to-decimal #\"a\"", "0.0"}});
}

TEST_F(To, Char) {
    // Integers wrap to one byte: 321 - 256 = 65 and -191 + 256 = 65 both give A. A string gives
    // its first character, and an empty string or a decimal gives the NUL char.
    table({{"to char! #\"x\"", "#\"x\""}, {"to char! 65", "#\"A\""}, {"to char! 321", "#\"A\""},
           {"to char! -191", "#\"A\""}, {"to char! \"bc\"", "#\"b\""},
           {"to char! \"\"", "#\"^@\""}, {"to char! 1.5", "#\"^@\""}});
}

TEST_F(To, Tuple) {
    // An integer is cut into four bytes, high byte first: 16909060 is 0x01020304, giving 1.2.3.4.
    // In rows whose fourth byte is 255, only three components show: 255 gives 0.0.0 and
    // #{010203FF} gives 1.2.3. Pair components wrap (300 becomes 44), while string and block
    // components clamp to 0..255. Short results pad to three components, and long strings keep the
    // first ten.
    table({{"to tuple! 16909060", "1.2.3.4"}, {"to tuple! 255", "0.0.0"}, {"to tuple! -1", "255.255.255"}, {"to tuple! -2", "255.255.255.254"},
           {"to tuple! 4294967296", "0.0.0.0"}, {"to tuple! 258.5", "0.0.1.3"}, {"to tuple! #\"A\"", "0.0.0.65"},
           {"to tuple! 1.2.3", "1.2.3"}, {"to tuple! 300x2", "44.2.0"},
           {"to tuple! \"1.2\"", "1.2.0"}, {"to tuple! \"1.2.3.4.5\"", "1.2.3.4.5"},
           {"to tuple! \"300.-5.7.8\"", "255.0.7.8"}, {"to tuple! \"7 8\"", "7.0.0"},
           {"to tuple! \"1.2.3.4.5.6.7.8.9.10.11.12\"", "1.2.3.4.5.6.7.8.9.10"},
           {"to tuple! #{01020304}", "1.2.3.4"}, {"to tuple! #{010203FF}", "1.2.3"}, {"to tuple! #{0102}", "1.2.0"},
           {"to tuple! #{}", "0.0.0"},
           {"to tuple! [1 2 3 4]", "1.2.3.4"}, {"to tuple! [300 -5]", "255.0.0"},
           {"to tuple! [1.5 #\"A\" x]", "2.65.0"}, {"to tuple! [1 2 3 4 5 6 7 8 9 10]", "1.2.3.4.5.6.7.8.9.10"},
           {"to tuple! 1:00", "0.0.0.0"}});
    // Tuples without numbers have no components: check the cells, not their text.
    for (const char* code : {"to tuple! \"abc\"", "to tuple! []"}) {
        Value v = eval(code);
        EXPECT_EQ(v.type, T_TUPLE) << code;
        EXPECT_EQ(v.length, 0) << code;
        // Even with no components, the fourth byte holds 255.
        EXPECT_EQ(v.tuple[3], 255) << code;
    }
    // More than ten components raise out-of-range with the first extra value; the second row
    // expects empty error text for a block within the limit.
    errors({{"to tuple! [1 2 3 4 5 6 7 8 9 10 11]", "out-of-range 11"}, {"to tuple! [1 2 3 4]", ""}});
}

TEST_F(To, Pair) {
    // A single number fills both halves, and 2.5 rounds to 3. A string may use x or X between its
    // numbers. From a block, extra items are ignored and a non-number gives 0.
    table({{"to pair! 5", "5x5"}, {"to pair! 2.5", "3x3"}, {"to pair! #\"A\"", "65x65"},
           {"to pair! 1.2.3", "1x2"}, {"to pair! 3x4", "3x4"}, {"to pair! \"3x4\"", "3x4"},
           {"to pair! \"3X-4\"", "3x-4"}, {"to pair! \"7\"", "7x7"}, {"to pair! \"abc\"", "0x0"},
           {"to pair! [7]", "7x7"}, {"to pair! [1 2 3]", "1x2"}, {"to pair! []", "0x0"},
           {"to pair! [a 2.5]", "0x3"}, {"to pair! none", "0x0"}});
}

TEST_F(To, StringsAndBinaries) {
    // A binary becomes its molded text, and a number becomes the bytes of its digits, so 12 gives
    // #{3132}; a tuple gives its raw component bytes.
    table({{"to string! 'abc", "\"abc\""}, {"to string! [a \"b\"]", "\"a b\""}, {"to string! #{41}", "\"#{41}\""},
           {"to string! 12", "\"12\""}, {"to-string 1.2.3", "\"1.2.3\""},
           {"to binary! \"AB\"", "#{4142}"}, {"to binary! #\"A\"", "#{41}"},
           {"to binary! 1.2.3.4", "#{01020304}"}, {"to binary! 1.2.3", "#{010203}"}, {"to binary! 12", "#{3132}"},
           {"to binary! #{00FF}", "#{00FF}"}});
    // An unchanged value shares its series.
    Value s = eval("\"abc\"");
    // Appending to the result's series changes s, which proves that to string! of a string returns
    // that same series rather than a copy.
    series_append_byte(to_value(T_STRING, s).series, 'd');
    EXPECT_EQ(value_text(s), "abcd");
}

TEST_F(To, Blocks) {
    // Strings and binaries are scanned as code, and a leading QUARN word with its block is
    // skipped; other values become a one-item block.
    table({{"to block! \"QUARN [] a b\"", "[a b]"}, {"to block! \"1 [2] x:\"", "[1 [2] x:]"},
           {"to block! #{31203220}", "[1 2\n]"}, {"to block! 5", "[5]"}, {"to block! 1.2.3", "[1.2.3]"},
           {"to block! [x]", "[x]"}, {"to-hash \"a 1\"", "[a 1]"}, {"to-list 3", "[3]"},
           {"to paren! [a b]", "(a b)"}, {"to paren! 1", "(1)"}});
    // A scanned string loses the trailing new-line flag; a scanned binary keeps it.
    EXPECT_EQ(eval("to block! \"a\"").series->newline, 0);
    // The binary row molds as "[1 2\n]" because this flag survives the scan.
    EXPECT_EQ(eval("to block! #{61}").series->newline, 1);
    // A block spec is the same series; a paren is made over the same series.
    for (int type : {T_BLOCK, T_PAREN}) {
        Value b = eval("[[1]]");
        Value c = to_value(type, b);
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.series, b.series);
    }
}

TEST_F(To, Words) {
    table({{"to word! \"abc\"", "abc"}, {"to set-word! 'abc", "abc:"}, {"to get-word! \"x\"", ":x"},
           {"to refinement! 'only", "/only"}, {"to word! 12", "12"},
           {"to-word 1.2.3", "1.2.3"}, {"to-set-word \"a\"", "a:"}});
    // No spelling check: a string with a space gives one word.
    Value w = eval("to word! \"a b\"");
    EXPECT_EQ(w.type, T_WORD);
    // Forming the word gives back the whole text, space included.
    EXPECT_EQ(mold("form to word! \"a b\""), "\"a b\"");
}

TEST_F(To, Paths) {
    // A string splits at slashes, and empty segments are dropped, so "//a//2x/" gives a/2x; a
    // number gives an empty path.
    table({{"to path! [a b 1]", "a/b/1"}, {"to path! \"a/1/b\"", "a/1/b"},
           {"to path! \"//a//2x/\"", "a/2x"}, {"to set-path! \"a/b\"", "a/b:"}, {"to lit-path! 'a", "'a"},
           {"to path! 5", ""}, {"to-lit-path [a b]", "'a/b"}});
    Value text = eval("\"a/1/b\"");
    Value path = to_value(T_PATH, text);
    // Each segment is scanned into a typed value, and the source string stays as it was.
    ASSERT_EQ(value_len(path), 3);
    EXPECT_EQ(value_cells(path)[0].type, T_WORD);
    EXPECT_EQ(value_cells(path)[1].type, T_INTEGER);
    EXPECT_EQ(value_text(text), "a/1/b");
}

TEST_F(To, AnyStrings) {
    table({{"to file! \"ab\"", "%ab"}, {"to file! %x", "%x"}, {"to file! 12", "%12"},
           {"to url! \"http://x\"", "http://x"}, {"to email! \"a@b\"", "a@b"}, {"to issue! 12", "#12"},
           {"to issue! #abc", "#abc"}, {"to tag! \"b\"", "<b>"}, {"to tag! <a x>", "<a x>"},
           {"to-tag 1.2.3", "<1.2.3>"}, {"to-issue \"x\"", "#x"}});
    // Files, URLs and e-mails of the target type are kept; issues are copied.
    for (int type : {T_FILE, T_URL, T_EMAIL, T_ISSUE, T_TAG}) {
        Value v = make_string_typed(type, "a");
        // Tags behave like issues here: both get a new series even when the source already has the
        // target type.
        EXPECT_EQ(to_value(type, v).series == v.series, type != T_ISSUE && type != T_TAG) << type;
    }
}

TEST_F(To, Datatypes) {
    // Names match without regard to case, and an unknown name gives none!. A word is looked up, so
    // a word holding string! gives string!.
    table({{"to datatype! \"integer!\"", "integer!"}, {"to datatype! 'integer!", "integer!"},
           {"to datatype! \"BLOCK!\"", "block!"}, {"to datatype! \"nothing\"", "none!"},
           {"my-type: string! to datatype! 'my-type", "string!"},
           {"to-datatype \"bitset!\"", "bitset!"}});
}

TEST_F(To, Times) {
    // Integers and decimals count seconds, and unparseable strings or blocks give zero.
    // 0.9999999999 rounds up to a whole second.
    table({{"to time! \"1:30\"", "1:30"}, {"to time! 2.5", "0:00:02.5"}, {"to time! 90", "0:01:30"},
           {"to time! \"abc\"", "0:00"}, {"to time! 1:02:03", "1:02:03"},
           {"to time! 0.9999999999", "0:00:01"}, {"to time! [1 2 3]", "0:00"}});
    // Negative times keep their value through decimals and back, as the scanner reads them.
    table({{"to time! -1.5", "-0:00:01.5"}, {"to time! -0.25", "-0:00:00.25"}, {"to time! -90", "-0:01:30"},
           {"to decimal! -0:00:01.5", "-1.5"}, {"to decimal! -0:00:00.5", "-0.5"}, {"to decimal! -1:30", "-5400.0"},
           {"to time! 1e300", "2562047788015215:30:07"}, {"to time! -1e300", "-2562047788015215:30:08"}});
    // These decimals are exact in binary, so the round trip must give them back unchanged.
    for (double d : {-1.5, -0.25, 2.75, -3600.125}) {
        Value back = to_value(T_DECIMAL, to_value(T_TIME, make_decimal(d)));
        EXPECT_EQ(back.decimal, d) << d;
    }
}

TEST_F(To, Dates) {
    // An integer counts days from 1-Jan-1970, so 31 gives 1-Feb-1970. Both day-first and
    // year-first blocks are read, and a time as the fourth item becomes the time of day.
    table({{"to date! 0", "1-Jan-1970"}, {"to date! 31", "1-Feb-1970"}, {"to date! \"5-Mar-2001\"", "5-Mar-2001"},
           {"to date! \"xyz\"", "1-Jan-1970"}, {"to date! [1 2 2000]", "1-Feb-2000"},
           {"to date! [2000 2 1 10:00]", "1-Feb-2000/10:00"}, {"to date! 1:00", "1-Jan-1970"}});
    // An invalid month, too few items, a non-time fourth item or extra items all raise invalid-arg
    // date.
    errors({{"to date! [1 13 2000]", "invalid-arg date"}, {"to date! [1 2]", "invalid-arg date"},
            {"to date! [1 2 2000 5]", "invalid-arg date"}, {"to-date [1 2 3 1:00 2:00 3:00]", "invalid-arg date"}});
}

TEST_F(To, Money) {
    // Numbers round to cents away from zero, strings (even "$5") give $0.00, and 1e300 saturates
    // rather than wrapping.
    table({{"to money! 1.239", "$1.24"}, {"to money! 3", "$3.00"}, {"to money! \"$5\"", "$0.00"},
           {"to money! -1.235", "-$1.24"}, {"to money! $2", "$2.00"}, {"to money! 1e300", "$922337203685477.58"}});
}

TEST_F(To, ObjectsBitsetsAndTheRest) {
    // The spec is evaluated in order, so b sees the value just set for a.
    EXPECT_EQ(mold("o: to object! [a: 3 b: a] o/b"), "3");
    EXPECT_EQ(eval("to object! 5").type, T_OBJECT);
    Value set = eval("to bitset! [#\"a\" - #\"c\"]");
    EXPECT_TRUE(bitset_has(set, 'b'));
    EXPECT_FALSE(bitset_has(set, 'd'));
    EXPECT_EQ(eval("to bitset! 5").type, T_BITSET);
    // A target that is not a datatype, such as 5 or "", returns the value unchanged, so %x stays a
    // file rather than becoming 0.
    table({{"to none! 5", "5"}, {"to error! \"x\"", "\"x\""}, {"to 5 %x", "%x"}, {"to \"\" 12", "12"},
           {"to image! 5", "5"}});
    // A face object renders into a new image of its size.
    EXPECT_EQ(mold("i: to image! make object! [size: 3x2 color: 1.2.3] reduce [i/size i/6]"), "[3x2 1.2.3.0]");
}

// Sources read from their index on (binaries, for tuples and blocks, from their head).
TEST_F(To, SourcesAtAnIndex) {
    struct Row { const char* source; int index; int type; const char* expected; };
    const Row rows[] = {
        {"\"x5\"", 1, T_INTEGER, "5"}, {"\"bc\"", 1, T_CHAR, "#\"c\""}, {"\"bc\"", 2, T_CHAR, "#\"^@\""},
        {"\"AB\"", 1, T_BINARY, "#{42}"}, {"\"ab\"", 1, T_WORD, "b"}, {"\"1.2.3\"", 2, T_TUPLE, "2.3.0"},
        {"\"a/b\"", 1, T_PATH, "b"}, {"[a b]", 1, T_PATH, "b"}, {"[1 2 3]", 1, T_TUPLE, "2.3.0"},
        {"[1 2 3]", 2, T_PAIR, "3x3"}, {"#{0102030405}", 1, T_TUPLE, "1.2.3.4"},
        {"#{31203220}", 2, T_BLOCK, "[1 2\n]"}, {"\"a b\"", 2, T_BLOCK, "[b]"},
        {"\"12\"", 9, T_DECIMAL, "0.0"}, {"[a]", 5, T_PATH, ""},
    };
    for (const Row& r : rows) {
        // Taking the first cell of a one-item block gives the source as a literal value, whatever
        // its type.
        Value v = value_cells(eval(std::string("[") + r.source + "]"))[0];
        v.index = r.index;
        Value out = to_value(r.type, v);
        EXPECT_EQ(value_text(mold_to_string(out, true)), r.expected) << r.source << " at " << r.index;
    }
    Value empty = eval("\"12\"");
    empty.index = 2;
    // A string read from its end behaves like the empty string and raises invalid-arg with empty
    // text.
    EXPECT_EQ(raised_by([&] { to_value(T_INTEGER, empty); }), "invalid-arg to-integer ");
}

// Words keep their spelling whatever their type.
TEST_F(To, WordTypes) {
    Value set_word = make_word(T_SET_WORD, "y");
    // A set-word is converted to every word type, and each result keeps the same symbol.
    for (int type : {T_WORD, T_SET_WORD, T_GET_WORD, T_LIT_WORD, T_REFINEMENT}) {
        Value w = to_value(type, set_word);
        EXPECT_EQ(w.type, type);
        EXPECT_EQ(w.word.sym, set_word.word.sym);
    }
}

// Numbers that do not fit their target saturate or wrap as documented, never anything else.
TEST(ToNumbers, SaturatingHelpers) {
    struct Row { double in; int64_t rounded, truncated; };
    // Rounding goes half away from zero (2.5 gives 3, -2.5 gives -3), while truncation goes toward
    // zero. Both clamp values beyond the range, infinities included, to the 64-bit limits, and NaN
    // gives 0.
    const Row rows[] = {
        {2.5, 3, 2}, {-2.5, -3, -2}, {0.49, 0, 0}, {1e19, INT64_MAX, INT64_MAX},
        {-1e19, INT64_MIN, INT64_MIN}, {__builtin_nan(""), 0, 0},
        {__builtin_inf(), INT64_MAX, INT64_MAX}, {-__builtin_inf(), INT64_MIN, INT64_MIN},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(round_half_away_saturated(r.in), r.rounded) << r.in;
        EXPECT_EQ(trunc_saturated(r.in), r.truncated) << r.in;
    }
}

}  // namespace
