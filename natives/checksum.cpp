/*
 * Computes the checksums and digests used by the checksum native: a table-driven 24-bit CRC, the
 * 16-bit one's-complement sum, a case-folding 32-bit hash reduced modulo a size, MD5, SHA-1, and
 * HMAC over either digest. Md5 and Sha1 are driven by init, then any number of update calls, then
 * final. Both share the same block buffering and padding helpers and differ only in the block
 * function and the byte order of the length and output. checksum_value checks the argument types,
 * picks one method from the refinements, and writes a binary or integer result; checksum_error
 * turns a failing status into the parts of an error.
 */
#include "natives/checksum.h"

#include <cstring>

#include "core/series.h"
#include "core/symbol.h"

namespace quarn {

// ---- CRC-24 ------------------------------------------------------------------------------

namespace {

constexpr uint32_t CRC24_POLY = 0x864CFB;

struct Crc24Table {
    uint32_t entry[256];
    // Entry c is the 24-bit remainder of byte c placed in the top byte. e carries c's bits up to
    // bit 23 one step at a time, and the polynomial is XORed in whenever the top bits of d and e
    // differ.
    Crc24Table() {
        for (uint32_t c = 0; c < 256; ++c) {
            uint32_t d = 0, e = c << 16;
            for (int k = 0; k < 8; ++k) {
                d = ((d << 1) & 0xFFFFFF) ^ (((d ^ e) & 0x800000) ? CRC24_POLY : 0);
                e <<= 1;
            }
            entry[c] = d;
        }
    }
};

}  // namespace

uint32_t checksum_crc24(const uint8_t* data, size_t count) {
    if (count == 0) return 0;
    // A function-local static, so the table is built once, on the first non-empty input.
    static const Crc24Table table;  // built on the first call, kept for the run
    // The register starts from the count plus the first byte, kept to 24 bits; two bytes starting
    // with 5 start h at 7.
    uint32_t h = uint32_t(count + data[0]) & 0xFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        // The top byte of h, XORed with the next input byte, picks the table entry, while the low
        // 16 bits move up one byte to make room.
        h = ((h & 0xFFFF) << 8) ^ table.entry[(data[i] ^ (h >> 16)) & 0xFF];
    }
    return h & 0xFFFFFF;
}

// ---- Internet checksum -------------------------------------------------------------------

uint32_t checksum_tcp(const uint8_t* data, size_t count) {
    uint64_t sum = 0;
    size_t i = 0;
    // Bytes pair up big-endian into 16-bit words. For the bytes 01 02 03, the sum is 0x0102 plus
    // 0x0300 for the odd last byte padded with zero, giving 0x0402, whose complement is 0xFBFD.
    for (; i + 1 < count; i += 2) sum += uint32_t(data[i]) << 8 | data[i + 1];
    if (i < count) sum += uint32_t(data[i]) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    // The loop above folds carries back into the low 16 bits before the complement is taken:
    // 0x1FFFF becomes 0x10000, then 0x0001.
    return ~uint32_t(sum) & 0xFFFF;
}

// ---- hash --------------------------------------------------------------------------------

namespace {

// Byte folding of the hash: ASCII lower case and the Latin-1 lower-case letters map to
// upper case, so the hash ignores letter case.
struct HashFold {
    // Maps each byte to the byte it is hashed as; the map is built once, in hash_fold, when the
    // program starts.
    uint8_t map[256];
    HashFold() {
        for (int c = 0; c < 256; ++c) map[c] = uint8_t(c);
        for (int c = 'a'; c <= 'z'; ++c) map[c] = uint8_t(c - 32);
        // Bytes 0xE0 to 0xFE shift down by 0x20, except 0xF7, which is left as it is.
        for (int c = 0xE0; c <= 0xFE; ++c) {
            if (c != 0xF7) map[c] = uint8_t(c - 0x20);
        }
        // Four more bytes get explicit targets outside the two ranges above.
        map[0x9A] = 0x8A;
        map[0x9D] = 0x8D;
        map[0x9E] = 0x8E;
        map[0xFF] = 0x9F;
    }
};
const HashFold hash_fold;

// Nine subtract, subtract and xor-shift steps stir the three words into each other. It runs after
// each 12-byte group and once on the tail, and every hash value depends on these exact shifts in
// this order.
inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

// Reads four bytes as one little-endian word after folding, so "abcd" and "ABCD" give the same
// word.
inline uint32_t folded_word(const uint8_t* p) {
    const uint8_t* m = hash_fold.map;
    return uint32_t(m[p[0]]) | uint32_t(m[p[1]]) << 8 | uint32_t(m[p[2]]) << 16 |
           uint32_t(m[p[3]]) << 24;
}

}  // namespace

