#include "core/gc.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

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
// its last collection: past `early_interval`, it collects now.
//
// A collection marks all the live data, so at a fixed interval a program that keeps a
// large and growing amount of it (a big file loaded) would spend time in the square of
// its size collecting. Every collection, early or the collector's own, is timed: the
// interval starts at SMALL_BYTES_BETWEEN_COLLECTIONS and doubles when collections took
// longer than the processor time the program used between them, and halves back when
// they took less than an eighth of it, judged over spans of at least ADAPT_SPAN_NS of the
// program's time (a collection the script asks for just after another must not decide it
// alone: there was no time between them). A large buffer alone makes collections no
// longer: it holds no pointers, so it is not scanned.
constexpr size_t SMALL_OBJECT_MAX = 4096;
constexpr size_t SMALL_BYTES_PER_CHECK = size_t(1) << 20;
constexpr size_t SMALL_BYTES_BETWEEN_COLLECTIONS = size_t(4) << 20;
constexpr size_t EARLY_INTERVAL_MAX = size_t(1) << 30;
constexpr uint64_t ADAPT_SPAN_NS = 4000000;
size_t small_bytes = 0;
size_t early_interval = SMALL_BYTES_BETWEEN_COLLECTIONS;
uint64_t collection_start = 0;  // processor times, in nanoseconds
uint64_t last_collection_end = 0;
uint64_t span_collecting = 0;  // since the interval was last judged
uint64_t span_running = 0;

// The processor time the process has used: a busy machine that holds the program up does
// not make its collections look longer.
uint64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

// Called by the collector, with its lock held, as each collection starts and ends.
void on_collection(GC_EventType event) {
    if (event == GC_EVENT_START) {
        collection_start = now_ns();
    } else if (event == GC_EVENT_END) {
        const uint64_t end = now_ns();
        if (last_collection_end != 0 && collection_start >= last_collection_end) {
            span_collecting += end - collection_start;
            span_running += collection_start - last_collection_end;
        }
        last_collection_end = end;
        if (span_running < ADAPT_SPAN_NS) return;
        if (span_collecting > span_running && early_interval < EARLY_INTERVAL_MAX)
            early_interval *= 2;
        else if (span_collecting < span_running / 8 && early_interval > SMALL_BYTES_BETWEEN_COLLECTIONS)
            early_interval /= 2;
        span_collecting = span_running = 0;
    }
}

[[gnu::noinline]] void collect_if_overdue() {
    small_bytes = 0;
    if (GC_get_bytes_since_gc() > early_interval) GC_gcollect();
}

inline void count_small(size_t bytes) {
    if (bytes <= SMALL_OBJECT_MAX && (small_bytes += bytes) > SMALL_BYTES_PER_CHECK) collect_if_overdue();
}

// Scanned memory the collector hands out without clearing it, for buffers that grow: their
// old content is copied in and the rest cleared here, instead of the collector clearing it
// all first. Only worth it for large buffers, where the clearing is a pass over memory.
constexpr size_t GROW_UNCLEARED_MIN = 64 * 1024;
unsigned uncleared_kind = 0;
bool uncleared_ready = false;

// Free lists of our own for small scanned objects, one per size in granules, refilled a
// batch at a time from the collector: taking an object is a few instructions instead of
// a call into the collector and its lookup of the thread's lists. The arrays are globals,
// so the collector scans them, and the objects on a list are linked through their first
// word, so every object waiting on a list stays allocated. Only the evaluator's thread
// allocates. `extra_byte` is the byte the collector adds to every object when it
// recognises pointers one past an object's end, as it does for its own allocations.
void* scanned_lists[GC_TINY_FREELISTS];
size_t extra_byte = 1;
bool own_lists = false;

[[gnu::noinline]] void* refill_scanned(size_t granules) {
    GC_generic_malloc_many(granules * GC_GRANULE_BYTES, GC_I_NORMAL, scanned_lists + granules);
    return scanned_lists[granules];
}

inline void* alloc_scanned(size_t bytes) {
    const size_t granules = (bytes + extra_byte + GC_GRANULE_BYTES - 1) / GC_GRANULE_BYTES;
    if (granules >= GC_TINY_FREELISTS || !own_lists) return GC_MALLOC(bytes);
    void* p = scanned_lists[granules];
    if (__builtin_expect(p == nullptr, 0)) {
        p = refill_scanned(granules);
        if (!p) return GC_MALLOC(bytes);
    }
    // The list's objects come cleared but for the link.
    scanned_lists[granules] = *static_cast<void**>(p);
    *static_cast<void**>(p) = nullptr;
    return p;
}

