// Arithmetic in tight loops: the dispatcher called directly on integers, decimals, money
// and times, and a counting loop evaluated with the real arithmetic natives.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/context.h"
#include "core/gc.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"
#include "natives/arith.h"
#include "text/scan.h"

using namespace quarn;

namespace {

// Runs its body once per process; every benchmark calls it, and the static flag makes later calls
// return at once, so the collector, native table and root context are built a single time.
void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    gc_init();
    // The row vector is static because native_table_install is given a pointer into it. The
    // evaluator's rows come first and the arithmetic rows are appended after them.
    static std::vector<NativeRow> rows(EVAL_NATIVES, EVAL_NATIVES + EVAL_NATIVE_COUNT);
    rows.insert(rows.end(), ARITH_NATIVES, ARITH_NATIVES + ARITH_NATIVE_COUNT);
    native_table_install(rows.data(), int(rows.size()));
    // The root context gets room for 512 entries and also becomes the current context before
    // register_natives fills it.
    root_context = current_context = ctx_new(nullptr, 512);
    register_natives(root_context);
    // Each infix operator reuses the value already bound to the named native, so this works only
    // after register_natives has put "add", "multiply" and "subtract" into the root context.
    register_infix(root_context, "+", *ctx_find(root_context, "add"));
    register_infix(root_context, "*", *ctx_find(root_context, "multiply"));
    register_infix(root_context, "-", *ctx_find(root_context, "subtract"));
}

// acc := acc op step, state.range(0) times a round.
template <ArithOp Op>
void dispatch_loop(benchmark::State& state, Value acc, Value step) {
    setup();
    for (auto _ : state) {
        // Each round restarts from acc, so every round does the same work. For example, integer
        // add from 1 with step 3 ends at 1 + 1000 * 3 = 3001 each round instead of growing across
        // rounds.
        Value a = acc;
        for (int i = 0; i < 1000; ++i) a = arith_dispatch(a, step, Op);
        benchmark::DoNotOptimize(a);
    }
    // One item is one arith_dispatch call, so there are 1000 items per round.
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_IntegerAdd(benchmark::State& s) { dispatch_loop<OP_ADD>(s, make_integer(1), make_integer(3)); }
void BM_IntegerMultiply(benchmark::State& s) {
    dispatch_loop<OP_MULTIPLY>(s, make_integer(1), make_integer(3));
}
void BM_DecimalAdd(benchmark::State& s) { dispatch_loop<OP_ADD>(s, make_decimal(1.5), make_decimal(0.25)); }
void BM_DecimalMultiply(benchmark::State& s) {
    dispatch_loop<OP_MULTIPLY>(s, make_decimal(1.5), make_decimal(1.0000001));
}
// A decimal step is added to a money value, so the dispatcher's mixed-type case is what gets
// timed.
void BM_MoneyAdd(benchmark::State& s) { dispatch_loop<OP_ADD>(s, make_money(10000), make_decimal(0.25)); }
void BM_TimeAdd(benchmark::State& s) {
    dispatch_loop<OP_ADD>(s, make_time(3600, 0), make_time(1, 500000000));
}

// The same loops as scripts: 100000 steps of `repeat` with the infix natives.
void script_loop(benchmark::State& state, const char* code) {
    setup();
    // The script is scanned once, outside the timed loop. Each round evaluates the whole block
    // again, including the leading `x:` reset.
    Value block = scan_text(code);
    for (auto _ : state) benchmark::DoNotOptimize(do_block(block, root_context));
    // Items are loop steps: 100000 per round, the repeat count in both scripts.
    state.SetItemsProcessed(state.iterations() * 100000);
}
void BM_ScriptIntegerLoop(benchmark::State& s) {
    script_loop(s, "x: 0 repeat i 100000 [x: x + i * 3 - 1]");
}
void BM_ScriptDecimalLoop(benchmark::State& s) {
    script_loop(s, "x: 0.0 repeat i 100000 [x: x + i * 0.5 - 1.25]");
}

}  // namespace

BENCHMARK(BM_IntegerAdd);
BENCHMARK(BM_IntegerMultiply);
BENCHMARK(BM_DecimalAdd);
BENCHMARK(BM_DecimalMultiply);
BENCHMARK(BM_MoneyAdd);
BENCHMARK(BM_TimeAdd);
BENCHMARK(BM_ScriptIntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptDecimalLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
