/*
 * Checks the text codecs behind enbase, debase, dehex and to-hex, first on raw bytes and then
 * through their Value wrappers. Hand-written tables fix the exact output for bases 2, 16 and 64
 * and for percent escapes. A seeded random round trip then checks that decoding undoes encoding
 * and that enbase_length and debase_capacity agree with real output sizes. The Value tests settle
 * which source types are read, that a string's index sets where reading starts, and the type each
 * wrapper returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "convert/encode.h"
#include "core/series.h"

using namespace quarn;

namespace {

// Copies the characters into a byte vector, embedded NULs included, so decoded bytes can be
// compared with a std::string expectation.
std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }
// Views a binary Value's payload as text, taking the start from value_bytes and the length from
// value_len, so bytes after a NUL still take part in the comparison.
std::string_view binary_view(const Value& v) {
    return {reinterpret_cast<const char*>(value_bytes(v)), size_t(value_len(v))};
}

}  // namespace

// Base 64 pads with '=' to a multiple of four characters: 'ab' is 16 bits, which fill three
// symbols plus one pad. Base 16 writes two upper-case digits per byte. Base 2 writes eight digits
// per byte, most significant bit first, so 0x80 becomes 10000000.
TEST(Encode, EnbaseTable) {
    struct Case { std::string data; int64_t base; const char* text; };
    const Case cases[] = {
        {"abc", 64, "YWJj"}, {"ab", 64, "YWI="}, {"a", 64, "YQ=="}, {"", 64, ""},
        {"foobar", 64, "Zm9vYmFy"}, {"fooba", 64, "Zm9vYmE="}, {"\xFF\xFE\xFD", 64, "//79"},
        {"abc", 8, "YWJj"}, {"abc", 0, "YWJj"}, {"abc", -16, "YWJj"},  // unlisted bases are 64
        {"abc", 16, "616263"}, {std::string("\x00\xAB\xFF", 3), 16, "00ABFF"}, {"", 16, ""},
        {"abc", 2, "011000010110001001100011"}, {"\x80\x01", 2, "1000000000000001"}, {"", 2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enbase_text(c.data, c.base), c.text) << c.data << " base " << c.base;
    }
}

// A lone 'Y' holds only six bits, less than a byte, so it yields nothing, while 'YQ' holds twelve
// and yields one byte. In base 16 the space in '6162 63' counts as a 0 digit, so the pairs are 61,
// 62 and ' 6' (0x06), and the last '3' is ignored.
TEST(Encode, DebaseTable) {
    struct Case { std::string text; int64_t base; std::string bytes; };
    const Case cases[] = {
        // base 64: every non-alphabet character is skipped, leftover bits dropped
        {"YWJj", 64, "abc"}, {"YWI=", 64, "ab"}, {"YQ==", 64, "a"}, {"YQ", 64, "a"},
        {"Y", 64, ""}, {"", 64, ""}, {"YW\r\nJj", 64, "abc"}, {" Y W J j ", 64, "abc"},
        {"YW=Jj", 64, "abc"}, {"Y!W*J~j", 64, "abc"}, {"//79", 64, "\xFF\xFE\xFD"},
        {"Zm9v\nYmFy\n", 64, "foobar"}, {"YWJj", 7, "abc"},
        // base 16: pairs, non-digits count 0, a last odd character ignored
        {"616263", 16, "abc"}, {"6162 63", 16, std::string("ab\x06", 3)}, {"aBcD", 16, "\xAB\xCD"},
        {"6", 16, ""}, {"616", 16, "a"}, {"zz41", 16, std::string("\0A", 2)}, {"", 16, ""},
        // base 2: only 0 and 1 count, leftover bits dropped
        {"011000010110001001100011", 2, "abc"}, {"0110 0001 x 0110\n0010", 2, "ab"},
        {"0110000", 2, ""}, {"011000011", 2, "a"}, {"", 2, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> got = debase_text(c.text, c.base);
        EXPECT_EQ(got, bytes_of(c.bytes)) << "'" << c.text << "' base " << c.base;
        // debase_capacity bounds the output size from the text length alone, so a buffer can be
        // sized before decoding. Every row must stay within it, including rows with skipped
        // characters.
        EXPECT_LE(got.size(), debase_capacity(c.text.size(), c.base));
    }
}

// The fixed seed makes the bytes repeatable, and lengths 0 to 69 hit every remainder of a
// three-byte base 64 group many times.
TEST(Encode, RoundTripsEveryBaseAndLength) {
    std::mt19937 rng(1);
    for (int64_t base : {2, 16, 64}) {
        for (size_t n = 0; n < 70; ++n) {
            std::string data(n, '\0');
            for (auto& ch : data) ch = char(rng());
            std::string text = enbase_text(data, base);
            // enbase_length predicts the text size from the byte count alone: 4 bytes give 8
            // characters in base 64 (two padded quads), 8 in base 16 and 32 in base 2.
            EXPECT_EQ(text.size(), enbase_length(n, base));
            EXPECT_EQ(debase_text(text, base), bytes_of(data)) << base << " " << n;
            // Line breaks anywhere are skipped by bases 2 and 64.
            if (base != 16) {
                std::string wrapped;
                for (size_t i = 0; i < text.size(); ++i) {
                    wrapped += text[i];
                    // A CR LF pair goes after every seventh character, so breaks fall inside base
                    // 64 quads and inside base 2 bytes. Base 16 is left out because there
                    // non-digits count as 0 and would change the bytes.
                    if (i % 7 == 6) wrapped += "\r\n";
                }
                EXPECT_EQ(debase_text(wrapped, base), bytes_of(data)) << base << " " << n;
            }
        }
    }
}

// A '%' is decoded only when two hex digits of either case follow it; otherwise it is kept, so
// '%%41' keeps the first '%' and decodes the second. Decoding makes one pass, so '%2525' gives
// '%25'. '+' stays a plus.
TEST(Encode, DehexTable) {
    struct Case { std::string text, result; };
    const Case cases[] = {
        {"a%20b%2", "a b%2"}, {"%41%4a%4A", "AJJ"}, {"100%", "100%"}, {"%%41", "%A"},
        {"%4", "%4"}, {"%zz", "%zz"}, {"%4g", "%4g"}, {"a+b", "a+b"}, {"", ""},
        {"%00x", std::string("\0x", 2)}, {"%FF", "\xFF"}, {"%25", "%"}, {"%2525", "%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(dehex_text(c.text), c.result) << c.text;
}

// s is read from its index, so it encodes 'abc'. A binary ignores its index. Other source types
// give an empty string, never another type.
TEST(EncodeValue, EnbaseSources) {
    Value s = make_string("xxabc");
    s.index = 2;
    Value b = make_binary("abc", 3);
    b.index = 2;  // a binary is encoded whole
    Value past = make_string("abc");
    past.index = 9;  // reads as empty
    struct Case { Value value; Value base; const char* text; };
    const Case cases[] = {
        {s, make_none(), "YWJj"}, {s, make_integer(16), "616263"}, {s, make_integer(2), "011000010110001001100011"},
        {s, make_decimal(16.0), "YWJj"},  // only an integer! selects the base
        {b, make_integer(16), "616263"}, {b, make_none(), "YWJj"},
        {make_integer(5), make_integer(16), ""}, {make_string_typed(T_FILE, "abc"), make_none(), ""},
        {make_block(), make_none(), ""}, {past, make_integer(16), ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Value r = enbase_value(cases[i].value, cases[i].base);
        ASSERT_EQ(r.type, T_STRING) << i;
        EXPECT_EQ(value_text(r), cases[i].text) << i;
        // The result must carry a zero byte right after its last character, at series->length.
        EXPECT_EQ(series_chars(r.series)[r.series->length], 0) << i;
    }
}

// Only plain strings are decoded, from their index, so s skips '--'. A file! string, a binary and
// an integer all give an empty binary.
TEST(EncodeValue, DebaseSources) {
    Value s = make_string("--YWJj");
    s.index = 2;
    struct Case { Value value; Value base; std::string bytes; };
    const Case cases[] = {
        {s, make_none(), "abc"}, {make_string("6162 63"), make_integer(16), std::string("ab\x06", 3)},
        {make_string("01100001"), make_integer(2), "a"},
        {make_string_typed(T_FILE, "YWJj"), make_none(), ""}, {make_binary("YWJj", 4), make_none(), ""},
        {make_integer(1), make_none(), ""}, {make_string(""), make_integer(16), ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Value r = debase_value(cases[i].value, cases[i].base);
        ASSERT_EQ(r.type, T_BINARY) << i;
        EXPECT_EQ(binary_view(r), cases[i].bytes) << i;
    }
}

// dehex_value reads from the string's index, so the leading 'zz' is in neither the result nor the
// source's text as seen from its index.
TEST(EncodeValue, Dehex) {
    Value s = make_string("zza%20b%2");
    s.index = 2;
    Value r = dehex_value(s);
    ASSERT_EQ(r.type, T_STRING);
    EXPECT_EQ(value_text(r), "a b%2");
    EXPECT_NE(r.series, s.series);  // a new string; the source is untouched
    EXPECT_EQ(value_text(s), "a%20b%2");
    const Value others[] = {make_string_typed(T_URL, "a%20b"), make_integer(3), make_binary("%41", 3)};
    // A url!, an integer and a binary come back as their own input, as judged by cells_identical;
    // their escapes are not decoded.
    for (const Value& v : others) EXPECT_TRUE(cells_identical(dehex_value(v), v)) << type_name(v.type);
}

// The result is an issue! of eight upper-case hex digits holding the low 32 bits in two's
// complement: 0x123456789AB keeps 456789AB, and -1 gives FFFFFFFF. Decimals round half away from
// zero: 2.5 gives 3, -2.5 gives FFFFFFFD, and 2.4 gives 2. 2^32 + 17 wraps to 11, yet 1e30 of
// either sign, the infinities and NaN give zero. A char gives its code; a string and none give
// zero.
TEST(EncodeValue, ToHex) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { Value value; const char* text; };
    const Case cases[] = {
        {make_integer(255), "000000FF"}, {make_integer(-1), "FFFFFFFF"}, {make_integer(0), "00000000"},
        {make_integer(0x123456789ABLL), "456789AB"}, {make_integer(INT64_MIN), "00000000"},
        {make_decimal(2.5), "00000003"}, {make_decimal(-2.5), "FFFFFFFD"}, {make_decimal(2.4), "00000002"},
        {make_decimal(4294967296.0 + 17), "00000011"}, {make_decimal(1e30), "00000000"},
        {make_decimal(-1e30), "00000000"}, {make_decimal(std::ldexp(1.0, 40) + 4096), "00001000"},
        {make_decimal(inf), "00000000"}, {make_decimal(-inf), "00000000"},
        {make_decimal(std::nan("")), "00000000"}, {make_char('A'), "00000041"},
        {make_char(255), "000000FF"}, {make_string("ff"), "00000000"}, {make_none(), "00000000"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Value r = to_hex_value(cases[i].value);
        ASSERT_EQ(r.type, T_ISSUE) << i;
        EXPECT_EQ(value_text(r), cases[i].text) << i;
    }
}
