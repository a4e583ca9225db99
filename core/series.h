// Series buffers: the growable storage behind every series value.
//
// A buffer holds bytes (binary!, bitset!), 8-bit characters (string!, file!, url!,
// email!, issue!, tag!) or value cells (block!, paren!, the paths). A series value is a
// pair (buffer, index); many values may share one buffer, each with its own index.
//
// Invariants: 0 <= length <= capacity and capacity >= 1. A character buffer always has
// room for one byte past its capacity and keeps a NUL at position `length`, so its data is
// a C string at all times; every primitive that changes its length writes that NUL. Byte
// buffers carry no terminator. Buffers grow by doubling and never shrink.
//
// Removing items from the head of a long buffer moves its data pointer past them instead
// of moving every item after them (a block used as a queue, text consumed from its head):
// the items removed leave room the buffer no longer counts in its capacity, given back
// when it next grows.
//
// Because buffers are shared, a value's index may come to lie beyond the length when
// another value over the same buffer removes items; such a value reads as empty
// (`series_len_at` gives 0).
#pragma once

#include <cstdint>

#include "core/value.h"

namespace quarn {

enum SeriesKind : uint8_t { SK_BYTES = 3, SK_CHARS = 5, SK_CELLS = 10 };

struct Series {
    int32_t refs;      // starts at 1; raised by as-string/as-binary sharing
    uint8_t kind;      // SeriesKind
    uint8_t newline;   // trailing new-line flag: set by the scanner on a whole script
    uint16_t advanced; // 1 when `data` lies past the start of its allocation
    int32_t length;
    int32_t capacity;
    void* data;
};

// Largest item count a buffer may hold.
constexpr int32_t SERIES_MAX = 0x7FFFFFF0;

// A new empty buffer; a capacity below 1 becomes 1.
Series* series_new(SeriesKind kind, int32_t capacity);
// Makes room for `count` items, doubling the capacity as often as needed.
void series_reserve(Series* s, int64_t count);
void series_append_cell(Series* s, const Value& cell);
void series_append_byte(Series* s, uint8_t byte);
// Appends `count` items read from `items` (cells for value buffers, bytes otherwise).
void series_append_items(Series* s, const void* items, int32_t count);
// Inserts one item at `position` (clamped into 0..length): the whole cell for value
// buffers, the low byte of its payload (a char! or integer!) for the others.
void series_insert(Series* s, int32_t position, const Value& cell);
// Inserts `count` items read from `items` at `position` (clamped into 0..length).
// `items` may point into the buffer itself.
void series_insert_items(Series* s, int32_t position, const void* items, int32_t count);
// Makes room for `length` items and `times` copies of `count` (> 0) more; a total no
// buffer can hold raises out-of-memory, before anything changes.
void series_reserve_copies(Series* s, int64_t length, int64_t count, int64_t times);
// Inserts `times` copies of the `count` items read from `items` at `position` (clamped
// into 0..length): the items after it move once, whatever the number of copies. `items`
// may point into the buffer itself.
void series_insert_copies(Series* s, int32_t position, const void* items, int32_t count, int64_t times);
// Removes up to `count` items at `position`; returns the new length, or the position
// when nothing was removed.
int32_t series_remove(Series* s, int32_t position, int32_t count);
// Replaces the `count` items at `position` (both clamped into the buffer) with `n` items
// read from `items`, which must not point into the buffer: the items after them move once,
// by the difference, and not at all when the counts are equal.
void series_replace_items(Series* s, int32_t position, int32_t count, const void* items, int32_t n);
// Sets the length (at most the capacity after reserving); writes the NUL for characters.
void series_set_length(Series* s, int32_t length);
// Gives the buffer `bytes` of storage, keeping the bytes it has (as far as they fit).
void series_resize_storage(Series* s, size_t bytes);
// A new buffer of the same kind holding `count` items from `from`.
Series* series_copy(const Series* s, int32_t from, int32_t count);

inline int32_t series_item_size(const Series* s) {
    return s->kind == SK_CELLS ? int32_t(sizeof(Value)) : 1;
}
inline Value* series_cells(const Series* s) { return static_cast<Value*>(s->data); }
inline uint8_t* series_bytes(const Series* s) { return static_cast<uint8_t*>(s->data); }
inline char* series_chars(const Series* s) { return static_cast<char*>(s->data); }
inline Value* series_cell_at(const Series* s, int32_t i) { return series_cells(s) + i; }

// Items from `index` to the end; 0 when the index is at or past the end.
inline int32_t series_len_at(const Series* s, int32_t index) {
    int32_t n = s->length - (index < 0 ? 0 : index);
    return n > 0 ? n : 0;
}
// The same for a series value.
inline int32_t value_len(const Value& v) { return series_len_at(v.series, v.index); }
// First cell / character of a series value at its index.
inline Value* value_cells(const Value& v) { return series_cells(v.series) + v.index; }
inline char* value_chars(const Value& v) { return series_chars(v.series) + v.index; }
inline uint8_t* value_bytes(const Value& v) { return series_bytes(v.series) + v.index; }
// Text of an any-string value from its index (empty when past the end). An empty text
// still points at a character, so callers may hand it to memcpy or fwrite as it is.
inline std::string_view value_text(const Value& v) {
    int32_t n = value_len(v);
    return n ? std::string_view(value_chars(v), size_t(n)) : std::string_view("", 0);
}

}  // namespace quarn