uint32_t checksum_hash32(const uint8_t* data, size_t count) {
    // All three words start from the same constant. Each full 12-byte group is added as three
    // folded words and mixed.
    uint32_t a = 0x9E3779B9, b = a, c = a;
    size_t left = count;
    const uint8_t* p = data;
    for (; left >= 12; left -= 12, p += 12) {
        a += folded_word(p);
        b += folded_word(p + 4);
        c += folded_word(p + 8);
        mix(a, b, c);
    }
    // The total length goes into c before the tail, so trailing zero bytes still change what the
    // last mix receives.
    c += uint32_t(count);
    // The remainder is read backwards: t[i] is its byte at r - 1 - i.
    const size_t r = left;
    auto t = [&](size_t i) { return uint32_t(hash_fold.map[p[r - 1 - i]]); };
    // Cases fall through from the remainder length down. For r = 3, a gets p[2] + (p[1] << 8) +
    // (p[0] << 16); with no remainder, only the length has been added.
    switch (r) {
        case 11: c += t(10) << 24; [[fallthrough]];
        case 10: c += t(9) << 16; [[fallthrough]];
        case 9: c += t(8) << 8; [[fallthrough]];
        case 8: b += t(7) << 24; [[fallthrough]];
        case 7: b += t(6) << 16; [[fallthrough]];
        case 6: b += t(5) << 8; [[fallthrough]];
        case 5: b += t(4); [[fallthrough]];
        case 4: a += t(3) << 24; [[fallthrough]];
        case 3: a += t(2) << 16; [[fallthrough]];
        case 2: a += t(1) << 8; [[fallthrough]];
        case 1: a += t(0); [[fallthrough]];
        default: break;
    }
    mix(a, b, c);
    return c;
}

int64_t checksum_hash(const uint8_t* data, size_t count, int64_t size) {
    // A size of 1 or less gives 0 instead of dividing by zero. A size of 10 gives 0 to 9.
    if (size <= 1) return 0;
    return int64_t(uint64_t(checksum_hash32(data, count)) % uint64_t(size));
}

// ---- MD5 ---------------------------------------------------------------------------------

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; every use in this file stays in that range.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t load_le32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // the build targets little-endian machines
}
// SHA-1 reads and writes its words big-endian, MD5 little-endian.
inline uint32_t load_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void store_le32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void store_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

