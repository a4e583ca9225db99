/*
 * Converts between raw bytes and text in base 2, base 16 and base 64, decodes percent escapes, and
 * renders a number as eight hex digits. Each conversion is split into a sizing function
 * (enbase_length, debase_capacity) and an `_into` function that fills a buffer the caller has
 * already sized. The `_text` wrappers build std containers around that pair, and the `_value`
 * wrappers allocate series, setting the final length from what was written. The decoders look
 * characters up in static DigitTables, built once before any of these functions run.
 */
#include "convert/encode.h"

#include <cmath>
#include <cstring>

#include "core/gc.h"
#include "core/series.h"

namespace quarn {

namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";
const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Character classes for decoding: the digit value, or 0xFF for "not a digit".
struct DigitTables {
    uint8_t hex[256];
    uint8_t base64[256];
    DigitTables() {
        std::memset(hex, 0xFF, sizeof hex);
        std::memset(base64, 0xFF, sizeof base64);
        for (int i = 0; i < 10; ++i) hex['0' + i] = uint8_t(i);
        for (int i = 0; i < 6; ++i) {
            hex['A' + i] = uint8_t(10 + i);
            hex['a' + i] = uint8_t(10 + i);
        }
        // The base-64 table is filled from the same alphabet the encoder indexes, so the two
        // always agree; '=' stays 0xFF and the decoder skips it as padding.
        for (int i = 0; i < 64; ++i) base64[uint8_t(BASE64_ALPHABET[i])] = uint8_t(i);
    }
};
const DigitTables digits;

// A character that is not a hex digit counts as 0, so the pair "G1" decodes to the byte 0x01.
inline uint8_t hex_nibble_or_zero(char c) {
    uint8_t v = digits.hex[uint8_t(c)];
    return v == 0xFF ? 0 : v;
}

enum Kind { BASE2, BASE16, BASE64 };
// Every base other than 2 and 16, such as 8, 10 or a negative number, is treated as base 64.
inline Kind kind_of(int64_t base) { return base == 2 ? BASE2 : base == 16 ? BASE16 : BASE64; }

// Writes 4 characters per 3 input bytes, and a final group of 1 or 2 bytes is padded with '='. For
// one byte 0x4D, v is 0x4D0000, whose 6-bit groups 19 and 16 give "TQ==".
void base64_encode(const uint8_t* p, size_t n, char* out) {
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        out[0] = BASE64_ALPHABET[v >> 18];
        out[1] = BASE64_ALPHABET[(v >> 12) & 63];
        out[2] = BASE64_ALPHABET[(v >> 6) & 63];
        out[3] = BASE64_ALPHABET[v & 63];
        out += 4;
    }
    if (i < n) {
        uint32_t v = uint32_t(p[i]) << 16 | (i + 1 < n ? uint32_t(p[i + 1]) << 8 : 0);
        out[0] = BASE64_ALPHABET[v >> 18];
        out[1] = BASE64_ALPHABET[(v >> 12) & 63];
        out[2] = i + 1 < n ? BASE64_ALPHABET[(v >> 6) & 63] : '=';
        out[3] = '=';
    }
}

// Characters outside the alphabet, including '=' and whitespace, are skipped. Bits are gathered
// six at a time and a byte is emitted once 8 are pending, and fewer than 8 left at the end are
// dropped. For "TQ==", 19 then 16 give 12 bits, and acc >> 4 = 1232 >> 4 = 0x4D.
size_t base64_decode(const char* text, size_t n, uint8_t* out) {
    const uint8_t* t = reinterpret_cast<const uint8_t*>(text);
    uint8_t* o = out;
    uint32_t acc = 0;
    int bits = 0;
    size_t i = 0;
    while (i < n) {
        // Four alphabet characters on a byte boundary make three bytes at once.
        if (bits == 0 && i + 4 <= n) {
            uint32_t a = digits.base64[t[i]], b = digits.base64[t[i + 1]],
                     c = digits.base64[t[i + 2]], d = digits.base64[t[i + 3]];
            // A valid digit is below 64, so its top two bits are clear, while 0xFF sets them.
            if (((a | b | c | d) & 0xC0) == 0) {  // 0xFF marks a non-alphabet character
                uint32_t v = a << 18 | b << 12 | c << 6 | d;
                o[0] = uint8_t(v >> 16);
                o[1] = uint8_t(v >> 8);
                o[2] = uint8_t(v);
                o += 3;
                i += 4;
                continue;
            }
        }
        uint32_t v = digits.base64[t[i++]];
        if (v == 0xFF) continue;
        // Only up to 13 bits are ever pending, so masking to 24 bits keeps acc from overflowing
        // without losing any of them.
        acc = (acc << 6 | v) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = uint8_t(acc >> bits);
        }
    }
    return size_t(o - out);
}

