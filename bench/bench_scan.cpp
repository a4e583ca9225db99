// Scanner and molder throughput on a generated script of several megabytes that mixes
// the literal forms of ordinary code: words, set-words, paths, numbers, strings, blocks,
// comments, times, dates, tuples, pairs, money, files and binaries. Bytes per second are
// bytes of script text. Also the scan of 100,000 and of 400,000 small blocks (`[a 1]`),
// a large amount of live data made at once: the second should take about four times the
// first, not sixteen (collections at a fixed interval each marked all of it).
#include <benchmark/benchmark.h>

#include <string>

#include "core/gc.h"
#include "core/series.h"
#include "text/mold.h"
#include "text/scan.h"

using namespace quarn;

namespace {

std::string generated_script(size_t bytes) {
    std::string out = "QUARN [Title: \"benchmark\"]\n";
    for (int i = 0; out.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        out += "item-" + n + ": func [value /local total] [\n";
        out += "    ; sum the parts of entry " + n + "\n";
        out += "    total: value * " + n + " + length? series/data/" + std::to_string(i % 7) + "\n";
        out += "    if total > 1.5e3 [print [\"total of\" " + n + " \"is\" total]]\n";
        out += "    append result reduce ['entry " + n + " 10x20 1.2.3 $12.50 12:30:15 "
               "1-Jan-2024/10:00+1:00 %data/file-" + n + ".txt #{DEADBEEF}]\n";
        out += "    either none? value [{long braced text with \"quotes\" in it}] [:total]\n";
        out += "]\n";
    }
    return out;
}

const std::string& script() {
    static const std::string text = generated_script(size_t(8) << 20);
    return text;
}

void BM_Scan(benchmark::State& state) {
    gc_init();
    const std::string& text = script();
    for (auto _ : state) benchmark::DoNotOptimize(scan_text(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

void BM_Mold(benchmark::State& state) {
    gc_init();
    const std::string& text = script();
    Value block = scan_text(text);
    for (auto _ : state) benchmark::DoNotOptimize(mold_to_string(block, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Mold)->Unit(benchmark::kMillisecond);

void BM_ScanAndMold(benchmark::State& state) {
    gc_init();
    const std::string& text = script();
    for (auto _ : state) benchmark::DoNotOptimize(mold_to_string(scan_text(text), true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanAndMold)->Unit(benchmark::kMillisecond);

void BM_ScanSmallBlocks(benchmark::State& state) {
    gc_init();
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += "[a 1] ";
    for (auto _ : state) benchmark::DoNotOptimize(scan_text(text));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScanSmallBlocks)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
