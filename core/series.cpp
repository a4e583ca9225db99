#include "core/series.h"

#include <algorithm>
#include <cstring>

#include "core/gc.h"

namespace quarn {

namespace {

// Bytes of storage for `capacity` items of the buffer's kind.
size_t storage_bytes(SeriesKind kind, int64_t capacity) {
    switch (kind) {
        case SK_CELLS: return size_t(capacity) * sizeof(Value);
        case SK_CHARS: return size_t(capacity) + 1;
        default: return size_t(capacity);
    }
}

void* alloc_storage(SeriesKind kind, int64_t capacity) {
    size_t bytes = storage_bytes(kind, capacity);
    return kind == SK_CELLS ? gc_alloc(bytes) : gc_alloc_atomic(bytes);
}

inline void terminate(Series* s) {
    if (s->kind == SK_CHARS) series_chars(s)[s->length] = 0;
}

// memmove for the few bytes most insertions bring (a character, a short text, a cell),
// without a library call: every load comes before the first store.
inline void move_small(void* to, const void* from, size_t n) {
    char* d = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    if (n <= 16) {
        if (n >= 8) {
            uint64_t x, y;
            std::memcpy(&x, f, 8);
            std::memcpy(&y, f + n - 8, 8);
            std::memcpy(d, &x, 8);
            std::memcpy(d + n - 8, &y, 8);
        } else if (n >= 4) {
            uint32_t x, y;
            std::memcpy(&x, f, 4);
            std::memcpy(&y, f + n - 4, 4);
            std::memcpy(d, &x, 4);
            std::memcpy(d + n - 4, &y, 4);
        } else if (n > 0) {
            const char x = f[0], y = f[n / 2], z = f[n - 1];
            d[0] = x;
            d[n / 2] = y;
            d[n - 1] = z;
        }
    } else if (n <= 32) {
        uint64_t x[2], y[2];
        std::memcpy(x, f, 16);
        std::memcpy(y, f + n - 16, 16);
        std::memcpy(d, x, 16);
        std::memcpy(d + n - 16, y, 16);
    } else {
        std::memmove(d, f, n);
    }
}

// Small buffers share one allocation with their record (most series are small and many
// are short-lived); the storage moves out to an allocation of its own when it grows.
constexpr size_t INLINE_STORAGE_MAX = 512;
static_assert(sizeof(Series) % alignof(Value) == 0);

inline bool storage_is_inline(const Series* s) { return s->data == static_cast<const void*>(s + 1); }

// Removing from the head of a buffer with at least this many items left moves its data
// pointer instead of the items (fewer move faster than the pointer's later regrowth). The
// storage is then reached through a pointer into its middle, which the collector counts
// (core/gc.cpp).
constexpr int32_t HEAD_ADVANCE_MIN = 64;

}  // namespace

Series* series_new(SeriesKind kind, int32_t capacity) {
    if (capacity < 1) capacity = 1;
    if (capacity > SERIES_MAX) gc_out_of_memory(storage_bytes(kind, capacity));
    const size_t bytes = storage_bytes(kind, capacity);
    Series* s;
    if (bytes <= INLINE_STORAGE_MAX) {
        s = static_cast<Series*>(gc_alloc(sizeof(Series) + bytes));
        s->data = s + 1;
    } else {
        s = static_cast<Series*>(gc_alloc(sizeof(Series)));
        s->data = alloc_storage(kind, capacity);
    }
    s->refs = 1;
    s->kind = kind;
    s->capacity = capacity;
    terminate(s);
    return s;
}

void series_resize_storage(Series* s, size_t bytes) {
    size_t old = storage_bytes(SeriesKind(s->kind), s->capacity);
    if (s->advanced) {
        // Items were removed from the head: the items kept move to the start of new
        // storage, and the whole old allocation is given back.
        void* base = gc_base(s->data);
        void* data = s->kind == SK_CELLS ? gc_alloc(bytes) : gc_alloc_atomic(bytes);
        std::memcpy(data, s->data, old < bytes ? old : bytes);
        s->data = data;
        s->advanced = 0;
        gc_free(base);
        return;
    }
    if (!storage_is_inline(s)) {
        s->data = s->kind == SK_CELLS && bytes > old ? gc_grow_scanned(s->data, old, bytes) : gc_realloc(s->data, bytes);
        return;
    }
    void* data = s->kind == SK_CELLS ? gc_alloc(bytes) : gc_alloc_atomic(bytes);
    std::memcpy(data, s->data, old < bytes ? old : bytes);
    s->data = data;
}

void series_reserve(Series* s, int64_t count) {
    if (count <= s->capacity) return;
    if (count > SERIES_MAX) gc_out_of_memory(storage_bytes(SeriesKind(s->kind), count));
    int64_t cap = s->capacity;
    while (cap < count) cap *= 2;
    if (cap > SERIES_MAX) cap = SERIES_MAX;
    // Value buffers live in scanned memory, which the collector hands out cleared (and
    // clears when it grows an object): the new tail is none without writing it.
    series_resize_storage(s, storage_bytes(SeriesKind(s->kind), cap));
    s->capacity = int32_t(cap);
}

void series_append_cell(Series* s, const Value& cell) {
    Value copy = cell;  // the cell may live inside this buffer
    series_reserve(s, int64_t(s->length) + 1);
    series_cells(s)[s->length++] = copy;
}

void series_append_byte(Series* s, uint8_t byte) {
    series_reserve(s, int64_t(s->length) + 1);
    series_bytes(s)[s->length++] = byte;
    terminate(s);
}

void series_append_items(Series* s, const void* items, int32_t count) {
    series_insert_items(s, s->length, items, count);
}

void series_insert(Series* s, int32_t position, const Value& cell) {
    if (s->kind == SK_CELLS) {
        series_insert_items(s, position, &cell, 1);
    } else {
        uint8_t byte = cell.ch;  // low byte of the payload: char! and integer! alike
        series_insert_items(s, position, &byte, 1);
    }
}

namespace {

// The `bytes` of items to insert into `s`, read from `items`: a source inside the buffer
// moves when the buffer grows or its tail shifts, so a copy of it is taken first.
inline const char* stable_source(const Series* s, const void* items, size_t bytes) {
    const char* src = static_cast<const char*>(items);
    const char* base = static_cast<const char*>(s->data);
    if (src >= base && src < base + storage_bytes(SeriesKind(s->kind), s->capacity)) {
        void* tmp = s->kind == SK_CELLS ? gc_alloc(bytes) : gc_alloc_atomic(bytes);
        std::memcpy(tmp, src, bytes);
        return static_cast<const char*>(tmp);
    }
    return src;
}

// series_insert_items anywhere but at the tail of a buffer with room.
[[gnu::noinline]] void insert_moving(Series* s, int32_t position, const void* items, int32_t count) {
    position = std::clamp(position, 0, s->length);
    size_t item = size_t(series_item_size(s));
    size_t bytes = size_t(count) * item;
    const char* src = stable_source(s, items, bytes);
    series_reserve(s, int64_t(s->length) + count);
    char* at = static_cast<char*>(s->data) + size_t(position) * item;
    if (position < s->length) std::memmove(at + bytes, at, size_t(s->length - position) * item);
    std::memcpy(at, src, bytes);
    s->length += count;
    terminate(s);
}

}  // namespace

void series_insert_items(Series* s, int32_t position, const void* items, int32_t count) {
    if (count <= 0) return;
    if (position < s->length || count > s->capacity - s->length) return insert_moving(s, position, items, count);
    // At the tail, with room: nothing moves, so a source inside the buffer (before the
    // tail) stays where it is and needs no copy of its own.
    const size_t item = size_t(series_item_size(s));
    move_small(static_cast<char*>(s->data) + size_t(s->length) * item, items, size_t(count) * item);
    s->length += count;
    terminate(s);
}

void series_reserve_copies(Series* s, int64_t length, int64_t count, int64_t times) {
    // A count near 2^63 would overflow the total: it is capped at a size past any buffer
    // whose bytes still fit 64 bits, which series_reserve refuses.
    constexpr int64_t total_cap = INT64_MAX / 64;
    series_reserve(s, times > (total_cap - length) / count ? total_cap : length + count * times);
}

void series_insert_copies(Series* s, int32_t position, const void* items, int32_t count, int64_t times) {
    if (count <= 0 || times <= 0) return;
    if (times == 1) return series_insert_items(s, position, items, count);
    position = std::clamp(position, 0, s->length);
    const size_t item = size_t(series_item_size(s));
    const size_t unit = size_t(count) * item;
    const char* src = stable_source(s, items, unit);
    series_reserve_copies(s, s->length, count, times);  // (so the total below fits)
    const size_t total = unit * size_t(times);
    char* at = static_cast<char*>(s->data) + size_t(position) * item;
    if (position < s->length) std::memmove(at + total, at, size_t(s->length - position) * item);
    // The first copy, then the copies made so far copied after themselves: the gap fills
    // in as many copies as doublings.
    std::memcpy(at, src, unit);
    for (size_t filled = unit; filled < total;) {
        const size_t n = std::min(filled, total - filled);
        std::memcpy(at + filled, at, n);
        filled += n;
    }
    s->length += int32_t(int64_t(count) * times);
    terminate(s);
}

int32_t series_remove(Series* s, int32_t position, int32_t count) {
    if (position < 0) position = 0;
    if (position >= s->length || count <= 0) return position;
    if (count > s->length - position) count = s->length - position;
    size_t item = size_t(series_item_size(s));
    char* data = static_cast<char*>(s->data);
    if (position < s->length - position - count && s->length - count >= HEAD_ADVANCE_MIN && !storage_is_inline(s)) {
        // Nearer the head of a long buffer: the items before the removed ones (none from
        // the head itself) move up over them, fewer than those after them, and the data
        // pointer moves past the room left (cleared cells keep the collector from holding
        // on to what they pointed at).
        if (position > 0) std::memmove(data + size_t(count) * item, data, size_t(position) * item);
        if (s->kind == SK_CELLS) std::memset(data, 0, size_t(count) * item);
        s->data = data + size_t(count) * item;
        s->advanced = 1;
        s->capacity -= count;
        s->length -= count;
        return s->length;  // (a character buffer's NUL stays where it was)
    }
    std::memmove(data + size_t(position) * item, data + size_t(position + count) * item,
                 size_t(s->length - position - count) * item);
    s->length -= count;
    if (s->kind == SK_CELLS) {
        // Cleared cells keep the collector from holding on to what they pointed at.
        std::memset(series_cells(s) + s->length, 0, size_t(count) * sizeof(Value));
    }
    terminate(s);
    return s->length;
}

void series_replace_items(Series* s, int32_t position, int32_t count, const void* items, int32_t n) {
    position = std::clamp(position, 0, s->length);
    count = std::clamp(count, 0, s->length - position);
    const size_t item = size_t(series_item_size(s));
    if (n != count) {
        const int32_t tail = s->length - position - count;
        const int64_t length = int64_t(s->length) - count + n;
        if (n > count) series_reserve(s, length);  // (past the largest buffer: out-of-memory)
        char* data = static_cast<char*>(s->data);
        std::memmove(data + size_t(position + n) * item, data + size_t(position + count) * item, size_t(tail) * item);
        // Cleared cells keep the collector from holding on to what they pointed at.
        if (n < count && s->kind == SK_CELLS)
            std::memset(static_cast<void*>(series_cells(s) + length), 0, size_t(count - n) * sizeof(Value));
        s->length = int32_t(length);
    }
    if (n > 0) std::memcpy(static_cast<char*>(s->data) + size_t(position) * item, items, size_t(n) * item);
    terminate(s);
}

void series_set_length(Series* s, int32_t length) {
    if (length < 0) length = 0;
    series_reserve(s, length);
    if (s->kind == SK_CELLS && length < s->length) {
        std::memset(series_cells(s) + length, 0, size_t(s->length - length) * sizeof(Value));
    }
    s->length = length;
    terminate(s);
}

Series* series_copy(const Series* s, int32_t from, int32_t count) {
    if (from < 0) from = 0;
    if (from > s->length) from = s->length;
    if (count > s->length - from) count = s->length - from;
    if (count < 0) count = 0;
    Series* out = series_new(SeriesKind(s->kind), count);
    size_t item = size_t(series_item_size(s));
    std::memcpy(out->data, static_cast<const char*>(s->data) + size_t(from) * item,
                size_t(count) * item);
    out->length = count;
    terminate(out);
    return out;
}

}  // namespace quarn