// A new string!/issue! buffer of `length` characters, filled by the caller.
Series* chars_buffer(size_t length) {
    // Sizes at or beyond SERIES_MAX go to gc_out_of_memory before the narrowing to int32_t below.
    if (length >= size_t(SERIES_MAX)) gc_out_of_memory(length);
    Series* s = series_new(SK_CHARS, int32_t(length));
    return s;
}

}  // namespace

int64_t encoding_base(const Value& base_slot) {
    // A none or any other non-integer slot selects base 64.
    return base_slot.type == T_INTEGER ? base_slot.integer : 64;
}

size_t enbase_length(size_t count, int64_t base) {
    switch (kind_of(base)) {
        case BASE2: return count * 8;
        case BASE16: return count * 2;
        // Rounds up to whole groups: 4 bytes make 2 groups, so 8 characters.
        default: return (count + 2) / 3 * 4;
    }
}

void enbase_into(const uint8_t* data, size_t count, int64_t base, char* out) {
    switch (kind_of(base)) {
        case BASE2:
            for (size_t i = 0; i < count; ++i) {
                for (int b = 7; b >= 0; --b) *out++ = char('0' + ((data[i] >> b) & 1));
            }
            break;
        case BASE16:
            for (size_t i = 0; i < count; ++i) {
                *out++ = HEX_DIGITS[data[i] >> 4];
                *out++ = HEX_DIGITS[data[i] & 15];
            }
            break;
        default: base64_encode(data, count, out); break;
    }
}

// An upper bound, not the exact size. Bases 2 and 16 drop a trailing partial group, and the extra
// 3 for base 64 covers a final group of fewer than four characters.
size_t debase_capacity(size_t count, int64_t base) {
    switch (kind_of(base)) {
        case BASE2: return count / 8;
        case BASE16: return count / 2;
        default: return count / 4 * 3 + 3;
    }
}

size_t debase_into(const char* text, size_t count, int64_t base, uint8_t* out) {
    switch (kind_of(base)) {
        case BASE16: {
            // Pairs are taken by position with nothing skipped, so an odd trailing character is
            // ignored: "ABC" gives the single byte 0xAB.
            size_t pairs = count / 2;
            for (size_t i = 0; i < pairs; ++i) {
                out[i] = uint8_t(hex_nibble_or_zero(text[2 * i]) << 4 | hex_nibble_or_zero(text[2 * i + 1]));
            }
            return pairs;
        }
        case BASE2: {
            size_t written = 0;
            unsigned acc = 0, bits = 0;
            for (size_t i = 0; i < count; ++i) {
                char c = text[i];
                // Characters other than '0' and '1' are skipped, so "1010 0101" gives 0xA5, and a
                // final group of fewer than 8 bits is dropped.
                if (c != '0' && c != '1') continue;
                acc = (acc << 1) | unsigned(c - '0');
                if (++bits == 8) {
                    out[written++] = uint8_t(acc);
                    acc = bits = 0;
                }
            }
            return written;
        }
        default: return base64_decode(text, count, out);
    }
}

