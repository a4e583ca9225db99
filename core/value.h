// The value universe of QUARN.
//
// Every QUARN value, of every datatype, is one `Value`: a 32-byte tagged cell. Cells are
// the items of blocks, the values of context fields, the arguments and results of natives
// and everything the evaluator passes around. They are always handled by copy; whatever a
// cell points to (a series buffer, a context, a function record, an image) is shared by
// every copy of it, so a change made through one copy is seen through all of them.
//
// A cell is a datatype code, two small header fields and a 24-byte payload:
//
//   type    the datatype code, 0..40 (the `Type` enumeration below)
//   length  tuples only: the number of components, 0..10
//   flags   reserved; zero
//   index   series values and images: the position the value starts at, from 0
//   payload datatype-specific (see the union members)
//
// A cell that is all zero is `none`. Constructors clear the whole cell before filling it,
// so no field a datatype does not use ever holds anything but zero; two cells of the same
// datatype with the same content are therefore byte-identical, except that a word cell the
// evaluator has looked up carries a lookup hint (words compare by symbol, never by bytes).
//
// Scalars live inside the cell: logic, integer (signed 64-bit, wrapping), decimal (a
// double), char (one byte), tuple (up to ten bytes), pair (two 64-bit integers), money
// (a 64-bit count of ten-thousandths), time (seconds plus nanoseconds) and date (a day
// number counted from 1-Jan-1970, time of day, nanoseconds, zone in minutes and a flag
// saying whether the time part is present). A tuple of three components stores 255 in its
// fourth byte.
//
// Series values (strings and the other any-strings, binaries, bitsets, blocks, parens and
// the four path types) hold a pointer to a `Series` buffer (core/series.h) and an index
// into it. Word values (word, set-word, get-word, lit-word, refinement) hold an interned
// symbol (core/symbol.h) and the context they are bound to, or null when unbound. Objects
// hold a `Context` (core/context.h). Functions, natives and routines hold a function
// record, errors an error record, images an image record; those records belong to the
// evaluator, the view and the foreign-function layers and are only named here.
//
// Memory: every record a cell can point to is allocated through core/gc.h and reclaimed
// by the collector once no cell, context or root refers to it. Cells themselves are
// plain data and may be copied freely, but a cell that must stay alive has to sit in
// memory the collector scans: a series buffer, a context, the stack, a global, or a
// container using `gc_allocator`.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

// Datatype codes. The numbering is part of the language (it shows through `datatypes`).
enum Type : uint8_t {
    T_NONE = 0,
    T_UNSET = 1,
    T_LOGIC = 2,
    T_INTEGER = 3,
    T_DECIMAL = 4,
    T_CHAR = 5,
    T_TUPLE = 6,
    T_PAIR = 7,
    T_STRING = 8,
    T_BINARY = 9,
    T_BLOCK = 10,
    T_WORD = 11,
    T_SET_WORD = 12,
    T_GET_WORD = 13,
    T_LIT_WORD = 14,
    T_REFINEMENT = 15,
    T_PAREN = 16,
    T_PATH = 17,
    T_FILE = 18,
    T_URL = 19,
    T_EMAIL = 20,
    T_ISSUE = 21,
    T_TAG = 22,
    T_OBJECT = 23,
    T_FUNCTION = 24,
    T_NATIVE = 25,
    T_OP = 26,
    T_DATATYPE = 27,
    T_ERROR = 28,
    T_TIME = 29,
    T_DATE = 30,
    T_MONEY = 31,
    T_IMAGE = 32,
    T_VECTOR = 33,
    T_BITSET = 34,
    T_SET_PATH = 35,
    T_GET_PATH = 36,
    T_LIT_PATH = 37,
    T_LIBRARY = 38,
    T_ROUTINE = 39,
    T_STRUCT = 40,
};
constexpr int TYPE_COUNT = 41;

using Sym = uint32_t;  // an interned spelling (core/symbol.h); 0 is never a valid symbol

