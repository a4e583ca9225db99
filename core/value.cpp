/*
 * Implements the out-of-line constructors of core/value.h and the datatype-name lookup. Scalar
 * cells (tuple, time, date) start as a zeroed typed cell from make_typed and then have their
 * fields written. Word and series cells are packed directly into header and payload words through
 * make_cell. String, binary and image constructors first get a buffer or record from series_new or
 * the gc allocators, then return a cell pointing to it.
 */
#include "core/value.h"

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"

namespace quarn {

namespace {
// Indexed by datatype code, so the order must follow the Type enumeration exactly, 41 entries.
const char* const TYPE_NAMES[TYPE_COUNT] = {
    "none!",     "unset!",     "logic!",    "integer!",  "decimal!",    "char!",
    "tuple!",    "pair!",      "string!",   "binary!",   "block!",      "word!",
    "set-word!", "get-word!",  "lit-word!", "refinement!", "paren!",    "path!",
    "file!",     "url!",       "email!",    "issue!",    "tag!",        "object!",
    "function!", "native!",    "op!",       "datatype!", "error!",      "time!",
    "date!",     "money!",     "image!",    "vector!",   "bitset!",     "set-path!",
    "get-path!", "lit-path!",  "library!",  "routine!",  "struct!",
};
}  // namespace

const char* type_name(int type) {
    // Negative codes and codes of 41 or more give "unknown!" instead of reading past the table.
    return (type >= 0 && type < TYPE_COUNT) ? TYPE_NAMES[type] : "unknown!";
}

Value make_tuple(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    Value v = make_typed(T_TUPLE);
    v.tuple[0] = b1;
    v.tuple[1] = b2;
    v.tuple[2] = b3;
    v.tuple[3] = b4;
    // For example, (1, 2, 3, 255) gives length 3, read as 1.2.3, while (1, 2, 3, 0) keeps all four
    // components.
    v.length = b4 == 255 ? 3 : 4;
    return v;
}

Value make_tuple_n(const uint8_t* bytes, int count) {
    Value v = make_typed(T_TUPLE);
    if (count < 0) count = 0;
    // Ten is the size of the tuple array; `bytes` must hold at least the clamped count.
    if (count > 10) count = 10;
    std::memcpy(v.tuple, bytes, size_t(count));
    // A 3-tuple is stored the same way make_tuple stores one.
    if (count == 3) v.tuple[3] = 255;
    v.length = uint8_t(count);
    return v;
}

Value make_time(int64_t seconds, uint32_t nanos) {
    Value v = make_typed(T_TIME);
    v.time.seconds = seconds;
    v.time.nanos = nanos;
    return v;
}

Value make_date(int64_t day) {
    Value v = make_typed(T_DATE);
    v.date.day = day;
    return v;
}

Value make_date_time(int64_t day, int64_t seconds, uint32_t nanos, int zone_minutes) {
    Value v = make_date(day);
    v.date.seconds = seconds;
    v.date.nanos = nanos;
    v.date.zone = int16_t(zone_minutes);
    v.date.has_time = 1;
    return v;
}

Value make_word(int type, Sym sym) {  // binding null; symbol and canonical id in word 2
    // The header word is the type alone. Payload word 1, the binding, is null. Word 2 holds the
    // symbol in its low half and the canonical id in its high half, matching the word.sym and
    // word.canon offsets. Word 3, the hint, stays zero.
    return make_cell(uint8_t(type), 0, uint64_t(sym) | (uint64_t(sym_canon(sym)) << 32));
}

Value make_word(int type, std::string_view spelling) { return make_word(type, intern(spelling)); }

Value make_series(int type, Series* s, int32_t index) {  // index in the header's high half
    // Going through uint32_t keeps a negative index's bits intact in the header's upper 32 bits.
    return make_cell(uint8_t(type) | (uint64_t(uint32_t(index)) << 32), reinterpret_cast<uintptr_t>(s));
}

Value make_string_typed(int type, std::string_view text) {
    // This check keeps n + 1, the capacity, within int32_t.
    if (text.size() >= size_t(SERIES_MAX)) gc_out_of_memory(text.size());
    const int32_t n = int32_t(text.size());
    Series* s = series_new(SK_CHARS, n + 1);
    if (n > 0) std::memcpy(series_chars(s), text.data(), size_t(n));  // a new buffer: nothing to move
    series_set_length(s, n);
    return make_series(type, s);
}

Value make_string(std::string_view text) { return make_string_typed(T_STRING, text); }

Value make_binary(const void* bytes, int32_t count) {
    // A negative count yields an empty binary.
    if (count < 0) count = 0;
    Series* s = series_new(SK_BYTES, count);
    series_append_items(s, bytes, count);
    return make_series(T_BINARY, s);
}

Value make_block(int32_t capacity) { return make_series(T_BLOCK, series_new(SK_CELLS, capacity)); }

Value make_object(Context* ctx) { return make_cell(T_OBJECT, reinterpret_cast<uintptr_t>(ctx)); }

Value make_image(int32_t width, int32_t height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // Computed in 64 bits, so 8192 x 8192 x 4 cannot overflow. For example, 0 x 5 becomes 1 x 5,
    // which is 20 bytes.
    uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    if (!image_size_ok(width, height)) gc_out_of_memory(size_t(bytes));
    auto* img = static_cast<Image*>(gc_alloc(sizeof(Image)));
    img->width = width;
    img->height = height;
    img->pixels = static_cast<uint8_t*>(gc_alloc_atomic(size_t(bytes)));
    // Zero transparency makes every pixel black and opaque.
    std::memset(img->pixels, 0, size_t(bytes));
    Value v = make_typed(T_IMAGE);
    v.image = img;
    return v;
}

Value make_function_value(int type, Function* f) {
    return make_cell(uint8_t(type), reinterpret_cast<uintptr_t>(f));
}

}  // namespace quarn
