// The slot stack: argument slots of calls and the saved cells of function frames.
//
// Calls nest with evaluation, so their scratch cells are taken from a stack of collected
// chunks instead of the heap: a call costs no allocation, and only the cells it uses are
// cleared. Cells above the top are always none, so a handler reading a few slots past the
// ones its call filled reads none. A chunk is never moved, so pointers into it stay valid
// while nested calls push and pop above them.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/value.h"

namespace quarn {

// 64 KB a chunk: the collector scans every chunk made so far at each collection, so they
// are kept small (most programs never need a second one).
constexpr int32_t SLOT_CHUNK_CELLS = 2048;
constexpr int32_t SLOT_HEADROOM = 32;  // none cells guaranteed after every frame

struct SlotStack {
    Value* chunk;   // current chunk
    int32_t index;  // its position in `chunks`
    int32_t top;    // first free cell in the chunk
};
extern SlotStack slot_stack;

// Moves to the next chunk (allocating it when new) or, for a request larger than any
// chunk, hands out a collected array of its own. Defined in call.cpp.
Value* slot_stack_spill(int32_t n, bool* own);

// Puts `n` cells back to none (all zero bytes). Most call frames hold a few cells: those
// are cleared by 16-byte stores written out here. (A `memset` of a few cells, even of a
// known size, is compiled to a `rep stos`, one instruction that takes dozens of cycles
// to start.)
inline void clear_cells(Value* cells, int32_t n) {
#if defined(__SSE2__)
    static_assert(sizeof(Value) == 32, "a cell is two 16-byte stores");
    if (n <= 4) {
        __m128i* p = reinterpret_cast<__m128i*>(cells);
        const __m128i zero = _mm_setzero_si128();
        switch (n) {
            case 4: _mm_storeu_si128(p + 6, zero); _mm_storeu_si128(p + 7, zero); [[fallthrough]];
            case 3: _mm_storeu_si128(p + 4, zero); _mm_storeu_si128(p + 5, zero); [[fallthrough]];
            case 2: _mm_storeu_si128(p + 2, zero); _mm_storeu_si128(p + 3, zero); [[fallthrough]];
            case 1: _mm_storeu_si128(p + 0, zero); _mm_storeu_si128(p + 1, zero); [[fallthrough]];
            default: return;
        }
    }
#endif
    std::memset(static_cast<void*>(cells), 0, size_t(n) * sizeof(Value));
}

class SlotFrame {
public:
    explicit SlotFrame(int32_t n) : n_(n), saved_(slot_stack) {
        if (slot_stack.chunk && slot_stack.top + n + SLOT_HEADROOM <= SLOT_CHUNK_CELLS) {
            cells = slot_stack.chunk + slot_stack.top;
            slot_stack.top += n;
        } else {
            cells = slot_stack_spill(n, &own_);
        }
    }
    ~SlotFrame() {
        if (!own_) clear_cells(cells, n_);
        slot_stack = saved_;
    }
    SlotFrame(const SlotFrame&) = delete;
    SlotFrame& operator=(const SlotFrame&) = delete;

    Value* cells;

private:
    int32_t n_;
    SlotStack saved_;
    bool own_ = false;
};

}  // namespace quarn
