/*
 * Converts values between datatypes for `to`, the to- natives and `make tuple!`/`make pair!`.
 * to_value dispatches on the target code to one converter per target, and each converter switches
 * on the source type, usually falling back to a fixed default. Integers read from text pass
 * through a saturating reader, decimals through saturating rounding or truncation, and times and
 * dates through the scanner. A static object's constructor installs the tuple and pair converters
 * in make_hooks at start-up, and `to image!` depends on a renderer set through
 * to_set_face_renderer.
 */
#include "convert/to.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "convert/make.h"
#include "core/context.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "natives/arith.h"
#include "natives/bitset.h"
#include "text/mold.h"
#include "text/scan.h"

namespace quarn {

// ---- numbers -----------------------------------------------------------------------------

int64_t round_half_away_saturated(double d) {
    // NaN is handled first because it compares false against both bounds, and casting it would be
    // undefined.
    if (std::isnan(d)) return 0;
    double r = std::round(d);
    // The literal 9223372036854775807.0 rounds to 2^63, which int64 cannot hold, so `>=` catches
    // every value from 2^63 upward. The value -2^63 is exact and maps to INT64_MIN either way.
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(r);
}

// Same guards as above, but the result goes toward zero: -2.7 gives -2 here and -3 from the
// rounding version.
int64_t trunc_saturated(double d) {
    if (std::isnan(d)) return 0;
    double r = std::trunc(d);
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(r);
}

namespace {

// Space plus codes 9 to 13 (tab, newline, vertical tab, form feed, carriage return), matching
// isspace in the C locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a signed decimal integer at `pos` the way the C library does: leading whitespace,
// an optional sign, then digits up to the first non-digit; values beyond the int64 range
// saturate. Returns false (pos unchanged) when no digit follows.
bool read_integer(std::string_view text, size_t& pos, int64_t* out) {
    size_t i = pos;
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    uint64_t magnitude = 0;
    // A negative number may reach 2^63, so INT64_MIN is readable.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        uint64_t digit = uint64_t(text[i] - '0');
        // Pins to the limit once magnitude*10+digit would pass it, and stays pinned for later
        // digits: "99999999999999999999" gives INT64_MAX.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    *out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    // pos moves only on success, so a caller can test the character after the number.
    pos = i;
    return true;
}

// 300 gives 255 and -5 gives 0.
uint8_t clamp_byte(int64_t n) { return uint8_t(std::clamp<int64_t>(n, 0, 255)); }

// An item read as an integer: an integer itself, a decimal rounded, a char its code.
int64_t number_of(const Value& v) {
    switch (v.type) {
        case T_INTEGER: return v.integer;
        case T_DECIMAL: return round_half_away_saturated(v.decimal);
        case T_CHAR: return v.ch;
        // Any other item counts as 0, so a word inside a tuple block becomes a zero byte.
        default: return 0;
    }
}

// A tuple of `count` bytes (0..10); a count of 3 or less stores 255 in byte four.
Value tuple_of(const uint8_t* bytes, int count) {
    Value v = make_typed(T_TUPLE);
    std::memcpy(v.tuple, bytes, size_t(count));
    // After a count of 3 or less, byte four reads 255 even though the length excludes it.
    if (count <= 3) v.tuple[3] = 255;
    v.length = uint8_t(count);
    return v;
}

// The form text of a value as a new string (its length is exact: NULs survive).
Value form_string(const Value& v) { return mold_to_string(v, false); }

// A new value of an any-string type holding the form text.
Value form_as(int type, const Value& v) {
    Value s = form_string(v);
    // The form result is a fresh string, so retyping it in place affects no other value.
    s.type = uint8_t(type);
    return s;
}

std::string_view text_at(const Value& v) { return value_text(v); }

// ---- per target --------------------------------------------------------------------------

Value to_integer(const Value& v) {
    switch (v.type) {
        case T_INTEGER: return v;
        case T_LOGIC: return make_integer(v.logic ? 1 : 0);
        // Truncates toward zero (2.9 gives 2, -2.9 gives -2), unlike number_of, which rounds.
        case T_DECIMAL: return make_integer(trunc_saturated(v.decimal));
        case T_CHAR: return make_integer(v.ch);
        case T_PAIR: return make_integer(v.pair.x);
        case T_TIME: return make_integer(v.time.seconds);
        // Money is kept in ten-thousandths, so the division truncates: a stored 12500 gives 1.
        case T_MONEY: return make_integer(v.integer / 10000);
        case T_STRING: {
            std::string_view text = text_at(v);
            size_t pos = 0;
            int64_t n;
            // Text after the leading number is ignored, so "12abc" gives 12. Only text with no
            // leading digit raises.
            if (!read_integer(text, pos, &n))
                raise_error("invalid-arg", "to-integer", std::string(text).c_str());
            return make_integer(n);
        }
        default: return make_integer(0);
    }
}

Value to_decimal(const Value& v) {
    switch (v.type) {
        case T_DECIMAL: return v;
        case T_INTEGER: return make_decimal(double(v.integer));
        case T_STRING: {
            std::string text(text_at(v));  // a NUL-terminated copy for strtod
            // strtod stops at the first character it cannot use and gives 0.0 when nothing parses:
            // "1.5e3x" gives 1500.0.
            return make_decimal(std::strtod(text.c_str(), nullptr));
        }
        case T_TIME: return make_decimal(double(time_total(v)) / 1e9);
        case T_MONEY: return make_decimal(double(v.integer) / 10000.0);
        default: return make_decimal(0.0);
    }
}

Value to_char(const Value& v) {
    switch (v.type) {
        case T_CHAR: return v;
        // Only the low 8 bits are kept: 321 gives 65 and -1 gives 255.
        case T_INTEGER: return make_char(uint8_t(uint64_t(v.integer) & 0xFF));
        // The first character's code, or 0 for an empty string.
        case T_STRING: return make_char(value_len(v) ? uint8_t(*value_chars(v)) : 0);
        default: return make_char(0);
    }
}

Value to_binary(const Value& v) {
    switch (v.type) {
        case T_BINARY: return v;
        case T_STRING: {
            std::string_view t = text_at(v);
            // The text's bytes are copied without any terminator.
            return make_binary(t.data(), int32_t(t.size()));
        }
        case T_CHAR: return make_binary(&v.ch, 1);
        // A tuple contributes its stored bytes up to its length, never more than 10.
        case T_TUPLE: return make_binary(v.tuple, std::min<int32_t>(v.length, 10));
        default: {
            // Any other source is formed, and the bytes of that text become the binary.
            Value s = form_string(v);
            return make_binary(value_chars(s), value_len(s));
        }
    }
}

Value to_block(int type, const Value& v) {
    // A block comes back as the same value, sharing its series.
    if (v.type == T_BLOCK) return v;
    if (v.type == T_STRING) {
        Value b = scan_text(text_at(v));
        // The newline flag is cleared only for string sources; scanned binaries keep whatever the
        // scanner set.
        b.series->newline = 0;
        b.type = uint8_t(type);
        return b;
    }
    if (v.type == T_BINARY) {
        const Series* s = v.series;
        Value b = scan_text(std::string_view(reinterpret_cast<const char*>(series_bytes(s)),
                                             size_t(s->length)));
        b.type = uint8_t(type);
        return b;
    }
    // Any other value is wrapped as the single item of a new block.
    Value b = make_block(1);
    series_append_cell(b.series, v);
    b.type = uint8_t(type);
    return b;
}

Value to_paren(const Value& v) {
    // Any block type is retyped to paren and keeps sharing its series.
    if (is_any_block(v.type)) {
        Value p = v;
        p.type = T_PAREN;
        return p;
    }
    Value p = make_block(1);
    series_append_cell(p.series, v);
    p.type = T_PAREN;
    return p;
}

Value to_word(int type, const Value& v) {
    // Word types keep their symbol and change only their type. Other sources become the word
    // spelled by their form text.
    if (is_any_word(v.type)) return make_word(type, v.word.sym);
    if (v.type == T_STRING) return make_word(type, text_at(v));
    Value s = form_string(v);
    return make_word(type, value_text(s));
}

Value path_from_text(int type, std::string_view text) {
    Value path = make_block(4);
    path.type = uint8_t(type);
    size_t start = 0;
    // `<=` lets the segment after the last slash be read; an empty segment from "a//b/" is
    // skipped, giving a, b.
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) slash = text.size();
        std::string_view seg = text.substr(start, slash - start);
        start = slash + 1;
        if (seg.empty()) continue;
        // An all-digit segment becomes an integer: "blk/2" gives word blk and integer 2, while
        // "2x" stays a word.
        bool digits = seg[0] >= '0' && seg[0] <= '9' &&
                      std::all_of(seg.begin(), seg.end(), [](char c) { return c >= '0' && c <= '9'; });
        int64_t n;
        size_t pos = 0;
        if (digits && read_integer(seg, pos, &n)) {
            series_append_cell(path.series, make_integer(n));
        } else {
            series_append_cell(path.series, make_word(T_WORD, seg));
        }
    }
    return path;
}

