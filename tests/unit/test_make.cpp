// `make` and `construct` by target: datatypes, prototypes and example values. Each table
// row is a line of code and the molded result it must give.
#include <cstring>

#include "convert/make.h"
#include "convert_fixture.h"
#include "core/series.h"
#include "natives/bitset.h"
#include "text/mold.h"

using namespace quarn;

namespace {

// table molds the result of each line of code and compares it; errors compares the text of the
// error the line raises.
class Make : public ConvertTest {
protected:
    void table(std::initializer_list<CodeCase> cases) {
        for (const CodeCase& c : cases) EXPECT_EQ(mold(c.code), c.expected) << c.code;
    }
    void errors(std::initializer_list<CodeCase> cases) {
        for (const CodeCase& c : cases) EXPECT_EQ(raised(c.code), c.expected) << c.code;
    }
};

TEST_F(Make, Numbers) {
    // make takes no text to number conversion: a string or a fractional decimal gives zero, while
    // to parses "12".
    table({{"make integer! \"12\"", "0"}, {"make integer! 5", "5"}, {"make integer! 2.5", "0"},
           {"make decimal! 5", "0.0"}, {"make decimal! 2.5", "2.5"}, {"to integer! \"12\"", "12"}});
}

// Tuples and pairs convert exactly as `to` does.
TEST_F(Make, TuplesAndPairsAsTo) {
    // The specs mix integers, blocks, strings, binaries, pairs, decimals and none; make must mold
    // to the same text as to for both types, whatever that text is.
    const char* specs[] = {"16909060", "255", "[1 2]", "[300 -5 7 8]", "\"1.2\"", "#{0102}", "3x4",
                           "\"7x8\"", "[7]", "2.5", "none"};
    for (const char* spec : specs) {
        for (const char* type : {"tuple!", "pair!"}) {
            std::string made = std::string("make ") + type + " " + spec;
            std::string converted = std::string("to ") + type + " " + spec;
            EXPECT_EQ(mold(made), mold(converted)) << made;
        }
    }
    table({{"make tuple! 16909060", "1.2.3.4"}, {"make pair! 5", "5x5"}});
    // Eleven items are past what a tuple holds; the error names the count.
    errors({{"make tuple! [1 2 3 4 5 6 7 8 9 10 11]", "out-of-range 11"}});
}

TEST_F(Make, Series) {
    // An integer spec only sizes the new series and gives it empty; other values are formed or
    // molded into text.
    table({{"make string! 100", "\"\""}, {"make string! [a b]", "\"a b\""}, {"make string! 'x", "\"x\""},
           {"make string! 1.5", "\"1.5\""}, {"make binary! \"ab\"", "#{6162}"}, {"make binary! 5", "#{}"},
           {"make binary! [1]", "#{}"}, {"make block! 10", "[]"}, {"make block! \"a b\"", "[\"a b\"]"},
           {"make block! 'x", "[x]"}, {"make hash! 3", "[]"}, {"make block! [a b]", "[a b]"}});
    // A block or binary spec is returned itself, not a copy.
    for (const char* code : {"make block! b: [a b]", "make binary! b: #{01}"}) {
        Value made = eval(code);
        // The same series identity as b proves no copy was taken.
        EXPECT_EQ(made.series, eval("b").series) << code;
    }
}

TEST_F(Make, Words) {
    table({{"make word! \"ab\"", "ab"}, {"make set-word! 'x", "x:"}, {"make get-word! \"x\"", ":x"},
           {"make lit-word! 'x", "'x"}, {"make refinement! \"only\"", "/only"}, {"make word! 12", "12"},
           {"make word! <a>", "<a>"}, {"make file! \"a\"", "%a"}, {"make file! 12", "%12"},
           {"make file! <b>", "%<b>"}});
    Value s = eval("\"xab\"");
    // Index 1 makes the string start at "ab", and the word is made from the index onward, not from
    // the whole buffer.
    s.index = 1;
    Value args[2] = {make_datatype(T_WORD), s};
    Value w;
    n_make(&w, args, 2);
    EXPECT_EQ(value_text(mold_to_string(w, true)), "ab");
}

TEST_F(Make, ObjectsFromSpecs) {
    // A chain of set-words shares one value, and the spec body runs at make time, so seen is set
    // by then.
    table({{"o: make object! [a: b: 1] reduce [o/a o/b]", "[1 1]"},
           {"make object! [a: 1 set 'seen a] seen", "1"},
           {"o: make object! 5 words-of o", "[]"},
           {"o: make object! [a: 1 f: func [] [a]] o/f", "1"},
           {"o: construct [a: 2] o/a", "2"},
           {"p: make object! [z: 9] o: construct/with [a: 3] p reduce [o/a words-of o]", "[3 [a]]"}});
}

TEST_F(Make, ObjectsFromPrototypes) {
    eval("p: make object! [n: 1 b: [1 [2]] s: \"x\" f: %file u: http://h "
         "get-n: func [] [n] set-n: func [v] [n: v]] c: make p [n: 2]");
    // Series fields are copied deeply; files and URLs are shared.
    EXPECT_NE(eval("c/b").series, eval("p/b").series);
    // The nested block inside b is copied too, not only the outer one.
    EXPECT_NE(value_cells(eval("c/b"))[1].series, value_cells(eval("p/b"))[1].series);
    EXPECT_NE(eval("c/s").series, eval("p/s").series);
    EXPECT_EQ(eval("c/f").series, eval("p/f").series);
    EXPECT_EQ(eval("c/u").series, eval("p/u").series);
    // Cloned functions read and write the clone's fields.
    table({{"c/get-n", "2"}, {"p/get-n", "1"}, {"c/set-n 5 reduce [c/n p/n]", "[5 1]"},
           {"d: make c none d/get-n", "5"}});
    // The clone's self field refers to the clone's own context, not to the prototype's.
    EXPECT_EQ(eval("c/self").context, eval("c").context);
    Value self = eval("o: make object! [a: 1] o/self");
    EXPECT_EQ(self.context, eval("o").context);
}

TEST_F(Make, Functions) {
    table({{"f: make function! [x] [x] f 3", "3"}, {"g: make function! [a b] [b] g 1 2", "2"}});
    // Two arguments only: an empty body.
    Value args[2] = {make_datatype(T_FUNCTION), eval("[[a]]")};
    Value f;
    n_make(&f, args, 2);
    EXPECT_EQ(f.type, T_FUNCTION);
}

TEST_F(Make, Times) {
    // A block of fewer than three items gives 0:00, and a negative fraction is dropped.
    table({{"make time! [1 30 0]", "1:30"}, {"make time! [1 30]", "0:00"}, {"make time! [1.5 #\"^A\" x]", "2:01"},
           {"make time! [0 0 1 500000000]", "0:00:01.5"}, {"make time! [0 0 1 -5]", "0:00:01"},
           {"make time! 5", "0:00"}, {"make time! 1:00", "1:00"}});
}

TEST_F(Make, Dates) {
    // Both day-month-year and year-month-day orders are read, and a time may follow as the fourth
    // item.
    table({{"make date! [1 2 2000]", "1-Feb-2000"}, {"make date! [2000 2 1]", "1-Feb-2000"},
           {"make date! [1 2 2000 10:00]", "1-Feb-2000/10:00"}, {"make date! 5", "1-Jan-1970"},
           {"make date! 1-Jan-2001", "1-Jan-2001"}, {"make date! [1 1 0]", "1-Jan-0000"}});
    // Month 0 or 13, year 10000, too few items, or anything but a single time after the date is
    // refused.
    errors({{"make date! [1 13 2000]", "invalid-arg date"}, {"make date! [1 0 2000]", "invalid-arg date"},
            {"make date! [1 1 10000]", "invalid-arg date"}, {"make date! [1 2]", "invalid-arg date"},
            {"make date! [1 2 2000 5]", "invalid-arg date"}, {"make date! [1 2 2000 1:00 5]", "invalid-arg date"},
            {"make date! [1 2 3 1:00 2:00 3:00]", "invalid-arg date"}});
}

TEST_F(Make, Images) {
    struct Row { const char* code; int width, height; uint8_t pixel[4]; };
    const Row rows[] = {
        {"make image! [2x2 255.0.0]", 2, 2, {255, 0, 0, 0}}, {"make image! [2x1 1.2.3.4 9]", 2, 1, {1, 2, 3, 9}},
        {"make image! [3 1.2.3 7]", 3, 3, {1, 2, 3, 7}}, {"make image! [2x2 \"x\"]", 2, 2, {0, 0, 0, 0}},
        {"make image! [x]", 1, 1, {0, 0, 0, 0}}, {"make image! 3", 3, 3, {0, 0, 0, 0}},
        {"make image! 0x-5", 1, 1, {0, 0, 0, 0}}, {"make image! \"x\"", 1, 1, {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        Value img = eval(r.code);
        ASSERT_EQ(img.type, T_IMAGE) << r.code;
        EXPECT_EQ(img.image->width, r.width) << r.code;
        EXPECT_EQ(img.image->height, r.height) << r.code;
        // Every pixel must carry the colour and transparency from the spec, not only the first.
        for (int i = 0; i < r.width * r.height; ++i)
            EXPECT_EQ(std::memcmp(img.image->pixels + 4 * i, r.pixel, 4), 0) << r.code << " pixel " << i;
    }
}

TEST_F(Make, Bitsets) {
    Value set = eval("make bitset! \"ab^(80)\"");
    // Only a and b are in the set made from the string.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(bitset_has(set, uint8_t(c)), c == 'a' || c == 'b') << c;
    Value from_block = eval("make bitset! [#\"x\" - #\"z\"]");
    EXPECT_TRUE(bitset_has(from_block, 'y'));
    Value empty = eval("make bitset! 5");
    // An integer spec gives an empty set.
    for (int c = 0; c < 256; ++c) EXPECT_FALSE(bitset_has(empty, uint8_t(c)));
}

TEST_F(Make, OtherDatatypesGiveThemselves) {
    // Datatypes that make does not convert come back as the datatype itself, molded by its name.
    table({{"make char! 65", "char!"}, {"make none! 1", "none!"}, {"make logic! 1", "logic!"},
           {"make money! 1", "money!"}, {"make paren! [a]", "paren!"}, {"make url! \"x\"", "url!"}});
}

TEST_F(Make, ExampleValues) {
    struct Row { const char* code; int type; int32_t capacity; };
    // A series example value gives an empty series of its own type with the integer as its
    // capacity; 0 or a non-integer gives capacity 1.
    const Row rows[] = {{"make \"abc\" 10", T_STRING, 10}, {"make #{01} 5", T_BINARY, 5},
                        {"make [a] 0", T_BLOCK, 1},       {"make to paren! [a] 3", T_PAREN, 3},
                        {"make [] \"x\"", T_BLOCK, 1}};
    for (const Row& r : rows) {
        Value v = eval(r.code);
        EXPECT_EQ(v.type, r.type) << r.code;
        EXPECT_EQ(v.series->length, 0) << r.code;
        EXPECT_EQ(v.series->capacity, r.capacity) << r.code;
    }
    // Scalar example values come back unchanged; the second argument is ignored.
    table({{"make 5 6", "5"}, {"make 1:00 2", "1:00"}});
}

TEST_F(Make, ForeignValuesNeedTheirArguments) {
    errors({{"make routine! [] 1 \"f\"", "invalid-arg routine!"}});
    Value args[1] = {make_datatype(T_STRUCT)};
    Value out;
    // n_make is called directly, because a struct! with no spec argument must raise before
    // anything is made.
    EXPECT_EQ(raised_by([&] { n_make(&out, args, 1); }), "invalid-arg struct!");
    Value two[2] = {make_datatype(T_STRUCT), eval("[[a [int]]]")};
    n_make(&out, two, 2);
    EXPECT_EQ(out.type, T_STRUCT);
}

// Deep copies keep shared and self-containing buffers finite.
TEST(MakeCopy, DeepCopyOfCycles) {
    Value b = make_block(2);
    series_append_cell(b.series, b);  // a block holding itself
    // The copy must stop at series it has already copied, so its own cell points back at the copy,
    // not at b.
    Value c = copy_value_deep(b);
    ASSERT_NE(c.series, b.series);
    EXPECT_EQ(series_cells(c.series)[0].series, c.series);
}

}  // namespace
