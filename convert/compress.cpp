#include "convert/compress.h"

#include <climits>
#include <cstring>

#include <zlib.h>

#include "core/gc.h"
#include "core/series.h"

namespace quarn {

const size_t DECOMPRESS_LIMIT = size_t(SERIES_MAX) - 1;

// ---- compression -------------------------------------------------------------------------

size_t compress_bound(size_t count) {
    return count + count / 4096 + count / 16384 + count / 33554432 + 13 + 4;
}

size_t compress_bytes(const uint8_t* data, size_t count, uint8_t* out, size_t capacity) {
    if (count > UINT_MAX - 64 || capacity < compress_bound(count)) return 0;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(count);
    z.next_out = out;
    size_t room = capacity - 4;
    z.avail_out = room > UINT_MAX ? UINT_MAX : uInt(room);
    int rc = deflate(&z, Z_FINISH);
    size_t written = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return 0;
    for (int i = 0; i < 4; ++i) out[written + i] = uint8_t(count >> (8 * i));
    return written + 4;
}

Value compress_value(const Value& value) {
    const uint8_t* data;
    size_t count;
    static const uint8_t no_bytes[1] = {0};
    if (value.type == T_STRING) {
        count = size_t(value_len(value));
        data = count ? value_bytes(value) : no_bytes;  // an index past the end reads as empty
    } else if (value.type == T_BINARY) {
        data = series_bytes(value.series);
        count = size_t(value.series->length);
    } else {
        return value;
    }
    size_t bound = compress_bound(count);
    if (bound > size_t(SERIES_MAX)) return make_none();
    Series* s = series_new(SK_BYTES, int32_t(bound));
    size_t written = compress_bytes(data, count, series_bytes(s), bound);
    if (written == 0) return make_none();
    series_set_length(s, int32_t(written));
    return make_series(T_BINARY, s);
}

// ---- decompression -----------------------------------------------------------------------

namespace {

constexpr int MAX_BITS = 15;   // longest code DEFLATE allows
constexpr int FAST_BITS = 10;  // codes up to this length decode with one table look-up
constexpr int FAST_SIZE = 1 << FAST_BITS;

// One canonical Huffman code. `fast` maps the next FAST_BITS input bits to
// (symbol << 4 | length) for codes of up to FAST_BITS bits; 0 sends the decoder to the
// slow canonical walk over `count` and `symbol` (longer codes and invalid patterns).
struct Huffman {
    uint16_t fast[FAST_SIZE];
    uint16_t count[MAX_BITS + 1];
    uint16_t symbol[288];
};

// Builds a code from per-symbol lengths. Fails for an over-subscribed set of lengths and
// for an incomplete one, except that an incomplete code made of one code of length 1 is
// accepted when `allow_single` (as a distance or literal code may be); an empty code is
// accepted and then fails on first use.
bool huffman_build(Huffman& h, const uint8_t* lengths, int n, bool allow_single) {
    std::memset(h.count, 0, sizeof h.count);
    for (int i = 0; i < n; ++i) h.count[lengths[i]]++;
    std::memset(h.fast, 0, sizeof h.fast);
    if (h.count[0] == n) return true;
    int left = 1;
    for (int len = 1; len <= MAX_BITS; ++len) {
        left <<= 1;
        left -= h.count[len];
        if (left < 0) return false;
    }
    if (left > 0 && !(allow_single && h.count[1] == 1 && h.count[0] == n - 1)) return false;
    uint16_t offset[MAX_BITS + 2];
    offset[1] = 0;
    for (int len = 1; len <= MAX_BITS; ++len) offset[len + 1] = uint16_t(offset[len] + h.count[len]);
    for (int i = 0; i < n; ++i) {
        if (lengths[i]) h.symbol[offset[lengths[i]]++] = uint16_t(i);
    }
    // Canonical codes in (length, symbol) order; DEFLATE sends them most significant bit
    // first, so the table is indexed by the bit-reversed code.
    int code = 0, k = 0;
    for (int len = 1; len <= FAST_BITS; ++len, code <<= 1) {
        for (int i = 0; i < h.count[len]; ++i, ++code, ++k) {
            int rev = 0;
            for (int b = 0; b < len; ++b) rev |= ((code >> b) & 1) << (len - 1 - b);
            uint16_t entry = uint16_t(h.symbol[k] << 4 | len);
            for (int j = rev; j < FAST_SIZE; j += 1 << len) h.fast[j] = entry;
        }
    }
    return true;
}

const uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t DIST_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Adler-32 (RFC 1950), the sums reduced once per 5552 bytes, the most that cannot
// overflow 32 bits.
uint32_t adler32_of(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n) {
        size_t chunk = n < 5552 ? n : 5552;
        n -= chunk;
        for (; chunk; --chunk) {
            a += *p++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// The fixed codes of block type 1: 288 literal/length and 32 distance symbols (the last
// two of each are never valid and are rejected after decoding).
struct FixedCodes {
    Huffman lit, dist;
    FixedCodes() {
        uint8_t len[288];
        for (int i = 0; i < 144; ++i) len[i] = 8;
        for (int i = 144; i < 256; ++i) len[i] = 9;
        for (int i = 256; i < 280; ++i) len[i] = 7;
        for (int i = 280; i < 288; ++i) len[i] = 8;
        huffman_build(lit, len, 288, false);
        for (int i = 0; i < 32; ++i) len[i] = 5;
        huffman_build(dist, len, 32, false);
    }
};

// Growable output. `grow` makes room for at least `need` bytes (need <= limit), doubling
// the capacity, and refreshes data and capacity.
struct Output {
    uint8_t* data;
    size_t length;
    size_t capacity;
    size_t limit;
    void (*grow)(Output& out, size_t need);
    void* owner;
};

class Inflater {
public:
    Inflater(const uint8_t* data, size_t count, Output& out)
        : in_(data), end_(data + count), out_(out) {}

    InflateStatus run() {
        bool last = false;
        while (!last) {
            refill();
            if (bitcount_ < 3) return INFLATE_TRUNCATED;
            last = bits(1);
            unsigned type = unsigned(bits(2));
            InflateStatus st;
            switch (type) {
                case 0: st = stored(); break;
                case 1: st = codes(fixed().lit, fixed().dist); break;
                case 2: st = dynamic(); break;
                default: return INFLATE_BAD_BLOCK_TYPE;
            }
            if (st != INFLATE_OK) return st;
        }
        // The Adler-32 of the output follows the last block (the appended length after it
        // is not read). A missing, cut or unmatched checksum means damaged data: the
        // blocks of a damaged stream can still decode, to the wrong bytes.
        to_byte_boundary();
        if (end_ - in_ < 4) return INFLATE_BAD_CHECKSUM;
        uint32_t stored = uint32_t(in_[0]) << 24 | uint32_t(in_[1]) << 16 |
                          uint32_t(in_[2]) << 8 | in_[3];
        if (stored != adler32_of(out_.data, out_.length)) return INFLATE_BAD_CHECKSUM;
        return INFLATE_OK;
    }

private:
    const uint8_t* in_;
    const uint8_t* end_;
    uint64_t bitbuf_ = 0;  // input bits, next bit lowest; bits above bitcount_ are unread input
    unsigned bitcount_ = 0;
    Output& out_;
    Huffman lit_, dist_;

    static const FixedCodes& fixed() {
        static const FixedCodes codes;
        return codes;
    }

    // Tops the bit buffer up to at least 56 bits while input remains.
    void refill() {
        if (bitcount_ > 56) return;
        if (end_ - in_ >= 8) {
            uint64_t w;
            std::memcpy(&w, in_, 8);
            bitbuf_ |= w << bitcount_;
            in_ += (63 - bitcount_) >> 3;
            bitcount_ |= 56;
        } else {
            while (bitcount_ <= 56 && in_ < end_) {
                bitbuf_ |= uint64_t(*in_++) << bitcount_;
                bitcount_ += 8;
            }
        }
    }
    // Takes n bits (n <= bitcount_, checked by the callers).
    uint64_t bits(unsigned n) {
        uint64_t v = bitbuf_ & ((uint64_t(1) << n) - 1);
        bitbuf_ >>= n;
        bitcount_ -= n;
        return v;
    }

    // Next symbol of `h`, or -1 for an invalid pattern, -2 when input ran out.
    int decode(const Huffman& h) {
        unsigned e = h.fast[bitbuf_ & (FAST_SIZE - 1)];
        if (e) {
            unsigned len = e & 15;
            if (len > bitcount_) return -2;
            bitbuf_ >>= len;
            bitcount_ -= len;
            return int(e >> 4);
        }
        int code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= MAX_BITS; ++len) {
            code |= int((bitbuf_ >> (len - 1)) & 1);
            int count = h.count[len];
            if (code - count < first) {
                if (len > bitcount_) return -2;
                bitbuf_ >>= len;
                bitcount_ -= len;
                return h.symbol[index + (code - first)];
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return bitcount_ < MAX_BITS ? -2 : -1;
    }

    bool reserve(size_t extra) {
        size_t need = out_.length + extra;
        if (need > out_.limit) return false;
        if (need > out_.capacity) out_.grow(out_, need);
        return true;
    }

    // Drops the bits of a partly read byte and gives back the whole bytes still in the
    // bit buffer, so that `in_` is the next unread byte.
    void to_byte_boundary() {
        bits(bitcount_ & 7);
        in_ -= bitcount_ >> 3;
        bitbuf_ = 0;
        bitcount_ = 0;
    }

    InflateStatus stored() {
        to_byte_boundary();
        if (end_ - in_ < 4) return INFLATE_TRUNCATED;
        unsigned len = unsigned(in_[0]) | unsigned(in_[1]) << 8;
        unsigned nlen = unsigned(in_[2]) | unsigned(in_[3]) << 8;
        in_ += 4;
        if (len != (~nlen & 0xFFFF)) return INFLATE_BAD_STORED_LENGTH;
        if (size_t(end_ - in_) < len) return INFLATE_TRUNCATED;
        if (!reserve(len)) return INFLATE_TOO_BIG;
        std::memcpy(out_.data + out_.length, in_, len);
        out_.length += len;
        in_ += len;
        return INFLATE_OK;
    }

    InflateStatus dynamic() {
        static const uint8_t ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        refill();
        if (bitcount_ < 14) return INFLATE_TRUNCATED;
        int nlen = int(bits(5)) + 257;
        int ndist = int(bits(5)) + 1;
        int ncode = int(bits(4)) + 4;
        if (nlen > 286 || ndist > 30) return INFLATE_BAD_TABLE;
        uint8_t lengths[286 + 30];
        std::memset(lengths, 0, 19);
        refill();
        if (bitcount_ < unsigned(3 * ncode)) return INFLATE_TRUNCATED;
        for (int i = 0; i < ncode; ++i) lengths[ORDER[i]] = uint8_t(bits(3));
        if (!huffman_build(lit_, lengths, 19, false)) return INFLATE_BAD_TABLE;
        int i = 0;
        while (i < nlen + ndist) {
            refill();
            int sym = decode(lit_);
            if (sym < 0) return sym == -2 ? INFLATE_TRUNCATED : INFLATE_BAD_TABLE;
            if (sym < 16) {
                lengths[i++] = uint8_t(sym);
                continue;
            }
            uint8_t repeat_of = 0;
            unsigned times;
            if (sym == 16) {
                if (i == 0) return INFLATE_BAD_TABLE;
                if (bitcount_ < 2) return INFLATE_TRUNCATED;
                repeat_of = lengths[i - 1];
                times = 3 + unsigned(bits(2));
            } else if (sym == 17) {
                if (bitcount_ < 3) return INFLATE_TRUNCATED;
                times = 3 + unsigned(bits(3));
            } else {
                if (bitcount_ < 7) return INFLATE_TRUNCATED;
                times = 11 + unsigned(bits(7));
            }
            if (i + int(times) > nlen + ndist) return INFLATE_BAD_TABLE;
            while (times--) lengths[i++] = repeat_of;
        }
        if (lengths[256] == 0) return INFLATE_BAD_TABLE;  // no end-of-block code
        if (!huffman_build(lit_, lengths, nlen, true)) return INFLATE_BAD_TABLE;
        if (!huffman_build(dist_, lengths + nlen, ndist, true)) return INFLATE_BAD_TABLE;
        return codes(lit_, dist_);
    }

    // Decodes one Huffman-coded block. The bit buffer is refilled once per symbol: after a
    // refill it holds at least 56 bits unless the input is nearly done, which covers the
    // longest length-distance pair (15 + 5 + 15 + 13 bits).
    InflateStatus codes(const Huffman& lit, const Huffman& dist) {
        for (;;) {
            refill();
            int sym = decode(lit);
            if (sym < 256) {
                if (sym < 0) return sym == -2 ? INFLATE_TRUNCATED : INFLATE_BAD_CODE;
                if (out_.length == out_.capacity && !reserve(1)) return INFLATE_TOO_BIG;
                out_.data[out_.length++] = uint8_t(sym);
                continue;
            }
            if (sym == 256) return INFLATE_OK;
            sym -= 257;
            if (sym >= 29) return INFLATE_BAD_CODE;
            if (bitcount_ < LENGTH_EXTRA[sym]) return INFLATE_TRUNCATED;
            size_t length = LENGTH_BASE[sym] + size_t(bits(LENGTH_EXTRA[sym]));
            int dsym = decode(dist);
            if (dsym < 0) return dsym == -2 ? INFLATE_TRUNCATED : INFLATE_BAD_CODE;
            if (dsym >= 30) return INFLATE_BAD_CODE;
            if (bitcount_ < DIST_EXTRA[dsym]) return INFLATE_TRUNCATED;
            size_t distance = DIST_BASE[dsym] + size_t(bits(DIST_EXTRA[dsym]));
            if (distance > out_.length) return INFLATE_BAD_DISTANCE;
            if (out_.length + length + 8 > out_.capacity) {
                if (!reserve(length)) return INFLATE_TOO_BIG;
            }
            copy_match(distance, length);
        }
    }

    void copy_match(size_t distance, size_t length) {
        uint8_t* to = out_.data + out_.length;
        const uint8_t* from = to - distance;
        out_.length += length;
        if (distance >= 8 && out_.length + 8 <= out_.capacity) {
            // Whole words; the last may run past the match into spare capacity.
            for (size_t done = 0; done < length; done += 8) std::memcpy(to + done, from + done, 8);
        } else if (distance == 1) {
            std::memset(to, *from, length);
        } else {
            for (size_t i = 0; i < length; ++i) to[i] = from[i];
        }
    }
};

// Capacity growth by doubling from 1024 bytes, never past the limit.
size_t grown_capacity(const Output& out, size_t need) {
    size_t cap = out.capacity < 1024 ? 1024 : out.capacity;
    while (cap < need) cap = cap > out.limit / 2 ? out.limit : cap * 2;
    return cap < out.limit ? cap : out.limit;
}

void grow_vector(Output& out, size_t need) {
    auto* v = static_cast<std::vector<uint8_t>*>(out.owner);
    v->resize(grown_capacity(out, need));
    out.data = v->data();
    out.capacity = v->size();
}

void grow_series(Output& out, size_t need) {
    auto* s = static_cast<Series*>(out.owner);
    s->length = int32_t(out.length);
    series_reserve(s, int64_t(grown_capacity(out, need)));
    out.data = series_bytes(s);
    out.capacity = size_t(s->capacity);
}

InflateStatus inflate_into(const uint8_t* data, size_t count, Output& out) {
    if (count < 2 || data[0] != 0x78) return INFLATE_BAD_HEADER;
    Inflater inflater(data + 2, count - 2, out);
    return inflater.run();
}

}  // namespace

InflateStatus decompress_bytes(const uint8_t* data, size_t count, std::vector<uint8_t>& out,
                               size_t limit) {
    // The capacity never passes the limit, so a full buffer is the only place to check it.
    out.clear();
    out.resize(limit < 1024 ? limit : 1024);
    Output o{out.data(), 0, out.size(), limit, grow_vector, &out};
    InflateStatus st = inflate_into(data, count, o);
    out.resize(o.length);
    return st;
}

Value decompress_value(const Value& value) {
    if (value.type != T_BINARY) return value;
    const Series* in = value.series;
    Series* s = series_new(SK_CHARS, 1024);
    Output o{series_bytes(s), 0, size_t(s->capacity), DECOMPRESS_LIMIT, grow_series, s};
    if (inflate_into(series_bytes(in), size_t(in->length), o) != INFLATE_OK) return make_none();
    series_set_length(s, int32_t(o.length));
    return make_series(T_STRING, s);
}

const char* inflate_status_text(InflateStatus status) {
    switch (status) {
        case INFLATE_OK: return "ok";
        case INFLATE_BAD_HEADER: return "not compressed data";
        case INFLATE_TRUNCATED: return "truncated data";
        case INFLATE_BAD_BLOCK_TYPE: return "invalid block type";
        case INFLATE_BAD_STORED_LENGTH: return "stored block length check failed";
        case INFLATE_BAD_TABLE: return "invalid code lengths";
        case INFLATE_BAD_CODE: return "invalid code";
        case INFLATE_BAD_DISTANCE: return "distance too far back";
        case INFLATE_TOO_BIG: return "output too large";
        case INFLATE_BAD_CHECKSUM: return "Adler-32 check failed";
    }
    return "unknown";
}

}  // namespace quarn