Value to_path(int type, const Value& v) {
    if (is_any_block(v.type)) {
        // The copy starts at the value's index, clamped into the series, so a block positioned
        // past its tail copies nothing.
        int32_t from = std::clamp(v.index, 0, v.series->length);
        return make_series(type, series_copy(v.series, from, value_len(v)));
    }
    if (v.type == T_STRING) return path_from_text(type, text_at(v));
    // Words give a one-item path; any other source gives an empty path.
    Value path = make_block(1);
    path.type = uint8_t(type);
    if (is_any_word(v.type)) series_append_cell(path.series, make_word(T_WORD, v.word.sym));
    return path;
}

// A copy of the text of a value of the same any-string type, else the form text.
Value to_text_type(int type, const Value& v, bool keep_same) {
    // For the same type, file!, url! and email! return the value itself, while issue! and tag! get
    // a copy.
    if (v.type == type) {
        if (keep_same) return v;
        return make_string_typed(type, text_at(v));
    }
    // A string becomes a file from its raw text rather than its form.
    if (type == T_FILE && v.type == T_STRING) return make_string_typed(T_FILE, text_at(v));
    return form_as(type, v);
}

Value to_datatype(const Value& v) {
    Value s = form_string(v);
    std::string_view text = value_text(s);
    // A word bound to a datatype in the current context wins over the name table.
    if (Sym sym = sym_lookup(text)) {
        const Value* found = lookup_current(sym);
        if (found && found->type == T_DATATYPE) return *found;
    }
    for (int t = 0; t <= T_BITSET; ++t) {
        std::string_view name = type_name(t);
        if (name.size() == text.size() &&
            std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
                // Only ASCII letters are folded, so the names compare case-insensitively.
                auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
                return low(a) == low(b);
            }))
            return make_datatype(t);
    }
    // Text naming no type gives none!.
    return make_datatype(T_NONE);
}

