#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "view/text_metrics.h"

using namespace quarn;
using namespace quarn::testing;

namespace {

Value face_with(const char* text, int64_t size = 0, const char* font_name = nullptr) {
    Value font = object_of({{"size", size ? make_integer(size) : make_none()},
                            {"name", font_name ? make_string(font_name) : make_none()}});
    return object_of({{"text", make_string(text)}, {"font", font}});
}

TEST(TextMetrics, Advances) {
    struct Case { uint8_t c; int64_t size; bool mono; int64_t advance; };
    const Case cases[] = {
        {'W', 12, false, 13}, {'W', 24, false, 25}, {'a', 12, false, 9}, {'b', 12, false, 9},
        {' ', 12, false, 5}, {'~', 20, false, 13}, {'i', 19, false, 8},
        {'W', 12, true, 7}, {'i', 12, true, 7}, {'i', 24, true, 14},
        {200, 12, false, 6}, {10, 24, false, 14},  // outside 32 .. 126
    };
    for (const Case& c : cases) EXPECT_EQ(glyph_advance(c.c, c.size, c.mono), c.advance) << int(c.c) << " " << c.size;
    struct Lh { int64_t size, height; };
    for (const Lh& l : {Lh{12, 14}, Lh{19, 22}, Lh{20, 23}, Lh{24, 27}, Lh{1, 1}})
        EXPECT_EQ(line_height(l.size), l.height) << l.size;
}

TEST(TextMetrics, FontFieldsAndWidth) {
    EXPECT_EQ(font_size(face_with("x", 30).context), 30);
    EXPECT_EQ(font_size(face_with("x").context), 12);
    EXPECT_EQ(font_size(face_with("x", -3).context), 12);
    EXPECT_EQ(font_size(object_of({{"font", make_integer(3)}}).context), 12);
    const char* mono[] = {"courier new", "Fixedsys", "DejaVu Sans MONO"};
    for (const char* m : mono) EXPECT_TRUE(font_is_mono(face_with("x", 12, m).context)) << m;
    EXPECT_FALSE(font_is_mono(face_with("x", 12, "arial").context));
    EXPECT_EQ(text_width(face_with("ab").context, "ab"), 16);
    EXPECT_EQ(text_width(face_with("ab").context, ""), 0);
    EXPECT_EQ(text_width(face_with("", 12, "courier").context, "abc"), 7 + 5 + 5);
}

TEST(TextMetrics, SizeText) {
    struct Case { const char* text; Value para; int64_t width; Value size; Value expected; };
    const Value no = make_none();
    const Value wrap = object_of({{"wrap?", make_logic(true)}});
    const Value tabs = object_of({{"tabs", make_integer(10)}, {"wrap?", make_logic(false)}});
    const Value zero_tabs = object_of({{"tabs", make_integer(0)}});
    const Case cases[] = {
        {"a\nbb", no, 0, no, make_pair(16, 28)},
        {"", no, 0, no, make_pair(0, 14)},
        {"a\tb", no, 0, no, make_pair(47, 14)},         // 9, tab to 40, then 9 - 2
        {"a\tb", tabs, 0, no, make_pair(17, 14)},       // tab to 10, 7 more
        {"a\tb", zero_tabs, 0, no, make_pair(47, 14)},  // a zero tab width keeps 40
        // Wrapping at 30 pixels: "aaa " is 26 wide and "bbb" starts the next line.
        {"aaa bbb", wrap, 30, make_pair(30, 100), make_pair(26, 28)},
        // An overflowing word moves to the next line ("a " stays, 12 wide); "bbbb" then
        // overflows again without a space and the last "b" starts a third line.
        {"a bbbbb", wrap, 30, make_pair(30, 100), make_pair(28, 42)},
        // The wrap width is the size less origin and margin, at least 16.
        {"a bbbbb", object_of({{"wrap?", make_logic(true)}, {"origin", make_pair(20, 0)}}), 0,
         make_pair(30, 100), make_pair(14, 4 * 14)},
        // No space to break at: the character starts a new line alone.
        {"aaaaaa", wrap, 30, make_pair(30, 100), make_pair(30, 28)},
        // Wrapping needs a size above 8 wide.
        {"aaaaaa", wrap, 0, make_pair(8, 100), make_pair(44, 14)},
    };
    for (const Case& c : cases) {
        Value face = object_of({{"text", make_string(c.text)}, {"para", c.para}, {"size", c.size}});
        Value r = size_text(face.context);
        ASSERT_EQ(r.type, T_PAIR) << c.text;
        EXPECT_EQ(r.pair.x, c.expected.pair.x) << c.text;
        EXPECT_EQ(r.pair.y, c.expected.pair.y) << c.text;
    }
    Value args[1] = {make_integer(1)};
    Value result;
    native_size_text(&result, args, 1);
    EXPECT_EQ(result.type, T_NONE);
}

TEST(TextMetrics, CaretAndOffset) {
    Value para = object_of({{"origin", make_pair(2, 3)}});
    Value font = object_of({{"offset", make_pair(1, 1)}});
    Value face = object_of({{"text", make_string("ab\ncde\nf")}, {"para", para}, {"font", font}});
    const Context* f = face.context;
    // caret-to-offset: 1 is the origin, length + 1 the end of the last line.
    struct C2O { Value caret; int64_t x, y; };
    const C2O c2o[] = {
        {make_integer(1), 3, 4}, {make_integer(0), 3, 4}, {make_integer(3), 3 + 18, 4},
        {make_integer(4), 3, 4 + 14}, {make_integer(6), 3 + 8 + 9, 18}, {make_integer(9), 3 + 5, 4 + 28},
        {make_integer(100), 3 + 5, 4 + 28}, {make_string("zz"), 3, 4},
    };
    for (const C2O& c : c2o) {
        Value r = caret_to_offset(f, c.caret);
        EXPECT_EQ(r.pair.x, c.x) << c.caret.integer;
        EXPECT_EQ(r.pair.y, c.y) << c.caret.integer;
    }
    Value own = *ctx_find(f, "text");
    own.index = 4;
    EXPECT_EQ(caret_to_offset(f, own).pair.x, 3 + 8);
    // offset-to-caret: the index of the character under the point.
    struct O2C { int64_t x, y; int32_t index; };
    const O2C o2c[] = {
        {0, 0, 0},       // left of the origin: the line's first position
        {3 + 3, 4, 0},   // before half of "a"
        {3 + 4, 4, 1},   // at half of "a"
        {3 + 100, 4, 2}, // beyond the line's end: at the line feed
        {3, 4 + 14, 3},  // second line
        {3 + 10, 4 + 20, 4},
        {3, 4 + 500, 7}, // below the last line: on the last line
    };
    for (const O2C& c : o2c) {
        Value r = offset_to_caret(f, make_pair(c.x, c.y));
        ASSERT_EQ(r.type, T_STRING);
        EXPECT_EQ(r.series, own.series);
        EXPECT_EQ(r.index, c.index) << c.x << "," << c.y;
    }
    Value noface = object_of({{"text", make_integer(5)}});
    EXPECT_TRUE(cells_identical(offset_to_caret(noface.context, make_pair(1, 1)), make_integer(5)));
    EXPECT_EQ(caret_to_offset(noface.context, make_integer(1)).pair.x, 0);
}

TEST(TextMetrics, Textinfo) {
    Value face = object_of({{"text", make_string("ab\ncde\nf")}});
    struct Case { Value line; int32_t start; int64_t chars, width; };
    const Case cases[] = {
        {make_integer(0), 0, 2, 18}, {make_integer(1), 3, 3, 26}, {make_integer(2), 7, 1, 5},
        {make_integer(5), 7, 1, 5},  // past the last line: the last line
        {make_integer(-2), 0, 2, 18}, {make_string("x"), 0, 2, 18},
    };
    for (const Case& c : cases) {
        Value info = object_of({{"start", make_none()}});
        textinfo(face.context, info.context, c.line);
        const Value* start = ctx_find(info.context, "start");
        ASSERT_EQ(start->type, T_STRING);
        EXPECT_EQ(start->index, c.start);
        EXPECT_EQ(ctx_find(info.context, "num-chars")->integer, c.chars);
        EXPECT_EQ(ctx_find(info.context, "size")->pair.x, c.width);
        EXPECT_EQ(ctx_find(info.context, "size")->pair.y, 14);
        EXPECT_EQ(ctx_find(info.context, "offset")->pair.x, 0);
    }
    Value info = object_of({});
    Value args[3] = {object_of({{"text", make_none()}}), info, make_integer(0)};
    Value result;
    native_textinfo(&result, args, 3);
    EXPECT_EQ(result.type, T_NONE);
    EXPECT_EQ(info.context->count, 0);
}

}  // namespace
