/*
 * Checks the path helpers: resolving names against system/script/path, spotting listing names,
 * converting between local and quarn notation, and suffix, dirize, split and clean. BaseDirectory
 * swaps root_context for a fresh context that holds the requested base, and restores the saved
 * root in its destructor. Each case therefore sees only the base it asks for, and nested instances
 * must end in reverse order. The expected values also record which datatypes each helper accepts
 * and what it gives back for the others.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "core/context.h"
#include "core/series.h"
#include "os/path.h"

using namespace quarn;

namespace {

Value file(std::string_view t) { return make_string_typed(T_FILE, t); }

std::string text(const Value& v) { return std::string(value_text(v)); }

// Puts a `system/script/path` of the given file name in a fresh root context for the
// length of a test (or no `system` at all when `base` is null).
class BaseDirectory {
public:
    explicit BaseDirectory(const char* base) : saved_(root_context) {
        root_context = ctx_new(nullptr);
        // With a null base the root holds no system word, which exercises the default base.
        if (!base) return;
        Context* script = ctx_new(nullptr);
        ctx_set(script, "path", file(base));
        Context* system = ctx_new(nullptr);
        ctx_set(system, "script", make_object(script));
        // Builds root/system/script/path, each link an object value wrapping a context.
        ctx_set(root_context, "system", make_object(system));
    }
    ~BaseDirectory() { root_context = saved_; }

private:
    Context* saved_;
};

TEST(OsPath, LocalPathJoinsRelativeNamesToTheBase) {
    struct Case { const char* base; int type; const char* name; const char* path; };
    // With base ./, relative names are joined to it and absolute ones pass unchanged. The names
    // ".", "./" and the empty name all give the base itself. String names with backslashes or a
    // drive letter also pass unchanged.
    const Case cases[] = {
        {"./", T_FILE, "notes.txt", "./notes.txt"},
        {"./", T_FILE, "/c/tmp/x", "/c/tmp/x"},  // absolute POSIX path, no drive letter
        {"./", T_FILE, "/tmp/x", "/tmp/x"},
        {"./", T_FILE, ".", "./"},
        {"./", T_FILE, "./", "./"},
        {"./", T_FILE, "", "./"},
        {"./", T_STRING, "c:\\tmp", "c:\\tmp"},
        {"./", T_STRING, "c:x", "c:x"},
        {"./", T_STRING, "\\x", "\\x"},
        {"./", T_FILE, "../up", "./../up"},
        {"/srv/app/", T_FILE, "data/a.txt", "/srv/app/data/a.txt"},
        {"/srv/app/", T_FILE, ".", "/srv/app/"},
        {nullptr, T_FILE, "x", "./x"},  // no system object: the default base
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so each case's base is restored before the next one is
        // installed.
        BaseDirectory base(c.base);
        EXPECT_EQ(local_path(make_string_typed(c.type, c.name)), c.path) << c.name;
    }
}

TEST(OsPath, LocalPathOfOtherValuesIsTheBaseAndReadsFromTheIndex) {
    BaseDirectory base("/srv/");
    // An integer or a url! is not taken as a name, so only the base comes back.
    EXPECT_EQ(local_path(make_integer(3)), "/srv/");
    EXPECT_EQ(local_path(make_string_typed(T_URL, "http://x")), "/srv/");
    Value f = file("skip/name");
    // Index 5 skips "skip/", so only "name" is joined to /srv/.
    f.index = 5;
    EXPECT_EQ(local_path(f), "/srv/name");
    f.index = 40;  // past the end reads as empty
    EXPECT_EQ(local_path(f), "/srv/");
}

TEST(OsPath, LocalPathIsCut) {
    BaseDirectory base("./");
    std::string longname(10000, 'a');
    // A 10000-character name is cut to exactly LOCAL_PATH_MAX characters, base included.
    EXPECT_EQ(local_path(file(longname)).size(), LOCAL_PATH_MAX);
}

TEST(OsPath, ListingNames) {
    struct Case { const char* path; bool listing; };
    // Listing names are "." and "..", or any name ending in a slash or backslash; "./a" and "..."
    // are not.
    const Case cases[] = {{".", true}, {"..", true}, {"a/", true}, {"a\\", true},
                          {"a", false}, {"", false}, {"./a", false}, {"...", false}};
    for (const auto& c : cases) EXPECT_EQ(names_listing(c.path), c.listing) << c.path;
}

TEST(OsPath, LocalAndQuarnFileConversions) {
    Value local = to_local_file(file("/c/a/b"));
    EXPECT_EQ(local.type, T_STRING);
    // to_local_file gives a string! with each slash turned into a backslash; a leading /c gets no
    // drive letter.
    EXPECT_EQ(text(local), "\\c\\a\\b");
    Value back = to_quarn_file(make_string("c:\\a\\b"));
    EXPECT_EQ(back.type, T_FILE);
    // to_quarn_file turns backslashes into slashes, keeps "c:" as it is, and types the result
    // file!.
    EXPECT_EQ(text(back), "c:/a/b");
    // A new series each time: the argument is left as it was.
    Value original = file("x/y");
    to_local_file(original);
    EXPECT_EQ(text(original), "x/y");
    // Other datatypes come back unchanged.
    Value url = make_string_typed(T_URL, "http://a/b");
    EXPECT_TRUE(cells_identical(to_local_file(url), url));
    EXPECT_TRUE(cells_identical(to_quarn_file(make_integer(4)), make_integer(4)));
}

TEST(OsPath, Suffix) {
    struct Case { int type; const char* name; const char* suffix; };  // null: none
    // The suffix runs from the last dot, but only when that dot comes after the last slash: a.b/c
    // has none, and "dot." gives ".". File!, url! and string! names are read; tag! is not.
    const Case cases[] = {
        {T_FILE, "a/b.txt", ".txt"}, {T_FILE, "archive.tar.gz", ".gz"}, {T_FILE, "a.b/c", nullptr},
        {T_FILE, "noext", nullptr},  {T_URL, "http://h/x.html", ".html"}, {T_STRING, "s.qn", ".qn"},
        {T_FILE, "dot.", "."},       {T_FILE, "", nullptr},               {T_TAG, "a.b", nullptr},
    };
    for (const auto& c : cases) {
        Value r = path_suffix(make_string_typed(c.type, c.name));
        if (!c.suffix) {
            EXPECT_EQ(r.type, T_NONE) << c.name;
        } else {
            // Suffixes come back as file! whatever the type of the name.
            EXPECT_EQ(r.type, T_FILE) << c.name;
            EXPECT_EQ(text(r), c.suffix) << c.name;
        }
    }
}

TEST(OsPath, Dirize) {
    struct Case { int type; const char* name; const char* result; };
    // A slash is added only when missing, the empty name gives "/", and the input datatype is
    // kept.
    const Case cases[] = {
        {T_FILE, "a", "a/"}, {T_FILE, "a/", "a/"}, {T_FILE, "", "/"},
        {T_URL, "http://h", "http://h/"}, {T_STRING, "dir", "dir/"},
    };
    for (const auto& c : cases) {
        Value r = path_dirize(make_string_typed(c.type, c.name));
        EXPECT_EQ(r.type, c.type) << c.name;
        EXPECT_EQ(text(r), c.result) << c.name;
    }
    // Non-text values come back unchanged.
    EXPECT_TRUE(cells_identical(path_dirize(make_integer(1)), make_integer(1)));
}

TEST(OsPath, SplitPath) {
    struct Case { int type; const char* name; const char* dir; const char* last; };
    // Split gives the directory up to and including the last slash, then the rest; with no slash
    // the directory is ./. Both parts are file! even for string input.
    const Case cases[] = {
        {T_FILE, "a/b/c.txt", "a/b/", "c.txt"}, {T_FILE, "c.txt", "./", "c.txt"},
        {T_FILE, "a/", "a/", ""},               {T_STRING, "/x", "/", "x"},
        {T_FILE, "", "./", ""},
    };
    for (const auto& c : cases) {
        Value r = path_split(make_string_typed(c.type, c.name));
        ASSERT_EQ(r.type, T_BLOCK);
        ASSERT_EQ(value_len(r), 2) << c.name;
        const Value* items = value_cells(r);
        EXPECT_EQ(items[0].type, T_FILE);
        EXPECT_EQ(items[1].type, T_FILE);
        EXPECT_EQ(text(items[0]), c.dir) << c.name;
        EXPECT_EQ(text(items[1]), c.last) << c.name;
    }
    // A url! gives an empty block rather than none.
    Value other = path_split(make_string_typed(T_URL, "http://a/b"));
    EXPECT_EQ(other.type, T_BLOCK);
    EXPECT_EQ(value_len(other), 0);
}

TEST(OsPath, CleanPathOfAbsoluteNames) {
    struct Case { const char* name; const char* result; };
    // Absolute names are cleaned as text: "." is dropped, ".." pops one segment and never climbs
    // above the root, repeated slashes collapse, and a trailing slash is dropped except on the
    // root. "..." is an ordinary name.
    const Case cases[] = {
        {"/c/a/./b/../d", "/c/a/d"}, {"/a/../..", "/"},     {"/", "/"},
        {"//a///b/", "/a/b"},        {"/a/b/..", "/a"},     {"/./.", "/"},
        {"/a/.../b", "/a/.../b"},
    };
    for (const auto& c : cases) {
        Value r = path_clean(file(c.name));
        EXPECT_EQ(r.type, T_FILE);
        EXPECT_EQ(text(r), c.result) << c.name;
    }
}

TEST(OsPath, CleanPathJoinsTheCurrentDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string here = cwd;
    // Relative names are first joined to the working directory; for example, with cwd /home/t,
    // x/./y cleans to /home/t/x/y. At cwd "/" the prefix is empty, so the result starts with a
    // single slash.
    EXPECT_EQ(text(path_clean(make_string("x/./y"))), (here == "/" ? "" : here) + "/x/y");
    // The parent is cwd cut at its last slash; for a one-level cwd such as /tmp that leaves an
    // empty string, which must read as "/".
    std::string parent = here.substr(0, here.rfind('/'));
    EXPECT_EQ(text(path_clean(file(".."))), parent.empty() ? "/" : parent);
    EXPECT_TRUE(cells_identical(path_clean(make_integer(7)), make_integer(7)));
}

}  // namespace
