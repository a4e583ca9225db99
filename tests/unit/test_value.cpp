/*
 * Checks the cell constructors of Value: that each clears the bytes its payload leaves unused, the
 * truth rule, tuple lengths, scalar payloads, type names and type classes. Byte-level checks go
 * through all_zero_after, which reads a cell as raw bytes from a given offset. The series-backed
 * tests show that a copied Value shares its buffer and give the starting capacities of strings,
 * binaries and blocks. The last tests cover image sizes and the canonical symbols of words.
 */
#include <gtest/gtest.h>

#include "core/series.h"
#include "core/symbol.h"
#include "core/value.h"

using namespace quarn;

namespace {

// True when every byte of the cell from offset `from` to its end is zero; with `from` 0 the whole
// cell must be zero, as it is for none.
bool all_zero_after(const Value& v, size_t from) {
    auto* p = reinterpret_cast<const uint8_t*>(&v);
    for (size_t i = from; i < sizeof(Value); ++i)
        if (p[i]) return false;
    return true;
}

TEST(Value, NoneIsAllZeroAndUnsetOnlyHasItsType) {
    Value n = make_none();
    EXPECT_TRUE(all_zero_after(n, 0));
    Value u = make_unset();
    EXPECT_EQ(u.type, T_UNSET);
    // Starting at byte 1 leaves room for the type code, which this check takes to be the first
    // byte, the only one an unset cell sets.
    EXPECT_TRUE(all_zero_after(u, 1));
    EXPECT_FALSE(is_true(u));
}

TEST(Value, ConstructorsClearUnusedFields) {
    // A cell rebuilt with a smaller payload keeps nothing of the earlier one.
    Value v = make_pair(-1, -1);
    // The pair of -1s sets every payload bit, so any byte that make_char failed to clear would
    // show after the char.
    v = make_char('a');
    EXPECT_EQ(v.ch, 'a');
    EXPECT_TRUE(all_zero_after(v, offsetof(Value, ch) + 1));
    v = make_logic(true);
    EXPECT_TRUE(all_zero_after(v, offsetof(Value, logic) + 1));
    EXPECT_TRUE(cells_identical(make_integer(7), make_integer(7)));
}

TEST(Value, TruthRule) {
    struct Case { Value v; bool truth; };
    const Case cases[] = {
        {make_none(), false},         {make_unset(), false},        {make_logic(false), false},
        {make_logic(true), true},     {make_integer(0), true},      {make_decimal(0.0), true},
        {make_string(""), true},      {make_block(), true},         {make_char(0), true},
        {make_datatype(T_NONE), true},
    };
    // Only none, unset and a false logic are false; zero, empty strings and blocks, NUL chars and
    // datatypes are all true. The type name is streamed so a failing case names its type.
    for (const auto& c : cases) EXPECT_EQ(is_true(c.v), c.truth) << type_name(c.v.type);
}

TEST(Value, TupleLengthFollowsTheFourthByte) {
    // A fourth byte of 255 makes a three-byte tuple, while 0 keeps all four bytes.
    Value a = make_tuple(10, 20, 30, 255);
    EXPECT_EQ(a.length, 3);
    Value b = make_tuple(10, 20, 30, 0);
    EXPECT_EQ(b.length, 4);
    const uint8_t three[] = {1, 2, 3};
    Value c = make_tuple_n(three, 3);
    EXPECT_EQ(c.length, 3);
    EXPECT_EQ(c.tuple[3], 255);
    const uint8_t many[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Twelve bytes give a tuple of length 10: the length is capped there.
    EXPECT_EQ(make_tuple_n(many, 12).length, 10);
}

TEST(Value, PayloadsOfScalars) {
    EXPECT_EQ(make_money(12500).integer, 12500);  // $1.25
    Value t = make_time(1, 500000000);                // 0:00:01.5
    EXPECT_EQ(t.time.seconds, 1);
    EXPECT_EQ(t.time.nanos, 500000000u);
    // A date without time keeps has_time at 0 and clears every byte after the first eight of its
    // date payload.
    Value d = make_date(0);
    EXPECT_EQ(d.date.has_time, 0);
    EXPECT_TRUE(all_zero_after(d, offsetof(Value, date) + sizeof(int64_t)));
    Value dt = make_date_time(1, 3600, 0, -480);
    EXPECT_EQ(dt.date.zone, -480);
    EXPECT_EQ(dt.date.has_time, 1);
}

TEST(Value, TypeNamesCoverEveryCode) {
    EXPECT_STREQ(type_name(T_NONE), "none!");
    EXPECT_STREQ(type_name(T_REFINEMENT), "refinement!");
    EXPECT_STREQ(type_name(T_LIT_PATH), "lit-path!");
    EXPECT_STREQ(type_name(T_STRUCT), "struct!");
    EXPECT_STREQ(type_name(TYPE_COUNT), "unknown!");
    for (int t = 0; t < TYPE_COUNT; ++t) {
        std::string_view name = type_name(t);
        // Every name ends in '!', which the molder's form mode relies on when it cuts the last
        // character.
        EXPECT_EQ(name.back(), '!') << t;
    }
}

TEST(Value, TypeClasses) {
    struct Case { int type; bool series, any_string, any_block, any_path, any_word; };
    const Case cases[] = {
        {T_STRING, true, true, false, false, false},  {T_TAG, true, true, false, false, false},
        {T_BINARY, true, false, false, false, false},  {T_BLOCK, true, false, true, false, false},
        {T_PAREN, true, false, true, false, false},   {T_PATH, false, false, false, true, false},
        {T_LIT_PATH, false, false, false, true, false}, {T_IMAGE, true, false, false, false, false},
        {T_BITSET, false, false, false, false, false}, {T_REFINEMENT, false, false, false, false, true},
        {T_WORD, false, false, false, false, true},   {T_INTEGER, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_series(c.type), c.series) << type_name(c.type);
        EXPECT_EQ(is_any_string(c.type), c.any_string) << type_name(c.type);
        EXPECT_EQ(is_any_block(c.type), c.any_block) << type_name(c.type);
        EXPECT_EQ(is_any_path(c.type), c.any_path) << type_name(c.type);
        EXPECT_EQ(is_any_word(c.type), c.any_word) << type_name(c.type);
    }
    EXPECT_TRUE(is_any_function(T_ROUTINE));
    EXPECT_FALSE(is_any_function(T_OP));
}

TEST(Value, CopiesShareTheirBuffer) {
    Value a = make_string("abc");
    // The copy holds the same series pointer, so appending through b lengthens the text read
    // through a.
    Value b = a;
    series_append_byte(b.series, 'd');
    EXPECT_EQ(value_text(a), "abcd");
}

TEST(Value, StringAndBinaryConstructors) {
    Value s = make_string("hello");
    EXPECT_EQ(s.series->kind, SK_CHARS);
    // Capacity is one past the length: 6 for the 5 chars of hello, and 1 for the empty binary
    // below.
    EXPECT_EQ(s.series->capacity, 6);
    EXPECT_EQ(value_text(s), "hello");
    Value e = make_binary(nullptr, 0);
    EXPECT_EQ(e.series->capacity, 1);
    EXPECT_EQ(e.series->length, 0);
    const uint8_t bytes[] = {0, 255, 0};
    Value b = make_binary(bytes, 3);
    EXPECT_EQ(b.series->kind, SK_BYTES);
    EXPECT_EQ(value_len(b), 3);
    EXPECT_EQ(value_bytes(b)[1], 255);
    Value blk = make_block();
    EXPECT_EQ(blk.series->capacity, 8);
}

TEST(Value, ImageSidesAreAtLeastOneAndPixelsZero) {
    Value img = make_image(0, -3);
    ASSERT_EQ(img.type, T_IMAGE);
    EXPECT_EQ(img.image->width, 1);
    EXPECT_EQ(img.image->height, 1);
    Value big = make_image(3, 2);
    for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(big.image->pixels[i], 0);
}

TEST(Value, WordsCarryTheirCanonicalSymbol) {
    Value a = make_word(T_WORD, "Alpha");
    Value b = make_word(T_SET_WORD, "ALPHA");
    // Symbols keep their spelling, so Alpha and ALPHA differ, while their canonical symbols are
    // equal; a new word has no binding.
    EXPECT_NE(a.word.sym, b.word.sym);
    EXPECT_EQ(a.word.canon, b.word.canon);
    EXPECT_EQ(a.word.binding, nullptr);
}

}  // namespace
