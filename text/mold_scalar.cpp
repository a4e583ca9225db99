// Text of decimals, tuples, times, dates, money, binaries and bitsets.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/date.h"
#include "text/mold.h"
#include "text/mold_parts.h"

namespace quarn {

namespace {

const char* const MONTH_NAMES[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Nanoseconds as nine digits with the trailing zeros removed.
void mold_nanos(Series* out, uint32_t nanos) {
    // For example, 5000000 ns becomes 005000000 and then 005. The n > 1 test keeps one digit, so
    // zero writes 0.
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%09" PRIu32, nanos % 1000000000u);
    while (n > 1 && buf[n - 1] == '0') --n;
    mold_append(out, buf, size_t(n));
}

// The minutes-only format at the time writer uses two of the three integers, and the third is
// ignored.
void mold_printf_int(Series* out, const char* format, int64_t a, int64_t b, int64_t c) {
    char buf[96];
    int n = std::snprintf(buf, sizeof buf, format, a, b, c);
    mold_append(out, buf, size_t(n));
}

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void mold_decimal(Series* out, double d) {
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%.15g", d);
    mold_append(out, buf, size_t(n));
    // Adds .0 when the text has no point, no exponent and none of the letters of nan or inf. So
    // 3.0 prints as 3.0 rather than 3, while 1e+20 stays as written.
    if (!std::strpbrk(buf, ".eni")) mold_append(out, ".0", 2);
}

void mold_tuple(Series* out, const Value& v) {
    // A zero length writes three parts, and longer tuples are cut to ten parts.
    int count = v.length == 0 ? 3 : v.length > 10 ? 10 : v.length;
    char buf[48];
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += std::snprintf(buf + n, sizeof buf - size_t(n), i ? ".%d" : "%d", v.tuple[i]);
    mold_append(out, buf, size_t(n));
}

void mold_time(Series* out, int64_t seconds, uint32_t nanos) {
    // The unsigned negation in 0 - s gives the magnitude even for the most negative seconds count.
    uint64_t s = uint64_t(seconds);
    // A negative time shorter than a second keeps its sign in the nanoseconds.
    if (seconds == 0 && int32_t(nanos) < 0) {
        mold_append_char(out, '-');
        nanos = uint32_t(-int64_t(int32_t(nanos)));
    }
    if (seconds < 0) {
        mold_append_char(out, '-');
        s = 0 - s;
    } else if (seconds == 0 && nanos == 0) {
        mold_append(out, "0:00", 4);
        return;
    }
    // For example, 3725 seconds gives h 1, m 2, x 5 and writes 1:02:05. 3720 with no nanoseconds
    // writes 1:02, and the same time plus 500000000 ns writes 1:02:00.5.
    int64_t h = int64_t(s / 3600), m = int64_t(s % 3600 / 60), x = int64_t(s % 60);
    if (x || nanos)
        mold_printf_int(out, "%" PRId64 ":%02" PRId64 ":%02" PRId64, h, m, x);
    else
        mold_printf_int(out, "%" PRId64 ":%02" PRId64, h, m, 0);
    if (nanos > 0) {
        mold_append_char(out, '.');
        mold_nanos(out, nanos);
    }
}

void mold_date(Series* out, const Value& v) {
    CivilDate c = civil_from_days(v.date.day);
    // A month outside 1 to 12 is written as Jan, which keeps the index within the table.
    const char* month = (c.month >= 1 && c.month <= 12) ? MONTH_NAMES[c.month - 1] : "Jan";
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%d-%s-%04" PRId64, c.day, month, c.year);
    mold_append(out, buf, size_t(n));
    if (!v.date.has_time) return;
    // The time of day as a time is written: a negative one (set through /time, or an
    // hour count that wrapped) gets one sign in front, which the scanner reads back.
    mold_append_char(out, '/');
    mold_time(out, v.date.seconds, v.date.nanos);
    // The zone is written as a sign, hours and two-digit minutes, so -330 gives -5:30. A zone of
    // zero writes nothing.
    if (v.date.zone != 0) {
        int z = v.date.zone < 0 ? -v.date.zone : v.date.zone;
        n = std::snprintf(buf, sizeof buf, "%c%d:%02d", v.date.zone < 0 ? '-' : '+', z / 60, z % 60);
        mold_append(out, buf, size_t(n));
    }
}

// Keeps whole dollars and the first two of the four fractional digits, dropping the rest: 123456
// writes $12.34 and -123456 writes -$12.34.
void mold_money(Series* out, int64_t ten_thousandths) {
    uint64_t a = uint64_t(ten_thousandths);
    if (ten_thousandths < 0) a = 0 - a;
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%s$%" PRIu64 ".%02" PRIu64,
                          ten_thousandths < 0 ? "-" : "", a / 10000, a % 10000 / 100);
    mold_append(out, buf, size_t(n));
}

// Follows system, options and binary-base from the root context. Any missing step, a non-object or
// non-integer value, or a value other than 2 or 64 gives 16.
int mold_binary_base() {
    Value* system = ctx_find(root_context, "system");
    if (!system || system->type != T_OBJECT) return 16;
    Value* options = ctx_find(system->context, "options");
    if (!options || options->type != T_OBJECT) return 16;
    Value* base = ctx_find(options->context, "binary-base");
    if (!base || base->type != T_INTEGER) return 16;
    return (base->integer == 2 || base->integer == 64) ? int(base->integer) : 16;
}

void mold_binary(Series* out, const Value& v) {
    const uint8_t* bytes = value_bytes(v);
    int32_t count = value_len(v);
    int base = mold_binary_base();
    // Base 2 writes eight digits per byte, most significant bit first.
    if (base == 2) {
        mold_append(out, "2#{", 3);
        for (int32_t i = 0; i < count; ++i)
            for (int bit = 7; bit >= 0; --bit) mold_append_char(out, (bytes[i] >> bit) & 1 ? '1' : '0');
    } else if (base == 64) {
        std::string_view prefix = "64#{";
        mold_append(out, prefix.data(), prefix.size());
        // There are four characters per started group of three bytes, so 4 bytes give (6 / 3) * 4
        // = 8 characters. Over 64 characters, the text starts on a new line and breaks after every
        // 64th character.
        int64_t length = (int64_t(count) + 2) / 3 * 4;
        bool lines = length > 64;
        if (lines) mold_append_char(out, '\n');
        int64_t written = 0;
        auto put = [&](char c) {
            mold_append_char(out, c);
            if (lines && ++written % 64 == 0) mold_append_char(out, '\n');
        };
        for (int32_t i = 0; i < count; i += 3) {
            uint32_t chunk = uint32_t(bytes[i]) << 16;
            if (i + 1 < count) chunk |= uint32_t(bytes[i + 1]) << 8;
            if (i + 2 < count) chunk |= bytes[i + 2];
            put(BASE64[(chunk >> 18) & 63]);
            put(BASE64[(chunk >> 12) & 63]);
            // A short final group is padded with =: one for two bytes left, two for one byte left.
            put(i + 1 < count ? BASE64[(chunk >> 6) & 63] : '=');
            put(i + 2 < count ? BASE64[chunk & 63] : '=');
        }
        // The closing line feed is added only when the last put did not already end a line.
        if (lines && length % 64 != 0) mold_append_char(out, '\n');
    } else {
        // Written from the bytes whatever the buffer's kind: a binary may view a string's
        // character buffer (as-binary).
        static const char HEX[] = "0123456789ABCDEF";
        mold_append(out, "#{", 2);
        for (int32_t i = 0; i < count; ++i) {
            char pair[2] = {HEX[bytes[i] >> 4], HEX[bytes[i] & 15]};
            mold_append(out, pair, 2);
        }
    }
    mold_append_char(out, '}');
}

void mold_bitset(Series* out, const Value& v) {
    mold_append(out, "make bitset! #{\n");
    // At most 32 bytes are written as hex pairs. The line feed before the brace is added only when
    // all 32 were written.
    int32_t count = v.series->length < 32 ? v.series->length : 32;
    char buf[4];
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", series_bytes(v.series)[i]);
        mold_append(out, buf, 2);
    }
    if (count == 32) mold_append_char(out, '\n');
    mold_append_char(out, '}');
}

}  // namespace quarn