// Runs MD5's compression over whole 64-byte blocks, each read as 16 little-endian words. The word
// indexes, shifts and constants of the 64 steps must stay exactly as written, or the output no
// longer matches MD5.
void md5_blocks(uint32_t st[4], const uint8_t* p, size_t blocks) {
    for (; blocks; --blocks, p += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = load_le32(p + 4 * i);
        uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
// Each step adds the round function, a message word and a constant to one register, rotates the
// sum, and adds the next register. The register arguments rotate from step to step instead of the
// values being moved.
#define MD5_STEP(f, a, b, c, d, k, s, t) a = b + rotl(a + f(b, c, d) + x[k] + t, s)
// F takes c where b has a 1 bit and d elsewhere; G takes b where d has a 1 bit and c elsewhere.
#define F(b, c, d) (d ^ (b & (c ^ d)))
#define G(b, c, d) (c ^ (d & (b ^ c)))
#define H(b, c, d) (b ^ c ^ d)
#define I(b, c, d) (c ^ (b | ~d))
        MD5_STEP(F, a, b, c, d, 0, 7, 0xd76aa478); MD5_STEP(F, d, a, b, c, 1, 12, 0xe8c7b756);
        MD5_STEP(F, c, d, a, b, 2, 17, 0x242070db); MD5_STEP(F, b, c, d, a, 3, 22, 0xc1bdceee);
        MD5_STEP(F, a, b, c, d, 4, 7, 0xf57c0faf); MD5_STEP(F, d, a, b, c, 5, 12, 0x4787c62a);
        MD5_STEP(F, c, d, a, b, 6, 17, 0xa8304613); MD5_STEP(F, b, c, d, a, 7, 22, 0xfd469501);
        MD5_STEP(F, a, b, c, d, 8, 7, 0x698098d8); MD5_STEP(F, d, a, b, c, 9, 12, 0x8b44f7af);
        MD5_STEP(F, c, d, a, b, 10, 17, 0xffff5bb1); MD5_STEP(F, b, c, d, a, 11, 22, 0x895cd7be);
        MD5_STEP(F, a, b, c, d, 12, 7, 0x6b901122); MD5_STEP(F, d, a, b, c, 13, 12, 0xfd987193);
        MD5_STEP(F, c, d, a, b, 14, 17, 0xa679438e); MD5_STEP(F, b, c, d, a, 15, 22, 0x49b40821);
        MD5_STEP(G, a, b, c, d, 1, 5, 0xf61e2562); MD5_STEP(G, d, a, b, c, 6, 9, 0xc040b340);
        MD5_STEP(G, c, d, a, b, 11, 14, 0x265e5a51); MD5_STEP(G, b, c, d, a, 0, 20, 0xe9b6c7aa);
        MD5_STEP(G, a, b, c, d, 5, 5, 0xd62f105d); MD5_STEP(G, d, a, b, c, 10, 9, 0x02441453);
        MD5_STEP(G, c, d, a, b, 15, 14, 0xd8a1e681); MD5_STEP(G, b, c, d, a, 4, 20, 0xe7d3fbc8);
        MD5_STEP(G, a, b, c, d, 9, 5, 0x21e1cde6); MD5_STEP(G, d, a, b, c, 14, 9, 0xc33707d6);
        MD5_STEP(G, c, d, a, b, 3, 14, 0xf4d50d87); MD5_STEP(G, b, c, d, a, 8, 20, 0x455a14ed);
        MD5_STEP(G, a, b, c, d, 13, 5, 0xa9e3e905); MD5_STEP(G, d, a, b, c, 2, 9, 0xfcefa3f8);
        MD5_STEP(G, c, d, a, b, 7, 14, 0x676f02d9); MD5_STEP(G, b, c, d, a, 12, 20, 0x8d2a4c8a);
        MD5_STEP(H, a, b, c, d, 5, 4, 0xfffa3942); MD5_STEP(H, d, a, b, c, 8, 11, 0x8771f681);
        MD5_STEP(H, c, d, a, b, 11, 16, 0x6d9d6122); MD5_STEP(H, b, c, d, a, 14, 23, 0xfde5380c);
        MD5_STEP(H, a, b, c, d, 1, 4, 0xa4beea44); MD5_STEP(H, d, a, b, c, 4, 11, 0x4bdecfa9);
        MD5_STEP(H, c, d, a, b, 7, 16, 0xf6bb4b60); MD5_STEP(H, b, c, d, a, 10, 23, 0xbebfbc70);
        MD5_STEP(H, a, b, c, d, 13, 4, 0x289b7ec6); MD5_STEP(H, d, a, b, c, 0, 11, 0xeaa127fa);
        MD5_STEP(H, c, d, a, b, 3, 16, 0xd4ef3085); MD5_STEP(H, b, c, d, a, 6, 23, 0x04881d05);
        MD5_STEP(H, a, b, c, d, 9, 4, 0xd9d4d039); MD5_STEP(H, d, a, b, c, 12, 11, 0xe6db99e5);
        MD5_STEP(H, c, d, a, b, 15, 16, 0x1fa27cf8); MD5_STEP(H, b, c, d, a, 2, 23, 0xc4ac5665);
        MD5_STEP(I, a, b, c, d, 0, 6, 0xf4292244); MD5_STEP(I, d, a, b, c, 7, 10, 0x432aff97);
        MD5_STEP(I, c, d, a, b, 14, 15, 0xab9423a7); MD5_STEP(I, b, c, d, a, 5, 21, 0xfc93a039);
        MD5_STEP(I, a, b, c, d, 12, 6, 0x655b59c3); MD5_STEP(I, d, a, b, c, 3, 10, 0x8f0ccc92);
        MD5_STEP(I, c, d, a, b, 10, 15, 0xffeff47d); MD5_STEP(I, b, c, d, a, 1, 21, 0x85845dd1);
        MD5_STEP(I, a, b, c, d, 8, 6, 0x6fa87e4f); MD5_STEP(I, d, a, b, c, 15, 10, 0xfe2ce6e0);
        MD5_STEP(I, c, d, a, b, 6, 15, 0xa3014314); MD5_STEP(I, b, c, d, a, 13, 21, 0x4e0811a1);
        MD5_STEP(I, a, b, c, d, 4, 6, 0xf7537e82); MD5_STEP(I, d, a, b, c, 11, 10, 0xbd3af235);
        MD5_STEP(I, c, d, a, b, 2, 15, 0x2ad7d2bb); MD5_STEP(I, b, c, d, a, 9, 21, 0xeb86d391);
#undef MD5_STEP
#undef F
#undef G
#undef H
#undef I
        // The block's result is added into the running state, which carries on to the next block.
        st[0] += a; st[1] += b; st[2] += c; st[3] += d;
    }
}

