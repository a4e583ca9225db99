// Decompression throughput of the own decoder against zlib's `uncompress` on the same
// 50 MB of compressed script-like text (aim: within 3x), and the compressor's speed.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <zlib.h>

#include "convert/compress.h"
#include "core/gc.h"

using namespace quarn;

namespace {

// 50 << 20 is 52,428,800 bytes of plain text.
constexpr size_t SIZE = 50u << 20;

const std::vector<uint8_t>& plain() {
    static const std::vector<uint8_t> data = [] {
        // There are 14 fragments, and the rng() % 14 below must match that count.
        static const char* words[] = {"value ", "block ", "series ", "context ", "[a b c] ",
                                      "12:30 ", "print ", "\n", "func [x] ", "%file.txt ",
                                      "either ", "1-Jan-2000 ", "\"text\" ", "foreach "};
        std::mt19937 rng(11);
        std::vector<uint8_t> out;
        out.reserve(SIZE);
        while (out.size() < SIZE) {
            // About one draw in six emits a single random lowercase letter instead of a fragment,
            // which breaks up the repeats in the text.
            if (rng() % 6 == 0) {
                out.push_back(uint8_t('a' + rng() % 26));
            } else {
                // The size test inside the copy can stop a fragment part-way, so the text ends at
                // exactly SIZE bytes.
                for (const char* w = words[rng() % 14]; *w && out.size() < SIZE; ++w) out.push_back(uint8_t(*w));
            }
        }
        return out;
    }();
    return data;
}

const std::vector<uint8_t>& packed() {
    static const std::vector<uint8_t> data = [] {
        const auto& p = plain();
        // compress_bound sizes the buffer for the worst case, then resize trims it to the byte
        // count that compress_bytes returns.
        std::vector<uint8_t> out(compress_bound(p.size()));
        out.resize(compress_bytes(p.data(), p.size(), out.data(), out.size()));
        return out;
    }();
    return data;
}

void BM_Decompress(benchmark::State& state) {
    gc_init();
    const auto& in = packed();
    // The output vector is reused across rounds, and decompress_bytes fills it each time.
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // On a failed decode the run is marked as an error; the range loop then stops at its next
        // check.
        if (decompress_bytes(in.data(), in.size(), out) != INFLATE_OK) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
    // The ratio counter is plain size over packed size. For example, 52,428,800 bytes packed into
    // 10,485,760 would show 5.
    state.counters["ratio"] = double(SIZE) / double(in.size());
}
// MinTime(2.0) keeps rounds going for at least two seconds, so the result averages several passes
// over 50 MB.
BENCHMARK(BM_Decompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecompressValue(benchmark::State& state) {
    gc_init();
    const auto& in = packed();
    // The packed bytes are copied into a binary value once; each round only decodes from that
    // value.
    Value bin = make_binary(in.data(), int32_t(in.size()));
    for (auto _ : state) {
        Value v = decompress_value(bin);
        // Any result other than a string value counts as a failed decode.
        if (v.type != T_STRING) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_DecompressValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ZlibUncompress(benchmark::State& state) {
    const auto& in = packed();
    // The output is sized to the exact plain length, and that size is passed to uncompress as its
    // capacity. n is reset each round because uncompress overwrites it with the length it
    // produced.
    std::vector<uint8_t> out(SIZE);
    for (auto _ : state) {
        uLongf n = uLongf(out.size());
        if (uncompress(out.data(), &n, in.data(), uLong(in.size() - 4)) != Z_OK) state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Compress(benchmark::State& state) {
    const auto& p = plain();
    std::vector<uint8_t> out(compress_bound(p.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(compress_bytes(p.data(), p.size(), out.data(), out.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
// Iterations(2) fixes the run at two rounds, since each round compresses the whole 50 MB.
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
