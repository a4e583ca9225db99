#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "convert/compress.h"
#include "core/series.h"

using namespace quarn;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Compressible data with some structure: words from a small vocabulary and random noise.
Bytes sample(size_t n, uint32_t seed) {
    static const char* words[] = {"value ", "block ", "series ", "context ", "[a b c] ", "12:30 ",
                                  "print ", "\n", "func ", "%file.txt "};
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(n);
    while (out.size() < n) {
        if (rng() % 8 == 0) {
            out.push_back(uint8_t(rng()));
        } else {
            const char* w = words[rng() % 10];
            for (; *w && out.size() < n; ++w) out.push_back(uint8_t(*w));
        }
    }
    return out;
}

Bytes compress(const Bytes& in) {
    Bytes out(compress_bound(in.size()));
    size_t n = compress_bytes(in.data(), in.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

// A zlib stream from zlib itself with the given level and strategy.
Bytes zlib_stream(const Bytes& in, int level, int strategy) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, uLong(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

InflateStatus inflate(const Bytes& in, Bytes& out, size_t limit = DECOMPRESS_LIMIT) {
    return decompress_bytes(in.data(), in.size(), out, limit);
}

// Writes DEFLATE bit fields (least significant bit first) and Huffman codes (most
// significant bit first) after a zlib header, for hand-made streams.
struct BitWriter {
    Bytes out;
    int used = 8;
    BitWriter() {
        out.push_back(0x78);
        out.push_back(0x9C);
    }
    void put(uint32_t value, int n) {
        for (int i = 0; i < n; ++i) bit((value >> i) & 1);
    }
    void code(uint32_t code, int n) {
        for (int i = n - 1; i >= 0; --i) bit((code >> i) & 1);
    }
    void bit(uint32_t b) {
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        out.back() |= uint8_t(b << used++);
    }
};

// Fixed-code literal/length symbol.
void fixed_symbol(BitWriter& w, int sym) {
    if (sym < 144) w.code(0x30 + sym, 8);
    else if (sym < 256) w.code(0x190 + sym - 144, 9);
    else if (sym < 280) w.code(sym - 256, 7);
    else w.code(0xC0 + sym - 280, 8);
}

}  // namespace

TEST(Compress, FormatIsZlibPlusLength) {
    for (size_t n : {0, 1, 5, 1000, 70000}) {
        Bytes in = sample(n, 1);
        Bytes c = compress(in);
        ASSERT_GE(c.size(), 10u);
        EXPECT_EQ(c[0], 0x78);
        EXPECT_EQ((c[0] << 8 | c[1]) % 31, 0);  // a valid zlib header check
        uint32_t stored = uint32_t(c[c.size() - 4]) | uint32_t(c[c.size() - 3]) << 8 |
                          uint32_t(c[c.size() - 2]) << 16 | uint32_t(c[c.size() - 1]) << 24;
        EXPECT_EQ(stored, n);
        // zlib reads the stream part back to the input.
        Bytes back(n + 1);
        uLongf back_len = uLongf(back.size());
        ASSERT_EQ(uncompress(back.data(), &back_len, c.data(), uLong(c.size() - 4)), Z_OK);
        back.resize(back_len);
        EXPECT_EQ(back, in);
    }
}

TEST(Compress, RoundTripsFromEmptyToMegabytes) {
    const size_t sizes[] = {0, 1, 2, 3, 257, 1023, 1024, 1025, 32768, 65535, 65536, 65537, 300000, 5000000};
    for (size_t n : sizes) {
        for (uint32_t seed : {7u, 8u}) {
            Bytes in = sample(n, seed);
            if (seed == 8) {  // incompressible data goes into stored blocks
                std::mt19937 rng(seed);
                for (auto& b : in) b = uint8_t(rng());
            }
            Bytes out;
            ASSERT_EQ(inflate(compress(in), out), INFLATE_OK) << n;
            EXPECT_EQ(out, in) << n << " seed " << seed;
        }
    }
}

TEST(Compress, DecodesZlibOutputForEveryBlockType) {
    struct Case { int level, strategy, block_type; const char* what; };
    const Case cases[] = {
        {0, Z_DEFAULT_STRATEGY, 0, "stored"},
        {6, Z_FIXED, 1, "fixed"},
        {6, Z_DEFAULT_STRATEGY, 2, "dynamic"},
        {9, Z_HUFFMAN_ONLY, 2, "dynamic, literals only"},
        {1, Z_RLE, 2, "dynamic, distance 1 runs"},
        {9, Z_FILTERED, 2, "dynamic, filtered"},
    };
    for (const auto& c : cases) {
        for (size_t n : {5000, 70000, 1000000}) {
            Bytes in = sample(n, uint32_t(n));
            Bytes z = zlib_stream(in, c.level, c.strategy);
            EXPECT_EQ((z[2] >> 1) & 3, c.block_type) << c.what;
            Bytes out;
            ASSERT_EQ(inflate(z, out), INFLATE_OK) << c.what << " " << n;
            EXPECT_EQ(out, in) << c.what << " " << n;
        }
    }
}

TEST(Compress, LongestCodesAndMatches) {
    // Skewed symbol frequencies give codes longer than the fast table; long runs give
    // 258-byte matches and far distances.
    Bytes in;
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i) {
        uint32_t r = rng();
        int sym = 0;
        while ((r & 1) && sym < 30) {
            r >>= 1;
            ++sym;
        }
        in.push_back(uint8_t('A' + sym));
    }
    Bytes run(40000, 'z');
    in.insert(in.end(), run.begin(), run.end());
    in.insert(in.end(), in.begin(), in.begin() + 30000);  // a repeat 32 KiB back at most
    Bytes out;
    ASSERT_EQ(inflate(zlib_stream(in, 9, Z_DEFAULT_STRATEGY), out), INFLATE_OK);
    EXPECT_EQ(out, in);
}

TEST(Compress, DamagedInputFailsCleanly) {
    auto stored_block = [](std::vector<uint8_t> head, size_t payload) {
        Bytes b{0x78, 0x01};
        b.insert(b.end(), head.begin(), head.end());
        b.insert(b.end(), payload, 'x');
        return b;
    };
    BitWriter far;  // a match before any output
    far.put(1, 1);
    far.put(1, 2);
    fixed_symbol(far, 257);
    far.code(0, 5);
    BitWriter far2;  // a distance of 2 after one byte
    far2.put(1, 1);
    far2.put(1, 2);
    fixed_symbol(far2, 'a');
    fixed_symbol(far2, 257);
    far2.code(1, 5);
    BitWriter bad_len;  // length symbol 286 exists in the fixed code but is invalid
    bad_len.put(1, 1);
    bad_len.put(1, 2);
    fixed_symbol(bad_len, 'a');
    fixed_symbol(bad_len, 286);
    BitWriter bad_dist;  // distance symbol 30 likewise
    bad_dist.put(1, 1);
    bad_dist.put(1, 2);
    fixed_symbol(bad_dist, 'a');
    fixed_symbol(bad_dist, 257);
    bad_dist.code(30, 5);
    BitWriter not_final;  // an empty fixed block that is not the last, then nothing
    not_final.put(0, 1);
    not_final.put(1, 2);
    fixed_symbol(not_final, 256);
    // Dynamic headers: HLIT, HDIST, HCLEN, then 3-bit code-length code lengths.
    auto dynamic_head = [](BitWriter& w, int hlit, int hdist, std::vector<int> cl) {
        w.put(1, 1);
        w.put(2, 2);
        w.put(uint32_t(hlit - 257), 5);
        w.put(uint32_t(hdist - 1), 5);
        w.put(uint32_t(cl.size() - 4), 4);
        for (int l : cl) w.put(uint32_t(l), 3);
    };
    BitWriter oversubscribed;  // three code-length codes of length 1
    dynamic_head(oversubscribed, 257, 1, {1, 1, 1, 0});
    BitWriter incomplete_cl;  // one code-length code of length 2: incomplete
    dynamic_head(incomplete_cl, 257, 1, {2, 0, 0, 0});
    BitWriter repeat_first;  // code 16 (repeat previous) with nothing before it
    dynamic_head(repeat_first, 257, 1, {1, 0, 0, 1});  // symbols 16 and 0 of length 1
    repeat_first.code(1, 1);                            // 16 sorts after 0
    repeat_first.put(0, 2);
    BitWriter no_eob;  // all literal lengths zero (via 18s): no end-of-block code
    dynamic_head(no_eob, 257, 1, {0, 0, 1, 1});  // symbols 18 and 0
    no_eob.code(1, 1);  // 18 sorts after 0: 138 zero lengths
    no_eob.put(127, 7);
    no_eob.code(1, 1);  // and 120 more: all 258 lengths zero
    no_eob.put(109, 7);
    BitWriter too_many;  // HLIT of 287 literal/length codes
    dynamic_head(too_many, 287, 1, {1, 1, 0, 0});
    BitWriter overrun;  // a repeat running past the declared code count
    dynamic_head(overrun, 257, 1, {0, 0, 1, 1});
    overrun.code(1, 1);
    overrun.put(127, 7);
    overrun.code(1, 1);
    overrun.put(127, 7);

    Bytes good = compress(sample(5000, 9));
    Bytes bad_adler = good;
    bad_adler[bad_adler.size() - 6] ^= 0x40;
    Bytes no_adler = zlib_stream(sample(5000, 9), 6, Z_DEFAULT_STRATEGY);
    no_adler.resize(no_adler.size() - 4);

    struct Case { Bytes data; InflateStatus status; const char* what; };
    const Case cases[] = {
        {{}, INFLATE_BAD_HEADER, "empty"},
        {{0x78}, INFLATE_BAD_HEADER, "one byte"},
        {text_bytes("hello world"), INFLATE_BAD_HEADER, "not starting with 0x78"},
        {{0x78, 0x9C}, INFLATE_TRUNCATED, "header only"},
        {{0x78, 0x9C, 0x07}, INFLATE_BAD_BLOCK_TYPE, "block type 3"},
        {stored_block({0x01, 0x05, 0x00, 0x00, 0x00}, 5), INFLATE_BAD_STORED_LENGTH, "NLEN wrong"},
        {stored_block({0x01, 0x05, 0x00, 0xFA, 0xFF}, 2), INFLATE_TRUNCATED, "stored past the input"},
        {stored_block({0x01, 0xFF, 0xFF, 0x00, 0x00}, 10), INFLATE_TRUNCATED, "stored 65535 of 10"},
        {stored_block({0x01, 0x05, 0x00}, 0), INFLATE_TRUNCATED, "stored header cut"},
        {stored_block({0x00, 0x00, 0x00, 0xFF, 0xFF}, 0), INFLATE_TRUNCATED, "no final block"},
        {far.out, INFLATE_BAD_DISTANCE, "distance before the output"},
        {far2.out, INFLATE_BAD_DISTANCE, "distance 2 after 1 byte"},
        {bad_len.out, INFLATE_BAD_CODE, "length symbol 286"},
        {bad_dist.out, INFLATE_BAD_CODE, "distance symbol 30"},
        {not_final.out, INFLATE_TRUNCATED, "fixed block not final"},
        {oversubscribed.out, INFLATE_BAD_TABLE, "over-subscribed lengths"},
        {incomplete_cl.out, INFLATE_BAD_TABLE, "incomplete code-length code"},
        {repeat_first.out, INFLATE_BAD_TABLE, "repeat with no previous length"},
        {no_eob.out, INFLATE_BAD_TABLE, "no end-of-block code"},
        {too_many.out, INFLATE_BAD_TABLE, "287 literal/length codes"},
        {overrun.out, INFLATE_BAD_TABLE, "repeat past the code count"},
        {bad_adler, INFLATE_BAD_CHECKSUM, "Adler-32 damaged"},
        {no_adler, INFLATE_BAD_CHECKSUM, "Adler-32 missing"},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(inflate(c.data, out), c.status)
            << c.what << ": " << inflate_status_text(inflate(c.data, out));
    }
}

TEST(Compress, EveryTruncationFails) {
    Bytes in = sample(3000, 4);
    Bytes c = compress(in);
    const size_t deflate_end = c.size() - 8;  // Adler-32 and length follow the blocks
    for (size_t cut = 0; cut < c.size(); ++cut) {
        Bytes part(c.begin(), c.begin() + long(cut)), out;
        InflateStatus st = inflate(part, out);
        if (cut >= deflate_end + 4) {
            // The blocks and the Adler-32 are whole; the length is not needed.
            EXPECT_EQ(st, INFLATE_OK) << cut;
            EXPECT_EQ(out, in) << cut;
        } else {
            EXPECT_NE(st, INFLATE_OK) << cut;
        }
    }
}

TEST(Compress, BitFlipsNeverGiveWrongOutput) {
    // Damaged compressed data either fails or, when the flip hit a byte that does not
    // matter (the unchecked header flags, the appended length), still gives the original:
    // the Adler-32 catches damage the blocks themselves do not show.
    for (size_t n : {600, 5000}) {
        Bytes in = sample(n, 5);
        Bytes c = compress(in);
        for (size_t i = 0; i < c.size() * 8; ++i) {
            Bytes damaged = c, out;
            damaged[i / 8] ^= uint8_t(1 << (i % 8));
            if (inflate(damaged, out) == INFLATE_OK) {
                EXPECT_EQ(out, in) << "bit " << i;
            }
        }
    }
}

TEST(Compress, OutputLimitStopsExpansion) {
    Bytes zeros(2000000, 0);
    Bytes c = compress(zeros);
    ASSERT_LT(c.size(), 5000u);  // about a thousand to one
    Bytes out;
    struct Case { size_t limit; InflateStatus status; };
    const Case cases[] = {{1999999, INFLATE_TOO_BIG}, {2000000, INFLATE_OK}, {1000, INFLATE_TOO_BIG}, {0, INFLATE_TOO_BIG}};
    for (const auto& k : cases) {
        EXPECT_EQ(inflate(c, out, k.limit), k.status) << k.limit;
        EXPECT_LE(out.size(), k.limit);
    }
    // A stored block is held to the limit too.
    Bytes stored = zlib_stream(Bytes(100, 'q'), 0, Z_DEFAULT_STRATEGY);
    EXPECT_EQ(inflate(stored, out, 99), INFLATE_TOO_BIG);
    EXPECT_EQ(inflate(stored, out, 100), INFLATE_OK);
}

TEST(CompressValue, SourcesAndResults) {
    Value str = make_string("xxhello hello hello");
    str.index = 2;
    Value packed = compress_value(str);
    ASSERT_EQ(packed.type, T_BINARY);
    Value back = decompress_value(packed);
    ASSERT_EQ(back.type, T_STRING);
    EXPECT_EQ(value_text(back), "hello hello hello");
    EXPECT_EQ(series_chars(back.series)[back.series->length], 0);  // NUL-terminated

    // A binary is taken whole, from its first byte, and so is its decompression.
    Value bin = make_binary("\x00\x01\x02\x03", 4);
    bin.index = 3;
    Value pb = compress_value(bin);
    pb.index = 5;
    Value bb = decompress_value(pb);
    ASSERT_EQ(bb.type, T_STRING);
    EXPECT_EQ(value_text(bb), std::string_view("\x00\x01\x02\x03", 4));

    // Other datatypes come back unchanged; undecodable data gives none.
    const Value others[] = {make_integer(5), make_block(), make_string_typed(T_FILE, "a"), make_none()};
    for (const Value& v : others) {
        EXPECT_TRUE(cells_identical(compress_value(v), v)) << type_name(v.type);
        EXPECT_TRUE(cells_identical(decompress_value(v), v)) << type_name(v.type);
    }
    EXPECT_TRUE(cells_identical(decompress_value(str), str));  // a string is not decompressed
    EXPECT_EQ(decompress_value(make_binary("\x79\x9c", 2)).type, T_NONE);
    EXPECT_EQ(decompress_value(make_binary("", 0)).type, T_NONE);

    // A string whose index lies past its end compresses as empty text.
    Value past = make_string("abc");
    past.index = 50;
    Value empty = decompress_value(compress_value(past));
    ASSERT_EQ(empty.type, T_STRING);
    EXPECT_EQ(value_len(empty), 0);

    // Large output grows the string buffer past its first 1024 bytes.
    std::string big(100000, 'k');
    for (size_t i = 0; i < big.size(); i += 7) big[i] = char('a' + i % 26);
    Value large = decompress_value(compress_value(make_string(big)));
    ASSERT_EQ(large.type, T_STRING);
    EXPECT_EQ(value_text(large), big);
}

TEST(Compress, FuzzRegressionsAgreeWithZlib) {
    // Inputs found by fuzzing the decoder, spread over every way of failing. Where zlib
    // accepts the header too, both decoders must agree on success and on the output.
    namespace fs = std::filesystem;
    size_t replayed = 0, compared = 0;
    for (const auto& entry : fs::directory_iterator(QUARN_DECOMPRESS_REGRESSIONS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        Bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Bytes out;
        InflateStatus st = inflate(data, out, 1 << 24);
        ++replayed;
        Value v = decompress_value(make_binary(data.data(), int32_t(data.size())));
        EXPECT_EQ(v.type == T_STRING, st == INFLATE_OK) << entry.path();
        if (data.size() < 2 || data[0] != 0x78 || (data[0] << 8 | data[1]) % 31 || (data[1] & 0x20)) continue;
        ++compared;
        Bytes ref(out.size() + 65536);
        uLongf n = uLongf(ref.size());
        uLong used = uLong(data.size());
        bool zlib_ok = uncompress2(ref.data(), &n, data.data(), &used) == Z_OK;
        EXPECT_EQ(st == INFLATE_OK, zlib_ok) << entry.path() << ": " << inflate_status_text(st);
        if (zlib_ok && st == INFLATE_OK) {
            ref.resize(n);
            EXPECT_EQ(out, ref) << entry.path();
        }
    }
    EXPECT_GE(replayed, 10u);
    EXPECT_GE(compared, 5u);
}
