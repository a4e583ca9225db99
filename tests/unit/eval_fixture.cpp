/*
 * Builds a small evaluator world for the tests. SetUp gives the root context no parent, installs a
 * native table that holds the evaluator's own rows followed by the test natives defined here, and
 * registers them. It then maps the infix symbols onto some of those natives and defines every
 * datatype name along with none, true and false. The helpers run, raised, result_of and global all
 * scan the code and evaluate it in that root context. The test natives cover number arithmetic,
 * comparison, append, do and make object!, so evaluator tests depend only on these and the
 * evaluator's rows.
 */
#include "eval_fixture.h"
#include "code_runner.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "core/context.h"
#include "core/date.h"
#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/diag.h"
#include "eval/error.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"
#include "text/scan.h"

namespace quarn {

Value read_code(std::string_view text) { return scan_text(text); }

// ---- test natives ------------------------------------------------------------------------

namespace {

// Integers widen to double; any other type is read through the decimal field, whatever it holds.
double num(const Value& v) { return v.type == T_INTEGER ? double(v.integer) : v.decimal; }

// A non-number operand raises cannot-use with "add" and the type of the first operand that is not
// a number. Two integers stay integer through the int64 operation; any decimal makes the result
// decimal, so 1 + 2.5 gives 3.5.
template <class IntOp, class DecOp>
void arith(Value* result, Value* args, IntOp iop, DecOp dop) {
    if (!is_number(args[0].type) || !is_number(args[1].type))
        raise_error("cannot-use", "add", type_name(is_number(args[0].type) ? args[1].type : args[0].type));
    if (args[0].type == T_INTEGER && args[1].type == T_INTEGER)
        *result = make_integer(iop(args[0].integer, args[1].integer));
    else
        *result = make_decimal(dop(num(args[0]), num(args[1])));
}

void t_add(Value* r, Value* a, int) { arith(r, a, [](int64_t x, int64_t y) { return x + y; }, [](double x, double y) { return x + y; }); }
void t_sub(Value* r, Value* a, int) { arith(r, a, [](int64_t x, int64_t y) { return x - y; }, [](double x, double y) { return x - y; }); }
void t_mul(Value* r, Value* a, int) { arith(r, a, [](int64_t x, int64_t y) { return x * y; }, [](double x, double y) { return x * y; }); }
// The zero check runs before arith, so both 7 / 0 and 7.0 / 0.0 raise divide-by-zero; integer
// division truncates toward zero, so 7 / 2 gives 3 and -7 / 2 gives -3.
void t_div(Value* r, Value* a, int) {
    if (is_number(a[1].type) && num(a[1]) == 0) raise_error("divide-by-zero");
    arith(r, a, [](int64_t x, int64_t y) { return x / y; }, [](double x, double y) { return x / y; });
}
// The ordering comparisons read both operands as doubles, with no type check of their own.
void t_lt(Value* r, Value* a, int) { *r = make_logic(num(a[0]) < num(a[1])); }
void t_gt(Value* r, Value* a, int) { *r = make_logic(num(a[0]) > num(a[1])); }
void t_le(Value* r, Value* a, int) { *r = make_logic(num(a[0]) <= num(a[1])); }
// Numbers compare by value, so 1 = 1.0 is true; other values are equal when their diagnostic molds
// give the same text.
void t_eq(Value* r, Value* a, int) {
    if (is_number(a[0].type) && is_number(a[1].type)) *r = make_logic(num(a[0]) == num(a[1]));
    else *r = make_logic(diag_mold(a[0]) == diag_mold(a[1]));
}
// Reads only the integer field and always gives an integer.
void t_negate(Value* r, Value* a, int) { *r = make_integer(-a[0].integer); }
// A non-integer gives false rather than an error.
void t_even(Value* r, Value* a, int) { *r = make_logic(a[0].type == T_INTEGER && a[0].integer % 2 == 0); }
void t_type(Value* r, Value* a, int) { *r = make_datatype(a[0].type); }
// Only a block gets the value added; the result is the first argument itself, at its own index.
void t_append(Value* r, Value* a, int) {
    if (a[0].type == T_BLOCK) series_append_cell(a[0].series, a[1]);
    *r = a[0];
}
void t_do(Value* r, Value* a, int) { *r = do_block_here(a[0]); }
// With the datatype object! it builds an object in a new context whose parent is current_context.
// With anything else it returns the number of arguments the evaluator passed, which lets tests
// check argument counts.
void t_make(Value* r, Value* a, int count) {
    if (a[0].type == T_DATATYPE && a[0].datatype == T_OBJECT) {
        Context* ctx = ctx_new(current_context);
        Value obj = make_object(ctx);
        // self is appended before any spec field, so it is the object's first field.
        ctx_append(ctx, "self", obj);
        if (a[1].type == T_BLOCK) {
            // The spec's set-words become fields and are bound before do_block runs the spec in
            // the new context, so its assignments land in the object.
            bind_fields(a[1].series, ctx, collect_set_words(a[1].series));
            add_missing_fields(a[1].series, ctx);
            do_block(a[1], ctx);
        }
        *r = obj;
        return;
    }
    *r = make_integer(count);  // how many arguments arrived
}
// A value with no series gives 0 rather than an error.
void t_length(Value* r, Value* a, int) { *r = make_integer(has_series(a[0].type) ? value_len(a[0]) : 0); }
// Indexes are zero-based inside and one-based in code, so a series at its head gives 1.
void t_index(Value* r, Value* a, int) { *r = make_integer(a[0].index + 1); }
// Turns the one-based argument into the zero-based index: at s 3 leaves s at index 2.
void t_at(Value* r, Value* a, int) { *r = a[0]; r->index = int32_t(a[1].integer - 1); }
// True only for a native flagged as infix.
void t_op_q(Value* r, Value* a, int) { *r = make_logic(a[0].type == T_NATIVE && a[0].function->is_infix); }

// Built once, on the first call. The evaluator's EVAL_NATIVES rows come first and the test rows
// after them. The vector is static, so the pointer handed to native_table_install keeps pointing
// at the same rows for every later test.
std::vector<NativeRow>& table() {
    static std::vector<NativeRow> rows = [] {
        std::vector<NativeRow> t(EVAL_NATIVES, EVAL_NATIVES + EVAL_NATIVE_COUNT);
        const NativeRow extra[] = {
            {"add", "value1 value2", t_add},       {"subtract", "value1 value2", t_sub},
            {"multiply", "value1 value2", t_mul},  {"divide", "value1 value2", t_div},
            {"lesser?", "value1 value2", t_lt},    {"greater?", "value1 value2", t_gt},
            {"lesser-or-equal?", "value1 value2", t_le},
            {"equal?", "value1 value2", t_eq},     {"negate", "number", t_negate},
            {"even?", "number", t_even},           {"type?", "value", t_type},
            {"append", "series value", t_append}, {"do", "value", t_do},
            {"make", "type spec", t_make},         {"length?", "series", t_length},
            {"index?", "series", t_index},         {"at", "series index", t_at},
            {"op?", "value", t_op_q},
        };
        // Appending after the evaluator's rows leaves those rows at the same positions they have
        // in EVAL_NATIVES.
        t.insert(t.end(), std::begin(extra), std::end(extra));
        return t;
    }();
    return rows;
}

}  // namespace

void EvalTest::SetUp() {
    root_context = ctx_new(nullptr, 256);
    current_context = root_context;
    // Clears a signal or pending count a previous test may have left behind.
    eval_state.signal = SIGNAL_NONE;
    eval_state.pending_count = 0;
    set_loop_limit(0);
    native_table_install(table().data(), int(table().size()));
    register_natives(root_context);
    const char* infix[][2] = {{"+", "add"}, {"-", "subtract"}, {"*", "multiply"}, {"/", "divide"},
                              {"<", "lesser?"}, {">", "greater?"}, {"<=", "lesser-or-equal?"},
                              {"=", "equal?"}};
    // Each infix symbol takes the value of the native of that name. This lookup needs
    // register_natives to have defined the name first, because ctx_find's result is dereferenced
    // directly.
    for (auto& op : infix) register_infix(root_context, op[0], *ctx_find(root_context, op[1]));
    // Every datatype is defined under its type name, so code can write make object! or compare a
    // type? result against integer!.
    for (int t = 0; t < TYPE_COUNT; ++t) ctx_append(root_context, type_name(t), make_datatype(t));
    ctx_append(root_context, "none", make_none());
    ctx_append(root_context, "true", make_logic(true));
    ctx_append(root_context, "false", make_logic(false));
}

// Only the signal and the current context are reset; the next SetUp replaces the root context
// anyway.
void EvalTest::TearDown() {
    eval_state.signal = SIGNAL_NONE;
    current_context = root_context;
}

Value EvalTest::run(std::string_view code) { return run_or_fail(read_code(code), code); }

// Reports the error id alone (with_args false), unlike ConvertTest::raised, which appends the
// error's arguments.
std::string EvalTest::raised(std::string_view code) {
    Value block = read_code(code);
    return error_raised_by([&] { do_block(block, root_context); }, false);
}

// Molds with diag_mold rather than the full molder.
std::string EvalTest::result_of(std::string_view code) { return diag_mold(run(code)); }

// A name with no definition gives "<undefined>" instead of failing the test.
std::string EvalTest::global(std::string_view name) {
    const Value* v = ctx_find(root_context, name);
    return v ? diag_mold(*v) : "<undefined>";
}

}  // namespace quarn
