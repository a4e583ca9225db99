/*
 * Tests the scanner that turns source text into a block of values: scan_all scans a text and joins
 * the describe text of each top-level item, and run_table compares that with tables of expected
 * strings. Tables cover numbers, money, times, dates, strings, binaries, words, paths and blocks.
 * Other tests cover length caps on runs, the script header and newline flag, the one-value cursor,
 * texts cut without a terminator or at a NUL, deep nesting, long runs of <, reading files with a
 * failure handler, and replaying saved fuzz inputs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/series.h"
#include "core/symbol.h"
#include "scan_describe.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;
using quarn_test::describe;

namespace {

// The items of the block scanned from `text`, described and joined by spaces.
std::string scan_all(std::string_view text) {
    Value b = scan_text(text);
    std::string out;
    // An empty text has no items and gives an empty string.
    for (int i = 0; i < value_len(b); ++i) out += (i ? " " : "") + describe(value_cells(b)[i]);
    return out;
}

struct Case {
    const char* text;
    const char* expected;
};

void run_table(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(scan_all(cases[i].text), cases[i].expected) << "text: " << cases[i].text;
}
// Counts elements with sizeof, so t must be an array, not a pointer.
#define RUN_TABLE(t) run_table(t, sizeof(t) / sizeof(t[0]))

}  // namespace

TEST(Scanner, Numbers) {
    // Integers out of range saturate to the int64 bounds. A sign after digits starts a new number,
    // so 10-5 is 10 and -5. Pairs round half away from zero (10x2.5 gives 10x3), tuple parts clamp
    // to 255, an empty part is 0, and only ten parts are kept. # with six hex digits reads as a
    // three-part tuple; four digits or a non-hex digit leave an issue.
    const Case cases[] = {
        {"0 42 -7 +7", "integer:0 integer:42 integer:-7 integer:7"},
        {"9223372036854775807 -9223372036854775808", "integer:9223372036854775807 integer:-9223372036854775808"},
        {"99999999999999999999 -99999999999999999999", "integer:9223372036854775807 integer:-9223372036854775808"},
        {"1st", "integer:1 word:st"},
        {"10-5", "integer:10 integer:-5"},
        {"1.2 -0.5 .5 -.5 1.", "decimal:1.2 decimal:-0.5 decimal:0.5 decimal:-0.5 decimal:1"},
        {"1e5 1.5e3 2E-2", "decimal:100000 decimal:1500 decimal:0.02"},
        {"1.5e", "decimal:1.5 word:e"},
        {"1e999", "decimal:inf"},
        {"10x20 -3x-4 10x2.5 10x-2.5", "pair:10x20 pair:-3x-4 pair:10x3 pair:10x-3"},
        {"1.5x2", "decimal:1.5 word:x2"},
        {"1.2.3 1..3 300.1.2", "tuple:1.2.3 tuple:1.0.3 tuple:255.1.2"},
        {"1.2.3. 4", "tuple:1.2.3.0 integer:4"},
        {"1.2.3.4.5.6.7.8.9.10.11", "tuple:1.2.3.4.5.6.7.8.9.10"},
        {"1.2.3.", "tuple:1.2.3"},
        {"1.2.3.4", "tuple:1.2.3.4"},
        {"#FF0000 #ff8000", "tuple:255.0.0 tuple:255.128.0"},
        {"#FF00 #FF000G", "issue:FF00 issue:FF000G"},
    };
    RUN_TABLE(cases);
}

TEST(Scanner, MoneyTimesAndDates) {
    // Money is shown scaled by 10000 and rounded, so $1.23456 is 12346; $1e30 saturates. Times are
    // seconds plus nanoseconds: 12:30AM becomes 1800, a fraction after minutes is seconds (1:02.5
    // is 3720 s and half a second), and fraction digits past nine are cut. Dates count days from
    // 1-Jan-1970: 30 years with 7 leap days make 10957 for 1-Jan-2000, and 0-Mar-2000 steps back
    // to 29 Feb, 11016. Zones are minutes: +5:30 is 330, -8 is -480.
    const Case cases[] = {
        {"$1.5 $0 $1.23456 $1.00005", "money:15000 money:0 money:12346 money:10001"},
        {"-$1.50 $-1.50 +$2", "money:-15000 money:-15000 money:20000"},
        {"$ $x $inf $0x10", "word:$ word:$x word:$inf money:0 word:x10"},
        {"$1e30 -$1e30", "money:9223372036854775807 money:-9223372036854775807"},
        {"12:30 1:02:03 1:02.5", "time:45000s0n time:3723s0n time:3720s500000000n"},
        {"12:30PM 12:30AM 1:00pm 1:00PMX", "time:45000s0n time:1800s0n time:46800s0n time:3600s0n word:PMX"},
        {"-1:30 -0:30.25", "time:-5400s0n time:-1800s250000000n"},
        {"1:2:3:4", "time:3723s0n get-word:4"},
        {"0:00:00.0000000019", "time:0s1n"},
        {"1-Jan-2000 1/jan/2000 2000-01-01 2000/01-01", "date:10957d date:10957d date:10957d date:10957d"},
        {"1-Jan 1-January", "date:-719528d date:-719528d word:uary"},
        {"1-Foo-2000", "integer:1 word:-Foo-2000"},
        {"0-Mar-2000 1-Jan--5", "date:11016d date:-721354d"},
        {"2000-01-01T10:20:30.5+5:30", "date:10957d/37230s500000000n330z"},
        {"1-Jan-2000/10:00-8 1-Jan-2000/10:00Z 1-Jan-2000/10", "date:10957d/36000s0n-480z date:10957d/36000s0n0z date:10957d/36000s0n0z"},
        {"1-Jan-2000/x", "date:10957d refinement:x"},
        {"1/2/2024", "integer:1 word:/2/2024"},
    };
    RUN_TABLE(cases);
}

TEST(Scanner, Strings) {
    // An escape of unknown name or too many digits loses its caret and stays as text, as ^(zz)
    // does. Unclosed strings, braces and chars run to the end of the text. A tag needs a non-space
    // after <, so < b> is two words and <a with no > is a word. #[none], #[true] and #[false] give
    // values; other #[ ] forms give issues.
    const Case cases[] = {
        {"\"abc\" \"\"", "string:abc string:"},
        {"\"a^/b\" {a^/b}", "string:a\nb string:a\nb"},
        {"{a{b}c} {x\"y}", "string:a{b}c string:x\"y"},
        {"\"^(41)^(tab)^(zz)\"", "string:A\t(zz)"},
        {"\"^(4142)^(123456789abcdef)\"", "string:B(123456789abcdef)"},
        {"\"^\"^^^{^}^-^~^M^m^[^_^%^1\"", "string:\"^{}\t\x7f\r\r\x1b\x1f%1"},
        {"\"line\nbreak\"", "string:line\nbreak"},
        {"\"open", "string:open"},
        {"{open {nested}", "string:open {nested}"},
        {"\"a^", "string:a^"},
        {"#\"a\" #\"^/\" #\"\" #\"^(41)\" #\"x", "char:97 char:10 char:0 char:65 char:120"},
        {"#\"", "char:0"},
        {"#\"^", "char:94"},
        {"%file.txt %a/b %\"x\"", "file:file.txt file:a/b file: string:x"},
        {"http://host/p?q=1 user@host mailto:user@host", "url:http://host/p?q=1 email:user@host email:mailto:user@host"},
        {"@home", "word:@home"},
        {"<b> < b> <a href=\"x\">", "tag:b word:< word:b> tag:a href=\"x\""},
        {"a << b > c", "word:a tag:< b  word:c"},
        {"<= <> <", "word:<= word:<> word:<"},
        {"<a", "word:<a"},
        {"#abc # #[none] #[true] #[false] #[foo]", "issue:abc issue: none: logic:true logic:false issue:foo"},
    };
    RUN_TABLE(cases);
    // Escapes that give NUL.
    EXPECT_EQ(scan_all("\"^(TAB)^(Line)^(null)^(del)^@\""), std::string("string:\t\n\0\x7f\0", 12));
}

TEST(Scanner, Binaries) {
    // Hex binaries skip spaces, line breaks and non-hex characters, and an odd last digit makes
    // its own byte, so #{ABC} is AB 0C. Base-2 digits are taken eight at a time and a run of fewer
    // than eight, as in 2#{101}, gives no byte; 16#x is not a binary at all, giving 16 and the
    // issue x.
    const Case cases[] = {
        {"#{} #{00FF} #{0a 1B\n2c}", "binary: binary:00FF binary:0A1B2C"},
        {"#{F} #{ABC}", "binary:0F binary:AB0C"},
        {"#{A x B}", "binary:0A0B"},
        {"#{00FF", "binary:00FF"},
        {"64#{SGVsbG8=} 64#\"SGk=\"", "binary:48656C6C6F binary:4869"},
        {"64#{SGV sbG8\n} 64#{", "binary:48656C6C6F binary:"},
        {"2#{00000001 1111 0000} 2#{101}", "binary:01F0 binary:"},
        {"16#{ff00} 16#x 2#x", "binary:FF00 integer:16 issue:x integer:2 issue:x"},
        {"64", "integer:64"},
    };
    RUN_TABLE(cases);
}

TEST(Scanner, WordsAndPaths) {
    // A lone ' or : is a word and :: a set-word; an empty path segment is dropped, so a//b is a/b;
    // 1.5 inside a path is a word; a stray } reads as none. Bytes above 127, valid UTF-8 or not,
    // and a form feed stay inside words.
    const Case cases[] = {
        {"a set: :get 'lit /ref", "word:a set-word:set get-word:get lit-word:lit refinement:ref"},
        {"' : :: ::a", "word:' word:: set-word:: word:::a"},
        {"'a: :a: /a:", "set-word:a set-word:a set-word:/a"},
        {"/ // /- /2 /_x /a/b", "word:/ word:// word:/- word:/2 refinement:_x refinement:a/b"},
        {"+ - -a", "word:+ word:- word:-a"},
        {"a/b/c: :a/b 'a/b a//b", "set-path:[word:a word:b word:c] get-path:[word:a word:b] lit-path:[word:a word:b] path:[word:a word:b]"},
        {"a/1/-2/1.5 a/:b/'c/'", "path:[word:a integer:1 integer:-2 word:1.5] path:[word:a get-word:b lit-word:c word:']"},
        {"a/(b)", "path:[word:a] paren:[word:b]"},
        {"a/: a/ a/:b", "set-path:[word:a] path:[word:a] path:[word:a get-word:b]"},
        {"} a", "none: word:a"},
        {"x;comment\ny ;end", "word:x word:y"},
        {"caf\xc3\xa9 \xff", "word:caf\xc3\xa9 word:\xff"},
        {"a\x0c b", "word:a\x0c word:b"},
    };
    RUN_TABLE(cases);
}

TEST(Scanner, BlocksAndParens) {
    // A missing closer is supplied at the end of the text and a closer of the other kind ends the
    // open block early. A stray ] at top level ends the text, as a ] b shows, and #[unset] ends
    // the level it is in, so a #[unset] b yields only a.
    const Case cases[] = {
        {"[a [b] (c)]", "block:[word:a block:[word:b] paren:[word:c]]"},
        {"[a b", "block:[word:a word:b]"},
        {"a ] b", "word:a"},
        {"[a ) b]", "block:[word:a] word:b"},
        {"[a )] b", "block:[word:a] word:b"},
        {"(a ] b)", "paren:[word:a] word:b"},
        {"[a #[unset] b] c", "block:[word:a] word:b"},
        {"[a #[unset]] c", "block:[word:a] word:c"},
        {"a #[unset] b", "word:a"},
        {"", ""},
        {"  ; only a comment", ""},
    };
    RUN_TABLE(cases);
}

TEST(Scanner, RunLimits) {
    // Words keep their first 510 characters; the other 90 are dropped, not read as a new word.
    std::string w510(510, 'w'), w600(600, 'w');
    EXPECT_EQ(scan_all(w600 + " x"), "word:" + w510 + " word:x");
    // A long decimal is converted whole.
    EXPECT_EQ(scan_all(std::string(1000, '0') + "1.5 x"), "decimal:1.5 word:x");
    // Issues stop at 60 characters and the rest starts a new word.
    std::string issue61 = "#" + std::string(60, 'i') + "jk";
    EXPECT_EQ(scan_all(issue61), "issue:" + std::string(60, 'i') + " word:jk");
    // Files stop at 510 characters, with the rest read as a word.
    std::string file = "%" + std::string(510, 'f') + "gh";
    EXPECT_EQ(scan_all(file), "file:" + std::string(510, 'f') + " word:gh");
    std::string url = "h://" + std::string(495, 'u');  // 499 characters: still a URL
    EXPECT_EQ(scan_all(url).substr(0, 4), "url:");
    EXPECT_EQ(scan_all(url + "u").substr(0, 5), "path:");  // 500: the word rule
    // A #[ form over 30 characters gives an issue of the first 30 and a word of the rest.
    EXPECT_EQ(scan_all("#[" + std::string(40, 'c') + "]"), "issue:" + std::string(30, 'c') +
                                                              " word:" + std::string(10, 'c'));
}

TEST(Scanner, HeaderAndNewlineFlag) {
    Value header;
    // The header word matches in any case, only as the text's first item and only with a block
    // after it; that block comes back through header, and only the top-level block gets newline
    // set to 1.
    Value b = scan_text("QUARN [Version: 1] print 1", &header);
    EXPECT_EQ(describe(b), "block:[word:print integer:1]");
    EXPECT_EQ(describe(header), "block:[set-word:Version integer:1]");
    EXPECT_EQ(b.series->newline, 1);
    EXPECT_EQ(value_cells(header)[0].type, T_SET_WORD);
    EXPECT_EQ(header.series->newline, 0);  // nested blocks never carry the flag

    b = scan_text("quarn [] x", &header);
    EXPECT_EQ(describe(b), "block:[word:x]");
    b = scan_text("QUARN", &header);
    EXPECT_EQ(describe(b), "block:[word:QUARN]");
    EXPECT_EQ(header.type, T_NONE);
    b = scan_text("x QUARN [a]", &header);  // only at the very start
    EXPECT_EQ(value_len(b), 3);
    EXPECT_EQ(header.type, T_NONE);
    // QUARNS is another word, so all three items stay in the body.
    b = scan_text("QUARNS [a] b");
    EXPECT_EQ(value_len(b), 3);
}

TEST(Scanner, ScanValueCursor) {
    const char* text = "  a [b c] ) d";
    // The cursor starts on the text and scan_value moves it on by one value per call.
    ScanCursor c = scan_cursor(text);
    EXPECT_EQ(describe(scan_value(c)), "word:a");
    EXPECT_EQ(describe(scan_value(c)), "block:[word:b word:c]");
    // The stray ) yields unset and is used up, so the next call reaches d.
    EXPECT_EQ(scan_value(c).type, T_UNSET);  // the stray `)` is consumed
    EXPECT_EQ(describe(scan_value(c)), "word:d");
    // At the end unset comes back on every call and pos stays at end.
    EXPECT_EQ(scan_value(c).type, T_UNSET);
    EXPECT_EQ(c.pos, c.end);
    EXPECT_EQ(scan_value(c).type, T_UNSET);
}

// The text ends at its length or its first NUL, whichever comes first; nothing past it
// is read (each literal is scanned from a buffer cut exactly at its end).
TEST(Scanner, EndOfTextInEveryRule) {
    // Each text stops inside a different rule: an escape, a char, a binary, a money sign, a time,
    // a date, a path or a comment.
    const char* texts[] = {"^", "#\"", "#\"^", "\"^", "\"^(", "\"^(4", "{^", "#{", "#{A", "64#",
                           "64#{", "#[", "#[no", "<a", "$", "-$", "1:", "1:2:", "1.", "1.2.",
                           "1x", "1e", "1-", "1-Ja", "1-Jan-", "2000-1-", "2000-1-1T",
                           "2000-1-1T1:", "2000-1-1/1+", "'", ":", "/", "a/", "%", "#", ";"};
    for (const char* t : texts) {
        std::string exact(t);
        char* buf = new char[exact.size()];  // no terminator: a read past the end shows under ASan
        std::memcpy(buf, exact.data(), exact.size());
        Value b = scan_text(std::string_view(buf, exact.size()));
        EXPECT_EQ(b.type, T_BLOCK) << t;
        delete[] buf;
    }
    // Nine bytes with a NUL inside the string: the text ends there, so the string is b and d is
    // never read.
    std::string with_nul("a \"b\0c\" d", 9);
    EXPECT_EQ(scan_all(with_nul), "word:a string:b");
}

TEST(Scanner, DeepNestingDoesNotUseTheStack) {
    // Under collector stress every collection walks the whole nest: keep it smaller there.
    const int depth = std::getenv("Q2_GC_STRESS") ? 3000 : 100000;
    // depth open brackets and no closers; each is closed at the end of the text.
    std::string text(depth, '[');
    Value b = scan_text(text);
    int levels = 0;
    // Each level holds one block and the innermost is empty, so the walk counts the top block plus
    // depth - 1 nested ones, depth in all.
    for (Value v = b; value_len(v) == 1; v = value_cells(v)[0]) ++levels;
    EXPECT_EQ(levels, depth);
    // depth parens closed around x, then y: two top-level items.
    std::string closed = std::string(depth, '(') + "x" + std::string(depth, ')') + " y";
    EXPECT_EQ(value_len(scan_text(closed)), 2);
}

TEST(Scanner, PathologicalInputsStayLinear) {
    // Many `<` with no `>` anywhere: each tag test must not rescan the rest of the text.
    std::string lts;
    // Each <a followed by a space is a word, as the string tests show, giving 200000 items.
    for (int i = 0; i < 200000; ++i) lts += "<a ";
    EXPECT_EQ(value_len(scan_text(lts)), 200000);
}

TEST(Scanner, FilesAndTheFailureHandler) {
    // mkstemp replaces the six X with a unique name and opens the file.
    char path[] = "/tmp/quarn-scan-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char body[] = "QUARN [Title: \"t\"]\nprint \"x\0y\" z";
    // sizeof body - 1 leaves out the array's terminator but keeps the NUL inside the string
    // literal.
    ASSERT_EQ(write(fd, body, sizeof body - 1), ssize_t(sizeof body - 1));
    close(fd);
    Value header;
    Value b = scan_file(path, &header);
    EXPECT_EQ(describe(b), "block:[word:print string:x]");  // a NUL ends the text
    EXPECT_EQ(describe(header), "block:[set-word:Title string:t]");
    unlink(path);

    // The lambda captures nothing, so it records into a static string.
    static std::string reported;
    scan_set_failure_handler([](const char* id, const char* arg) {
        reported = std::string(id) + " " + arg;
    });
    b = scan_file("/nonexistent/quarn/file", &header);
    // The handler is cleared before the checks, so later scans do not call it.
    scan_set_failure_handler(nullptr);
    EXPECT_EQ(b.type, T_NONE);
    EXPECT_EQ(header.type, T_NONE);
    // The handler gets the error id and the file name.
    EXPECT_EQ(reported, "cannot-open /nonexistent/quarn/file");
}

// Inputs that once crashed the scan fuzzer (tests/fuzz/fuzz_scan.cpp): each must scan,
// mold and scan again.
TEST(Scanner, FuzzRegressions) {
    namespace fs = std::filesystem;
    // QUARN_SCAN_REGRESSIONS names the directory of saved inputs.
    fs::path dir = QUARN_SCAN_REGRESSIONS;
    std::error_code ec;
    int replayed = 0;
    // The error_code overload does not throw when the directory is missing; the loop then runs
    // zero times.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Reads the whole file as raw bytes.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Value b = scan_text(bytes);
        Value text = mold_to_string(b, true);
        EXPECT_EQ(scan_text(value_text(text)).type, T_BLOCK) << entry.path();
        ++replayed;
    }
    // With no inputs replayed the test is reported as skipped, not passed.
    if (replayed == 0) GTEST_SKIP() << "no recorded crash inputs in " << dir;
}
