// Shared rules of the series natives: part counts, argument integers and series items.
#include <gtest/gtest.h>

#include "core/series.h"
#include "natives/series.h"

namespace quarn {

// part_count turns a range argument into how many items to take from the target, never more than
// the target has left after its index: an integer is cut to that many, a negative integer gives
// zero, and only its low 32 bits count, so 2^32 + 2 gives 2.
TEST(SeriesNatives, PartCount) {
    Value target = make_string("abcdef");
    target.index = 2;  // "cdef": four items remain
    Value same_ahead = target;
    same_ahead.index = 5;
    Value same_behind = target;
    same_behind.index = 0;
    Value other = make_string("xyz");
    other.index = 1;
    Value other_long = make_block(16);
    for (int i = 0; i < 10; ++i) series_append_cell(other_long.series, make_integer(i));
    struct Case {
        const char* what;
        Value range;
        int32_t count;
    };
    // A position in the same buffer counts the items between the two indexes: index 5 against
    // index 2 gives 3, and one behind gives 0. A position in another buffer counts what that
    // buffer has left, 2 for "xyz" at index 1, still cut to the target's 4.
    const Case cases[] = {
        {"integer", make_integer(3), 3},
        {"integer past the end", make_integer(9), 4},
        {"negative integer", make_integer(-2), 0},
        {"low 32 bits", make_integer((int64_t(1) << 32) + 2), 2},
        {"same buffer ahead", same_ahead, 3},
        {"same buffer behind", same_behind, 0},
        {"other buffer", other, 2},
        {"other buffer cut", other_long, 4},
        {"logic", make_logic(true), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(part_count(target, c.range), c.count) << c.what;
    // An index past the buffer's length leaves nothing to count.
    Value stale = target;
    stale.index = 20;
    EXPECT_EQ(part_count(stale, make_integer(3)), 0);
}

// Decimals are cut toward zero and held at INT32_MAX when too large, while logic false and none
// read as zero. An image item is one pixel: item 1 of a 2 by 1 image starts at byte 4 and comes
// back as a four-part tuple.
TEST(SeriesNatives, ArgumentIntegersAndItems) {
    EXPECT_EQ(arg_int32(make_logic(false)), 0);
    EXPECT_EQ(arg_int32(make_decimal(2.9)), 2);
    EXPECT_EQ(arg_int32(make_decimal(1e300)), INT32_MAX);
    EXPECT_EQ(arg_int32(make_none()), 0);
    Value bin = make_binary("\xff\x01", 2);
    EXPECT_EQ(series_item(bin, 0).integer, 255);
    Value img = make_image(2, 1);
    img.image->pixels[4] = 7;
    Value px = series_item(img, 1);
    EXPECT_EQ(px.type, T_TUPLE);
    EXPECT_EQ(px.length, 4);
    EXPECT_EQ(px.tuple[0], 7);
    EXPECT_EQ(series_extent(img), 2);
}

}  // namespace quarn