// The output is never longer than the input, so `out` needs count bytes. "%41" becomes 'A', while
// "%zz" or a '%' with fewer than two characters after it is copied unchanged.
size_t dehex_into(const char* text, size_t count, char* out) {
    size_t w = 0;
    for (size_t i = 0; i < count; ++i) {
        if (text[i] == '%' && i + 2 < count) {
            uint8_t hi = digits.hex[uint8_t(text[i + 1])], lo = digits.hex[uint8_t(text[i + 2])];
            if (hi != 0xFF && lo != 0xFF) {
                out[w++] = char(hi << 4 | lo);
                i += 2;
                continue;
            }
        }
        out[w++] = text[i];
    }
    return w;
}

void hex32_into(uint32_t n, char out[8]) {
    // Fills from the last digit back, always writing eight digits: 255 gives "000000FF".
    for (int i = 7; i >= 0; --i, n >>= 4) out[i] = HEX_DIGITS[n & 15];
}

std::string enbase_text(std::string_view bytes, int64_t base) {
    std::string out(enbase_length(bytes.size(), base), '\0');
    enbase_into(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), base, out.data());
    return out;
}

std::vector<uint8_t> debase_text(std::string_view text, int64_t base) {
    std::vector<uint8_t> out(debase_capacity(text.size(), base));
    out.resize(debase_into(text.data(), text.size(), base, out.data()));
    return out;
}

std::string dehex_text(std::string_view text) {
    std::string out(text.size(), '\0');
    out.resize(dehex_into(text.data(), text.size(), out.data()));
    return out;
}

Value enbase_value(const Value& value, const Value& base_slot) {
    const uint8_t* data = nullptr;
    // Any type other than string or binary encodes as empty input and yields an empty string.
    size_t count = 0;
    if (value.type == T_STRING) {
        count = size_t(value_len(value));
        if (count) data = value_bytes(value);
    } else if (value.type == T_BINARY) {
        data = series_bytes(value.series);
        count = size_t(value.series->length);
    }
    const int64_t base = encoding_base(base_slot);
    const size_t length = enbase_length(count, base);
    Series* s = chars_buffer(length);
    if (count) enbase_into(data, count, base, series_chars(s));
    series_set_length(s, int32_t(length));
    return make_series(T_STRING, s);
}

Value debase_value(const Value& value, const Value& base_slot) {
    const int64_t base = encoding_base(base_slot);
    // Any non-string input gives an empty binary rather than being returned unchanged.
    if (value.type != T_STRING) return make_binary(nullptr, 0);
    std::string_view text = value_text(value);
    Series* s = series_new(SK_BYTES, int32_t(debase_capacity(text.size(), base)));
    size_t written = text.empty() ? 0 : debase_into(text.data(), text.size(), base, series_bytes(s));
    series_set_length(s, int32_t(written));
    return make_series(T_BINARY, s);
}

Value dehex_value(const Value& value) {
    // Unlike debase_value, a non-string value is returned unchanged.
    if (value.type != T_STRING) return value;
    std::string_view text = value_text(value);
    Series* s = chars_buffer(text.size());
    size_t written = text.empty() ? 0 : dehex_into(text.data(), text.size(), series_chars(s));
    series_set_length(s, int32_t(written));
    return make_series(T_STRING, s);
}

Value to_hex_value(const Value& value) {
    uint32_t n = 0;
    switch (value.type) {
        // Only the low 32 bits are kept, so -1 gives FFFFFFFF.
        case T_INTEGER: n = uint32_t(uint64_t(value.integer)); break;
        case T_CHAR: n = value.ch; break;
        case T_DECIMAL: {
            // Rounded halves away from zero, then reduced modulo 2^32 in floating point:
            // exact for every finite double, so values beyond 64 bits convert without
            // undefined behaviour.
            double r = std::round(value.decimal);
            if (std::isfinite(r)) {
                double m = std::fmod(r, 4294967296.0);
                if (m < 0) m += 4294967296.0;
                n = uint32_t(m);
            }
            break;
        }
        // Any other type renders as "00000000".
        default: break;
    }
    char digits8[8];
    hex32_into(n, digits8);
    return make_string_typed(T_ISSUE, std::string_view(digits8, 8));
}

}  // namespace quarn
