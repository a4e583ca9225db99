// The evaluator's hot paths: a recursive user function (fib 25), a counting `while`
// loop, and path access into nested objects. Code is scanned once and evaluated per
// iteration; arithmetic comes from minimal integer natives registered here.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"
#include "text/scan.h"

using namespace quarn;

namespace {

// These natives read the integer field directly, so the scripts below pass them only integers.
void b_add(Value* r, Value* a, int) { *r = make_integer(a[0].integer + a[1].integer); }
void b_sub(Value* r, Value* a, int) { *r = make_integer(a[0].integer - a[1].integer); }
// Returns a logic value, which `either` and `while` test in the scripts below.
void b_lt(Value* r, Value* a, int) { *r = make_logic(a[0].integer < a[1].integer); }
// The first argument (the type) is not read; an object is always built from the spec block in
// a[1].
void b_make(Value* r, Value* a, int) {
    Context* ctx = ctx_new(current_context);
    Value obj = make_object(ctx);
    // The `self` entry goes in first and holds the object being built.
    ctx_append(ctx, "self", obj);
    // Binding the spec's set-words to the new context before evaluation makes `a:` and `d:` in the
    // spec assign into the object instead of the enclosing context.
    bind_fields(a[1].series, ctx, collect_set_words(a[1].series));
    add_missing_fields(a[1].series, ctx);
    // The block's result is discarded; the object itself is the result.
    do_block(a[1], ctx);
    *r = obj;
}

// Runs its body once per process, like the other benchmark setups, so every benchmark shares one
// root context.
void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    gc_init();
    static std::vector<NativeRow> rows(EVAL_NATIVES, EVAL_NATIVES + EVAL_NATIVE_COUNT);
    // Four extra rows map script names to the local natives with their argument specs.
    const NativeRow extra[] = {{"add", "a b", b_add}, {"subtract", "a b", b_sub},
                               {"lesser?", "a b", b_lt}, {"make", "type spec", b_make}};
    rows.insert(rows.end(), std::begin(extra), std::end(extra));
    native_table_install(rows.data(), int(rows.size()));
    root_context = current_context = ctx_new(nullptr, 512);
    register_natives(root_context);
    register_infix(root_context, "+", *ctx_find(root_context, "add"));
    register_infix(root_context, "-", *ctx_find(root_context, "subtract"));
    register_infix(root_context, "<", *ctx_find(root_context, "lesser?"));
    // Binding object! to its datatype lets the scripts' `make object! [...]` resolve the word.
    ctx_append(root_context, "object!", make_datatype(T_OBJECT));
    // Enough other globals that the root context is hashed, as after start-up.
    for (int i = 0; i < 400; ++i) ctx_append(root_context, "filler-" + std::to_string(i), make_none());
}

// Scans and evaluates code in the root context; it is used for one-time definitions outside the
// timed loops.
Value run(const char* code) { return do_block(scan_text(code), root_context); }

void BM_Fib25(benchmark::State& state) {
    setup();
    // The definition runs once, before timing, and binds fib in the root context.
    run("fib: func [n] [either n < 2 [n] [(fib n - 1) + fib n - 2]]");
    Value code = scan_text("fib 25");
    // The call count for n is 2 * fib(n + 1) - 1, so for n = 25 it is 2 * 121393 - 1.
    int64_t calls = 242785;  // calls of fib for n = 25
    for (auto _ : state) benchmark::DoNotOptimize(do_block(code, root_context));
    state.SetItemsProcessed(state.iterations() * calls);
    state.SetLabel("items = fib calls");
}
BENCHMARK(BM_Fib25)->Unit(benchmark::kMillisecond);

void BM_WhileCount(benchmark::State& state) {
    setup();
    const int64_t n = 1000000;
    // The block first sets i to 0, so each round counts through the full 1,000,000 steps.
    Value code = scan_text("i: 0 while [i < 1000000] [i: i + 1]");
    for (auto _ : state) benchmark::DoNotOptimize(do_block(code, root_context));
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("items = loop runs");
}
BENCHMARK(BM_WhileCount)->Unit(benchmark::kMillisecond);

void BM_PathAccess(benchmark::State& state) {
    setup();
    // o holds a nested object under a, so o/a/b takes two path steps and o/d takes one.
    run("o: make object! [a: make object! [b: 1 c: 2] d: 3]");
    Value code = scan_text("n: 0 loop 100000 [n: n + o/a/b + o/d]");
    for (auto _ : state) benchmark::DoNotOptimize(do_block(code, root_context));
    // Each of the 100000 loop steps reads two paths, o/a/b and o/d, giving 200,000 reads per
    // round.
    state.SetItemsProcessed(state.iterations() * 200000);
    state.SetLabel("items = path reads");
}
BENCHMARK(BM_PathAccess)->Unit(benchmark::kMillisecond);

void BM_SetPath(benchmark::State& state) {
    setup();
    run("o: make object! [a: make object! [b: 1 c: 2] d: 3]");
    // Each step reads o/d and writes it through a two-step set-path into the inner object's c.
    Value code = scan_text("loop 100000 [o/a/c: o/d]");
    for (auto _ : state) benchmark::DoNotOptimize(do_block(code, root_context));
    state.SetItemsProcessed(state.iterations() * 100000);
    state.SetLabel("items = path writes");
}
BENCHMARK(BM_SetPath)->Unit(benchmark::kMillisecond);

void BM_TryEntry(benchmark::State& state) {
    setup();
    // The protected block only yields 1, so most of the cost measured is entering and leaving try.
    Value code = scan_text("loop 100000 [try [1]]");
    for (auto _ : state) benchmark::DoNotOptimize(do_block(code, root_context));
    state.SetItemsProcessed(state.iterations() * 100000);
    state.SetLabel("items = try entries");
}
BENCHMARK(BM_TryEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
