/*
 * Builds the native table for the text-native tests once, and sets up a fresh root context for
 * each test. The table joins the evaluator's natives, the string, set and parse natives, and small
 * test versions of append, add, greater?, length?, index? and next. SetUp installs the table,
 * registers its natives, binds + and > as infix forms, and binds every datatype name along with
 * none, true and false. run, result_of and raised scan code and evaluate it in that context.
 */
#include "text_natives_fixture.h"
#include "code_runner.h"

#include <iterator>
#include <vector>

#include "core/context.h"
#include "core/series.h"
#include "eval/diag.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"
#include "natives/bitset.h"
#include "natives/parse.h"
#include "natives/sets.h"
#include "natives/string.h"
#include "text/scan.h"

namespace quarn {

namespace {

// `append` of the test code: one value at the tail of a block.
void t_append(Value* r, Value* a, int) {
    if (a[0].type == T_BLOCK) series_append_cell(a[0].series, a[1]);
    *r = a[0];
}
void t_add(Value* r, Value* a, int) { *r = make_integer(a[0].integer + a[1].integer); }
void t_greater(Value* r, Value* a, int) { *r = make_logic(a[0].integer > a[1].integer); }
void t_length(Value* r, Value* a, int) { *r = make_integer(has_series(a[0].type) ? value_len(a[0]) : 0); }
// Indexes are one-based: a series at its head gives 1.
void t_index(Value* r, Value* a, int) { *r = make_integer(a[0].index + 1); }
void t_next(Value* r, Value* a, int) {
    *r = a[0];
    // Advances only while value_len is above zero, so a series with nothing left stays where it
    // is.
    if (has_series(a[0].type) && value_len(a[0]) > 0) ++r->index;
}

std::vector<NativeRow>& table() {
    // Built on the first call only, so the static vector keeps the installed rows alive across all
    // tests.
    static std::vector<NativeRow> rows = [] {
        std::vector<NativeRow> t(EVAL_NATIVES, EVAL_NATIVES + EVAL_NATIVE_COUNT);
        auto add = [&t](const NativeRow* rows, int n) { t.insert(t.end(), rows, rows + n); };
        add(STRING_NATIVES, STRING_NATIVE_COUNT);
        add(SET_NATIVES, SET_NATIVE_COUNT);
        add(PARSE_NATIVES, PARSE_NATIVE_COUNT);
        const NativeRow extra[] = {
            {"charset", "chars", n_charset},    {"append", "series value", t_append},
            {"add", "value1 value2", t_add},    {"greater?", "value1 value2", t_greater},
            {"length?", "series", t_length},
            {"index?", "series", t_index},      {"next", "series", t_next},
        };
        add(extra, int(std::size(extra)));
        return t;
    }();
    return rows;
}

}  // namespace

void TextNativesTest::SetUp() {
    root_context = ctx_new(nullptr, 256);
    current_context = root_context;
    eval_state.signal = SIGNAL_NONE;
    native_table_install(table().data(), int(table().size()));
    register_natives(root_context);
    // ctx_find must find add and greater? here, so the infix forms are bound after
    // register_natives.
    register_infix(root_context, "+", *ctx_find(root_context, "add"));
    register_infix(root_context, ">", *ctx_find(root_context, "greater?"));
    for (int t = 0; t < TYPE_COUNT; ++t) ctx_append(root_context, type_name(t), make_datatype(t));
    ctx_append(root_context, "none", make_none());
    ctx_append(root_context, "true", make_logic(true));
    ctx_append(root_context, "false", make_logic(false));
}

void TextNativesTest::TearDown() {
    // Keeps a test that leaves a signal set or another context current from affecting the next
    // test.
    eval_state.signal = SIGNAL_NONE;
    current_context = root_context;
}

Value TextNativesTest::run(std::string_view code) { return run_or_fail(scan_text(code), code); }

std::string TextNativesTest::result_of(std::string_view code) { return diag_mold(run(code)); }

std::string TextNativesTest::raised(std::string_view code) {
    Value block = scan_text(code);
    return error_raised_by([&] { do_block(block, root_context); }, false);
}

}  // namespace quarn
