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
// are cleared by stores of a known size, rather than through a call to memset.
inline void clear_cells(Value* cells, int32_t n) {
    void* p = static_cast<void*>(cells);
    switch (n) {
        case 0: return;
        case 1: std::memset(p, 0, 1 * sizeof(Value)); return;
        case 2: std::memset(p, 0, 2 * sizeof(Value)); return;
        case 3: std::memset(p, 0, 3 * sizeof(Value)); return;
        case 4: std::memset(p, 0, 4 * sizeof(Value)); return;
        default: std::memset(p, 0, size_t(n) * sizeof(Value)); return;
    }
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
