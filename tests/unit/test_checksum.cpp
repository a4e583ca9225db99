/*
 * Checks the checksum natives against independent references and published values: a bit-at-a-time
 * CRC-24, an Internet checksum that folds its carry after every addition, and a case-folding
 * 32-bit hash with its own byte folding and mixing. MD5 and SHA-1 are checked as one-shot digests,
 * as Md5 and Sha1 objects fed piece by piece in the order init, update, final, and as HMACs. The
 * last group drives checksum_value over argument slots. It pins which result each combination of
 * slots yields, and which status and error arguments each bad slot produces. The helpers bytes,
 * hex and pattern are shared by all of these tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/series.h"
#include "core/symbol.h"
#include "natives/checksum.h"

using namespace quarn;

namespace {

// Passes the string's bytes as unsigned without copying; the length always travels separately, so
// embedded NUL bytes are hashed like any other byte.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Lower-case hex with two digits per byte, high nibble first, so the result compares directly with
// the expected digest strings.
std::string hex(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}
std::string md5_hex(const std::string& s) {
    uint8_t d[MD5_SIZE];
    md5_digest(bytes(s), s.size(), d);
    return hex(d, MD5_SIZE);
}
std::string sha1_hex(const std::string& s) {
    uint8_t d[SHA1_SIZE];
    sha1_digest(bytes(s), s.size(), d);
    return hex(d, SHA1_SIZE);
}
// Renders a binary result as hex, so checksum_value's digests can be compared with the digests
// from the direct calls.
std::string binary_hex(const Value& v) { return hex(value_bytes(v), size_t(value_len(v))); }

// Deterministic filler whose bytes differ from position to position.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    // Byte i is (7i + 3) mod 256, giving 3, 10, 17, ...; since 7 is odd, the bytes only repeat
    // with a period of 256.
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + 3) & 255);
    return s;
}

// ---- independent references, written from the definitions -----------------------------

// The CRC one bit at a time, straight from the polynomial (x^24 term included).
uint32_t crc24_bitwise(const std::string& s) {
    // Empty input returns 0 before the seed reads s[0], which would be out of range.
    if (s.empty()) return 0;
    // The seed is the length plus the first byte, kept to 24 bits; for "abc" it is 3 + 97 = 100.
    uint32_t h = uint32_t(s.size() + uint8_t(s[0])) & 0xFFFFFF;
    for (unsigned char x : s) {
        // Each byte enters at bits 16 to 23, the top of the 24-bit register.
        h ^= uint32_t(x) << 16;
        for (int k = 0; k < 8; ++k) {
            h <<= 1;
            // Bit 24 set after the shift means a bit fell off the top; the constant includes that
            // bit, so the XOR clears it and h never grows past 24 bits.
            if (h & 0x1000000) h ^= 0x1864CFB;
        }
    }
    return h & 0xFFFFFF;
}

// The Internet checksum with the end-around carry taken after every addition.
uint32_t tcp_reference(const std::string& s) {
    uint32_t sum = 0;
    // Bytes pair into big-endian 16-bit words. For "\x01" the only word is 0x0100 = 256, and ~256
    // & 0xFFFF gives the expected 65279.
    for (size_t i = 0; i < s.size(); i += 2) {
        uint32_t word = uint32_t(uint8_t(s[i])) << 8;
        if (i + 1 < s.size()) word |= uint8_t(s[i + 1]);
        sum += word;
        // The carry is folded at once, so sum stays within 16 bits. An empty input complements 0
        // to 65535, and "\xFF\xFF" sums to 0xFFFF, which complements to 0.
        if (sum > 0xFFFF) sum = (sum & 0xFFFF) + 1;
    }
    return (~sum) & 0xFFFF;
}

// Maps a byte to its folded form: ASCII lower case and 0xE0 to 0xFE move down by 32, four further
// bytes map to fixed partners, and all other bytes stay as they are.
uint8_t fold_reference(uint8_t c) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
    // 0xF7 is excluded from the range, so it does not fold onto 0xD7; HashFoldsCaseAndReduces
    // checks that they hash differently.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return uint8_t(c - 32);
    switch (c) {
        case 0x9A: return 0x8A;
        case 0x9D: return 0x8D;
        case 0x9E: return 0x8E;
        case 0xFF: return 0x9F;
        default: return c;
    }
}

// The hash with the remainder laid out as one 12-byte block: the reversed remainder fills
// a's four bytes, then b's, then c's upper three (c's low byte carries the length).
uint32_t hash_reference(const std::string& s) {
    // Nine steps cycle x through a, b and c in turn; each step subtracts the other two values from
    // x, then XORs in the third shifted by shifts[i].
    auto rot_mix = [](uint32_t& a, uint32_t& b, uint32_t& c) {
        const int shifts[9] = {13, 8, 13, 12, 16, 5, 3, 10, 15};
        uint32_t* v[3] = {&a, &b, &c};
        for (int i = 0; i < 9; ++i) {
            uint32_t& x = *v[i % 3];
            uint32_t& y = *v[(i + 1) % 3];
            uint32_t& z = *v[(i + 2) % 3];
            x -= y;
            x -= z;
            // Left shifts mix into b, right shifts into a and c.
            x ^= (i % 3 == 1) ? (z << shifts[i]) : (z >> shifts[i]);
        }
    };
    std::vector<uint8_t> m(s.size());
    // Folding comes before any word is read, so "abc" and "ABC" feed identical words into the mix.
    for (size_t i = 0; i < s.size(); ++i) m[i] = fold_reference(uint8_t(s[i]));
    // Reads four bytes as a little-endian 32-bit word.
    auto le = [](const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    uint32_t a = 0x9E3779B9, b = a, c = a;
    size_t i = 0;
    // Only whole 12-byte blocks go through here; i never passes the size, so the unsigned
    // subtraction cannot wrap.
    for (; s.size() - i >= 12; i += 12) {
        a += le(&m[i]);
        b += le(&m[i + 4]);
        c += le(&m[i + 8]);
        rot_mix(a, b, c);
    }
    // When the size is a multiple of 12, including 0, the remainder is 0 and an all-zero tail is
    // still mixed once.
    size_t r = s.size() - i;
    uint8_t tail[12] = {};
    for (size_t k = 0; k < r; ++k) {
        // Bytes go in reversed and skip tail[8]. For r = 10, tail[0..7] get m[i+9] down to m[i+2],
        // tail[9] gets m[i+1] and tail[10] gets m[i].
        uint8_t t = m[i + r - 1 - k];
        tail[k < 8 ? k : k + 1] = t;
    }
    // The length lands in c's low byte, which the tail layout always leaves zero.
    c += uint32_t(s.size());
    a += le(tail);
    b += le(tail + 4);
    c += le(tail + 8);
    rot_mix(a, b, c);
    return c;
}

}  // namespace

// Strings built with explicit lengths keep their NUL and 0xFF bytes; the pattern lengths sit
// around 64 and 256 bytes and include one long run.
TEST(Checksum, CrcMatchesTheBitwiseDefinition) {
    std::vector<std::string> inputs = {"", "a", "abc", "bc", "The quick brown fox", std::string(1, '\xFF'),
                                       std::string("\0\0\0", 3)};
    for (size_t n : {1, 2, 55, 64, 255, 256, 257, 4096}) inputs.push_back(pattern(n));
    for (const auto& s : inputs) {
        EXPECT_EQ(checksum_crc24(bytes(s), s.size()), crc24_bitwise(s)) << s.size();
    }
}

TEST(Checksum, CrcKnownValues) {
    // Empty data is 0; "a" starts from 1 + 97 = 98.
    struct Case { const char* text; uint32_t crc; };
    // "a" starts from 98, and "abc" gives the same value that checksum_value returns later when no
    // slot is set.
    const Case cases[] = {{"", 0}, {"a", 9657536}, {"abc", 1664899}};
    for (const auto& c : cases) {
        EXPECT_EQ(checksum_crc24(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.crc)
            << c.text;
    }
}

TEST(Checksum, InternetChecksum) {
    struct Case { std::string data; uint32_t sum; };
    // Each row is checked against both the native and the reference, so a fault in either one
    // shows up.
    const Case cases[] = {
        {"", 65535},
        {std::string("\x00\x01\xF2\x03\xF4\xF5\xF6\xF7", 8), 8717},  // the RFC 1071 words
        {"\x01", 65279},  // an odd byte is the high half of a last word
        {std::string("\xFF\xFF", 2), 0},
        {std::string("\x00\x00", 2), 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checksum_tcp(bytes(c.data), c.data.size()), c.sum);
        EXPECT_EQ(tcp_reference(c.data), c.sum);
    }
    for (size_t n : {3, 17, 1000, 70001}) {
        std::string s = pattern(n);
        // OR with 0xF0 makes every word at least 0xF0F0, so almost every addition carries; 70001
        // also ends on an odd byte.
        for (auto& ch : s) ch = char(ch | 0xF0);  // many carries
        EXPECT_EQ(checksum_tcp(bytes(s), n), tcp_reference(s)) << n;
    }
}

TEST(Checksum, HashMatchesTheDefinitionAtEveryRemainder) {
    // Lengths 0 to 40 reach every remainder modulo 12 and up to three full blocks; the 256-byte
    // string sends every byte value through the folding.
    for (size_t n = 0; n <= 40; ++n) {
        std::string s = pattern(n);
        EXPECT_EQ(checksum_hash32(bytes(s), n), hash_reference(s)) << n;
    }
    std::string latin;
    for (int c = 0; c < 256; ++c) latin += char(c);
    EXPECT_EQ(checksum_hash32(bytes(latin), latin.size()), hash_reference(latin));
}

TEST(Checksum, HashFoldsCaseAndReduces) {
    struct Case { std::string data; int64_t size; int64_t expected; };
    const Case cases[] = {
        {"abc", 1000, 822}, {"ABC", 1000, 822}, {"abc", 1, 0}, {"abc", 0, 0}, {"abc", -7, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checksum_hash(bytes(c.data), c.data.size(), c.size), c.expected)
            << c.data << " " << c.size;
    }
    // Every folded pair hashes alike, bytes outside the folding do not.
    const std::pair<std::string, std::string> same[] = {
        {"hello world", "HELLO WORLD"}, {"\xE9t\xE9", "\xC9T\xC9"}, {"\x9A\x9D\x9E\xFF", "\x8A\x8D\x8E\x9F"}};
    // Each pair differs only by bytes that fold_reference maps onto each other, ASCII and high
    // bytes alike.
    for (const auto& [x, y] : same) {
        EXPECT_EQ(checksum_hash32(bytes(x), x.size()), checksum_hash32(bytes(y), y.size())) << x;
    }
    std::string d = "\xF7", D = "\xD7";
    EXPECT_NE(checksum_hash32(bytes(d), 1), checksum_hash32(bytes(D), 1));
}

TEST(Checksum, DigestPublishedVectors) {
    struct Case { std::string data; const char* md5; const char* sha1; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", nullptr},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", nullptr},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f", nullptr},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", nullptr},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", nullptr,
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
         "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // A null column means that row has no vector for that digest; the million-byte row runs
    // through many blocks.
    for (const auto& c : cases) {
        if (c.md5) {
            EXPECT_EQ(md5_hex(c.data), c.md5) << c.data.size();
        }
        if (c.sha1) {
            EXPECT_EQ(sha1_hex(c.data), c.sha1) << c.data.size();
        }
    }
}

TEST(Checksum, DigestsAroundBlockBoundaries) {
    // Digests of pattern(n) computed with an independent implementation.
    struct Case { size_t n; const char* md5; const char* sha1; };
    // With 64-byte blocks and a one-byte pad plus an eight-byte length field, 55 bytes still fit
    // one block while 56 need two; the rows straddle that edge, its 119/120 twin, and each block
    // end.
    const Case cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b", "ddf57317ef34bfee3b6df83d359098930eb278bc"},
        {56, "46c9907fc908ee68b1e7b8e71286a518", "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
        {57, "1c805dd236c35cab25fcb1bc73802c51", "11a02dcf95859677a62e75024067c22b165d890f"},
        {63, "a62f6d59e837867693f042f5b8f5a236", "c55856749bef509bdfe6bfebfc7bf4e793e82132"},
        {64, "7160b8fb5e9e4023d549c3971fbaeead", "bede92be29c3874e1b54ddc77988d606fc857a8e"},
        {65, "70bd662e7aefbda85a0f7244167b7897", "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},
        {119, "e84905d4214f4d1ca56c2cdcc152b143", "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"},
        {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc", "82134b02fb3f702491be9bed581eeab59334acb2"},
        {127, "acce2474d6cc8302120d09c818d17ef7", "34d5e582029e9b9b85b2febe31da3db7cdabaaea"},
        {128, "10b2da1a82f16d99a81a7203fe9f02cb", "a09133e6730ffe899efb70204cb5646cd5dc24ee"},
        {129, "03fefbbcebe2959cf2270241aafe0250", "808aea332ce367541d37adae7f94e59c5c1a934e"},
        {1000, "10046f077f2082ac19676b8079f1cb1a", "4231a8a50a10fa9758db8ec71fdef855b751048a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5_hex(pattern(c.n)), c.md5) << c.n;
        EXPECT_EQ(sha1_hex(pattern(c.n)), c.sha1) << c.n;
    }
}

TEST(Checksum, IncrementalFeedingMatchesOneShot) {
    // Split the input at every point (and in 3 pieces) to exercise the block buffering.
    const std::string s = pattern(200);
    const std::string md5_whole = md5_hex(s), sha1_whole = sha1_hex(s);
    for (size_t cut = 0; cut <= s.size(); cut += 1) {
        // cut2 splits the rest into a third and the remainder. At cut 0 the first piece is empty,
        // and at cut 200 the last two are, so zero-length updates are fed as well.
        size_t cut2 = cut + (s.size() - cut) / 3;
        Md5 m;
        Sha1 h;
        m.init();
        h.init();
        // Piece i runs from pieces[i] to pieces[i + 1], so the three pieces together always cover
        // the whole input exactly once.
        const size_t pieces[4] = {0, cut, cut2, s.size()};
        for (int i = 0; i < 3; ++i) {
            m.update(bytes(s) + pieces[i], pieces[i + 1] - pieces[i]);
            h.update(bytes(s) + pieces[i], pieces[i + 1] - pieces[i]);
        }
        uint8_t dm[MD5_SIZE], dh[SHA1_SIZE];
        m.final(dm);
        h.final(dh);
        EXPECT_EQ(hex(dm, MD5_SIZE), md5_whole) << cut;
        EXPECT_EQ(hex(dh, SHA1_SIZE), sha1_whole) << cut;
    }
}

TEST(Checksum, HmacRfc2202) {
    struct Case { std::string md5_key, sha1_key, data; const char* md5; const char* sha1; };
    std::string k25;
    // k25 holds the bytes 1 to 25 in order.
    for (int i = 1; i <= 25; ++i) k25 += char(i);
    const std::string big(80, '\xAA');
    // Where the two key columns differ, MD5 gets 16-byte keys and SHA-1 gets 20-byte keys; the
    // 80-byte key is longer than either block.
    const Case cases[] = {
        {std::string(16, '\x0B'), std::string(20, '\x0B'), "Hi There",
         "9294727a3638bb1c13f48ef8158bfc9d", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(16, '\xAA'), std::string(20, '\xAA'), std::string(50, '\xDD'),
         "56be34521d144c88dbb8c733f0e8b3f6", "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {k25, k25, std::string(50, '\xCD'), "697eaf0aca3a3aea3a75164746ffaa79",
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(16, '\x0C'), std::string(20, '\x0C'), "Test With Truncation",
         "56461ef2342edc00f9bab995690efd4c", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {big, big, "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd", "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {big, big, "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        uint8_t dm[MD5_SIZE], dh[SHA1_SIZE];
        hmac_md5(bytes(c.md5_key), c.md5_key.size(), bytes(c.data), c.data.size(), dm);
        hmac_sha1(bytes(c.sha1_key), c.sha1_key.size(), bytes(c.data), c.data.size(), dh);
        EXPECT_EQ(hex(dm, MD5_SIZE), c.md5) << c.data;
        EXPECT_EQ(hex(dh, SHA1_SIZE), c.sha1) << c.data;
    }
}

// ---- the native's job over argument slots ----------------------------------------------

TEST(ChecksumValue, ChoosesTheResultInOrder) {
    const std::string text = "abc", key = "key";
    Value data = make_string(text);
    Value k = make_string(key);
    Value md5w = make_word(T_LIT_WORD, "MD5"), sha1w = make_word(T_WORD, "SHA1");
    Value size = make_integer(1000);
    // Expected values come from the primitives tested above, so these rows test only which result
    // checksum_value picks and how it wraps it.
    uint8_t m[MD5_SIZE], s[SHA1_SIZE], hm[MD5_SIZE], hs[SHA1_SIZE];
    md5_digest(bytes(text), 3, m);
    sha1_digest(bytes(text), 3, s);
    hmac_md5(bytes(key), 3, bytes(text), 3, hm);
    hmac_sha1(bytes(key), 3, bytes(text), 3, hs);
    const std::string M = hex(m, MD5_SIZE), S = hex(s, SHA1_SIZE), HM = hex(hm, MD5_SIZE),
                      HS = hex(hs, SHA1_SIZE);
    struct Case { ChecksumArgs args; std::string digest; int64_t number; };
    // Slots are {data, first flag, second flag, size, method, key}. A key alone gives HMAC-SHA1, a
    // key with MD5 gives HMAC-MD5 unless the second flag is set, and the second flag without a key
    // gives the plain digest of the method or SHA-1. The first flag alone gives the Internet
    // checksum, size alone gives the reduced hash, and nothing gives the CRC.
    const Case cases[] = {
        {{&data, false, false, nullptr, nullptr, &k}, HS, 0},
        {{&data, false, false, nullptr, &md5w, &k}, HM, 0},
        {{&data, false, true, nullptr, &md5w, &k}, HS, 0},
        {{&data, true, true, &size, &md5w, nullptr}, M, 0},
        {{&data, false, false, nullptr, &sha1w, nullptr}, S, 0},
        {{&data, true, true, nullptr, nullptr, nullptr}, S, 0},
        {{&data, true, false, &size, nullptr, nullptr}, "", int64_t(checksum_tcp(bytes(text), 3))},
        {{&data, false, false, &size, nullptr, nullptr}, "", 822},
        {{&data, false, false, nullptr, nullptr, nullptr}, "", 1664899},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Value result = make_none();
        ASSERT_EQ(checksum_value(c.args, &result), CHECKSUM_OK) << i;
        if (c.digest.empty()) {
            ASSERT_EQ(result.type, T_INTEGER) << i;
            EXPECT_EQ(result.integer, c.number) << i;
        } else {
            ASSERT_EQ(result.type, T_BINARY) << i;
            EXPECT_EQ(binary_hex(result), c.digest) << i;
        }
    }
}

TEST(ChecksumValue, ReadsEveryStringLikeTypeFromItsIndex) {
    const uint32_t bc = checksum_crc24(reinterpret_cast<const uint8_t*>("bc"), 2);
    for (int type : {T_STRING, T_FILE, T_URL, T_EMAIL, T_ISSUE, T_TAG}) {
        // Index 1 makes every type read "bc", so each result must equal the CRC of those two
        // bytes.
        Value v = make_string_typed(type, "abc");
        v.index = 1;
        Value r;
        ASSERT_EQ(checksum_value({&v, false, false, nullptr, nullptr, nullptr}, &r), CHECKSUM_OK);
        EXPECT_EQ(r.integer, int64_t(bc)) << type_name(type);
    }
    Value b = make_binary("abc", 3);
    b.index = 1;
    Value r;
    ASSERT_EQ(checksum_value({&b, false, false, nullptr, nullptr, nullptr}, &r), CHECKSUM_OK);
    EXPECT_EQ(r.integer, int64_t(bc));
    // An index past the end reads as empty data.
    b.index = 9;
    // An index past the end reads as empty data, and the first flag selects the Internet checksum,
    // whose value for empty data is 65535.
    ASSERT_EQ(checksum_value({&b, true, false, nullptr, nullptr, nullptr}, &r), CHECKSUM_OK);
    EXPECT_EQ(r.integer, 65535);
}

TEST(ChecksumValue, ErrorRows) {
    Value str = make_string("a"), num = make_integer(12), dec = make_decimal(1.5);
    Value crc = make_word(T_WORD, "crc"), path_word = make_word(T_GET_WORD, "md5");
    Value text_method = make_string("md5"), block = make_block();
    struct Case {
        ChecksumArgs args;
        ChecksumStatus status;
        const char *id, *arg1, *arg2, *arg3;
    };
    // Non-string data, a non-integer size, a method that is not a plain word (text or a get-word),
    // an unknown method word, and a non-string key each get their own status.
    const Case cases[] = {
        {{&num, false, false, nullptr, nullptr, nullptr}, CHECKSUM_BAD_DATA, "expect-arg", "checksum", "data", "any-string!"},
        {{&block, false, false, nullptr, nullptr, nullptr}, CHECKSUM_BAD_DATA, "expect-arg", "checksum", "data", "any-string!"},
        {{&str, false, false, &dec, nullptr, nullptr}, CHECKSUM_BAD_SIZE, "expect-arg", "checksum", "size", "integer!"},
        {{&str, false, false, nullptr, &text_method, nullptr}, CHECKSUM_BAD_METHOD_TYPE, "expect-arg", "checksum", "word", "word!"},
        {{&str, false, false, nullptr, &path_word, nullptr}, CHECKSUM_BAD_METHOD_TYPE, "expect-arg", "checksum", "word", "word!"},
        {{&str, false, false, nullptr, &crc, nullptr}, CHECKSUM_UNKNOWN_METHOD, "invalid-arg", "crc", nullptr, nullptr},
        {{&str, false, false, nullptr, nullptr, &num}, CHECKSUM_BAD_KEY, "expect-arg", "checksum", "key-value", "any-string!"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // -1 marks the result, so the test can see that no error row writes to it.
        Value result = make_integer(-1);
        EXPECT_EQ(checksum_value(c.args, &result), c.status) << i;
        EXPECT_EQ(result.integer, -1) << i;  // untouched on error
        // For these rows the error id is "expect-arg" naming the native, the slot and the expected
        // type; an unknown method instead gives "invalid-arg" with the method's name, and the
        // unused arguments are null.
        ChecksumError e = checksum_error(c.status, c.args);
        // Treats two nulls as equal, so the missing arguments of the unknown-method row compare
        // correctly.
        auto same = [](const char* a, const char* b) {
            return (a == nullptr && b == nullptr) || (a && b && std::strcmp(a, b) == 0);
        };
        EXPECT_TRUE(same(e.id, c.id)) << i;
        EXPECT_TRUE(same(e.arg1, c.arg1)) << i;
        EXPECT_TRUE(same(e.arg2, c.arg2)) << i;
        EXPECT_TRUE(same(e.arg3, c.arg3)) << i;
    }
}
