// mold (load mold v) = mold v for every value whose mold the scanner reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/series.h"
#include "host/boot.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;

namespace {

std::string mold_of(const Value& v) { return std::string(value_text(mold_to_string(v, true))); }

// Molds the value, scans the text back, and molds again; returns both molds.
std::pair<std::string, std::string> round_trip(const Value& v) {
    std::string once = mold_of(v);
    Value back = scan_text(once);
    EXPECT_EQ(value_len(back), 1) << once;
    std::string twice = value_len(back) ? mold_of(value_cells(back)[0]) : "";
    return {once, twice};
}

// Literals of every datatype the scanner reads, with their boundaries. Values that do
// not read back (none, logic and unset mold as words; infinities; tuples of fewer than
// three components; files, URLs and other raw strings holding `^` or control
// characters; functions, objects, errors, images and bitsets) are left out by design.
const char* const LITERALS[] = {
    // integers and decimals
    "0", "-1", "9223372036854775807", "-9223372036854775808", "1.0", "-0.5", "1e20",
    "1.5e-7", "0.1", "123456789.123456789", "-0.0", "1e-300",
    // money: fractions are kept to two places
    "$0", "$1.5", "$-1.2399", "$0.01", "$0.0099", "$123456789.99",
    // times: fractions, signs, large hours
    "0:00", "1:00", "1:02:03", "1:00:00.25", "0:00:00.000000001", "-0:30", "-1:02:03.5",
    "100:00", "12:30PM",
    // dates: with and without time, zones, nanoseconds, far years
    "1-Jan-2000", "29-Feb-2000", "31-Dec-1969", "1-Jan-0", "1-Jan--44", "1-Jan-2000/10:00",
    "1-Jan-2000/10:00:30", "1-Jan-2000/0:00:00.5", "1-Jan-2000/10:00+5:30",
    "1-Jan-2000/10:00-0:30", "1-Jan-2000/23:59:59.999999999-12:00", "15-Jun-99999",
    // tuples of 3, 4 and 10 components, pairs
    "1.2.3", "255.255.255", "1.2.3.4", "0.0.0.0", "1.2.3.4.5.6.7.8.9.10", "10x20", "-5x-7",
    // chars, across the escape classes
    "#\"a\"", "#\"^/\"", "#\"^-\"", "#\"^@\"", "#\"^M\"", "#\"^~\"", "#\"^^\"", "#\"^\"\"",
    "#\"\xe9\"",
    // strings: 50 vs 51 characters, 2 vs 3 line feeds, quotes, braces, carets, NUL
    "\"\"", "\"a\"", "\"12345678901234567890123456789012345678901234567890\"",
    "\"123456789012345678901234567890123456789012345678901\"", "\"1^/2^/3\"",
    "\"1^/2^/3^/4\"", "{say \"hi\"}", "{a {b} c \"}", "{a ^{ \"}", "{a ^} \"}",
    "{^}^{ \"}", "{^^ \"}", "{^@ \"}", "\"t^-x^(01)\"", "{\xe9\xff \"}",
    // binaries
    "#{}", "#{00}", "#{00FF10AB}",
    // blocks, parens, words, paths
    "[]", "[a [b (c)] \"d\"]", "()", "(a b)", "word", "set:", ":get", "'lit", "/ref",
    "a/b/c", "a/b:", ":a/1", "'a/b", "+", "<", "<=",
    // files, URLs, e-mails, issues, tags
    "%file.txt", "%dir/sub/", "http://host/p?q=1", "user@host", "#issue", "<tag attr>",
};

}  // namespace

TEST(RoundTrip, EveryLiteral) {
    for (const char* lit : LITERALS) {
        Value b = scan_text(lit);
        ASSERT_EQ(value_len(b), 1) << lit;
        auto [once, twice] = round_trip(value_cells(b)[0]);
        EXPECT_EQ(once, twice) << "literal: " << lit;
    }
}

TEST(RoundTrip, AllLiteralsInOneBlock) {
    std::string text;
    for (const char* lit : LITERALS) text += std::string(lit) + "\n";
    Value b = scan_text(text);
    b.series->newline = 0;  // only whole texts carry the flag: the reread block will not
    std::string once = mold_of(b);
    std::string twice = mold_of(value_cells(scan_text(once))[0]);
    EXPECT_EQ(once, twice);
}

TEST(RoundTrip, BinaryBasesReadBack) {
    // Bytes through every binary form the molder may write.
    const char* const forms[] = {"#{00FF10}", "16#{00ff10}", "2#{000000001111111100010000}",
                                 "64#{AP8Q}", "64#{\nAP8Q\n}"};
    for (const char* f : forms) {
        Value v = value_cells(scan_text(f))[0];
        EXPECT_EQ(mold_of(v), "#{00FF10}") << f;
    }
}

TEST(RoundTrip, BootScripts) {
    ASSERT_GT(BOOT_SCRIPT_COUNT, 0u);
    int32_t items = 0;
    for (size_t i = 0; i < BOOT_SCRIPT_COUNT; ++i) {
        const BootScript& script = BOOT_SCRIPTS[i];
        Value header;
        Value b = scan_text(std::string_view(script.text, script.size), &header);
        items += value_len(b);
        b.series->newline = 0;
        std::string once = mold_of(b);
        Value again = scan_text(once);
        ASSERT_EQ(value_len(again), 1) << script.name;
        EXPECT_EQ(mold_of(value_cells(again)[0]), once) << script.name;
    }
    EXPECT_GT(items, 0);
}
