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

constexpr int32_t SLOT_CHUNK_CELLS = 16384;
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
        if (!own_) std::memset(static_cast<void*>(cells), 0, size_t(n_) * sizeof(Value));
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
