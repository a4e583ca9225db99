#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"

using namespace quarn;

namespace {

TEST(Collector, UnreachableSeriesAreReclaimed) {
    GC_gcollect();
    size_t before = GC_get_heap_size();
    // Two million strings of 100 characters: about 250 MB if nothing were reclaimed.
    for (int i = 0; i < 2000000; ++i) {
        Value s = make_string("the quick brown fox jumps over the lazy dog, again and again and again!!");
        series_append_byte(s.series, uint8_t(i));
    }
    GC_gcollect();
    size_t after = GC_get_heap_size();
    EXPECT_LT(after, before + 64u * 1024 * 1024) << "heap grew from " << before << " to " << after;
}

TEST(Collector, SmallObjectsKeepCollectingBesideALargeBuffer) {
    // A large live buffer makes the heap grow; short-lived small objects made afterwards
    // must still be collected every few megabytes, not only once they have filled the
    // enlarged heap (each fresh page they touch instead costs a page fault).
    Value big = make_binary(nullptr, 0);
    series_reserve(big.series, int64_t(48) << 20);
    GC_gcollect();
    gc_reset_pacing();  // (the tests before may have taught it to collect less often)
    const size_t collections = GC_get_gc_no();
    for (int i = 0; i < 500000; ++i) make_string("a short-lived string of about sixty characters, dropped at once");
    const size_t during = GC_get_gc_no() - collections;
    EXPECT_GE(during, 5u) << "only " << during << " collections while allocating about 50 MB";
    EXPECT_GE(big.series->capacity, int32_t(48) << 20);
}

TEST(Collector, ObjectsHeldByScannedMemorySurvive) {
    // Values reachable only through a block, a context or a gc_vector stay intact across
    // many collections.
    gc_vector<Value> held;
    Context* ctx = ctx_new(nullptr);
    Value block = make_block();
    for (int i = 0; i < 2000; ++i) {
        std::string text = "item-" + std::to_string(i);
        held.push_back(make_string(text));
        series_append_cell(block.series, make_string(text));
        ctx_append(ctx, text, make_string(text));
        if (i % 500 == 0) GC_gcollect();
    }
    GC_gcollect();
    for (int i = 0; i < 2000; ++i) {
        std::string text = "item-" + std::to_string(i);
        ASSERT_EQ(value_text(held[size_t(i)]), text);
        ASSERT_EQ(value_text(series_cells(block.series)[i]), text);
        ASSERT_EQ(value_text(*ctx_find(ctx, text)), text);
    }
}

// Held only by variables of static storage: the program's own data is a root (the
// collector is told not to look through shared libraries, so the program registers it).
Value held_by_global;
Series* held_by_pointer;

TEST(Collector, ObjectsHeldByTheProgramsDataSurvive) {
    static Value held_by_local_static;
    held_by_global = make_string("held by a global");
    held_by_pointer = make_string("held by a pointer").series;
    held_by_local_static = make_string("held by a local static");
    for (int round = 0; round < 5; ++round) {
        GC_gcollect();
        // Fresh objects of the same sizes would take the place of any freed one.
        for (int i = 0; i < 20000; ++i) make_string("a string of a similar size..");
    }
    EXPECT_EQ(value_text(held_by_global), "held by a global");
    EXPECT_EQ(std::string(series_chars(held_by_pointer), size_t(held_by_pointer->length)), "held by a pointer");
    EXPECT_EQ(value_text(held_by_local_static), "held by a local static");
}

TEST(Collector, GrownScannedMemoryKeepsItsContentAndClearsTheRest) {
    // Large scanned buffers grow into memory the collector does not clear: memory just
    // freed, full of other bytes, must come back as the old content and then zeros.
    for (size_t used : {size_t(4) << 10, size_t(96) << 10, size_t(1) << 20}) {
        const size_t bytes = used * 2 + 4096;
        auto* dirty = static_cast<unsigned char*>(gc_alloc(bytes));
        std::memset(dirty, 0xCD, bytes);
        GC_FREE(dirty);
        auto* old = static_cast<unsigned char*>(gc_alloc(used));
        for (size_t i = 0; i < used; ++i) old[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* grown = static_cast<unsigned char*>(gc_grow_scanned(old, used, bytes));
        for (size_t i = 0; i < used; ++i) ASSERT_EQ(grown[i], static_cast<unsigned char>(i * 7 + 1)) << used << " at " << i;
        for (size_t i = used; i < bytes; ++i) ASSERT_EQ(grown[i], 0) << used << " at " << i;
    }
    // A block grown far past that size keeps every cell, and the cells after its length
    // read as none.
    Series* s = series_new(SK_CELLS, 4);
    for (int i = 0; i < 20000; ++i) series_append_cell(s, make_integer(i));
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(series_cells(s)[i].integer, i);
    for (int32_t i = s->length; i < s->capacity; ++i) ASSERT_EQ(series_cells(s)[i].type, T_NONE) << i;
}

TEST(Collector, SmallScannedObjectsComeClearedAndAreHandedOutOnce) {
    // Small scanned objects are taken from lists refilled a batch at a time. Objects still
    // waiting on a list when the collector runs must not be reclaimed (the next owner
    // would share memory with another), and every object must come cleared although the
    // memory it reuses was written all over before it was dropped.
    gc_vector<unsigned char*> live;
    std::vector<size_t> sizes;
    for (int round = 0; round < 6; ++round) {
        for (size_t bytes = 1; bytes <= 420; bytes += 13) {
            for (int k = 0; k < 40; ++k) {
                auto* p = static_cast<unsigned char*>(gc_alloc(bytes));
                for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(p[i], 0) << bytes << " bytes, at " << i;
                if (k % 2) {
                    std::memset(p, 0xCD, bytes);  // dropped at once
                    continue;
                }
                std::memset(p, int(live.size() % 251), bytes);
                live.push_back(p);
                sizes.push_back(bytes);
            }
        }
        GC_gcollect();
    }
    for (size_t n = 0; n < live.size(); ++n)
        for (size_t i = 0; i < sizes[n]; ++i) ASSERT_EQ(live[n][i], n % 251) << "object " << n << " at " << i;
}

// The mapping holding `p`, from /proc/self/smaps: its start and its VmFlags line ("" when
// not found).
struct Mapping {
    uintptr_t start = 0;
    std::string flags;
};
Mapping mapping_of(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto a = reinterpret_cast<uintptr_t>(p);
    Mapping m;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long start, end;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
            inside = a >= start && a < end;
            if (inside) m.start = start;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            m.flags = line;
            return m;
        }
    }
    return {};
}

TEST(Collector, GrowingHeapAsksForHugePages) {
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
    // Eight megabytes of small objects kept alive make the heap grow past a huge page.
    gc_vector<void*> held;
    for (int i = 0; i < 100000; ++i) held.push_back(gc_alloc(80));
    const Mapping m = mapping_of(held.back());
    EXPECT_NE(m.flags.find(" hg"), std::string::npos) << "mapping of the newest objects: " << m.flags;
    // Only a range on a 2 MB boundary can be a huge page: heap sections start on one.
    EXPECT_EQ(m.start % (uintptr_t(2) << 20), 0u) << std::hex << "mapping at " << m.start;
}

}  // namespace
