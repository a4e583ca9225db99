// Series natives on large inputs: sort 200,000 integers and 50,000 strings, find a string
// in a 1 MB string (ignoring case and exact), a 40 KB needle that repeats itself, a
// wildcard pattern absent from 400 KB, append one million integers to a block, insert
// 100,000 copies of two values after the head of a block of 100,000, unique over 100,000
// values, and union of two blocks of 50,000. Handlers are called directly with their
// argument slots.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "core/gc.h"
#include "core/series.h"
#include "natives/series.h"
#include "natives/sets.h"

using namespace quarn;

namespace {

NativeHandler handler(const NativeRow* rows, int count, std::string_view name) {
    for (int i = 0; i < count; ++i)
        if (name == rows[i].name) return rows[i].handler;
    return nullptr;
}

void setup() {
    static bool done = false;
    if (!done) gc_init();
    done = true;
}

// A call of `find` over `series`: its handler and its 15 slots, all none but the first.
struct FindCall {
    NativeHandler find = handler(FIND_NATIVES, FIND_NATIVE_COUNT, "find");
    Value slots[15];
    explicit FindCall(const Value& series) {
        for (Value& v : slots) v = make_none();
        slots[0] = series;
    }
    Value operator()() {
        Value result;
        find(&result, slots, 15);
        return result;
    }
};

Value random_integers(int n) {
    std::mt19937_64 rng(42);
    Value b = make_block(n);
    for (int i = 0; i < n; ++i) series_append_cell(b.series, make_integer(int64_t(rng() % 1000000)));
    return b;
}

Value random_strings(int n) {
    std::mt19937 rng(7);
    Value b = make_block(n);
    char text[9] = {};
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 8; ++k) text[k] = char((rng() % 2 ? 'a' : 'A') + rng() % 26);
        series_append_cell(b.series, make_string(text));
    }
    return b;
}

void run_sort(benchmark::State& state, const Value& input) {
    NativeHandler sort = handler(SORT_NATIVES, SORT_NATIVE_COUNT, "sort");
    Value slots[10];
    for (auto _ : state) {
        state.PauseTiming();
        for (Value& v : slots) v = make_none();
        slots[0] = make_series(T_BLOCK, series_copy(input.series, 0, input.series->length));
        state.ResumeTiming();
        Value result;
        sort(&result, slots, 10);
        benchmark::DoNotOptimize(result);
    }
}

void BM_SortIntegers200k(benchmark::State& state) {
    setup();
    run_sort(state, random_integers(200000));
}
BENCHMARK(BM_SortIntegers200k)->Unit(benchmark::kMillisecond);

void BM_SortStrings50k(benchmark::State& state) {
    setup();
    run_sort(state, random_strings(50000));
}
BENCHMARK(BM_SortStrings50k)->Unit(benchmark::kMillisecond);

// The needle sits at the very end of 1 MB of letters; state.range(0) is /case.
void BM_FindIn1MB(benchmark::State& state) {
    setup();
    std::mt19937 rng(3);
    std::string text(1 << 20, 'a');
    for (char& c : text) c = char('a' + rng() % 26);
    std::memcpy(&text[text.size() - 12], "NEEDLE-found", 12);
    FindCall find(make_string(text));
    find.slots[1] = make_string("needle-FOUND");
    if (state.range(0)) {
        find.slots[5] = make_logic(true);
        find.slots[1] = make_string("NEEDLE-found");
    }
    for (auto _ : state) {
        const Value result = find();
        if (result.type != T_STRING) state.SkipWithError("not found");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FindIn1MB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A needle of 40 KB that repeats itself ("ab^M^/" ten thousand times, then "x"), found at
// the end of 80 KB that repeat it too; state.range(0) is /case, state.range(1) /last.
// Time linear in the text and the needle, whatever they hold.
void BM_FindRepetitiveNeedle40K(benchmark::State& state) {
    setup();
    std::string unit;
    for (int i = 0; i < 10000; ++i) unit += "ab\r\n";
    FindCall find(make_string(unit + unit + "x"));
    find.slots[1] = make_string(unit + "x");
    if (state.range(0)) find.slots[5] = make_logic(true);   // /case
    if (state.range(1)) find.slots[13] = make_logic(true);  // /last
    for (auto _ : state) {
        const Value result = find();
        if (result.type != T_STRING) state.SkipWithError("not found");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FindRepetitiveNeedle40K)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// find/any of a pattern that occurs nowhere in 400 KB ("*x*", then "a*x" whose text before
// the star matches at every eighth start): each start must not scan the rest again.
void BM_FindWildcardAbsent400K(benchmark::State& state) {
    setup();
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "abcdefgh";
    FindCall find(make_string(text));
    find.slots[6] = make_logic(true);  // /any
    const char* patterns[] = {"*x*", "a*x"};
    for (auto _ : state) {
        for (const char* pattern : patterns) {
            find.slots[1] = make_string(pattern);
            const Value result = find();
            if (result.type != T_NONE) state.SkipWithError("found");
            benchmark::DoNotOptimize(result);
        }
    }
}
BENCHMARK(BM_FindWildcardAbsent400K)->Unit(benchmark::kMicrosecond);

void BM_AppendMillionIntegers(benchmark::State& state) {
    setup();
    NativeHandler append = handler(SERIES_EDIT_NATIVES, SERIES_EDIT_NATIVE_COUNT, "append");
    for (auto _ : state) {
        Value slots[3] = {make_block(), make_none(), make_none()};
        for (int64_t i = 0; i < 1000000; ++i) {
            slots[1] = make_integer(i);
            Value result;
            append(&result, slots, 3);
        }
        benchmark::DoNotOptimize(slots[0]);
    }
}
BENCHMARK(BM_AppendMillionIntegers)->Unit(benchmark::kMillisecond);

// `insert/dup next b [7 8] 100000` on a block of 100,000 cells: the cells after the head
// move once, not once a copy.
void BM_InsertDupAfterHead(benchmark::State& state) {
    setup();
    NativeHandler insert = handler(SERIES_EDIT_NATIVES, SERIES_EDIT_NATIVE_COUNT, "insert");
    Value unit = make_block(2);
    series_append_cell(unit.series, make_integer(7));
    series_append_cell(unit.series, make_integer(8));
    for (auto _ : state) {
        state.PauseTiming();  // a fresh block each time, made outside the measure
        Value b = random_integers(100000);
        b.index = 1;
        state.ResumeTiming();
        // series value /part range /only /dup count
        Value slots[7] = {b, unit, make_none(), make_none(), make_none(), make_logic(true), make_integer(100000)};
        Value result;
        insert(&result, slots, 7);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_InsertDupAfterHead)->Unit(benchmark::kMillisecond);

void BM_Unique100k(benchmark::State& state) {
    setup();
    Value input = random_integers(100000);
    NativeHandler unique = handler(FIND_NATIVES, FIND_NATIVE_COUNT, "unique");
    Value slots[4] = {input, make_none(), make_none(), make_none()};
    for (auto _ : state) {
        Value result;
        unique(&result, slots, 4);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Unique100k)->Unit(benchmark::kMillisecond);

void BM_Union50k(benchmark::State& state) {
    setup();
    Value a = random_integers(50000), b = random_integers(50000);
    Value slots[5] = {a, b, make_none(), make_none(), make_none()};
    for (auto _ : state) {
        Value result;
        n_union(&result, slots, 5);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Union50k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
