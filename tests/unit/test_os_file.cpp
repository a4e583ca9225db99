/*
 * Exercises the file layer against a fresh temporary directory in each test: whole and partial
 * reads, line splitting, truncating and appending writes, status and size queries, directory
 * creation, renaming, deleting, listing and path resolution. Files are set up with put and checked
 * with slurp, so each check reads the disk apart from the function under test. Failures show up as
 * false, an empty optional, or none for listings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/series.h"
#include "os/file.h"
#include "os_temp_dir.h"
#include "os_test_files.h"

using namespace quarn;
using namespace os_test;

namespace {

// Gathers the text of each item of a block so a whole listing or line split can be compared in one
// EXPECT.
std::vector<std::string> texts(const Value& block) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < value_len(block); ++i) out.emplace_back(value_text(value_cells(block)[i]));
    return out;
}

TEST(OsFile, ReadWholeAndPart) {
    OsTempDir dir;
    const std::string bytes("ab\0c\r\nd", 7);
    put(dir / "f", bytes);
    struct Case { int64_t limit; std::string expected; };
    // A negative limit reads the whole file, and a limit at or past the size also gives all 7
    // bytes; the NUL and CR LF come through unchanged.
    const Case cases[] = {
        {-1, bytes}, {2, "ab"}, {0, ""}, {7, bytes}, {100, bytes}, {-5, bytes},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that a read replaces the buffer instead of appending to it.
        std::string got = "stale";
        ASSERT_TRUE(file_read_bytes(dir / "f", c.limit, got)) << c.limit;
        EXPECT_EQ(got, c.expected) << c.limit;
    }
    std::string got = "stale";
    EXPECT_FALSE(file_read_bytes(dir / "missing", -1, got));
    // A failed read leaves the buffer empty.
    EXPECT_EQ(got, "");
    EXPECT_FALSE(file_read_bytes(std::string("f\0x", 3), -1, got));  // a NUL names no file
}

TEST(OsFile, ReadsFilesThatReportNoSize) {
    std::string got;
    // Files under /proc report a size of 0, so the whole file must be read without relying on the
    // reported size.
    ASSERT_TRUE(file_read_bytes("/proc/self/status", -1, got));
    EXPECT_NE(got.find("Name:"), std::string::npos);
}

TEST(OsFile, SplitLines) {
    struct Case { std::string text; std::vector<std::string> lines; };
    // Lines split on LF, a CR directly before the LF is removed, and a final LF does not start an
    // empty line. Empty text gives no lines, and a lone LF gives one empty line.
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {"x\ry\n", {"x\ry"}},  // only a CR right before the LF goes
        {"a\r", {"a\r"}},
    };
    for (const auto& c : cases) {
        Value block = split_lines(c.text);
        ASSERT_EQ(block.type, T_BLOCK);
        EXPECT_EQ(texts(block), c.lines) << c.text;
    }
}

TEST(OsFile, WriteTruncatesOrAppends) {
    OsTempDir dir;
    const std::string f = dir / "w";
    // The third argument selects append, false truncates; the NUL in the data is written like any
    // other byte.
    ASSERT_TRUE(file_write_bytes(f, std::string_view("one\0", 4), false));
    EXPECT_EQ(slurp(f), std::string("one\0", 4));
    ASSERT_TRUE(file_write_bytes(f, "two", true));
    EXPECT_EQ(slurp(f), std::string("one\0two", 7));
    ASSERT_TRUE(file_write_bytes(f, "3", false));
    EXPECT_EQ(slurp(f), "3");
    ASSERT_TRUE(file_write_bytes(dir / "new", "", true));  // append creates the file
    EXPECT_TRUE(file_exists(dir / "new"));
    EXPECT_FALSE(file_write_bytes(dir / "no/such/dir", "x", false));
    EXPECT_FALSE(file_write_bytes(dir.path(), "x", false));  // a directory
}

TEST(OsFile, StatusQueries) {
    OsTempDir dir;
    put(dir / "five", "12345");
    struct Case { std::string path; bool exists, is_dir; int64_t size; };  // size -1: none
    const Case cases[] = {
        {dir / "five", true, false, 5},
        {dir.path(), true, true, -2},  // a directory has some size
        {dir / "absent", false, false, -1},
        {"", false, false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_exists(c.path), c.exists) << c.path;
        EXPECT_EQ(file_is_directory(c.path), c.is_dir) << c.path;
        auto size = file_size(c.path);
        // A negative expected size splits the cases: -1 needs an empty optional, -2 only needs
        // some value.
        if (c.size == -1) EXPECT_FALSE(size.has_value()) << c.path;
        else if (c.size >= 0) EXPECT_EQ(size.value_or(-1), c.size) << c.path;
        else EXPECT_TRUE(size.has_value()) << c.path;
    }
}

TEST(OsFile, SizesBeyondThirtyTwoBits) {
    OsTempDir dir;
    const std::string f = dir / "sparse";
    put(f, "");
    // 5 << 30 is 5368709120 bytes, past what 32 bits hold, so the size must come back in full 64
    // bits.
    ASSERT_EQ(truncate(f.c_str(), int64_t(5) << 30), 0);  // sparse: no disk space used
    EXPECT_EQ(file_size(f).value_or(-1), int64_t(5) << 30);
}

TEST(OsFile, MakeDirectoryShallowAndDeep) {
    OsTempDir dir;
    // Without the deep flag a missing parent makes the call create nothing; it reports no failure,
    // so only the file system is checked.
    make_directory(dir / "a/b/c", false);
    EXPECT_FALSE(file_exists(dir / "a"));
    make_directory(dir / "a/b/c", true);
    EXPECT_TRUE(file_is_directory(dir / "a"));
    EXPECT_TRUE(file_is_directory(dir / "a/b"));
    EXPECT_TRUE(file_is_directory(dir / "a/b/c"));
    make_directory(dir / "a/b/c", true);  // existing: ignored
    EXPECT_TRUE(file_is_directory(dir / "a/b/c"));
    make_directory(dir / "one", false);
    EXPECT_TRUE(file_is_directory(dir / "one"));
}

TEST(OsFile, RenameNeverReplaces) {
    OsTempDir dir;
    put(dir / "a", "A");
    put(dir / "b", "B");
    // The rename fails when the target exists and leaves both files as they were.
    EXPECT_FALSE(rename_file(dir / "a", dir / "b"));
    EXPECT_EQ(slurp(dir / "a"), "A");
    EXPECT_EQ(slurp(dir / "b"), "B");
    EXPECT_TRUE(rename_file(dir / "a", dir / "c"));
    EXPECT_FALSE(file_exists(dir / "a"));
    EXPECT_EQ(slurp(dir / "c"), "A");
    EXPECT_FALSE(rename_file(dir / "missing", dir / "d"));
}

TEST(OsFile, DeleteRemovesFilesOnly) {
    OsTempDir dir;
    put(dir / "f", "x");
    make_directory(dir / "d", false);
    EXPECT_TRUE(delete_file(dir / "f"));
    EXPECT_FALSE(file_exists(dir / "f"));
    // A directory is not removed, and deleting a file already removed fails.
    EXPECT_FALSE(delete_file(dir / "d"));
    EXPECT_TRUE(file_is_directory(dir / "d"));
    EXPECT_FALSE(delete_file(dir / "f"));
}

TEST(OsFile, DirectoryListing) {
    OsTempDir dir;
    put(dir / "b.txt", "");
    put(dir / "a.txt", "");
    make_directory(dir / "sub", false);
    make_directory(dir / "sub/inner", false);
    // With or without a trailing slash the path gives the same listing: names sorted, directories
    // marked by a trailing slash, only direct children, and each item a file value.
    for (const std::string& path : {dir.path(), dir.path() + "/"}) {
        Value listing = read_directory(path);
        ASSERT_EQ(listing.type, T_BLOCK);
        EXPECT_EQ(texts(listing), (std::vector<std::string>{"a.txt", "b.txt", "sub/"}));
        for (int32_t i = 0; i < value_len(listing); ++i) EXPECT_EQ(value_cells(listing)[i].type, T_FILE);
    }
    EXPECT_EQ(texts(read_directory(dir / "sub")), std::vector<std::string>{"inner/"});
    // A missing path or a plain file gives none instead of a block.
    EXPECT_EQ(read_directory(dir / "none").type, T_NONE);
    EXPECT_EQ(read_directory(dir / "a.txt").type, T_NONE);
}

TEST(OsFile, AbsolutePath) {
    OsTempDir dir;
    make_directory(dir / "x", false);
    // The resolved temp directory is the reference, since absolute_path resolves it too; x/../x
    // collapses to x.
    std::string real = absolute_path(dir.path());
    EXPECT_EQ(absolute_path(dir / "x/../x"), real + "/x");
    EXPECT_EQ(absolute_path(dir / "gone"), dir / "gone");  // cannot be formed: unchanged
}

}  // namespace