// Shared buffering of the two digests: fills the partial block, runs whole blocks
// straight from the input, keeps the tail.
template <class Blocks, class State>
void digest_update(State* st, uint8_t* block, uint64_t& total, const uint8_t* data,
                   size_t count, Blocks run) {
    // fill is how many bytes of a partial block are already buffered. With 64-byte blocks, total
    // 60 and 10 new bytes take 4 to complete the buffer, run it, run no whole blocks, and keep the
    // last 6 at the buffer's start, leaving total 70.
    size_t fill = size_t(total % DIGEST_BLOCK);
    total += count;
    if (fill) {
        size_t take = DIGEST_BLOCK - fill < count ? DIGEST_BLOCK - fill : count;
        std::memcpy(block + fill, data, take);
        data += take;
        count -= take;
        // Input too short to finish the block stays buffered, and nothing runs.
        if (fill + take < DIGEST_BLOCK) return;
        run(st, block, 1);
    }
    size_t whole = count / DIGEST_BLOCK;
    // Whole blocks are hashed straight from the caller's data, with no copy.
    if (whole) run(st, data, whole);
    if (count % DIGEST_BLOCK) std::memcpy(block, data + whole * DIGEST_BLOCK, count % DIGEST_BLOCK);
}

// Appends the 0x80 marker, zero padding and the bit length (little- or big-endian).
template <class Blocks, class State>
void digest_pad(State* st, uint8_t* block, uint64_t total, bool big_endian, Blocks run) {
    size_t fill = size_t(total % DIGEST_BLOCK);
    // There is always room for the marker, because fill is always below a full block.
    block[fill++] = 0x80;
    // If the 8 length bytes no longer fit after the marker, this block is zero-filled and run, and
    // the length goes into one more block. Total 60 puts 0x80 at 60, runs, then zeroes 0 to 55;
    // total 55 puts it at 55, and the length fits at once.
    if (fill > DIGEST_BLOCK - 8) {
        std::memset(block + fill, 0, DIGEST_BLOCK - fill);
        run(st, block, 1);
        fill = 0;
    }
    std::memset(block + fill, 0, DIGEST_BLOCK - 8 - fill);
    // The length is counted in bits and wraps modulo 2^64.
    uint64_t bits = total * 8;
    for (int i = 0; i < 8; ++i) {
        int shift = big_endian ? 56 - 8 * i : 8 * i;
        block[DIGEST_BLOCK - 8 + i] = uint8_t(bits >> shift);
    }
    run(st, block, 1);
}

}  // namespace