// Huge pages for the heap. Where the system gives huge pages only to memory that asks for
// them, every 4 KB page of a growing heap costs a page fault when first touched, and on a
// virtual machine a fault costs microseconds: a tenth to a quarter of the time of programs
// that build large texts or blocks. And only a 2 MB range that starts on a 2 MB boundary
// can be a huge page, while the kernel places a mapping on any 4 KB boundary: a heap
// section of 4 MB then holds one huge page, not two, and the rest of it lies in small
// pages, each one a fault and an entry of the processor's cache of address translations.
//
// The collector takes its heap sections from the system with `mmap`, which this program
// defines in place of the C library's (below): while `huge_sections` is set, a private
// anonymous read-write mapping of 2 MB or more is placed on a 2 MB boundary and advised to
// use huge pages; any other mapping is made as asked. The C library's allocator and thread
// stacks do not come here (they make the system call directly); a C library a script
// loads may, and then gets memory as it asked for, only aligned and in huge pages.
constexpr uintptr_t HUGE_PAGE_BYTES = uintptr_t(2) << 20;
constexpr size_t INITIAL_HEAP_BYTES = size_t(4) << 20;  // a whole number of huge pages
bool huge_sections = false;

// The definition of `mmap` that the program's own stands in front of: the C library's, or
// a sanitizer's, which keeps its own records of the process's mappings.
using MmapFn = void* (*)(void*, size_t, int, int, int, off_t);
void* system_mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset) {
    static const MmapFn next = reinterpret_cast<MmapFn>(dlsym(RTLD_NEXT, "mmap"));
    if (!next) return reinterpret_cast<void*>(syscall(SYS_mmap, addr, len, prot, flags, fd, offset));
    return next(addr, len, prot, flags, fd, offset);
}

// A request the collector makes for a heap section: private anonymous memory for reading
// and writing, anywhere.
bool is_heap_section(size_t len, int prot, int flags, int fd) {
    return huge_sections && len >= HUGE_PAGE_BYTES && fd == -1 && prot == (PROT_READ | PROT_WRITE) &&
           (flags & ~MAP_NORESERVE) == (MAP_PRIVATE | MAP_ANONYMOUS);
}

// `len` bytes on a 2 MB boundary, advised to use huge pages: a huge page more than asked
// is mapped, then the parts before and after the aligned range are given back. (The
// collector calls here with its lock held: nothing here allocates from it.)
void* map_heap_section(void* hint, size_t len, int prot, int flags) {
    void* raw = system_mmap(hint, len + HUGE_PAGE_BYTES, prot, flags, -1, 0);
    if (raw == MAP_FAILED) return system_mmap(hint, len, prot, flags, -1, 0);  // no room for the slack
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t end = start + len + HUGE_PAGE_BYTES;
    const uintptr_t aligned = (start + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (end > aligned + len) munmap(reinterpret_cast<void*>(aligned + len), end - (aligned + len));
    madvise(reinterpret_cast<void*>(aligned), len, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// The collector's warnings (a heap it failed to expand, a very large block allocated
// again) are for whoever tunes it; a script that runs out of memory gets the language's
// out-of-memory error instead. Q2_GC_WARNINGS shows them.
void quiet_warning(char*, GC_word) {}

// Registers the writable segments of the executable itself (the first object the
// dynamic linker lists) as roots, less the part made read-only after relocation (tables
// of the C++ runtime), which holds no pointers to collected objects.
int add_program_segments(struct dl_phdr_info* info, size_t, void* done) {
    uintptr_t relro_start = 0, relro_end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_GNU_RELRO) continue;
        relro_start = info->dlpi_addr + ph.p_vaddr;
        relro_end = relro_start + ph.p_memsz;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_W) || ph.p_memsz == 0) continue;
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        const uintptr_t end = start + ph.p_memsz;
        if (start >= relro_start && start < relro_end) start = relro_end;
        if (start < end) GC_add_roots(reinterpret_cast<char*>(start), reinterpret_cast<char*>(end));
    }
    *static_cast<bool*>(done) = true;
    return 1;  // the executable only
}