// The first value scanned from a string's text when it has the wanted datatype.
bool scan_first(const Value& v, int type, Value* out) {
    ScanCursor cursor = scan_cursor(text_at(v));
    // Only the first scanned value counts; whatever follows it is ignored.
    Value first = scan_value(cursor);
    if (first.type != type) return false;
    *out = first;
    return true;
}

Value to_time(const Value& v) {
    Value out;
    switch (v.type) {
        case T_TIME: return v;
        // A string that does not scan to a time gives the zero time.
        case T_STRING: return scan_first(v, T_TIME, &out) ? out : make_time(0, 0);
        case T_INTEGER: return make_time(v.integer, 0);
        case T_DECIMAL: {
            // Whole seconds toward zero and the rest in nanoseconds, the sign kept the way
            // every time keeps it; seconds beyond the range saturate.
            int64_t secs = trunc_saturated(v.decimal);
            // For non-finite or huge decimals the fraction is dropped, since subtracting secs
            // would give NaN or lose all precision. NaN gives 0 seconds.
            if (!std::isfinite(v.decimal) || std::fabs(v.decimal) >= 9.2e18) return make_time(secs, 0);
            // 1.25 gives secs 1 and nanos 250000000; -1.25 gives -1 and -250000000.
            int64_t nanos = round_half_away_saturated((v.decimal - double(secs)) * 1e9);
            return time_from_parts(secs, nanos);
        }
        default: return make_time(0, 0);
    }
}