struct Series;
struct Context;
struct Function;     // function, native and routine record (eval/)
struct ErrorRecord;  // the content of an error! value (eval/)
struct LibraryRecord;
struct StructRecord;

// Pixel store behind image! values: rows top to bottom, four bytes a pixel in the order
// red, green, blue, transparency (255 - alpha; 0 is opaque).
struct Image {
    int32_t width;
    int32_t height;
    uint8_t* pixels;  // width * height * 4 bytes, collected, pointer-free
};

// Largest pixel count an image may have (8192 x 8192, 256 MiB of pixels). Sizes come
// from scripts and files; every path that makes an image from such a size checks it with
// `image_size_ok` first and fails cleanly instead of exhausting memory.
constexpr int64_t IMAGE_MAX_PIXELS = int64_t(1) << 26;
// Whether an image of w x h (each side raised to 1 first, as `make_image` does) fits.
inline bool image_size_ok(int64_t w, int64_t h) {
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    return w <= IMAGE_MAX_PIXELS && h <= IMAGE_MAX_PIXELS && w * h <= IMAGE_MAX_PIXELS;
}

struct Value {
    uint8_t type;
    uint8_t length;  // tuple components
    uint16_t flags;
    int32_t index;   // series position
    union {
        uint64_t raw[3];
        bool logic;
        int64_t integer;  // integer!, and money! in ten-thousandths
        double decimal;
        uint8_t ch;
        uint8_t tuple[10];
        struct { int64_t x, y; } pair;
        Series* series;  // any-string, binary, bitset, any-block, any-path
        // canon: sym_canon(sym). hint/hint_stamp: where the word was last found in the
        // first context searched for it (core/context.h); only the evaluator writes them.
        struct { Context* binding; Sym sym; Sym canon; uint32_t hint; uint32_t hint_stamp; } word;
        Context* context;  // object!
        Function* function;
        uint32_t datatype;
        ErrorRecord* error;
        struct { int64_t seconds; uint32_t nanos; } time;
        struct {
            int64_t day;      // days since 1-Jan-1970
            int64_t seconds;  // time of day
            uint32_t nanos;
            int16_t zone;     // minutes east of UTC
            uint8_t has_time;
        } date;
        Image* image;
        LibraryRecord* library;
        StructRecord* structure;
    };
};
static_assert(sizeof(Value) == 32, "a value cell is 32 bytes");
static_assert(offsetof(Value, index) == 4 && offsetof(Value, raw) == 8 && offsetof(Value, word.sym) == 16 &&
                  offsetof(Value, word.canon) == 20 && offsetof(Value, pair.y) == 16,
              "make_cell and its users rely on this layout");

// ---- datatype names and classes ----------------------------------------------------------

// "none!" .. "struct!" for codes 0..40; "unknown!" outside.
const char* type_name(int type);

constexpr bool is_any_word(int t) { return t >= T_WORD && t <= T_REFINEMENT; }
constexpr bool is_any_path(int t) { return t == T_PATH || (t >= T_SET_PATH && t <= T_LIT_PATH); }
constexpr bool is_any_block(int t) { return t == T_BLOCK || t == T_PAREN; }
// Blocks, parens and paths: every type whose buffer holds value cells.
constexpr bool is_cell_series(int t) { return is_any_block(t) || is_any_path(t); }
inline bool is_any_string(int t) { return t == T_STRING || (t >= T_FILE && t <= T_TAG); }
inline bool is_series(int t) {
    return is_any_string(t) || t == T_BINARY || is_any_block(t) || t == T_IMAGE;
}
// Every type whose payload is a series buffer (includes bitsets and paths).
inline bool has_series(int t) {
    return is_any_string(t) || t == T_BINARY || t == T_BITSET || is_cell_series(t);
}
inline bool is_any_function(int t) { return t == T_FUNCTION || t == T_NATIVE || t == T_ROUTINE; }
inline bool is_number(int t) { return t == T_INTEGER || t == T_DECIMAL; }

