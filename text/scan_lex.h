// Scanner internals shared by the literal readers (text/scan.cpp, text/scan_number.cpp).
// Every read goes through `at`, which yields 0 at and beyond the end of the text, so no
// rule can read past it.
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"
#include "text/scan.h"

namespace quarn {

// Character class bits.
enum : uint8_t {
    CC_DELIM = 1,  // ends a word, number, issue or file run
    CC_SPACE = 2,  // TAB LF CR SPACE
    CC_DIGIT = 4,
    CC_HEX = 8,
    CC_ALPHA = 16,  // ASCII letters only
};
struct ScanClasses {
    uint8_t t[256] = {};
    constexpr ScanClasses() {
        const char delims[] = "\t\n\r \"[](){};";  // and the NUL that ends the literal
        for (char c : delims) t[uint8_t(c)] |= CC_DELIM;
        const char spaces[] = "\t\n\r ";
        for (int i = 0; i < 4; ++i) t[uint8_t(spaces[i])] |= CC_SPACE;
        for (int c = '0'; c <= '9'; ++c) t[c] |= CC_DIGIT | CC_HEX;
        for (int c = 'a'; c <= 'f'; ++c) t[c] |= CC_HEX, t[c - 32] |= CC_HEX;
        for (int c = 'a'; c <= 'z'; ++c) t[c] |= CC_ALPHA, t[c - 32] |= CC_ALPHA;
    }
};
inline constexpr ScanClasses SCAN_CLASSES{};

inline bool cc_is(uint8_t c, uint8_t bits) { return (SCAN_CLASSES.t[c] & bits) != 0; }
inline bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool is_alpha(uint8_t c) { return cc_is(c, CC_ALPHA); }
inline int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Scanner {
    const char* p;
    const char* end;
    // Position of the next `>` at or after `gt_from`, cached so repeated tag tests stay
    // linear: null once no `>` is left in the text.
    const char* gt_at = nullptr;
    const char* gt_from = nullptr;
    std::string scratch;  // text of the literal being built (pointer-free)

    Scanner(const char* from, const char* to) : p(from), end(to) {}

    uint8_t at(const char* q) const { return q < end ? uint8_t(*q) : 0; }
    uint8_t cur() const { return at(p); }
    uint8_t peek(int k) const { return p + k < end ? uint8_t(p[k]) : 0; }
    bool done() const { return p >= end; }
    // End of the run starting at q: the first delimiter (or the end of the text).
    const char* run_end(const char* q) const {
        while (q < end && !cc_is(uint8_t(*q), CC_DELIM)) ++q;
        return q;
    }
};

void skip_space(Scanner& s);
// One value (a whole block for `[`) or the end marker; see `scan_value`.
Value scan_value_in(Scanner& s);
// One character of a string or char literal, escapes decoded. Not called at the end.
uint8_t scan_escape(Scanner& s);
// Word, set-word, get-word, lit-word, refinement or path from the run at the cursor.
Value scan_word(Scanner& s);

// Decimal digits from q: the value (saturating at INT64_MAX) and the end of the digits.
int64_t read_digits(const Scanner& s, const char* q, const char** after);
// The standard string-to-double conversion of the numeric text at q (digits, signs, dots
// and exponent letters only). Returns false when nothing converts.
bool read_double(const Scanner& s, const char* q, double* out, const char** after);
// Rounds to the nearest integer, halves away from zero, saturating at the 64-bit range.
int64_t round_saturate(double d);

// The number rules, from a digit, a signed digit or a (signed) `.digit` at the cursor.
Value scan_number(Scanner& s);
// Money from the text after `$` (at q), negated when `negative`; the cursor is left
// unchanged and false returned when no amount converts.
bool scan_money(Scanner& s, const char* q, bool negative, Value* out);

}  // namespace quarn