Value to_date(const Value& v) {
    Value out;
    switch (v.type) {
        case T_DATE: return v;
        case T_STRING: return scan_first(v, T_DATE, &out) ? out : make_date(0);
        case T_INTEGER: return make_date(v.integer);
        case T_BLOCK: case T_PAREN:
            if (!date_from_block(v, &out)) raise_error("invalid-arg", "date");
            return out;
        default: return make_date(0);
    }
}

Value to_money(const Value& v) {
    switch (v.type) {
        case T_MONEY: return v;
        // Multiplying in unsigned arithmetic lets overflow wrap instead of being undefined.
        case T_INTEGER: return make_money(int64_t(uint64_t(v.integer) * 10000u));  // wraps
        case T_DECIMAL: {
            // Whole cents; amounts beyond the range saturate at the largest whole-cent value.
            int64_t cents = std::clamp(round_half_away_saturated(v.decimal * 100.0),
                                       INT64_MIN / 100, INT64_MAX / 100);
            return make_money(cents * 100);
        }
        default: return make_money(0);
    }
}

FaceRenderer face_renderer = nullptr;

Value to_image(const Value& v) {
    // A non-object, an image included, is returned unchanged.
    if (v.type != T_OBJECT) return v;
    if (!face_renderer) raise_error("native-not-implemented", "to image!");
    return face_renderer(v, 0);
}

Value to_bitset(const Value& v) {
    if (v.type == T_BITSET) return v;
    Value result, arg = v;
    // Delegates to the charset native with one argument. A copy is passed because the native takes
    // a non-const pointer.
    n_charset(&result, &arg, 1);
    return result;
}

// `make tuple!` and `make pair!` convert as `to` does.
Value make_tuple_hook(const Value* args, int) { return to_tuple(args[1]); }
Value make_pair_hook(const Value* args, int) { return to_pair(args[1]); }

struct InstallMakeHooks {
    InstallMakeHooks() {
        make_hooks[T_TUPLE] = make_tuple_hook;
        make_hooks[T_PAIR] = make_pair_hook;
    }
} install_make_hooks;

}  // namespace

void to_set_face_renderer(FaceRenderer renderer) { face_renderer = renderer; }

Value to_tuple(const Value& v) {
    // Zeroed, so any bytes a case leaves unset read as 0.
    uint8_t bytes[10] = {};
    switch (v.type) {
        case T_TUPLE: return v;
        case T_INTEGER: case T_DECIMAL: case T_CHAR: {
            uint32_t n = uint32_t(uint64_t(number_of(v)));
            return make_tuple(uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n));
        }
        case T_PAIR:
            // Keeps the low bytes of x and y; the third byte stays 0.
            bytes[0] = uint8_t(uint64_t(v.pair.x));
            bytes[1] = uint8_t(uint64_t(v.pair.y));
            return tuple_of(bytes, 3);
        case T_STRING: {
            std::string_view text = text_at(v);
            size_t pos = 0;
            int count = 0;
            int64_t n;
            // Reads up to ten dot-separated numbers, each clamped: "1.300.3" gives 1.255.3.
            // Reading stops at the first character that is not a dot.
            while (count < 10 && read_integer(text, pos, &n)) {
                bytes[count++] = clamp_byte(n);
                if (pos >= text.size() || text[pos] != '.') break;
                ++pos;
            }
            // One or two parts are padded to three ("7" gives 7.0.0); text without a number gives
            // an empty tuple.
            return tuple_of(bytes, count == 0 ? 0 : std::max(count, 3));
        }
        case T_BINARY: {
            const Series* s = v.series;
            int32_t n = std::min<int32_t>(s->length, 4);
            std::memcpy(bytes, series_bytes(s), size_t(n));
            // With fewer than four bytes, the missing ones stay 0 in a 3-byte tuple.
            if (n == 4) return make_tuple(bytes[0], bytes[1], bytes[2], bytes[3]);
            return tuple_of(bytes, 3);
        }
        case T_BLOCK: case T_PAREN: {
            int32_t n = value_len(v);
            if (n > 10) raise_error("out-of-range", "11");
            const Value* items = value_cells(v);
            for (int32_t i = 0; i < n; ++i) bytes[i] = clamp_byte(number_of(items[i]));
            // Blocks follow the same padding as text, and an empty block gives an empty tuple.
            return tuple_of(bytes, n == 0 ? 0 : std::max<int32_t>(n, 3));
        }
        default: return tuple_of(bytes, 4);
    }
}

