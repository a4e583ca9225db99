// The encoding, view and compression natives over their byte-level functions: argument
// slots, results and the buffers they share.
#include <cstring>
#include <string>

#include "convert/natives_convert.h"
#include "convert/to.h"
#include "convert_fixture.h"
#include "core/context.h"
#include "core/series.h"
#include "text/mold.h"

using namespace quarn;

namespace {

using ConvertNatives = ConvertTest;

TEST_F(ConvertNatives, CompressedFormEndsWithTheLength) {
    for (int n : {0, 1, 100, 70000}) {
        std::string text(size_t(n), 'q');
        for (int i = 0; i < n; i += 7) text[size_t(i)] = char('a' + i % 26);
        Value s = make_string(text);
        ctx_set(root_context, "data", s);
        Value c = eval("compress data");
        ASSERT_EQ(c.type, T_BINARY) << n;
        int32_t len = value_len(c);
        ASSERT_GE(len, 6 + 4) << n;
        const uint8_t* tail = value_bytes(c) + len - 4;
        uint32_t stored = uint32_t(tail[0]) | uint32_t(tail[1]) << 8 | uint32_t(tail[2]) << 16 |
                          uint32_t(tail[3]) << 24;
        EXPECT_EQ(stored, uint32_t(n));
        EXPECT_EQ(value_bytes(c)[0], 0x78);
        Value back = eval("decompress compress data");
        ASSERT_EQ(back.type, T_STRING) << n;
        EXPECT_EQ(value_text(back), text) << n;
    }
}

// Damaged compressed data gives none through the native, never a partial string.
TEST_F(ConvertNatives, DamagedDataGivesNone) {
    const char* cases[] = {"#{}", "#{78}", "#{789C}", "#{789C03}", "#{7801FFFF}", "#{78010500FAFF}",
                           "#{7801010100FEFF}", "#{789C4B04}", "#{79DA0300000000}"};
    for (const char* code : cases) EXPECT_EQ(eval(std::string("decompress ") + code).type, T_NONE) << code;
}

// The base is read from the /base argument slot whatever the flag says.
TEST_F(ConvertNatives, BaseSlot) {
    struct Row { const char* code; const char* expected; };
    const Row rows[] = {{"enbase/base \"ab\" 16", "\"6162\""}, {"enbase/base \"ab\" 64", "\"YWI=\""},
                        {"enbase/base \"a\" 2", "\"01100001\""}, {"debase/base \"6162\" 16", "#{6162}"},
                        {"debase/base \"YWI=\" 64", "#{6162}"}, {"debase/base \"01100001\" 2", "#{61}"},
                        {"debase/base \"YWI=\" 3", "#{6162}"}};
    for (const Row& r : rows) EXPECT_EQ(mold(r.code), r.expected) << r.code;
}

// A string over a binary's buffer keeps the NUL every string buffer ends with, even when
// the bytes fill the buffer to its capacity.
TEST_F(ConvertNatives, StringViewOfAFullByteBuffer) {
    Series* bytes = series_new(SK_BYTES, 3);
    series_append_items(bytes, "123", 3);
    ASSERT_EQ(bytes->length, bytes->capacity);
    Value bin = make_series(T_BINARY, bytes);
    Value str = as_string_value(bin);
    EXPECT_EQ(str.series, bytes);
    EXPECT_EQ(str.index, 0);
    EXPECT_EQ(bytes->refs, 2);
    EXPECT_EQ(series_chars(bytes)[3], 0);
    EXPECT_EQ(to_value(T_DECIMAL, str).decimal, 123.0);
    // The binary still reads and molds as the same bytes, and grows as a binary.
    EXPECT_EQ(value_text(mold_to_string(bin, true)), "#{313233}");
    series_append_byte(bytes, '4');
    EXPECT_EQ(value_text(str), "1234");
    EXPECT_EQ(series_chars(bytes)[4], 0);
}

TEST_F(ConvertNatives, ViewsStartAtTheHead) {
    Value s = make_string("abcd");
    s.index = 2;
    Value b = as_binary_value(s);
    EXPECT_EQ(b.type, T_BINARY);
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(b.series, s.series);
    Value back = as_string_value(b);
    EXPECT_EQ(back.series, s.series);
    EXPECT_EQ(s.series->refs, 3);
    for (int type : {T_FILE, T_BLOCK, T_INTEGER}) {
        Value other = type == T_INTEGER ? make_integer(1) : type == T_BLOCK ? make_block() : make_string_typed(T_FILE, "x");
        EXPECT_TRUE(cells_identical(as_binary_value(other), other)) << type;
        EXPECT_TRUE(cells_identical(as_string_value(other), other)) << type;
    }
}

}  // namespace
