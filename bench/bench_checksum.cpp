// Digest and checksum throughput over 100 MB. Aim for MD5 and SHA-1: within 2x of the
// md5sum and sha1sum commands on the same data (time those on a 100 MB file to compare).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "natives/checksum.h"

using namespace quarn;

namespace {

// 100 << 20 is 104,857,600 bytes, which is a multiple of 8 as the fill loop below needs.
constexpr size_t SIZE = 100u << 20;

const std::vector<uint8_t>& data() {
    // The buffer is built on the first call, before any timed loop starts, and is then shared by
    // every benchmark in the file.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out(SIZE);
        // The fixed seed gives the same bytes on every run, so timings from different runs see
        // identical input.
        std::mt19937_64 rng(5);
        for (size_t i = 0; i < SIZE; i += 8) {
            uint64_t r = rng();
            // Each 64-bit draw fills eight bytes, low byte first. The stride of 8 relies on SIZE
            // being a multiple of 8 for the writes to stay inside the buffer.
            for (int k = 0; k < 8; ++k) out[i + k] = uint8_t(r >> (8 * k));
        }
        return out;
    }();
    return bytes;
}

void BM_Md5(benchmark::State& state) {
    const auto& d = data();
    uint8_t out[MD5_SIZE];
    for (auto _ : state) {
        md5_digest(d.data(), d.size(), out);
        // DoNotOptimize on the output array keeps the digest call from being dropped as having no
        // use.
        benchmark::DoNotOptimize(out);
    }
    // Each round hashes the whole buffer once, so the reported rate is bytes digested per second.
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

void BM_Sha1(benchmark::State& state) {
    const auto& d = data();
    uint8_t out[SHA1_SIZE];
    for (auto _ : state) {
        sha1_digest(d.data(), d.size(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);

void BM_HmacSha1(benchmark::State& state) {
    const auto& d = data();
    // The key array includes the string's terminating zero; passing sizeof key - 1 keys the digest
    // with the visible characters only.
    const uint8_t key[] = "a key for the keyed digest";
    uint8_t out[SHA1_SIZE];
    for (auto _ : state) {
        hmac_sha1(key, sizeof key - 1, d.data(), d.size(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_HmacSha1)->Unit(benchmark::kMillisecond);

void BM_Crc24(benchmark::State& state) {
    const auto& d = data();
    // The checksum result goes straight into DoNotOptimize, because there is no output buffer to
    // keep alive.
    for (auto _ : state) benchmark::DoNotOptimize(checksum_crc24(d.data(), d.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Crc24)->Unit(benchmark::kMillisecond);

void BM_Tcp(benchmark::State& state) {
    const auto& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(checksum_tcp(d.data(), d.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Tcp)->Unit(benchmark::kMillisecond);

void BM_Hash(benchmark::State& state) {
    const auto& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(checksum_hash32(d.data(), d.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * SIZE));
}
BENCHMARK(BM_Hash)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