Value to_pair(const Value& v) {
    switch (v.type) {
        case T_INTEGER: case T_DECIMAL: case T_CHAR: {
            // A single number fills both coordinates.
            int64_t n = number_of(v);
            return make_pair(n, n);
        }
        case T_TUPLE: return make_pair(v.tuple[0], v.tuple[1]);
        case T_PAIR: return v;
        case T_STRING: {
            std::string_view text = text_at(v);
            size_t pos = 0;
            int64_t x = 0, y;
            // "10x20" gives 10x20 and "5" gives 5x5. "x5" gives 0x5, because a failed read leaves
            // x at 0 and pos at the x.
            read_integer(text, pos, &x);
            y = x;
            if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
                ++pos;
                y = 0;
                read_integer(text, pos, &y);
            }
            return make_pair(x, y);
        }
        case T_BLOCK: case T_PAREN: {
            int32_t n = value_len(v);
            if (n == 0) return make_pair(0, 0);
            int64_t x = number_of(value_cells(v)[0]);
            // A one-item block repeats that item for y.
            return make_pair(x, n > 1 ? number_of(value_cells(v)[1]) : x);
        }
        default: return make_pair(0, 0);
    }
}

Value to_value(int type, const Value& v) {
    switch (type) {
        // Any non-logic value becomes its truth value.
        case T_LOGIC: return v.type == T_LOGIC ? v : make_logic(is_true(v));
        case T_INTEGER: return to_integer(v);
        case T_DECIMAL: return to_decimal(v);
        case T_CHAR: return to_char(v);
        case T_TUPLE: return to_tuple(v);
        case T_PAIR: return to_pair(v);
        case T_STRING: return v.type == T_STRING ? v : form_string(v);
        case T_BINARY: return to_binary(v);
        case T_BLOCK: return to_block(T_BLOCK, v);
        case T_PAREN: return to_paren(v);
        case T_WORD: case T_SET_WORD: case T_GET_WORD: case T_LIT_WORD: case T_REFINEMENT:
            return to_word(type, v);
        case T_PATH: case T_SET_PATH: case T_GET_PATH: case T_LIT_PATH: return to_path(type, v);
        case T_FILE: case T_URL: case T_EMAIL: return to_text_type(type, v, true);
        case T_ISSUE: case T_TAG: return to_text_type(type, v, false);
        // Only a block is used as an object spec; any other source builds from an empty block.
        case T_OBJECT: return make_object_from_spec(v.type == T_BLOCK ? v : make_block(1));
        case T_DATATYPE: return to_datatype(v);
        case T_TIME: return to_time(v);
        case T_DATE: return to_date(v);
        case T_MONEY: return to_money(v);
        case T_IMAGE: return to_image(v);
        case T_BITSET: return to_bitset(v);
        // Any other target returns the value unchanged.
        default: return v;
    }
}

void n_to(Value* result, Value* args, int) {
    *result = args[0].type == T_DATATYPE ? to_value(int(args[0].datatype), args[1]) : args[1];
}

}  // namespace quarn