// The truth rule: none and unset are false, a logic is itself, everything else is true.
inline bool is_true(const Value& v) {
    return v.type > T_UNSET && (v.type != T_LOGIC || v.logic);
}

// ---- constructors ------------------------------------------------------------------------
// Each returns a fresh cell with every unused field zero.

// The scalar constructors assemble the cell in registers and store it as two 16-byte
// halves, the width every whole-cell copy reads it with. (A cell stored field by field,
// or even as four 64-bit words, makes the next whole-cell copy wait for those narrow
// stores to drain, which on the evaluator's paths cost more than the work itself.)
// Word 0 is the header (type in its low byte; length, flags and index zero), words 1 to 3
// the payload.
static_assert(std::endian::native == std::endian::little, "cell words assume little-endian layout");
inline Value make_cell(uint64_t header, uint64_t p0, uint64_t p1 = 0, uint64_t p2 = 0) {
    Value v;
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&v), _mm_set_epi64x(int64_t(p0), int64_t(header)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&v) + 1, _mm_set_epi64x(int64_t(p2), int64_t(p1)));
#else
    const uint64_t words[4] = {header, p0, p1, p2};
    std::memcpy(static_cast<void*>(&v), words, sizeof v);
#endif
    return v;
}

inline Value make_none() { return make_cell(0, 0); }
inline Value make_typed(int type) { return make_cell(uint8_t(type), 0); }
inline Value make_unset() { return make_typed(T_UNSET); }
inline Value make_logic(bool flag) { return make_cell(T_LOGIC, flag ? 1 : 0); }
inline Value make_integer(int64_t i) { return make_cell(T_INTEGER, uint64_t(i)); }
inline Value make_decimal(double d) { return make_cell(T_DECIMAL, std::bit_cast<uint64_t>(d)); }
inline Value make_char(uint8_t c) { return make_cell(T_CHAR, c); }
inline Value make_money(int64_t ten_thousandths) { return make_cell(T_MONEY, uint64_t(ten_thousandths)); }
inline Value make_pair(int64_t x, int64_t y) { return make_cell(T_PAIR, uint64_t(x), uint64_t(y)); }
inline Value make_datatype(int code) { return make_cell(T_DATATYPE, uint32_t(code)); }
// Four bytes; length 3 when the fourth is 255, else 4.
Value make_tuple(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);
// Any number of components up to 10 (more are dropped); a 3-tuple gets 255 in byte four.
Value make_tuple_n(const uint8_t* bytes, int count);
Value make_time(int64_t seconds, uint32_t nanos);
Value make_date(int64_t day);  // a date alone
Value make_date_time(int64_t day, int64_t seconds, uint32_t nanos, int zone_minutes);

// Words: `type` is one of the any-word codes; the result is unbound.
Value make_word(int type, Sym sym);
Value make_word(int type, std::string_view spelling);

// Series values over an existing buffer.
Value make_series(int type, Series* s, int32_t index = 0);
// A new string! holding a copy of the text (capacity length + 1).
Value make_string(std::string_view text);
Value make_string_typed(int type, std::string_view text);  // file!, url!, tag!, ...
// A new binary! holding a copy of the bytes (capacity max(count, 1)).
Value make_binary(const void* bytes, int32_t count);
// A new empty block! with room for `capacity` cells (8 by default).
Value make_block(int32_t capacity = 8);
Value make_object(Context* ctx);
// A new image of the given size (sides below 1 become 1), every byte zero: black and
// opaque. A size beyond IMAGE_MAX_PIXELS is reported through gc_out_of_memory.
Value make_image(int32_t width, int32_t height);
Value make_function_value(int type, Function* f);

// Equal bit patterns (same datatype, same payload, same header): identity of cells.
inline bool cells_identical(const Value& a, const Value& b) {
    return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

}  // namespace quarn
