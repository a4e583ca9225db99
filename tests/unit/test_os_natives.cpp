/*
 * Drives the OS natives directly through their handler signature, against a temporary directory
 * and the file helpers from os_test. The call helper fills a fixed array of argument slots and
 * passes a slot count. Tests can therefore set refinement flags by position, or claim fewer slots
 * than were filled. Results are compared with cells_identical or by datatype, and side effects are
 * checked on the real file system.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <fstream>
#include <iterator>
#include <string>

#include "core/series.h"
#include "eval/function.h"
#include "os/file.h"
#include "os/os_natives.h"
#include "os_temp_dir.h"
#include "os_test_files.h"

using namespace quarn;
using namespace os_test;

namespace {


// Calls a handler with the given slots (the rest none), as the evaluator would.
Value call(NativeHandler handler, std::initializer_list<Value> slots, int count = -1) {
    // At most twenty values may be given; slots past the given list keep their default-initialized
    // value.
    Value args[20] = {};
    int n = 0;
    for (const Value& v : slots) args[n++] = v;
    // Starts unset, so a handler that writes no result shows as unset rather than as a stale
    // value.
    Value result = make_unset();
    // A negative count means the number of values given; a smaller count hides later slots, as the
    // make-dir test does with count 1.
    handler(&result, args, count < 0 ? n : count);
    return result;
}

TEST(OsNatives, StatusOfFiles) {
    OsTempDir dir;
    put(dir / "f", "abc");
    // Size -1 means size? must give none; -2 marks a directory whose integer size is not checked.
    struct Case { std::string name; bool exists, is_dir; int64_t size; };  // size -1: none
    // A trailing slash names the temporary directory itself; g is never created, so it covers the
    // missing case.
    const Case cases[] = {
        {dir / "f", true, false, 3}, {dir.path() + "/", true, true, -2}, {dir / "g", false, false, -1},
    };
    for (const auto& c : cases) {
        Value name = file(c.name);
        EXPECT_TRUE(cells_identical(call(n_exists_q, {name}), make_logic(c.exists))) << c.name;
        EXPECT_TRUE(cells_identical(call(n_dir_q, {name}), make_logic(c.is_dir))) << c.name;
        Value size = call(n_size_q, {name});
        // Only the -1 case expects none: both 3 and -2 expect an integer, and the -2 case skips
        // the value check below.
        EXPECT_EQ(size.type, c.size == -1 ? T_NONE : T_INTEGER) << c.name;
        if (c.size >= 0) {
            EXPECT_EQ(size.integer, c.size) << c.name;
        }
    }
}

TEST(OsNatives, MakeDirReadsDeepFromItsSlot) {
    OsTempDir dir;
    Value deep = file(dir / "a/b/c");
    // With the deep flag false, make-dir of a/b/c returns its argument but creates nothing,
    // because a does not exist yet.
    EXPECT_TRUE(cells_identical(call(n_make_dir, {deep, make_logic(false)}), deep));
    EXPECT_FALSE(file_exists(dir / "a"));
    call(n_make_dir, {deep, make_logic(true)}, 1);  // the flag lies past the count: unused
    EXPECT_FALSE(file_exists(dir / "a"));
    // Only with deep true in a counted slot are all three levels made.
    call(n_make_dir, {deep, make_logic(true)});
    EXPECT_TRUE(file_is_directory(dir / "a/b/c"));
    // A plain string! is taken as a name just as a file! is.
    call(n_make_dir, {make_string(dir / "s")});
    EXPECT_TRUE(file_is_directory(dir / "s"));
    call(n_make_dir, {make_string_typed(T_URL, dir / "u")});  // neither file! nor string!
    EXPECT_FALSE(file_exists(dir / "u"));
}

TEST(OsNatives, RenameAndDeleteTakeFilesOnly) {
    OsTempDir dir;
    put(dir / "a", "A");
    Value old_name = file(dir / "a");
    // Rename returns its first argument even when it does nothing.
    EXPECT_TRUE(cells_identical(call(n_rename, {old_name, make_string(dir / "b")}), old_name));
    EXPECT_TRUE(file_exists(dir / "a"));  // a string! as the new name does nothing
    call(n_rename, {old_name, file(dir / "b")});
    EXPECT_EQ(slurp(dir / "b"), "A");
    Value as_string = make_string(dir / "b");
    // Delete of a string! returns it and leaves the file in place; only the file! form below
    // removes it.
    EXPECT_TRUE(cells_identical(call(n_delete, {as_string}), as_string));
    EXPECT_TRUE(file_exists(dir / "b"));
    call(n_delete, {file(dir / "b")});
    EXPECT_FALSE(file_exists(dir / "b"));
    // Directories go only when named with a trailing slash and empty.
    make_directory(dir / "d", false);
    put(dir / "d/x", "x");
    // Neither form removes d while it holds x: without the slash the name does not denote a
    // directory, and with it the directory is not empty.
    for (const char* name : {"d", "d/"}) call(n_delete, {file(dir / name)});
    EXPECT_TRUE(file_is_directory(dir / "d"));
    call(n_delete, {file(dir / "d/x")});
    // Even once empty, d named without a trailing slash stays.
    call(n_delete, {file(dir / "d")});
    EXPECT_TRUE(file_is_directory(dir / "d"));
    call(n_delete, {file(dir / "d/")});
    EXPECT_FALSE(file_exists(dir / "d"));
}

TEST(OsNatives, EnvironmentByFormText) {
    struct Case { Value name, value; const char* name_text; const char* text; };
    const Case cases[] = {
        {make_word(T_WORD, "Q2_X"), make_integer(12), "Q2_X", "12"},
        {make_string("Q2_Y"), make_none(), "Q2_Y", "none"},  // none sets the text "none"
        {make_string_typed(T_FILE, "Q2_Z"), make_string_typed(T_FILE, "a/b"), "Q2_Z", "a/b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(n_set_env, {c.name, c.value}).type, T_NONE) << c.name_text;
        Value got = call(n_get_env, {c.name});
        ASSERT_EQ(got.type, T_STRING) << c.name_text;
        EXPECT_EQ(std::string(value_text(got)), c.text) << c.name_text;
    }
    unsetenv("Q2_UNSET_HERE");
    EXPECT_EQ(call(n_get_env, {make_string("Q2_UNSET_HERE")}).type, T_NONE);
    Value list = call(n_list_env, {});
    ASSERT_EQ(list.type, T_BLOCK);
    EXPECT_GT(value_len(list), 0);
}

TEST(OsNatives, InertWordsAndRunOfNone) {
    EXPECT_EQ(call(n_os_nothing, {make_integer(1), make_string("x")}).type, T_NONE);
    EXPECT_EQ(call(n_run, {make_none()}).type, T_NONE);
}

}  // namespace