// init must come before the first update, because it sets the starting state and the total.
void Md5::init() {
    state[0] = 0x67452301; state[1] = 0xefcdab89; state[2] = 0x98badcfe; state[3] = 0x10325476;
    total = 0;
}

void Md5::update(const uint8_t* data, size_t count) {
    digest_update(state, block, total, data, count, md5_blocks);
}

// Pads the buffered tail and writes the state words out little-endian; hashing new data afterwards
// needs another init.
void Md5::final(uint8_t out[MD5_SIZE]) {
    digest_pad(state, block, total, false, md5_blocks);
    for (int i = 0; i < 4; ++i) store_le32(out + 4 * i, state[i]);
}

// ---- SHA-1 -------------------------------------------------------------------------------

namespace {

// Runs SHA-1's 80 rounds over 64-byte blocks, each read as 16 big-endian words.
void sha1_blocks(uint32_t st[5], const uint8_t* p, size_t blocks) {
    for (; blocks; --blocks, p += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
        uint32_t a = st[0], b = st[1], c = st[2], d = st[3], e = st[4];
        // The schedule is kept as a rolling window of 16 words.
#define W(t) (w[(t) & 15] = rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))
// W above overwrites slot t & 15 with word t, built from words t-3, t-8, t-14 and t-16 through the
// offsets 13, 8, 2 and 0 modulo 16; W(16) reads slots 13, 8, 2 and 0 and stores into slot 0. R
// adds into e and rotates b by 30.
#define R(a, b, c, d, e, f, k, x) e += rotl(a, 5) + (f) + k + (x); b = rotl(b, 30)
// F1 takes c where b has a 1 bit and d elsewhere. F3 is the bitwise majority of b, c and d.
#define F1(b, c, d) (d ^ (b & (c ^ d)))
#define F2(b, c, d) (b ^ c ^ d)
#define F3(b, c, d) ((b & c) | (d & (b | c)))
// Each group of five renames the registers from call to call, so after five rounds they are back
// in their first roles and no value is moved.
#define ROUND5(F, K, t, X)                  \
    R(a, b, c, d, e, F(b, c, d), K, X(t));     \
    R(e, a, b, c, d, F(a, b, c), K, X(t + 1)); \
    R(d, e, a, b, c, F(e, a, b), K, X(t + 2)); \
    R(c, d, e, a, b, F(d, e, a), K, X(t + 3)); \
    R(b, c, d, e, a, F(c, d, e), K, X(t + 4))
#define X0(t) w[t]
        // Rounds 0 to 15 use the loaded words as they are. From round 16 on, each word comes from
        // W and replaces the word 16 places back, which is no longer needed.
        ROUND5(F1, 0x5a827999u, 0, X0);
        ROUND5(F1, 0x5a827999u, 5, X0);
        ROUND5(F1, 0x5a827999u, 10, X0);
        // Rounds 15 to 19 are written out one by one, because this group of five straddles the
        // point where W starts.
        R(a, b, c, d, e, F1(b, c, d), 0x5a827999u, w[15]);
        R(e, a, b, c, d, F1(a, b, c), 0x5a827999u, W(16));
        R(d, e, a, b, c, F1(e, a, b), 0x5a827999u, W(17));
        R(c, d, e, a, b, F1(d, e, a), 0x5a827999u, W(18));
        R(b, c, d, e, a, F1(c, d, e), 0x5a827999u, W(19));
        ROUND5(F2, 0x6ed9eba1u, 20, W); ROUND5(F2, 0x6ed9eba1u, 25, W);
        ROUND5(F2, 0x6ed9eba1u, 30, W); ROUND5(F2, 0x6ed9eba1u, 35, W);
        ROUND5(F3, 0x8f1bbcdcu, 40, W); ROUND5(F3, 0x8f1bbcdcu, 45, W);
        ROUND5(F3, 0x8f1bbcdcu, 50, W); ROUND5(F3, 0x8f1bbcdcu, 55, W);
        ROUND5(F2, 0xca62c1d6u, 60, W); ROUND5(F2, 0xca62c1d6u, 65, W);
        ROUND5(F2, 0xca62c1d6u, 70, W); ROUND5(F2, 0xca62c1d6u, 75, W);
#undef X0
#undef ROUND5
#undef F1
#undef F2
#undef F3
#undef R
#undef W
        st[0] += a; st[1] += b; st[2] += c; st[3] += d; st[4] += e;
    }
}

}  // namespace

