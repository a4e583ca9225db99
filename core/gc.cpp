#include "core/gc.h"

#include <cstdio>
#include <cstdlib>

namespace quarn {

namespace {
size_t stress_every = 0;  // 0: no forced collections
size_t stress_countdown = 0;
size_t stress_count = 0;
OutOfMemoryHandler oom_handler = nullptr;

inline void stress_tick() {
    if (stress_every != 0 && --stress_countdown == 0) {
        stress_countdown = stress_every;
        ++stress_count;
        GC_gcollect();
    }
}

// Short-lived small objects should keep reusing the same warm pages. The collector runs
// when its heap is full, so once a large buffer has made the heap grow (a long string
// built up), small objects would march through megabytes of fresh pages, each one a page
// fault, before the next collection. Bytes of small objects are counted here, and once
// they pass SMALL_BYTES_PER_CHECK the collector is asked how much it has handed out since
// its last collection: past SMALL_BYTES_BETWEEN_COLLECTIONS, it collects now.
constexpr size_t SMALL_OBJECT_MAX = 4096;
constexpr size_t SMALL_BYTES_PER_CHECK = size_t(1) << 20;
constexpr size_t SMALL_BYTES_BETWEEN_COLLECTIONS = size_t(4) << 20;
size_t small_bytes = 0;

[[gnu::noinline]] void collect_if_overdue() {
    small_bytes = 0;
    if (GC_get_bytes_since_gc() > SMALL_BYTES_BETWEEN_COLLECTIONS) GC_gcollect();
}

inline void count_small(size_t bytes) {
    if (bytes <= SMALL_OBJECT_MAX && (small_bytes += bytes) > SMALL_BYTES_PER_CHECK) collect_if_overdue();
}

template <class P>
inline P check(P p, size_t bytes) {
    if (p == nullptr && bytes != 0) gc_out_of_memory(bytes);
    return p;
}
}  // namespace

void gc_init() {
    static bool started = false;
    if (started) return;
    started = true;
    GC_INIT();
    // A collection after allocating half the live data's size instead of a third: fewer
    // collections for the same peak memory, now that code blocks are read at their exact
    // size. (The collector's own GC_FREE_SPACE_DIVISOR setting still wins.)
    if (!std::getenv("GC_FREE_SPACE_DIVISOR")) GC_set_free_space_divisor(2);
    if (const char* s = std::getenv("Q2_GC_STRESS")) {
        long n = std::strtol(s, nullptr, 10);
        if (n > 0) {
            stress_every = size_t(n);
            stress_countdown = stress_every;
        }
    }
}

void* gc_alloc(size_t bytes) {
    stress_tick();
    count_small(bytes);
    return check(GC_MALLOC(bytes), bytes);
}

void* gc_alloc_atomic(size_t bytes) {
    stress_tick();
    count_small(bytes);
    return check(GC_MALLOC_ATOMIC(bytes), bytes);
}

void* gc_realloc(void* p, size_t bytes) {
    stress_tick();
    return check(GC_REALLOC(p, bytes), bytes);
}

void gc_set_out_of_memory_handler(OutOfMemoryHandler handler) { oom_handler = handler; }

void gc_out_of_memory(size_t bytes) {
    if (oom_handler) oom_handler(bytes);
    std::fprintf(stderr, "** out of memory: cannot allocate %zu bytes\n", bytes);
    std::abort();
}

size_t gc_stress_collections() { return stress_count; }

}  // namespace quarn
