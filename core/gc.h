// The one allocator for language objects, backed by the Boehm-Demers-Weiser collector.
//
// Series buffers and their storage, contexts, function records, error records, images
// and every other record a value can point to come from here. Memory that holds pointers
// to such objects is allocated scanned (`gc_alloc`); memory that holds only bytes or
// numbers is allocated atomic (`gc_alloc_atomic`), so the collector does not read it.
//
// Containers that hold cells or pointers to language objects must be `gc_vector` (or
// another container over `gc_allocator`): memory from plain `new`, `malloc` or
// `std::allocator` is not scanned, and an object reachable only from there would be
// reclaimed while still in use.
//
// Setting the environment variable Q2_GC_STRESS to a number N makes the allocator run a
// full collection every N allocations; the test suite runs once in that mode.
#pragma once

#include <cstddef>
#include <vector>

#include <gc/gc.h>
#include <gc/gc_allocator.h>

namespace quarn {

// Starts the collector and reads Q2_GC_STRESS. Call first thing in `main`.
void gc_init();

// Scanned memory, zero-filled.
void* gc_alloc(size_t bytes);
// Pointer-free memory; its content is undefined.
void* gc_alloc_atomic(size_t bytes);
// Resizes memory from either of the above, keeping its kind and content.
void* gc_realloc(void* p, size_t bytes);
// Grows scanned memory `p` to `bytes`, of which the first `used` are kept and the rest
// zero-filled (the whole new size is scanned). The old memory is freed, as by gc_realloc.
void* gc_grow_scanned(void* p, size_t used, size_t bytes);

template <class T>
T* gc_new_array(size_t count) { return static_cast<T*>(gc_alloc(count * sizeof(T))); }

// Gives collected memory back at once (nothing may point to it any more).
void gc_free(void* p);
// The start of the collected allocation `p` points into.
void* gc_base(void* p);

// Working arrays of plain data (positions, keys, flags: nothing that points to collected
// objects), as natives use while they run: taken from the collector's heap and given back
// when dropped, so the next one reuses the same warm pages. A large array from the C
// library's allocator is a fresh mapping each time, and each of its 4 KB pages costs a
// page fault when first written.
template <class T>
struct scratch_allocator {
    using value_type = T;
    scratch_allocator() = default;
    template <class U>
    scratch_allocator(const scratch_allocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(gc_alloc_atomic(n * sizeof(T))); }
    void deallocate(T* p, size_t) { gc_free(p); }
    template <class U>
    bool operator==(const scratch_allocator<U>&) const { return true; }
};
template <class T>
using scratch_vector = std::vector<T, scratch_allocator<T>>;

// Called when an allocation cannot be satisfied or a size does not fit; it does not
// return. The evaluator installs a handler that raises a language error; without one the
// process ends with a message.
using OutOfMemoryHandler = void (*)(size_t bytes);
void gc_set_out_of_memory_handler(OutOfMemoryHandler handler);
[[noreturn]] void gc_out_of_memory(size_t bytes);

// Number of full collections forced by the stress mode so far (for tests).
size_t gc_stress_collections();
// Puts the pacing of early collections back as it is at start-up, forgetting what earlier
// collections taught it (for tests that count collections: the process's earlier work
// must not decide how often they see one).
void gc_reset_pacing();

template <class T>
using gc_allocator_t = traceable_allocator<T>;
template <class T>
using gc_vector = std::vector<T, traceable_allocator<T>>;

}  // namespace quarn
