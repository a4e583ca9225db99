// The number rules: integers, decimals, pairs, tuples, times, dates and money.
//
// Every field is read with saturating or wrapping arithmetic, so no literal, however
// long, overflows; numbers out of the 64-bit range saturate at its ends.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/date.h"
#include "text/scan_lex.h"

namespace quarn {

namespace {

constexpr int TUPLE_MAX = 10;
constexpr size_t NUMBER_TEXT_MAX = 400;  // longest numeric text handed to strtod

// Wrapping arithmetic for the parts of a time (integers wrap in the language).
inline int64_t wrap_add(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
inline int64_t wrap_mul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

inline bool is_sign(uint8_t c) { return c == '+' || c == '-'; }

constexpr uint64_t MAGNITUDE_CAP = uint64_t(INT64_MAX) + 1;

// Magnitude of the digits at q, saturating at 2^63, and the end of the digits.
uint64_t read_magnitude(const Scanner& s, const char* q, const char** after) {
    uint64_t v = 0;
    for (; is_digit(s.at(q)); ++q) {
        uint64_t d = uint64_t(*q - '0');
        v = v > (MAGNITUDE_CAP - d) / 10 ? MAGNITUDE_CAP : v * 10 + d;
    }
    *after = q;
    return v;
}

inline int64_t to_signed(uint64_t magnitude, bool negative) {
    if (negative) return magnitude >= MAGNITUDE_CAP ? INT64_MIN : -int64_t(magnitude);
    return magnitude > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(magnitude);
}

// An optional sign and digits at q; the signed value (saturating) and the end.
int64_t read_signed(const Scanner& s, const char* q, const char** after) {
    bool neg = false;
    if (is_sign(s.at(q))) neg = *q++ == '-';
    return to_signed(read_magnitude(s, q, after), neg);
}

// `.digits` at q: the fraction as nanoseconds (truncated), q moved past all the digits.
uint32_t read_fraction(const Scanner& s, const char** q) {
    if (s.at(*q) != '.' || !is_digit(s.at(*q + 1))) return 0;
    const char* p = *q + 1;
    uint32_t nanos = 0;
    int places = 0;
    for (; is_digit(s.at(p)); ++p) {
        if (places < 9) nanos = nanos * 10 + uint32_t(*p - '0'), ++places;
    }
    for (; places < 9; ++places) nanos *= 10;
    *q = p;
    return nanos;
}

// `h:m[:s][.f]` from q (at the hour digits); for times and for the time of a date.
struct Clock {
    int64_t hours = 0, minutes = 0, seconds = 0;
    uint32_t nanos = 0;
};
const char* read_clock(const Scanner& s, const char* q, Clock* c) {
    c->hours = read_digits(s, q, &q);
    if (s.at(q) != ':') return q;
    c->minutes = read_digits(s, q + 1, &q);
    if (s.at(q) == ':') c->seconds = read_digits(s, q + 1, &q);
    c->nanos = read_fraction(s, &q);
    return q;
}
int64_t clock_seconds(const Clock& c) {
    return wrap_add(wrap_add(wrap_mul(c.hours, 3600), wrap_mul(c.minutes, 60)), c.seconds);
}

// Rule 1: a time. `digits` is the hour run (after any sign).
Value scan_time(Scanner& s, const char* digits, bool negative) {
    Clock c;
    const char* q = read_clock(s, digits, &c);
    uint8_t a = uint8_t(s.at(q) | 0x20), m = uint8_t(s.at(q + 1) | 0x20);
    if ((a == 'a' || a == 'p') && m == 'm' && !is_alpha(s.at(q + 2))) {
        if (a == 'a' && c.hours == 12) c.hours = 0;
        if (a == 'p' && c.hours < 12) c.hours += 12;
        q += 2;
    }
    s.p = q;
    int64_t secs = clock_seconds(c);
    // The sign lives in the seconds; a negative time under a second keeps it in the
    // nanoseconds, stored negated.
    if (negative && secs == 0) return make_time(0, uint32_t(-int32_t(c.nanos)));
    return make_time(negative ? int64_t(0 - uint64_t(secs)) : secs, c.nanos);
}

const char* const MONTHS[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                "jul", "aug", "sep", "oct", "nov", "dec"};

// Three letters at q as a month 1..12, or 0.
int month_at(const Scanner& s, const char* q) {
    char m[3];
    for (int i = 0; i < 3; ++i) m[i] = char(s.at(q + i) | 0x20);
    for (int i = 0; i < 12; ++i)
        if (std::memcmp(m, MONTHS[i], 3) == 0 && is_alpha(s.at(q)) && is_alpha(s.at(q + 1)) &&
            is_alpha(s.at(q + 2)))
            return i + 1;
    return 0;
}

// The optional time of day and zone after a date, from q; sets the cursor.
Value finish_date(Scanner& s, const char* q, int64_t year, int64_t month, int64_t day) {
    int64_t days = days_from_civil(year, month, day);
    uint8_t c = s.at(q);
    // A negative time of day, `/-h:m`, is how the molder writes one.
    const bool negative = c == '/' && s.at(q + 1) == '-' && is_digit(s.at(q + 2));
    if (!negative && !((c == '/' || c == 'T') && is_digit(s.at(q + 1)))) {
        s.p = q;
        return make_date(days);
    }
    Clock clock;
    q = read_clock(s, q + (negative ? 2 : 1), &clock);
    int64_t zone = 0;
    uint8_t z = s.at(q);
    if (is_sign(z) && is_digit(s.at(q + 1))) {
        int64_t h = read_digits(s, q + 1, &q), m = 0;
        if (s.at(q) == ':') m = read_digits(s, q + 1, &q);
        // The cell keeps the zone in 16 bits: clamp rather than wrap.
        if (h > 546) h = 546;
        if (m > 32767) m = 32767;
        zone = h * 60 + m;
        if (zone > 32767) zone = 32767;
        if (z == '-') zone = -zone;
    } else if (z == 'Z' || z == 'z') {
        ++q;
    }
    s.p = q;
    int64_t secs = clock_seconds(clock);
    uint32_t nanos = clock.nanos;
    if (negative) {
        // As in a time: the sign in the seconds, or in the nanoseconds under a second.
        if (secs == 0) nanos = uint32_t(-int32_t(nanos));
        else secs = int64_t(0 - uint64_t(secs));
    }
    return make_date_time(days, secs, nanos, int(zone));
}

// Rule 4 (tuple part): up to ten dot-separated segments from the start of the text.
Value scan_tuple(Scanner& s, const char* start) {
    uint8_t bytes[TUPLE_MAX] = {};
    int count = 0;
    const char* q = start;
    for (;;) {
        int64_t v = read_signed(s, q, &q);
        if (count < TUPLE_MAX) bytes[count++] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        if (s.at(q) != '.') break;
        ++q;
        if (s.at(q) == 0) break;
        if (count == TUPLE_MAX) {
            // Segments past the tenth: consumed and dropped.
            while (is_digit(s.at(q))) {
                read_digits(s, q, &q);
                if (s.at(q) != '.' || !is_digit(s.at(q + 1))) break;
                ++q;
            }
            break;
        }
    }
    s.p = q;
    Value v = make_tuple_n(bytes, count);
    if (count <= 3) v.tuple[3] = 255;
    return v;
}

Value scan_decimal(Scanner& s, const char* start) {
    double d = 0;
    const char* after = start;
    if (!read_double(s, start, &d, &after)) after = start + 1;
    s.p = after;
    return make_decimal(d);
}

}  // namespace

int64_t read_digits(const Scanner& s, const char* q, const char** after) {
    return to_signed(read_magnitude(s, q, after), false);
}

bool read_double(const Scanner& s, const char* q, double* out, const char** after) {
    // Only number characters go to the conversion, so hexadecimal floats and the words
    // inf and nan are never read as numbers.
    size_t n = 0;
    for (uint8_t c; (c = s.at(q + n)) != 0 &&
                    (is_digit(c) || is_sign(c) || c == '.' || c == 'e' || c == 'E');)
        ++n;
    char small[NUMBER_TEXT_MAX + 1];
    std::string large;
    char* buf = small;
    if (n > NUMBER_TEXT_MAX) {
        large.assign(q, n);
        buf = large.data();
    } else {
        std::memcpy(small, q, n);
        small[n] = 0;
    }
    char* stop = nullptr;
    double d = std::strtod(buf, &stop);
    if (stop == buf) return false;
    *out = d;
    *after = q + (stop - buf);
    return true;
}

int64_t round_saturate(double d) {
    if (std::isnan(d)) return 0;
    double r = std::round(d);  // halves away from zero
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(r);
}

bool scan_money(Scanner& s, const char* q, bool negative, Value* out) {
    if (cc_is(s.at(q), CC_SPACE)) return false;
    double amount = 0;
    const char* after = q;
    if (!read_double(s, q, &amount, &after)) return false;
    int64_t units = round_saturate(amount * 10000.0);
    if (negative) units = units == INT64_MIN ? INT64_MAX : -units;
    *out = make_money(units);
    s.p = after;
    return true;
}

Value scan_number(Scanner& s) {
    const char* start = s.p;
    bool negative = s.cur() == '-';
    const char* digits = start + (is_sign(s.cur()) ? 1 : 0);
    if (s.at(digits) == '.') return scan_decimal(s, start);  // `.5`, `-.5`

    const char* q;
    int64_t signed_first = to_signed(read_magnitude(s, digits, &q), negative);
    uint8_t c = s.at(q), next = s.at(q + 1);
    if (c == ':') return scan_time(s, digits, negative);
    if ((c == '-' || c == '/') && is_alpha(next)) {
        if (int month = month_at(s, q + 1)) {
            const char* r = q + 4;
            int64_t year = 0;
            uint8_t sep = s.at(r);
            if (sep == '-' || sep == '/') {
                ++r;
                if (is_digit(s.at(r)) || (s.at(r) == '-' && is_digit(s.at(r + 1))))
                    year = read_signed(s, r, &r);
            }
            return finish_date(s, r, year, month, signed_first);
        }
    } else if ((c == '-' || c == '/') && is_digit(next)) {
        const char* r;
        int64_t month = read_digits(s, q + 1, &r);
        if (s.at(r) == '-') {
            int64_t day = read_digits(s, r + 1, &r);
            return finish_date(s, r, signed_first, month, day);
        }
    }
    if (c == '.') {
        const char* r = q + 1;
        while (is_digit(s.at(r))) ++r;
        if (s.at(r) == '.') return scan_tuple(s, start);
        return scan_decimal(s, start);
    }
    if (c == 'e' || c == 'E') {
        const char* r = q + 1;
        if (is_sign(s.at(r))) ++r;
        if (is_digit(s.at(r))) return scan_decimal(s, start);
    }
    if (c == 'x' || c == 'X') {
        const char* r = q + 1;
        if (is_sign(s.at(r))) ++r;
        if (is_digit(s.at(r)) || s.at(r) == '.') {
            double y = 0;
            const char* after = r;
            if (!read_double(s, q + 1, &y, &after)) after = r;
            s.p = after;
            return make_pair(signed_first, round_saturate(y));
        }
    }
    s.p = q;
    return make_integer(signed_first);
}

}  // namespace quarn