void register_program_data() {
    bool done = false;
    dl_iterate_phdr(add_program_segments, &done);
    if (!done) {
        std::fprintf(stderr, "** cannot find the program's data for the collector\n");
        std::abort();
    }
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
    // Roots: the collector would scan the writable data of every shared library at each
    // collection (its own tables, the C library's, the image decoder's: about 400 KB,
    // more than the program's own data), and walk the list of libraries to find them.
    // Pointers to collected objects are only ever kept in the program's own data, on the
    // stack and in collected memory (what a script hands a C library, it keeps for as long
    // as the library uses it: the library's own memory is not scanned either), so only the
    // program's own writable segments are registered.
    GC_set_no_dls(1);
    // A series consumed from its head is reached through a pointer into the middle of its
    // storage (core/series.cpp): such pointers must keep the storage alive (the
    // collector's default, made sure of here).
    GC_set_all_interior_pointers(1);
    GC_INIT();
    register_program_data();
    if (!std::getenv("Q2_GC_WARNINGS")) GC_set_warn_proc(quiet_warning);
    GC_set_on_collection_event(on_collection);
    // A collection after allocating half the live data's size instead of a third: fewer
    // collections for the same peak memory, now that code blocks are read at their exact
    // size. (The collector's own GC_FREE_SPACE_DIVISOR setting still wins.)
    if (!std::getenv("GC_FREE_SPACE_DIVISOR")) GC_set_free_space_divisor(2);
    // Laid out like the collector's ordinary scanned kind (scanned conservatively over the
    // whole object), but not cleared.
    uncleared_kind = GC_new_kind(GC_new_free_list(), GC_DS_LENGTH, 1, 0);
    uncleared_ready = true;
    extra_byte = GC_get_all_interior_pointers() ? 1 : 0;
    // Incremental collection must see every store into the heap: the collector's own
    // allocation path then.
    own_lists = !GC_is_incremental_mode();
    // Q2_NO_HUGE_PAGES keeps the heap in ordinary pages (to compare, or on a system where
    // huge pages cost more than they save).
    if (!std::getenv("Q2_NO_HUGE_PAGES")) {
        huge_sections = true;
        // The heap starts with room for start-up and a first working set, in one section of
        // whole huge pages (unless GC_INITIAL_HEAP_SIZE says otherwise).
        if (!std::getenv("GC_INITIAL_HEAP_SIZE") && GC_get_heap_size() < INITIAL_HEAP_BYTES)
            GC_expand_hp(INITIAL_HEAP_BYTES);
    }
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
    return check(alloc_scanned(bytes), bytes);
}

void* gc_alloc_atomic(size_t bytes) {
    stress_tick();
    count_small(bytes);
    return check(GC_MALLOC_ATOMIC(bytes), bytes);
}

void gc_free(void* p) { GC_FREE(p); }

void* gc_base(void* p) { return GC_base(p); }

void* gc_realloc(void* p, size_t bytes) {
    stress_tick();
    return check(GC_REALLOC(p, bytes), bytes);
}

void* gc_grow_scanned(void* p, size_t used, size_t bytes) {
    if (!uncleared_ready || bytes < GROW_UNCLEARED_MIN || used > bytes) return gc_realloc(p, bytes);
    stress_tick();
    // Nothing allocates between here and the end, so no collection sees the new memory
    // before it holds the old content and zeros.
    void* q = check(GC_generic_malloc(bytes, int(uncleared_kind)), bytes);
    std::memcpy(q, p, used);
    std::memset(static_cast<char*>(q) + used, 0, bytes - used);
    GC_FREE(p);  // as a reallocation does: the old storage is given back at once
    return q;
}

void gc_set_out_of_memory_handler(OutOfMemoryHandler handler) { oom_handler = handler; }

void gc_reset_pacing() {
    small_bytes = 0;
    early_interval = SMALL_BYTES_BETWEEN_COLLECTIONS;
    span_collecting = span_running = 0;
    last_collection_end = 0;
}

void gc_out_of_memory(size_t bytes) {
    if (oom_handler) oom_handler(bytes);
    std::fprintf(stderr, "** out of memory: cannot allocate %zu bytes\n", bytes);
    std::abort();
}

size_t gc_stress_collections() { return stress_count; }

}  // namespace quarn

// The process's `mmap`, in place of the C library's: the collector's heap sections on huge
// page boundaries (see above), every other mapping as asked.
extern "C" void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset) noexcept {
    if (quarn::is_heap_section(len, prot, flags, fd)) return quarn::map_heap_section(addr, len, prot, flags);
    return quarn::system_mmap(addr, len, prot, flags, fd, offset);
}
