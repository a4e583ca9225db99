// Path evaluation: reading, applying, get-paths and set-paths over every datatype.
#include "core/context.h"
#include "core/series.h"
#include "eval/eval.h"
#include "eval/path.h"
#include "ffi/ffi.h"
#include "eval_fixture.h"

namespace quarn {

class Paths : public EvalTest {};

struct Case {
    const char* code;
    const char* expected;
};

TEST_F(Paths, ReadSelectors) {
    run("b: [a 1 c 3] s: \"abc\" d: 1-Jan-2000 t: 1:02:03.5 p: 3x4 tp: 1.2.3 f: %dir g: %dir/");
    run("o: make object! [a: make object! [b: 1] f: func [/r] [either r [1] [2]]]");
    run("bin: #{0102}");
    // 1-Jan-2000 was a Saturday, so d/weekday 6 numbers Monday as 1; that date has no time, so
    // d/time is none. g ends in a slash and g/file still has one; f/3 and f/'y append the
    // selector's text. p/3 past the two sides gives 0.
    const Case cases[] = {
        {"b/c", "3"},
        {"b/2", "1"},
        {"b/A", "1"},
        {"s/2", "#\"b\""},
        {"bin/2", "#\"^B\""},
        {"f/file", "%dir/file"},
        {"g/file", "%dir/file"},
        {"f/3", "%dir/3"},
        {"f/'y", "%dir/y"},
        {"d/year", "2000"},
        {"d/month", "1"},
        {"d/day", "1"},
        {"d/weekday", "6"},
        {"d/yearday", "1"},
        {"d/time", "none"},
        {"t/hour", "1"},
        {"t/minute", "2"},
        {"t/second", "3.5"},
        {"p/x", "3"},
        {"p/Y", "4"},
        {"p/2", "4"},
        {"p/3", "0"},
        {"tp/2", "2"},
        {"o/a/b", "1"},
        {"o/f", "2"},
        {"o/f/r", "1"},
        {"n: 2 b/:n", "1"},
        {"b/'c", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Paths, ReadErrors) {
    run("b: [a 1 c 3] s: \"abc\" d: 1-Jan-2000 t: 1:00 p: 3x4 o: make object! [a: 1] n: 5");
    // A missing key or field is no-field, while a selector the value cannot take (a word on a
    // string, an integer on a date) is invalid-path; b/c/x fails at 3, an integer.
    const Case cases[] = {
        {"b/x", "no-field"},
        {"b/c/x", "invalid-path"},
        {"b/5", "out-of-range"},
        {"b/0", "out-of-range"},
        {"s/x", "invalid-path"},
        {"o/x", "no-field"},
        {"o/1", "no-field"},
        {"d/x", "no-field"},
        {"d/1", "invalid-path"},
        {"t/x", "no-field"},
        {"p/z", "no-field"},
        {"n/x", "invalid-path"},
        {"nosuch/x", "not-defined"},
        {"tp: 1.2.3 tp/4", "out-of-range"},
    };
    for (const Case& c : cases) EXPECT_EQ(raised(c.code), c.expected) << c.code;
}

// The path b/(1 / 0) is built by hand, since the scanner reads a/(b) as a path followed by a
// paren. Evaluating it returns a block and raises no division error, so the paren is not run.
TEST_F(Paths, ParenSelectorIsNotEvaluated) {
    run("b: [a 1]");
    Value path = make_series(T_PATH, series_new(SK_CELLS, 2));
    series_append_cell(path.series, make_word(T_WORD, "b"));
    // The paren is the first cell of the block read_code returns.
    series_append_cell(path.series, series_cells(read_code("(1 / 0)").series)[0]);
    Value code = make_block(1);
    series_append_cell(code.series, path);
    EXPECT_EQ(do_block(code, root_context).type, T_BLOCK);
}

TEST_F(Paths, FunctionHeadTakesRefinements) {
    run("f: func [a /r x /s] [reduce [a r x s]]");
    // Refinements given in the path fill their arguments in the spec's order: f/r/s 1 2 binds a to
    // 1 and x to 2; an unused refinement and its argument are none.
    const Case cases[] = {
        {"f/r/s 1 2", "[1 true 2 true]"},
        {"f/s 1", "[1 none none true]"},
        {"f/r/5/s 1 2", "[1 true 2 true]"},  // non-word elements are skipped
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Paths, GetPathsNeverApplyOrFail) {
    run("b: [a 1 c 3] o: make object! [f: func [] [1] v: 5]");
    // Where a selector does not apply, a block gives the value reached so far (:b/9 is b), a
    // missing object field or word gives none, and a function is returned, not called.
    const Case cases[] = {
        {":b/9", "[a 1 c 3]"},
        {":b/x", "[a 1 c 3]"},
        {":b/c", "3"},
        {":b/2", "1"},
        {":o/v", "5"},
        {":o/nope", "none"},
        {":nosuch/x", "none"},
        {"type? :o/f", "function!"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Paths, SetPathWrites) {
    // b/x: 9 appends the missing key and value; an integer stored in a string is taken as a
    // character code and a string gives its first character. Setting d/year to 2001 moves the
    // weekday to 1, Monday. p/y: 2.5 rounds to 3 and a non-number stores 0.
    const Case cases[] = {
        {"b: [a 1 c 3] b/x: 9 b", "[a 1 c 3 x 9]"},
        {"b: [a 1 c 3] b/a: 7 b", "[a 7 c 3]"},
        {"b: [a 1 c 3] b/2: 8 b", "[a 8 c 3]"},
        {"s: \"abc\" s/2: #\"z\" s", "\"azc\""},
        {"s: \"abc\" s/2: 65 s", "\"aAc\""},
        {"s: \"abc\" s/2: \"q\" s", "\"aqc\""},
        {"d: 1-Jan-2000 d/time: 10:30 d/time", "10:30"},
        {"d: 1-Jan-2000 d/year: 2001 d/weekday", "1"},
        {"d: 1-Jan-2000 d/month: 3 d/month", "3"},
        {"d: 1-Jan-2000 d/time: 10:30 d/time: none d/time", "none"},
        {"d: 1-Jan-2000 d/zone: 2 d/zone", "2:00"},
        {"p: 3x4 p/y: 2.5 p", "3x3"},
        {"p: 3x4 p/x: \"a\" p/x", "0"},
        {"t: 1.2.3 t/2: 9 t", "1.9.3"},
        {"o: make object! [a: make object! [b: 1]] o/a/b: 5 o/a/b", "5"},
        {"o/a/c: 6 o/a/c", "6"},
        {"b: [[1 2] [3 4]] b/2/1: 9 b", "[9 [3 4]]"},
        {"x: 7 x/y: 1", "1"},
        {"o: make object! [p: 1x1] o/p/x: 5 o/p", "5x1"},
    };
    // The o/a/c row uses the o made by the row before it, since all rows run in one fixture.
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
}

TEST_F(Paths, SetPathErrors) {
    run("b: [1 2] d: 1-Jan-2000 p: 1x1 t: 1.2.3 o: make object! [a: 1]");
    // Tuples hold at most ten parts, as the scanner tests show, so t/11 is out of range. d/date
    // refuses an integer and d/zone and d/time a string, each with invalid-arg.
    const Case cases[] = {
        {"b/5: 1", "out-of-range"},
        {"d/bogus: 1", "no-field"},
        {"d/date: 5", "invalid-arg"},
        {"d/zone: \"x\"", "invalid-arg"},
        {"d/time: \"x\"", "invalid-arg"},
        {"p/z: 1", "no-field"},
        {"t/11: 1", "out-of-range"},
        {"o/x/y: 1", "no-field"},
        {"o/1: 1", "no-field"},
    };
    for (const Case& c : cases) EXPECT_EQ(raised(c.code), c.expected) << c.code;
}

TEST_F(Paths, StructFields) {
    // read_code returns a block whose first cell is the spec block; the struct is made with none
    // as its second argument.
    Value spec = series_cells(read_code("[a [integer!] b [decimal!]]").series)[0];
    ctx_set(root_context, "st", make_struct(spec, make_none()));
    // :st/zz gives the struct itself, as :b/9 gives the block.
    const Case cases[] = {
        {"st/a: 5 st/a", "5"},
        {":st/a", "5"},
        {"type? :st/zz", "struct!"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    EXPECT_EQ(raised("st/1"), "invalid-path");
}

TEST_F(Paths, ImagePixels) {
    // Two pixels of four bytes each; bytes 4 and 7 are the first and last bytes of the second
    // pixel.
    Value img = make_image(2, 1);
    img.image->pixels[4] = 10;
    img.image->pixels[7] = 255;
    ctx_set(root_context, "img", img);
    const Case cases[] = {
        {"img/size", "2x1"},
        {"img/width", "2"},
        {"img/2", "10.0.0"},
        {"img/1: 1.2.3.4 img/1", "1.2.3.4"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
    // The image holds two pixels, so index 3 is out of range.
    EXPECT_EQ(raised("img/3"), "out-of-range");
    EXPECT_EQ(raised("img/depth"), "no-field");
}

}  // namespace quarn
