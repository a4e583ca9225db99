// Cost of a routine call (argument conversion, libffi call, result conversion) and of
// struct field reads and writes.
#include <benchmark/benchmark.h>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "eval/function.h"
#include "ffi/ffi.h"

using namespace quarn;

namespace {

// Wraps a type word in a one-element block, the form the spec uses for each argument and for the
// return type.
Value type_block(const char* type) {
    Value b = make_block(1);
    series_append_cell(b.series, make_word(T_WORD, type));
    return b;
}

// [a [t] b [t] ... return: [r]] with `count` arguments of type t.
Value spec(int count, const char* t, const char* r) {
    Value s = make_block();
    // Argument names are single letters from 'a' upward, since name[0] steps once per argument.
    // For example, count 2 with "double" gives [a [double] b [double] return: [double]].
    char name[2] = {'a', 0};
    for (int i = 0; i < count; ++i, ++name[0]) {
        series_append_cell(s.series, make_word(T_WORD, name));
        series_append_cell(s.series, type_block(t));
    }
    // `return` is appended as a set-word, which sets the return type apart from the argument
    // words.
    series_append_cell(s.series, make_word(T_SET_WORD, "return"));
    series_append_cell(s.series, type_block(r));
    return s;
}

void run_calls(benchmark::State& state, const char* lib, const char* name, int count,
               const char* t, const char* r, Value arg) {
    gc_init();
    // The library is opened and the routine built once, outside timing, so only the calls are
    // measured.
    Value routine = make_routine(spec(count, t, r), open_library(lib), name);
    Value args = make_block(count);  // the slots live in collected memory
    // Every slot holds the same value; for example, pow receives 1.5 for both arguments.
    for (int i = 0; i < count; ++i) series_append_cell(args.series, arg);
    Value result;
    for (auto _ : state) {
        // Each round passes the block's cells as the argument array and writes the converted
        // result into result.
        call_routine(&result, routine.function, value_cells(args), count);
        benchmark::DoNotOptimize(result);
    }
    // One item is one routine call.
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_RoutineCallInt(benchmark::State& state) {
    // abs on -5 converts an integer argument in and an integer result back out.
    run_calls(state, "libc.so.6", "abs", 1, "int", "int", make_integer(-5));
}
BENCHMARK(BM_RoutineCallInt);

static void BM_RoutineCallDouble2(benchmark::State& state) {
    run_calls(state, "libm.so.6", "pow", 2, "double", "double", make_decimal(1.5));
}
BENCHMARK(BM_RoutineCallDouble2);

static void BM_RoutineCallText(benchmark::State& state) {
    run_calls(state, "libc.so.6", "strlen", 1, "string", "int", make_string("sixteen letters!"));
}
BENCHMARK(BM_RoutineCallText);

static void BM_StructFieldGetSet(benchmark::State& state) {
    gc_init();
    Value s_spec = make_block();
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const char* n : names) {
        series_append_cell(s_spec.series, make_word(T_WORD, n));
        series_append_cell(s_spec.series, type_block("int"));
    }
    // The spec gives eight int fields named a to h.
    Value s = make_struct(s_spec, make_none());
    // The symbol is interned once, outside the loop, so rounds time field access rather than
    // interning. h is the last of the eight fields.
    Sym last = intern("h");
    int64_t i = 0;
    for (auto _ : state) {
        // i grows each round, so every set writes a different value.
        struct_set_field(s, last, make_integer(i++));
        benchmark::DoNotOptimize(struct_get_field(s, last));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StructFieldGetSet);

BENCHMARK_MAIN();
