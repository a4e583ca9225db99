/*
 * Checks load, save and do, plus set_script_header, by calling the natives directly. ScriptContext
 * installs a fresh root and current context, optionally with system/script/path set to ./, and
 * restores both at scope end. AsNative parses a signature into a Function and makes it
 * current_native, so a handler that looks up refinements by name finds their slots; it must
 * outlive the call. raised turns a thrown RaisedError into the last error's id, so failures
 * compare as strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "os/file.h"
#include "os/os_natives.h"
#include "os/script.h"
#include "text/script_header.h"
#include "os_temp_dir.h"
#include "os_test_files.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;
using namespace os_test;

namespace {


// Calls a handler with the given slots (the rest none), as the evaluator would.
Value call(NativeHandler handler, std::initializer_list<Value> slots) {
    // Slots past the given values keep their default-initialized value.
    Value args[20] = {};
    int n = 0;
    for (const Value& v : slots) args[n++] = v;
    Value result = make_unset();
    // Unlike a count override, the count here is always the number of values given.
    handler(&result, args, n);
    return result;
}

// The id of the error a call raises, or "" when it raises none.
template <class F>
std::string raised(F&& f) {
    // An error with a null id is reported as "?", so it still differs from the "" of no error.
    TrapScope trap(true, false);
    try {
        f();
    } catch (const RaisedError&) {
        return last_error().id ? last_error().id : "?";
    }
    return "";
}

// A fresh root context, current for the test, with `system/script` when asked.
class ScriptContext {
public:
    explicit ScriptContext(bool with_system = true)
        : saved_root_(root_context), saved_current_(current_context) {
        // Root and current are one fresh context, so words set by do land where the tests look
        // them up.
        root_context = current_context = ctx_new(nullptr);
        if (!with_system) return;
        // Stays public so tests can read header and title after set_script_header.
        script = ctx_new(nullptr);
        ctx_set(script, "path", file("./"));
        Context* system = ctx_new(nullptr);
        ctx_set(system, "script", make_object(script));
        ctx_set(root_context, "system", make_object(system));
    }
    ~ScriptContext() {
        root_context = saved_root_;
        current_context = saved_current_;
    }
    Context* script = nullptr;

private:
    Context* saved_root_;
    Context* saved_current_;
};

// Runs a handler as the native `name` with the full signature `spec`, so refinements
// looked up by name are found in its record.
class AsNative {
public:
    explicit AsNative(const char* spec) : saved_(current_native) {
        // The Function is allocated raw from the collector and filled by parse_spec from the
        // scanned spec.
        Function* f = static_cast<Function*>(gc_alloc(sizeof(Function)));
        parse_spec(f, scan_text(spec));
        current_native = f;
    }
    ~AsNative() { current_native = saved_; }

private:
    Function* saved_;
};

// Slots follow the spec: source is slot 0 and each refinement takes the next slot, so /library is
// slot 3 and the full count is 6.
constexpr const char* LOAD_SPEC = "source /header /next /library /markup /all";
// Slots: where 0, value 1, /header 2, header-data 3, /bmp 4, /png 5, /all 6, hence the count 7 in
// the PNG test.
constexpr const char* SAVE_SPEC = "where value /header header-data /bmp /png /all";

TEST(OsScript, LoadOfText) {
    ScriptContext ctx;
    AsNative load(LOAD_SPEC);
    struct Case { const char* text; const char* molded; };
    // One value loads as itself, several as a block, and empty text as an empty block. A QUARN
    // header is dropped, so one value after it is bare while two form a block.
    const Case cases[] = {
        {"1", "1"}, {"1 2", "[1 2]"}, {"QUARN [] x", "x"}, {"", "[]"}, {"[a b]", "[a b]"},
        {"QUARN [title: \"t\"] 5 6", "[5 6]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape(call(n_load, {make_string(c.text)})), c.molded) << c.text;
        Value bin = make_binary(c.text, int32_t(std::strlen(c.text)));
        // The same bytes as binary! must load exactly as the text does.
        EXPECT_EQ(shape(call(n_load, {bin})), c.molded) << c.text;
    }
    Value url = make_string_typed(T_URL, "http://127.0.0.1/");
    // A url! is handed back unchanged, not fetched.
    EXPECT_TRUE(cells_identical(call(n_load, {url}), url));
}

TEST(OsScript, LoadOfALibrary) {
    ScriptContext ctx;
    AsNative load(LOAD_SPEC);
    Value name = make_string_typed(T_FILE, QUARN_FFI_TESTLIB);
    Value args[8] = {name, make_none(), make_none(), make_logic(true)};  // /library in slot 3
    Value lib = make_none();
    // Count 6 covers source and all five refinement slots.
    n_load(&lib, args, 6);
    EXPECT_EQ(lib.type, T_LIBRARY);
    args[3] = make_none();  // without /library the file is read as data
    Value data = make_none();
    n_load(&data, args, 6);
    EXPECT_NE(data.type, T_LIBRARY);
}

TEST(OsScript, LoadOfFilesAndDirectories) {
    ScriptContext ctx;
    AsNative load(LOAD_SPEC);
    OsTempDir dir;
    put(dir / "s.qn", "QUARN [title: \"x\"]\nprint 1 + 2");
    put(dir / "one.qn", "42");
    // Only 24 header bytes are given, then zero padding to 40, so the image's size can come from
    // the header alone.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x02", 24);
    header.resize(40, '\0');  // damaged: no pixel data
    put(dir / "pic.png", header);
    make_directory(dir / "sub", false);
    put(dir / "sub/a", "");

    // The header is dropped, and the several values after it come back as a block.
    EXPECT_EQ(shape(call(n_load, {file(dir / "s.qn")})), "[print 1 + 2]");
    EXPECT_EQ(shape(call(n_load, {file(dir / "one.qn")})), "42");
    Value img = call(n_load, {file(dir / "pic.png")});
    ASSERT_EQ(img.type, T_IMAGE);
    EXPECT_EQ(img.image->width, 3);
    EXPECT_EQ(img.image->height, 2);
    // A name with a trailing slash loads as a block of the directory's file names.
    EXPECT_EQ(shape(call(n_load, {file(dir / "sub/")})), "[%a]");
    // Without the slash, a directory cannot be opened as a file.
    EXPECT_EQ(raised([&] { call(n_load, {file(dir / "sub")}); }), "cannot-open");
    EXPECT_EQ(raised([&] { call(n_load, {file(dir / "missing.qn")}); }), "cannot-open");
}

TEST(OsScript, SaveWritesMoldedText) {
    ScriptContext ctx;
    AsNative save(SAVE_SPEC);
    OsTempDir dir;
    Value items = scan_text("1 a \"b c\" [d]");
    struct Case { const char* name; Value value; const char* text; };
    // A string is written as its raw text and a block without its outer brackets. An image under a
    // non-png name is written as its molded make form.
    const Case cases[] = {
        {"s.txt", make_string("abc"), "abc"},
        {"b.txt", items, "1 a \"b c\" [d]"},
        {"i.txt", make_integer(12), "12"},
        {"img.dat", make_image(4, 3), "make image! [4x3]"},
    };
    for (const auto& c : cases) {
        Value where = file(dir / c.name);
        EXPECT_TRUE(cells_identical(call(n_save, {where, c.value}), where)) << c.name;
        EXPECT_EQ(slurp(dir / c.name), c.text) << c.name;
    }
    // A file that cannot be created is reported, not skipped.
    Value where = file(dir / "no/such/dir/x");
    // A missing directory raises cannot-open on both the text path and the image path.
    EXPECT_EQ(raised([&] { call(n_save, {where, make_integer(1)}); }), "cannot-open");
    EXPECT_EQ(raised([&] { call(n_save, {file(dir / "no/such/dir/x.png"), make_image(2, 2)}); }),
              "cannot-open");
}

TEST(OsScript, ImagesSaveAsPngAndLoadBack) {
    ScriptContext ctx;
    OsTempDir dir;
    Value img = make_image(3, 2);
    for (int i = 0; i < 6; ++i) {
        const uint8_t px[4] = {uint8_t(40 * i), uint8_t(255 - i), 7, uint8_t(i == 5 ? 255 : 10 * i)};
        std::memcpy(img.image->pixels + 4 * i, px, 4);
    }
    struct Case { const char* name; bool png_refinement; bool png; };
    // PNG is chosen by a .png suffix in any letter case, even for a bare ".png" name, or by the
    // /png refinement; without either, the bytes do not start the PNG way.
    const Case cases[] = {
        {"a.png", false, true}, {"b.PNG", false, true}, {".png", false, true},
        {"c.dat", true, true}, {"d.dat", false, false},
    };
    for (const auto& c : cases) {
        Value where = file(dir / c.name);
        {
            AsNative save(SAVE_SPEC);
            Value args[20] = {where, img};
            if (c.png_refinement) args[5] = make_logic(true);  // where value /header data /bmp /png
            Value result;
            // AsNative is scoped to the save, so the load below runs with its own spec.
            n_save(&result, args, 7);
        }
        std::string bytes = slurp(dir / c.name);
        // rfind from position 0 only tests whether the file starts with these bytes.
        EXPECT_EQ(bytes.rfind("\x89PNG", 0) == 0, c.png) << c.name;
        if (!c.png) continue;
        AsNative load(LOAD_SPEC);
        Value back = call(n_load, {where});
        ASSERT_EQ(back.type, T_IMAGE) << c.name;
        ASSERT_EQ(back.image->width, 3);
        ASSERT_EQ(back.image->height, 2);
        // Every pixel survives, except that a fully transparent one comes back black.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(std::memcmp(back.image->pixels + 4 * i, img.image->pixels + 4 * i, 4), 0) << c.name << i;
        const uint8_t clear[4] = {0, 0, 0, 255};
        EXPECT_EQ(std::memcmp(back.image->pixels + 20, clear, 4), 0) << c.name;
    }
    // Damaged pixel data: the header's size, every byte zero.
    std::string bytes = slurp(dir / "a.png");
    size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Overwrites up to eight bytes after the IDAT tag with one fixed byte, corrupting the chunk
    // while the header stays intact.
    for (size_t i = idat + 4; i < idat + 12 && i < bytes.size(); ++i) bytes[i] = char(0xA5);
    put(dir / "damaged.png", bytes);
    AsNative load(LOAD_SPEC);
    Value back = call(n_load, {file(dir / "damaged.png")});
    ASSERT_EQ(back.type, T_IMAGE);
    EXPECT_EQ(back.image->width, 3);
    EXPECT_EQ(back.image->height, 2);
    // A damaged stream still gives an image of the header's size, with all 24 bytes (3x2 pixels of
    // 4 bytes each) zero.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(back.image->pixels[i], 0) << i;
}

TEST(OsScript, SaveAndLoadRoundTrip) {
    ScriptContext ctx;
    OsTempDir dir;
    const char* sources[] = {"[1 2.5 \"x\" %f/g a/b c: :d 'e #{00FF} [nested [block]]]", "12-Dec-2026"};
    for (const char* source : sources) {
        Value v = scan_text(source);
        Value where = file(dir / "round.qn");
        {
            AsNative save(SAVE_SPEC);
            call(n_save, {where, v});
        }
        AsNative load(LOAD_SPEC);
        Value back = call(n_load, {where});
        // Loading back a saved one-item block gives the item itself, so the expected shape unwraps
        // single items.
        Value original = value_len(v) == 1 ? value_cells(v)[0] : v;
        EXPECT_EQ(shape(back), shape(original)) << source;
    }
}

TEST(OsScript, DoEvaluatesStringsBlocksAndFiles) {
    ScriptContext ctx;
    OsTempDir dir;
    put(dir / "s.qn", "QUARN [] x: 7 y: x");
    Value r = call(n_do, {make_string("a: 5")});
    // do of a string returns its last value and sets a in the root context.
    EXPECT_EQ(r.integer, 5);
    EXPECT_EQ(ctx_find(root_context, "a")->integer, 5);
    // The script header is skipped, and the last expression, y: x, gives 7.
    r = call(n_do, {file(dir / "s.qn")});
    EXPECT_EQ(r.type, T_INTEGER);
    EXPECT_EQ(r.integer, 7);
    Value block = scan_text("b: 1 c: 2");
    block.index = 2;  // from the index on: `b:` is skipped
    EXPECT_EQ(call(n_do, {block}).integer, 2);
    EXPECT_EQ(ctx_find(root_context, "b"), nullptr);
    EXPECT_EQ(ctx_find(root_context, "c")->integer, 2);
    Value url = make_string_typed(T_URL, "http://127.0.0.1/x.qn");
    // A url! is returned as is rather than fetched and run.
    EXPECT_TRUE(cells_identical(call(n_do, {url}), url));
    EXPECT_EQ(raised([&] { call(n_do, {file(dir / "missing.qn")}); }), "cannot-open");
}

TEST(OsScript, ScriptHeaderFillsSystemScript) {
    struct Case { const char* header; const char* title; int title_type; };
    // The title is Untitled unless a title word, in any letter case, holds a string! or file!; the
    // last such one wins and keeps its type.
    const Case cases[] = {
        {"[title: \"Demo\" version: 1]", "Demo", T_STRING},
        {"[version: 1]", "Untitled", T_STRING},
        {"[title: \"A\" Title: %b.qn]", "b.qn", T_FILE},  // the later title wins
        {"[title: 12]", "Untitled", T_STRING},             // not a text: ignored
        {"[title:]", "Untitled", T_STRING},
    };
    for (const auto& c : cases) {
        ScriptContext ctx;
        // The scanned block's first item is the header block itself.
        Value header = value_cells(scan_text(c.header))[0];
        // The whole header is stored as system/script/header, identical to the block given.
        set_script_header(header);
        const Value* h = ctx_find(ctx.script, "header");
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(cells_identical(*h, header)) << c.header;
        const Value* title = ctx_find(ctx.script, "title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->type, c.title_type) << c.header;
        EXPECT_EQ(std::string(value_text(*title)), c.title) << c.header;
    }
    ScriptContext bare(false);
    set_script_header(make_block());  // no system object: nothing to fill, no failure
    EXPECT_EQ(ctx_find(root_context, "system"), nullptr);
}

}  // namespace
