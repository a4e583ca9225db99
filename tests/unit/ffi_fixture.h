// Helpers of the foreign-function tests: spec blocks built in C++, and the id and argument
// of the error an operation raises.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/series.h"
#include "core/symbol.h"
#include "eval/error.h"
#include "ffi/ffi.h"

namespace ffitest {

using namespace quarn;

inline Value w(const char* s) { return make_word(T_WORD, s); }
inline Value lw(const char* s) { return make_word(T_LIT_WORD, s); }
inline Value sw(const char* s) { return make_word(T_SET_WORD, s); }
inline Value str(const char* s) { return make_string(s); }
inline Value blk(std::initializer_list<Value> items) {
    Value b = make_block(int32_t(items.size()));
    for (const Value& v : items) series_append_cell(b.series, v);
    return b;
}
// A type block of one word: [int], [string!] ...
inline Value ty(const char* s) { return blk({w(s)}); }

struct Raised {
    bool raised = false;
    std::string id, arg;
};

// Runs `f` under an error trap and reports the error it raised, if any.
template <class F>
Raised raised_by(F f) {
    Raised r;
    TrapScope trap(true, false);
    try {
        f();
    } catch (const RaisedError&) {
        const LastError& e = last_error();
        r.raised = true;
        r.id = e.id ? e.id : "";
        r.arg = e.arg1 ? e.arg1 : "";
    }
    return r;
}

#define EXPECT_RAISES(expr, id_text, arg_text)                        \
    do {                                                              \
        ffitest::Raised r_ = ffitest::raised_by([&] { (void)(expr); }); \
        EXPECT_TRUE(r_.raised) << #expr;                              \
        EXPECT_EQ(r_.id, id_text) << #expr;                           \
        EXPECT_EQ(r_.arg, arg_text) << #expr;                         \
    } while (0)

inline const char* testlib_path() { return QUARN_FFI_TESTLIB; }
inline Value testlib() { return open_library(testlib_path()); }

// Calls a routine value with the given arguments.
inline Value call(const Value& routine, std::initializer_list<Value> args) {
    Value slots[FFI_MAX_ARGS + 1];
    int n = 0;
    for (const Value& a : args) slots[n++] = a;
    Value result = make_unset();
    call_routine(&result, routine.function, slots, n);
    return result;
}

inline std::string text_of(const Value& v) { return std::string(value_text(v)); }

}  // namespace ffitest
