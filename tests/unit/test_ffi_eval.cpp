// Routines and structs reached from script code: calls through the evaluator's argument
// gathering, `make` of routine! and struct!, struct paths, and `free`.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/series.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "ffi/ffi.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;

namespace {

// Dispatches on the first slot: a routine! or struct! datatype hands every slot to the matching
// builder, and anything else yields none without raising.
void t_make(Value* r, Value* a, int count) {
    if (a[0].type == T_DATATYPE && a[0].datatype == T_ROUTINE) *r = make_routine_value(a, count);
    else if (a[0].type == T_DATATYPE && a[0].datatype == T_STRUCT) *r = make_struct_value(a, count);
    else *r = make_none();
}
void t_load_library(Value* r, Value* a, int) { *r = open_library(value_text(a[0])); }

const NativeRow ROWS[] = {
    {"make", "type spec", t_make},
    {"free", "value", ffi_native_free},
    {"load-library", "name", t_load_library},
};

class FfiEval : public ::testing::Test {
protected:
    // Order: ffi support first, then a fresh root context made current, then the native table and
    // its registration into that context, then a word per datatype plus none and testlib.
    void SetUp() override {
        ffi_install();
        root_context = ctx_new(nullptr, 64);
        current_context = root_context;
        native_table_install(ROWS, int(sizeof ROWS / sizeof ROWS[0]));
        register_natives(root_context);
        // Binding each type name to its datatype is what lets `make routine!` put a T_DATATYPE in
        // the first slot, which t_make checks.
        for (int t = 0; t < TYPE_COUNT; ++t) ctx_append(root_context, type_name(t), make_datatype(t));
        ctx_append(root_context, "none", make_none());
        ctx_append(root_context, "testlib", make_string(QUARN_FFI_TESTLIB));
    }
    // Every run evaluates in the same root_context, so words one call sets, such as lib, add and
    // rec, stay visible to the later cases of the same test.
    Value run(const std::string& code) { return do_block(scan_text(code), root_context); }
    std::string result_of(const std::string& code) {
        return std::string(value_text(mold_to_string(run(code), true)));
    }
    // "id arg1" of the error the code raises, or "" when none is raised.
    std::string raised(const std::string& code) {
        TrapScope trap(true, false);
        try {
            run(code);
        } catch (const RaisedError&) {
            // A null id or arg1 becomes empty text, so the result always keeps its one space, as
            // in "no-field b".
            const LastError& e = last_error();
            return std::string(e.id ? e.id : "") + " " + (e.arg1 ? e.arg1 : "");
        }
        return "";
    }
};

}  // namespace

TEST_F(FfiEval, RoutinesAndStructsFromScriptCode) {
    // The routine is named once by string and once by lit-word, and sum has a doc string before
    // its argument; all cases below share this rec.
    run("lib: load-library testlib "
        "add: make routine! [a [int] b [int] return: [int]] lib \"qt_add\" "
        "rec: make struct! [tag [char] n [int] d [double] name [string]] [#\"A\" 40 1.5 \"abc\"] "
        "sum: make routine! [\"doc string\" r [struct!] return: [int]] lib 'qt_rec_sum");
    struct Case { const char* code; const char* result; };
    // Traces: add 1.9 add 1 1 is 1.9 cut to 1 plus 2; 109 is 65 for #"A" + 40 + 1.5 cut to 1 + 3
    // for "abc"; the two set-paths run first, so :rec/zz molds n 50 and name "12", and that
    // get-path to an unknown field gives back the whole struct.
    const Case cases[] = {
        {"add 2 3", "5"},
        {"add 1.9 add 1 1", "3"},
        {"add 7", "7"},  // a missing argument at the end of the block passes 0
        {"sum rec", "109"},
        {"rec/n", "40"},
        {"rec/n: 50 rec/n", "50"},
        {"rec/name: 12 rec/name", "\"12\""},
        {":rec/d", "1.5"},
        {":rec/zz", "make struct! [tag [char] n [int] d [double] name [string]] [#\"A\" 50 1.5 \"12\"]"},
        {"make struct! [a [int] b [char]]", "make struct! [a [int] b [char]] [0 #\"^@\"]"},
        {"make struct! [a [int]] #{01000000}", "make struct! [a [int]] [1]"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.result) << c.code;
}

TEST_F(FfiEval, ErrorsFromScriptCode) {
    run("lib: load-library testlib s: make struct! [a [int]] [1] "
        "add: make routine! [a [int] b [int] return: [int]] lib \"qt_add\"");
    std::string path = QUARN_FFI_TESTLIB;
    struct Case { std::string code, error; };
    // Order matters: free closes lib, so add then raises cannot-open with the library path, and
    // the last make, which the qt_none case already passed with a different symbol, now raises
    // invalid-arg library!.
    const Case cases[] = {
        {"s/b", "no-field b"},
        {"s/b: 1", "no-field b"},
        {"load-library \"no-such-library\"", "cannot-open no-such-library"},
        {"make routine! [] lib \"qt_none\"", "cannot-open qt_none"},
        {"make routine! [] 1 \"qt_add\"", "invalid-arg routine!"},
        {"make routine! 1 lib \"qt_add\"", "invalid-arg routine!"},
        {"make struct! 1 none", "invalid-arg struct!"},
        {"free lib add 1 2", "cannot-open " + path},
        {"make routine! [] lib \"qt_add\"", "invalid-arg library!"},
    };
    for (const auto& c : cases) EXPECT_EQ(raised(c.code), c.error) << c.code;
}