void Sha1::init() {
    state[0] = 0x67452301; state[1] = 0xefcdab89; state[2] = 0x98badcfe;
    state[3] = 0x10325476; state[4] = 0xc3d2e1f0;
    total = 0;
}

void Sha1::update(const uint8_t* data, size_t count) {
    digest_update(state, block, total, data, count, sha1_blocks);
}

void Sha1::final(uint8_t out[SHA1_SIZE]) {
    digest_pad(state, block, total, true, sha1_blocks);
    for (int i = 0; i < 5; ++i) store_be32(out + 4 * i, state[i]);
}

// One-shot forms over a single buffer.
void md5_digest(const uint8_t* data, size_t count, uint8_t out[MD5_SIZE]) {
    Md5 h;
    h.init();
    h.update(data, count);
    h.final(out);
}

void sha1_digest(const uint8_t* data, size_t count, uint8_t out[SHA1_SIZE]) {
    Sha1 h;
    h.init();
    h.update(data, count);
    h.final(out);
}

// ---- HMAC --------------------------------------------------------------------------------

namespace {

// H((K ^ opad) || H((K ^ ipad) || data)). The inner hash is fed incrementally, so no
// copy of the data is made.
template <class Hash, size_t N>
void hmac(const uint8_t* key, size_t key_count, const uint8_t* data, size_t count, uint8_t* out) {
    // If the key is longer than a block, it is hashed first and the digest is zero-padded. A key
    // up to a block long is copied and zero-padded, and an empty key stays all zero.
    uint8_t k[DIGEST_BLOCK] = {};
    Hash h;
    if (key_count > DIGEST_BLOCK) {
        h.init();
        h.update(key, key_count);
        h.final(k);
    } else if (key_count) {
        std::memcpy(k, key, key_count);
    }
    uint8_t pad[DIGEST_BLOCK];
    for (size_t i = 0; i < DIGEST_BLOCK; ++i) pad[i] = k[i] ^ 0x36;
    uint8_t inner[N];
    // The same Hash object is reused, and each pass begins with init, so no state carries over
    // between passes.
    h.init();
    h.update(pad, DIGEST_BLOCK);
    h.update(data, count);
    h.final(inner);
    for (size_t i = 0; i < DIGEST_BLOCK; ++i) pad[i] = k[i] ^ 0x5c;
    h.init();
    h.update(pad, DIGEST_BLOCK);
    h.update(inner, N);
    h.final(out);
}

}  // namespace

void hmac_md5(const uint8_t* key, size_t key_count, const uint8_t* data, size_t count,
              uint8_t out[MD5_SIZE]) {
    // Writes MD5_SIZE bytes to out.
    hmac<Md5, MD5_SIZE>(key, key_count, data, count, out);
}

void hmac_sha1(const uint8_t* key, size_t key_count, const uint8_t* data, size_t count,
               uint8_t out[SHA1_SIZE]) {
    hmac<Sha1, SHA1_SIZE>(key, key_count, data, count, out);
}

// ---- the native's job --------------------------------------------------------------------

