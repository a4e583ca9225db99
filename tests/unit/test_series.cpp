#include <gtest/gtest.h>

#include <gc/gc.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/series.h"

using namespace quarn;

namespace {

Series* chars(const char* text) {
    Series* s = series_new(SK_CHARS, 0);
    series_append_items(s, text, int32_t(std::strlen(text)));
    return s;
}
std::string text_of(const Series* s) { return std::string(series_chars(s), size_t(s->length)); }
bool nul_terminated(const Series* s) { return series_chars(s)[s->length] == 0; }

TEST(Series, NewBufferInvariants) {
    struct Case { SeriesKind kind; int32_t asked, capacity; };
    const Case cases[] = {
        {SK_CHARS, 0, 1}, {SK_CHARS, -4, 1}, {SK_BYTES, 0, 1}, {SK_CELLS, 5, 5}, {SK_CHARS, 40, 40},
    };
    for (const auto& c : cases) {
        Series* s = series_new(c.kind, c.asked);
        EXPECT_EQ(s->capacity, c.capacity);
        EXPECT_EQ(s->length, 0);
        EXPECT_EQ(s->refs, 1);
        EXPECT_EQ(s->newline, 0);
        if (c.kind == SK_CHARS) {
            EXPECT_TRUE(nul_terminated(s));
        }
    }
}

TEST(Series, GrowthDoubles) {
    Series* s = series_new(SK_CELLS, 8);
    for (int i = 0; i < 9; ++i) series_append_cell(s, make_integer(i));
    EXPECT_EQ(s->capacity, 16);
    EXPECT_EQ(s->length, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(series_cell_at(s, i)->integer, i);
    series_reserve(s, 100);
    EXPECT_EQ(s->capacity, 128);
    series_reserve(s, 3);  // never shrinks
    EXPECT_EQ(s->capacity, 128);
}

TEST(Series, InsertClampsItsPosition) {
    struct Case { int32_t position; const char* result; };
    const Case cases[] = {{-5, "Xabc"}, {0, "Xabc"}, {1, "aXbc"}, {3, "abcX"}, {99, "abcX"}};
    for (const auto& c : cases) {
        Series* s = chars("abc");
        series_insert(s, c.position, make_char('X'));
        EXPECT_EQ(text_of(s), c.result) << c.position;
        EXPECT_TRUE(nul_terminated(s));
    }
}

TEST(Series, InsertTakesTheLowByteOfAnInteger) {
    Series* s = series_new(SK_BYTES, 1);
    series_insert(s, 0, make_integer(0x141));
    ASSERT_EQ(s->length, 1);
    EXPECT_EQ(series_bytes(s)[0], 0x41);
}

TEST(Series, RemoveRules) {
    struct Case { int32_t position, count; const char* result; int32_t returned; };
    const Case cases[] = {
        {2, 10, "ab", 2},      // count cut to what is there
        {7, 1, "abcde", 7},    // beyond the length: nothing
        {-3, 2, "cde", 3},     // negative position taken as 0
        {1, 0, "abcde", 1},    // nothing to remove
        {1, -2, "abcde", 1},
        {0, 5, "", 0},
        {4, 1, "abcd", 4},
    };
    for (const auto& c : cases) {
        Series* s = chars("abcde");
        EXPECT_EQ(series_remove(s, c.position, c.count), c.returned) << c.position << "," << c.count;
        EXPECT_EQ(text_of(s), c.result);
        EXPECT_TRUE(nul_terminated(s));
    }
}

TEST(Series, RemovedCellsAreCleared) {
    Series* s = series_new(SK_CELLS, 4);
    for (int i = 0; i < 4; ++i) series_append_cell(s, make_string("x"));
    series_remove(s, 1, 2);
    EXPECT_EQ(s->length, 2);
    EXPECT_EQ(series_cells(s)[2].type, T_NONE);
    EXPECT_EQ(series_cells(s)[3].type, T_NONE);
}

TEST(Series, ReplaceRules) {
    struct Case { int32_t position, count; const char* items; const char* result; };
    const Case cases[] = {
        {1, 2, "XY", "aXYde"},      // as many as removed: in place
        {1, 2, "X", "aXde"},        // fewer: the rest moves up
        {1, 1, "XYZ", "aXYZcde"},   // more: the rest moves down
        {0, 5, "", ""},
        {3, 10, "Q", "abcQ"},       // count cut to what is there
        {5, 1, "Z", "abcdeZ"},      // at the end: appended
        {9, 1, "Z", "abcdeZ"},      // position beyond the length taken as the end
        {-2, 1, "Z", "Zbcde"},      // negative position taken as 0
        {2, 0, "XY", "abXYcde"},    // nothing removed: inserted
        {2, -3, "X", "abXcde"},
    };
    for (const auto& c : cases) {
        Series* s = chars("abcde");
        series_replace_items(s, c.position, c.count, c.items, int32_t(std::strlen(c.items)));
        EXPECT_EQ(text_of(s), c.result) << c.position << "," << c.count << "," << c.items;
        EXPECT_TRUE(nul_terminated(s));
    }
    // Growing past the capacity, and cells cleared behind a shorter result.
    Series* t = chars("ab");
    std::string big(1000, 'x');
    series_replace_items(t, 1, 0, big.data(), int32_t(big.size()));
    EXPECT_EQ(text_of(t), "a" + big + "b");
    Series* b = series_new(SK_CELLS, 4);
    for (int i = 0; i < 4; ++i) series_append_cell(b, make_string("x"));
    const Value one = make_integer(1);
    series_replace_items(b, 0, 3, &one, 1);
    ASSERT_EQ(b->length, 2);
    EXPECT_EQ(series_cells(b)[0].type, T_INTEGER);
    EXPECT_EQ(series_cells(b)[1].type, T_STRING);
    EXPECT_EQ(series_cells(b)[2].type, T_NONE);
    EXPECT_EQ(series_cells(b)[3].type, T_NONE);
}

// A long buffer consumed from its head (a queue) keeps every item it still holds: through
// collections (the buffer is then reached only through a pointer into its middle), a
// regrowth that gives the removed room back, and the items removed in between.
TEST(Series, RemovingFromTheHeadKeepsTheRest) {
    for (SeriesKind kind : {SK_BYTES, SK_CHARS, SK_CELLS}) {
        auto item = [kind](int i) { return kind == SK_CELLS ? i : i % 251; };
        auto at = [kind](const Series* s, int32_t k) -> int64_t {
            if (kind != SK_CELLS) return series_bytes(s)[k];
            const Value& v = series_cells(s)[k];
            return v.type == T_STRING ? std::stoll(std::string(value_text(v))) : -1;
        };
        Series* s = series_new(kind, 1);
        int next = 0;
        auto append = [&](int n) {
            for (int k = 0; k < n; ++k, ++next) {
                if (kind == SK_CELLS) series_append_cell(s, make_string(std::to_string(next)));
                else series_append_byte(s, uint8_t(item(next)));
            }
        };
        int first = 0;  // the item now at the head
        auto check = [&](const char* step) {
            ASSERT_EQ(s->length, next - first) << step << " kind " << int(kind);
            ASSERT_LE(s->length, s->capacity) << step;
            for (int32_t k = 0; k < s->length; ++k) ASSERT_EQ(at(s, k), item(first + k)) << step << " at " << k;
            if (kind == SK_CHARS) {
                EXPECT_TRUE(nul_terminated(s)) << step;
            } else if (kind == SK_CELLS) {
                EXPECT_EQ(series_cells(s)[s->length].type, T_NONE) << step;
            }
        };
        append(3000);
        for (int k = 0; k < 500; ++k, ++first) series_remove(s, 0, 1);
        check("one at a time");
        series_remove(s, 0, 700);
        first += 700;
        check("a part");
        GC_gcollect();
        for (int k = 0; k < 20000; ++k) make_string("garbage that would reuse freed storage");
        check("after a collection");
        append(6000);  // grows: the room removed is given back
        check("regrown");
        series_remove(s, 0, s->length - 10);  // too few left to move the pointer for
        first = next - 10;
        check("nearly all");
    }
}

// Removals anywhere in a long buffer (those nearer its head move the items before them
// instead of those after them) keep the other items in order, through a collection and
// a regrowth; checked against a plain array after every step.
TEST(Series, RemovingAnywhereKeepsTheOthersInOrder) {
    struct Step {
        int position;  // negative: counted from the tail
        int count;
    };
    const Step steps[] = {{1, 1}, {1, 1},   {2, 5},  {10, 1}, {0, 3},   {-40, 2}, {200, 50},
                          {1499, 1}, {-1, 1}, {5, 1000}, {1, 1}, {30, 400}, {3, 1}};
    for (SeriesKind kind : {SK_BYTES, SK_CHARS, SK_CELLS}) {
        Series* s = series_new(kind, 1);
        std::vector<int> model;
        for (int i = 0; i < 3000; ++i) {
            model.push_back(kind == SK_CELLS ? i : i % 251);
            if (kind == SK_CELLS) series_append_cell(s, make_string(std::to_string(i)));
            else series_append_byte(s, uint8_t(i % 251));
        }
        auto check = [&](const char* what, int step) {
            ASSERT_EQ(s->length, int32_t(model.size())) << what << " " << step << " kind " << int(kind);
            for (int32_t k = 0; k < s->length; ++k) {
                const int64_t got = kind == SK_CELLS ? std::stoll(std::string(value_text(series_cells(s)[k])))
                                                     : int64_t(series_bytes(s)[k]);
                ASSERT_EQ(got, model[size_t(k)]) << what << " " << step << " at " << k;
            }
            if (kind == SK_CHARS) {
                EXPECT_TRUE(nul_terminated(s)) << what << " " << step;
            } else if (kind == SK_CELLS) {
                EXPECT_EQ(series_cells(s)[s->length].type, T_NONE) << what << " " << step;
            }
        };
        int n = 0;
        for (const Step& step : steps) {
            const int position = step.position < 0 ? int(model.size()) + step.position : step.position;
            series_remove(s, position, step.count);
            model.erase(model.begin() + position, model.begin() + std::min(position + step.count, int(model.size())));
            check("removed", n++);
        }
        GC_gcollect();
        for (int k = 0; k < 20000; ++k) make_string("garbage that would reuse freed storage");
        check("after a collection", n);
        for (int i = 0; i < 4000; ++i) {  // grows: the room removed is given back
            model.push_back(kind == SK_CELLS ? 5000 + i : 7);
            if (kind == SK_CELLS) series_append_cell(s, make_string(std::to_string(5000 + i)));
            else series_append_byte(s, 7);
        }
        check("regrown", n);
    }
}

TEST(Series, StaleIndexReadsAsEmpty) {
    Value a = make_string("abcdef");
    Value b = a;
    b.index = 3;
    series_remove(a.series, 1, 10);
    EXPECT_EQ(value_len(b), 0);
    EXPECT_TRUE(value_text(b).empty());
    EXPECT_EQ(value_text(a), "a");
}

TEST(Series, InsertItemsFromItself) {
    // Copying a buffer's own items into it, across a reallocation.
    Series* s = chars("abcd");
    series_insert_items(s, 2, series_chars(s), 4);
    EXPECT_EQ(text_of(s), "ababcdcd");
    Series* cells = series_new(SK_CELLS, 2);
    series_append_cell(cells, make_integer(1));
    series_append_cell(cells, make_integer(2));
    series_insert_items(cells, 0, series_cells(cells), 2);
    ASSERT_EQ(cells->length, 4);
    const int64_t want[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(series_cells(cells)[i].integer, want[i]);
    series_append_cell(cells, series_cells(cells)[0]);  // own cell, through a growth
    EXPECT_EQ(series_cells(cells)[4].integer, 1);
}

TEST(Series, InsertCopies) {
    struct Case { const char* text; int32_t at; const char* unit; int64_t times; const char* want; };
    const Case cases[] = {
        {"ab", 1, "xyz", 3, "axyzxyzxyzb"},
        {"ab", 0, "-", 5, "-----ab"},
        {"ab", 9, "12", 2, "ab1212"},  // clamped to the tail
        {"ab", 1, "q", 1, "aqb"},
        {"ab", 1, "q", 0, "ab"},
        {"", 0, "xy", 7, "xyxyxyxyxyxyxy"},
    };
    for (const Case& c : cases) {
        Series* s = chars(c.text);
        series_insert_copies(s, c.at, c.unit, int32_t(std::strlen(c.unit)), c.times);
        EXPECT_EQ(text_of(s), c.want) << c.text << " " << c.unit << " " << c.times;
        EXPECT_TRUE(nul_terminated(s));
    }
    // Copies of the buffer's own items, across a reallocation.
    Series* s = chars("abcd");
    series_insert_copies(s, 1, series_chars(s) + 2, 2, 3);
    EXPECT_EQ(text_of(s), "acdcdcdbcd");
    Series* cells = series_new(SK_CELLS, 1);
    series_append_cell(cells, make_integer(1));
    series_append_cell(cells, make_integer(2));
    series_insert_copies(cells, 1, series_cells(cells), 2, 1000);
    ASSERT_EQ(cells->length, 2002);
    EXPECT_EQ(series_cells(cells)[0].integer, 1);
    for (int i = 1; i <= 2000; ++i) ASSERT_EQ(series_cells(cells)[i].integer, 1 + (i - 1) % 2) << i;
    EXPECT_EQ(series_cells(cells)[2001].integer, 2);
}

TEST(Series, CharacterBuffersStayTerminated) {
    Series* s = series_new(SK_CHARS, 1);
    for (int i = 0; i < 100; ++i) {
        series_append_byte(s, uint8_t('a' + i % 26));
        ASSERT_TRUE(nul_terminated(s));
    }
    series_set_length(s, 10);
    EXPECT_TRUE(nul_terminated(s));
    EXPECT_EQ(std::strlen(series_chars(s)), 10u);
}

TEST(Series, CopyTakesARange) {
    Series* s = chars("hello world");
    Series* c = series_copy(s, 6, 100);
    EXPECT_EQ(text_of(c), "world");
    EXPECT_TRUE(nul_terminated(c));
    EXPECT_EQ(series_copy(s, 20, 3)->length, 0);
    EXPECT_EQ(c->kind, SK_CHARS);
}

}  // namespace

// Small buffers start inside their record's allocation; growing moves the storage out and
// must keep every item, the terminator of text and the none tail of cells.
TEST(Series, GrowingOutOfTheRecordKeepsTheItems) {
    for (SeriesKind kind : {SK_BYTES, SK_CHARS, SK_CELLS}) {
        Series* s = series_new(kind, 2);
        for (int i = 0; i < 3000; ++i) {
            if (kind == SK_CELLS) series_append_cell(s, make_integer(i));
            else series_append_byte(s, uint8_t('a' + i % 26));
        }
        ASSERT_EQ(s->length, 3000);
        for (int i = 0; i < 3000; ++i) {
            if (kind == SK_CELLS) {
                ASSERT_EQ(series_cell_at(s, i)->integer, i);
            } else {
                ASSERT_EQ(series_bytes(s)[i], uint8_t('a' + i % 26)) << int(kind);
            }
        }
        if (kind == SK_CHARS) {
            EXPECT_TRUE(nul_terminated(s));
        } else if (kind == SK_CELLS) {
            EXPECT_EQ(series_cell_at(s, s->length)->type, T_NONE);
        }
    }
    // Resizing a buffer still inside its record keeps the bytes it has.
    Series* b = series_new(SK_BYTES, 3);
    series_append_items(b, "xyz", 3);
    series_resize_storage(b, 4);
    EXPECT_EQ(std::string(series_chars(b), 3), "xyz");
}
