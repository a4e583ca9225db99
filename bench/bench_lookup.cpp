// Word lookup cost against context size: a frame of 20 entries and a root-sized context
// of 5,000 entries should cost about the same per lookup.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "core/gc.h"

using namespace quarn;

static void BM_ContextLookup(benchmark::State& state) {
    gc_init();
    const int size = int(state.range(0));
    Context* ctx = ctx_new(nullptr);
    std::vector<Value> probes;
    for (int i = 0; i < size; ++i) {
        std::string name = "word-" + std::to_string(i);
        ctx_append(ctx, name, make_integer(i));
        // Look names up in another letter case, as scripts often do.
        for (auto& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        probes.push_back(make_word(T_WORD, name));
    }
    size_t k = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const Value& w = probes[k];
        sum += lookup_key(ctx, w.word.canon)->integer;
        k = (k + 7) % probes.size();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContextLookup)->Arg(5)->Arg(20)->Arg(100)->Arg(1000)->Arg(5000);

static void BM_Intern(benchmark::State& state) {
    gc_init();
    std::vector<std::string> names;
    for (int i = 0; i < 4096; ++i) names.push_back("intern-" + std::to_string(i));
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(intern(names[k]));
        k = (k + 1) & 4095;
    }
}
BENCHMARK(BM_Intern);

BENCHMARK_MAIN();