namespace {

enum Method { METHOD_NONE, METHOD_MD5, METHOD_SHA1 };

// Bytes of a string-like value or binary from its index to its end. An index at or past
// the end reads as empty data, without forming a pointer beyond the buffer.
const uint8_t NO_BYTES[1] = {0};
inline const uint8_t* bytes_of(const Value& v) { return value_len(v) ? value_bytes(v) : NO_BYTES; }
inline size_t count_of(const Value& v) { return size_t(value_len(v)); }

// Only the symbol is lower-cased, so text must be given in lower case; a word spelled MD5 or Md5
// matches "md5".
bool spelled(Sym s, const char* text) {
    std::string_view a = sym_view(s), b = text;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

ChecksumStatus checksum_value(const ChecksumArgs& args, Value* result) {
    const Value& data = *args.data;
    // The checks run in this order, and the first failure is returned before anything is hashed or
    // result is touched.
    if (!checksum_accepts(data.type)) return CHECKSUM_BAD_DATA;
    if (args.size && args.size->type != T_INTEGER) return CHECKSUM_BAD_SIZE;
    Method method = METHOD_NONE;
    if (args.method) {
        const Value& w = *args.method;
        // Only a word or a lit-word is accepted, and a spelling other than the two below is an
        // error rather than ignored.
        if (w.type != T_WORD && w.type != T_LIT_WORD) return CHECKSUM_BAD_METHOD_TYPE;
        if (spelled(w.word.sym, "md5")) method = METHOD_MD5;
        else if (spelled(w.word.sym, "sha1")) method = METHOD_SHA1;
        else return CHECKSUM_UNKNOWN_METHOD;
    }
    if (args.key && !checksum_accepts(args.key->type)) return CHECKSUM_BAD_KEY;

    const uint8_t* p = bytes_of(data);
    const size_t n = count_of(data);
    // Sized for the larger digest, so either one fits.
    uint8_t digest[SHA1_SIZE];
    // With a key the result is an HMAC: MD5 only when md5 is named without /secure, SHA-1
    // otherwise. Without a key, a named md5 wins even over /secure; next /secure or sha1 gives
    // SHA-1, then /tcp, then a /hash size. With none of these, the CRC-24 is used.
    if (args.key) {
        const uint8_t* k = bytes_of(*args.key);
        size_t kn = count_of(*args.key);
        if (method == METHOD_MD5 && !args.secure) {
            hmac_md5(k, kn, p, n, digest);
            *result = make_binary(digest, MD5_SIZE);
        } else {
            hmac_sha1(k, kn, p, n, digest);
            *result = make_binary(digest, SHA1_SIZE);
        }
    } else if (method == METHOD_MD5) {
        md5_digest(p, n, digest);
        *result = make_binary(digest, MD5_SIZE);
    } else if (args.secure || method == METHOD_SHA1) {
        sha1_digest(p, n, digest);
        *result = make_binary(digest, SHA1_SIZE);
    } else if (args.tcp) {
        *result = make_integer(checksum_tcp(p, n));
    } else if (args.size) {
        *result = make_integer(checksum_hash(p, n, args.size->integer));
    } else {
        *result = make_integer(checksum_crc24(p, n));
    }
    return CHECKSUM_OK;
}

// Turns a status into the parts of an error; CHECKSUM_OK, and any status not listed, gives all
// four parts null.
ChecksumError checksum_error(ChecksumStatus status, const ChecksumArgs& args) {
    switch (status) {
        case CHECKSUM_OK: break;
        case CHECKSUM_BAD_DATA: return {"expect-arg", "checksum", "data", "any-string!"};
        case CHECKSUM_BAD_SIZE: return {"expect-arg", "checksum", "size", "integer!"};
        case CHECKSUM_BAD_METHOD_TYPE: return {"expect-arg", "checksum", "word", "word!"};
        case CHECKSUM_UNKNOWN_METHOD:
            // The second part is the method's spelling, or empty when no method was given.
            return {"invalid-arg", args.method ? sym_text(args.method->word.sym) : "", nullptr,
                    nullptr};
        case CHECKSUM_BAD_KEY: return {"expect-arg", "checksum", "key-value", "any-string!"};
    }
    return {nullptr, nullptr, nullptr, nullptr};
}

}  // namespace quarn
