/*
 * Registers the construction and conversion natives as rows of name, argument spec and handler,
 * and sizes the table from the array itself. The two view conversions wrap one series in a second
 * value of another type at index 0, taking a new reference, and pass every other source type
 * through unchanged. The remaining small handlers pull their arguments out of fixed slots and hand
 * them to the encoding and compression helpers.
 */
#include "convert/natives_convert.h"

#include "convert/compress.h"
#include "convert/encode.h"
#include "convert/make.h"
#include "convert/to.h"
#include "core/gc.h"
#include "core/series.h"
#include "natives/bitset.h"

namespace quarn {

Value as_string_value(const Value& v) {
    // Only a binary is rewrapped; any other value, a string included, is returned as it stands.
    if (v.type != T_BINARY) return v;
    Series* s = v.series;
    // A buffer already tagged for characters needs no change. A byte buffer is grown by one byte
    // and retagged so that the slot at its length can hold the NUL.
    if (s->kind == SK_BYTES) {
        // Room for the terminator: character buffers hold capacity + 1 bytes.
        series_resize_storage(s, size_t(s->capacity) + 1);
        s->kind = SK_CHARS;
        series_chars(s)[s->length] = 0;
    }
    // The new string shares the series with the binary, so the count rises before wrapping, and
    // each of the two values holds one reference.
    ++s->refs;
    // The view starts at index 0 whatever the source value's index was.
    return make_series(T_STRING, s, 0);
}

Value as_binary_value(const Value& v) {
    // No storage change is needed in this direction, because a character buffer already holds the
    // bytes a binary reads.
    if (v.type != T_STRING) return v;
    ++v.series->refs;
    return make_series(T_BINARY, v.series, 0);
}

namespace {

// Slots: value, /base flag, base-value (the flag itself is not consulted).
void n_enbase(Value* result, Value* args, int) { *result = enbase_value(args[0], args[2]); }
// Uses the same slot layout as enbase: args[2] holds the base value.
void n_debase(Value* result, Value* args, int) { *result = debase_value(args[0], args[2]); }
void n_dehex(Value* result, Value* args, int) { *result = dehex_value(args[0]); }
void n_to_hex(Value* result, Value* args, int) { *result = to_hex_value(args[0]); }
void n_as_string(Value* result, Value* args, int) { *result = as_string_value(args[0]); }
void n_as_binary(Value* result, Value* args, int) { *result = as_binary_value(args[0]); }
void n_compress(Value* result, Value* args, int) { *result = compress_value(args[0]); }
void n_decompress(Value* result, Value* args, int) { *result = decompress_value(args[0]); }

}  // namespace

// The last four rows convert to block!, so to-hash, to-list, to-map and to-typeset all return
// blocks.
const NativeRow CONVERT_NATIVES[] = {
    {"make", "type spec", n_make},
    {"construct", "block /with object", n_construct},
    {"charset", "chars", n_charset},
    {"with", "prototype spec", n_with},
    {"enbase", "value /base base-value", n_enbase},
    {"debase", "value /base base-value", n_debase},
    {"dehex", "value", n_dehex},
    {"to-hex", "value", n_to_hex},
    {"as-string", "string", n_as_string},
    {"as-binary", "string", n_as_binary},
    {"compress", "data", n_compress},
    {"decompress", "data", n_decompress},
    {"to", "type spec", n_to},
    {"to-integer", "value", n_to_fixed<T_INTEGER>},
    {"to-decimal", "value", n_to_fixed<T_DECIMAL>},
    {"to-string", "value", n_to_fixed<T_STRING>},
    {"to-block", "value", n_to_fixed<T_BLOCK>},
    {"to-binary", "value", n_to_fixed<T_BINARY>},
    {"to-char", "value", n_to_fixed<T_CHAR>},
    {"to-logic", "value", n_to_fixed<T_LOGIC>},
    {"to-word", "value", n_to_fixed<T_WORD>},
    {"to-lit-word", "value", n_to_fixed<T_LIT_WORD>},
    {"to-set-word", "value", n_to_fixed<T_SET_WORD>},
    {"to-get-word", "value", n_to_fixed<T_GET_WORD>},
    {"to-refinement", "value", n_to_fixed<T_REFINEMENT>},
    {"to-file", "value", n_to_fixed<T_FILE>},
    {"to-tuple", "value", n_to_fixed<T_TUPLE>},
    {"to-pair", "value", n_to_fixed<T_PAIR>},
    {"to-path", "value", n_to_fixed<T_PATH>},
    {"to-set-path", "value", n_to_fixed<T_SET_PATH>},
    {"to-get-path", "value", n_to_fixed<T_GET_PATH>},
    {"to-lit-path", "value", n_to_fixed<T_LIT_PATH>},
    {"to-datatype", "value", n_to_fixed<T_DATATYPE>},
    {"to-date", "value", n_to_fixed<T_DATE>},
    {"to-time", "value", n_to_fixed<T_TIME>},
    {"to-money", "value", n_to_fixed<T_MONEY>},
    {"to-email", "value", n_to_fixed<T_EMAIL>},
    {"to-url", "value", n_to_fixed<T_URL>},
    {"to-tag", "value", n_to_fixed<T_TAG>},
    {"to-issue", "value", n_to_fixed<T_ISSUE>},
    {"to-object", "value", n_to_fixed<T_OBJECT>},
    {"to-paren", "value", n_to_fixed<T_PAREN>},
    {"to-bitset", "value", n_to_fixed<T_BITSET>},
    {"to-hash", "value", n_to_fixed<T_BLOCK>},
    {"to-list", "value", n_to_fixed<T_BLOCK>},
    {"to-map", "value", n_to_fixed<T_BLOCK>},
    {"to-typeset", "value", n_to_fixed<T_BLOCK>},
};
// The count follows from the array size, so adding a row needs no other edit.
const int CONVERT_NATIVE_COUNT = int(sizeof CONVERT_NATIVES / sizeof CONVERT_NATIVES[0]);

}  // namespace quarn
