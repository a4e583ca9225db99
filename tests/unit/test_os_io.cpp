/*
 * Drives the read and write natives through their argument slots, checking refinement handling,
 * raised errors and results against files in a temporary directory. call fills a 20-slot array,
 * leaving every slot a case does not set as a default Value. It passes a count of gathered
 * arguments that limits which flags the native looks at. Written files are checked with slurp and
 * read results by their molded text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/series.h"
#include "eval/error.h"
#include "eval/function.h"
#include "os/file.h"
#include "os/os_natives.h"
#include "os_temp_dir.h"
#include "os_test_files.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;
using namespace os_test;

namespace {


// Calls a handler with values in the given slots (the rest none). Slots of `read`: source 0, /binary 1, /lines 5, /part 6, size 7.
// Slots of `write`: destination 0, value 1, /append 5, /lines 7, /part 8, size 9.
Value call(NativeHandler handler, std::initializer_list<std::pair<int, Value>> slots, int count) {
    // Twenty slots cover the largest count used, 18.
    Value args[20] = {};
    for (const auto& [slot, v] : slots) args[slot] = v;
    Value result = make_unset();
    handler(&result, args, count);
    return result;
}
// Shared true value used to switch refinements on.
const Value yes = make_logic(true);

TEST(OsIo, ReadRefinements) {
    OsTempDir dir;
    put(dir / "f", std::string("a\r\nb\0c\n", 7));
    Value f = file(dir / "f");
    struct Case { const char* what; std::initializer_list<std::pair<int, Value>> slots; const char* molded; };
    // Plain reads keep CR, LF and NUL in the text, while /lines drops each CR LF pair and the
    // final LF. /part counts bytes, and a negative size reads everything.
    const Case cases[] = {
        {"plain", {{0, f}}, "\"a^M^/b^@c^/\""},
        {"binary", {{0, f}, {1, yes}}, "#{610D0A6200630A}"},
        {"lines", {{0, f}, {5, yes}}, "[\"a\" \"b^@c\"]"},
        {"part", {{0, f}, {6, yes}, {7, make_integer(2)}}, "\"a^M\""},
        {"negative part", {{0, f}, {6, yes}, {7, make_integer(-1)}}, "\"a^M^/b^@c^/\""},
        {"part and binary", {{0, f}, {1, yes}, {6, yes}, {7, make_integer(1)}}, "#{61}"},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(call(n_read, c.slots, 16)), c.molded) << c.what;
    EXPECT_EQ(call(n_read, {{0, file(dir / "missing")}}, 16).type, T_NONE);
    // Flags beyond the count gathered are not used.
    EXPECT_EQ(call(n_read, {{0, f}, {1, yes}}, 1).type, T_STRING);
}

TEST(OsIo, ReadOfDirectoriesAndUrls) {
    OsTempDir dir;
    make_directory(dir / "d", false);
    put(dir / "d/x.txt", "");
    make_directory(dir / "d/e", false);
    // With a trailing slash the directory is listed as sorted file values; without it the read
    // raises cannot-open with the absolute path as its first argument.
    EXPECT_EQ(shape(call(n_read, {{0, file(dir / "d/")}}, 16)), "[%e/ %x.txt]");
    TrapScope trap(true, false);
    try {
        call(n_read, {{0, file(dir / "d")}}, 16);
        ADD_FAILURE() << "no error";
    } catch (const RaisedError&) {
        EXPECT_STREQ(last_error().id, "cannot-open");
        EXPECT_EQ(std::string(last_error().arg1), absolute_path(dir / "d"));
    }
    // A dns url reads as the address of the host name, here localhost.
    Value r = call(n_read, {{0, make_string_typed(T_URL, "dns://localhost")}}, 16);
    EXPECT_EQ(molded(r), "\"127.0.0.1\"");
}

TEST(OsIo, WriteForms) {
    OsTempDir dir;
    Value bin = make_binary("\x00\x01\x02\x03", 4);
    bin.index = 1;
    Value str = make_string("xyz");
    str.index = 1;
    struct Case { const char* what; std::initializer_list<std::pair<int, Value>> slots; std::string bytes; };
    // Strings and binaries are written from their index, and other values are molded. /part caps
    // the bytes, and a size past the end writes everything. /lines writes each item of a block
    // formed on its own line, and a single value as one line.
    const Case cases[] = {
        {"string from its index", {{1, str}}, "yz"},
        {"binary from its index", {{1, bin}}, std::string("\x01\x02\x03", 3)},
        {"part", {{1, make_string("hello")}, {8, yes}, {9, make_integer(2)}}, "he"},
        {"part beyond", {{1, make_string("hi")}, {8, yes}, {9, make_integer(9)}}, "hi"},
        {"block molded", {{1, value_cells(scan_text("[1 \"two\" [3]]"))[0]}}, "[1 \"two\" [3]]"},
        {"integer molded", {{1, make_integer(12)}}, "12"},
        {"file molded", {{1, file("a/b")}}, "%a/b"},
        {"lines of a block", {{1, scan_text("1 \"two\" [3 4]")}, {7, yes}}, "1\ntwo\n3 4\n"},
        {"lines of a value", {{1, make_string("one")}, {7, yes}}, "one\n"},
    };
    for (const auto& c : cases) {
        Value dest = file(dir / "w");
        Value args[20] = {};
        args[0] = dest;
        for (const auto& [slot, v] : c.slots) args[slot] = v;
        Value result = make_unset();
        n_write(&result, args, 18);
        // Write returns the destination value itself.
        EXPECT_TRUE(cells_identical(result, dest)) << c.what;
        EXPECT_EQ(slurp(dir / "w"), c.bytes) << c.what;
    }
}

TEST(OsIo, WriteAppendsAndFails) {
    OsTempDir dir;
    Value dest = file(dir / "a");
    call(n_write, {{0, dest}, {1, make_string("one")}}, 18);
    // Slot 5 set makes this write append to the first.
    call(n_write, {{0, dest}, {1, make_string("two")}, {5, yes}}, 18);
    EXPECT_EQ(slurp(dir / "a"), "onetwo");
    call(n_write, {{0, dest}, {1, make_string("3")}, {5, yes}}, 5);  // flag past the count
    EXPECT_EQ(slurp(dir / "a"), "3");
    // A write that cannot open its file gives none, and so does a write to an http url.
    EXPECT_EQ(call(n_write, {{0, file(dir / "no/dir/f")}, {1, make_string("x")}}, 18).type, T_NONE);
    Value url = make_string_typed(T_URL, "http://127.0.0.1/");
    EXPECT_EQ(call(n_write, {{0, url}, {1, make_string("x")}}, 18).type, T_NONE);
}

}  // namespace
