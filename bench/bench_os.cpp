// File layer costs: forming local paths and cleaning names (per call), and whole-file
// reads of a small and a large file (bytes per second).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/gc.h"
#include "os/file.h"
#include "os/path.h"

using namespace quarn;

// Times converting a relative file value to a local path; the result is kept only through
// DoNotOptimize.
static void BM_LocalPath(benchmark::State& state) {
    gc_init();
    Value name = make_string_typed(T_FILE, "data/reports/2026/summary.txt");
    for (auto _ : state) benchmark::DoNotOptimize(local_path(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalPath);

static void BM_CleanPath(benchmark::State& state) {
    gc_init();
    // The name has `.` and `..` segments, so path_clean has segments to remove on every call.
    Value name = make_string_typed(T_FILE, "/home/user/./projects/../work/src/./a/b/../c.qn");
    for (auto _ : state) benchmark::DoNotOptimize(path_clean(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CleanPath);

static void BM_ReadFile(benchmark::State& state) {
    gc_init();
    // mkdtemp replaces the trailing XXXXXX in place, so dir must be a writable array.
    char dir[] = "/tmp/quarn-bench-XXXXXX";
    // Without a temporary directory the benchmark reports an error and returns before any timed
    // round.
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::string path = std::string(dir) + "/f";
    // Writes a file of state.range(0) bytes, all 'x', before timing starts.
    file_write_bytes(path, std::string(size_t(state.range(0)), 'x'), false);
    std::string bytes;
    for (auto _ : state) {
        // The same string is reused for every read of the whole file.
        file_read_bytes(path, -1, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    // The file is removed before the directory, because rmdir only removes an empty directory.
    unlink(path.c_str());
    rmdir(dir);
}
// Runs with 1024 bytes and with 16 << 20 = 16,777,216 bytes.
BENCHMARK(BM_ReadFile)->Arg(1024)->Arg(16 << 20);
BENCHMARK_MAIN();
