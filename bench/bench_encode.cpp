// Base-64 encoding and decoding over 50 MB, as `enbase` and `debase` do it (into new
// string and binary values), plus the byte-level loops alone.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "convert/encode.h"
#include "core/gc.h"
#include "core/series.h"

using namespace quarn;

namespace {

// 50 << 20 is 52,428,800 input bytes.
constexpr size_t SIZE = 50u << 20;

const std::vector<uint8_t>& data() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out(SIZE);
        // The fixed seed gives the same bytes on every run; each byte takes the low eight bits of
        // a 32-bit draw.
        std::mt19937 rng(9);
        for (auto& b : out) b = uint8_t(rng());
        return out;
    }();
    return bytes;
}

void BM_EnbaseValue64(benchmark::State& state) {
    // The collector is started first because make_binary and enbase_value create collected values.
    gc_init();
    Value bin = make_binary(data().data(), int32_t(SIZE));
    // Each round produces a new string value from the whole binary, so allocating the result is
    // part of what is timed.
    for (auto _ : state) benchmark::DoNotOptimize(enbase_value(bin, make_none()));
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_EnbaseValue64)->Unit(benchmark::kMillisecond);

void BM_DebaseValue64(benchmark::State& state) {
    gc_init();
    // The encoded text is made once, before timing, so only decoding is measured.
    Value text = enbase_value(make_binary(data().data(), int32_t(SIZE)), make_none());
    for (auto _ : state) benchmark::DoNotOptimize(debase_value(text, make_none()));
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));  // decoded bytes
}
BENCHMARK(BM_DebaseValue64)->Unit(benchmark::kMillisecond);

void BM_Debase64WithLineBreaks(benchmark::State& state) {
    // This produces one unbroken base-64 string, which the loop below splits into lines.
    std::string plain = enbase_text(std::string_view(reinterpret_cast<const char*>(data().data()), SIZE), 64);
    std::string text;
    // Reserving an extra plain.size() / 38 bytes covers the one newline per 76 characters twice
    // over.
    text.reserve(plain.size() + plain.size() / 38);
    // The text is cut into 76-character lines, each ended by '\n'. The last line may be shorter,
    // since append takes at most 76 characters.
    for (size_t i = 0; i < plain.size(); i += 76) text.append(plain, i, 76).push_back('\n');
    // The output capacity is computed from the text length including the line breaks.
    std::vector<uint8_t> out(debase_capacity(text.size(), 64));
    for (auto _ : state) benchmark::DoNotOptimize(debase_into(text.data(), text.size(), 64, out.data()));
    // The rate counts decoded bytes (SIZE), not the longer text with line breaks.
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Debase64WithLineBreaks)->Unit(benchmark::kMillisecond);

void BM_Enbase16(benchmark::State& state) {
    // The base-16 output buffer is sized once by enbase_length and overwritten each round.
    std::vector<char> out(enbase_length(SIZE, 16));
    for (auto _ : state) {
        enbase_into(data().data(), SIZE, 16, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Enbase16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
