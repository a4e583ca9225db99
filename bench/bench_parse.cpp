// Parse throughput: tokenising a 10 MB text into words with charset rules and `copy`,
// matching a block dialect of 100,000 items, and a `to` scan over the 10 MB text (which
// must stay linear). Rules are scanned once; each iteration runs one whole parse.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "eval/eval.h"
#include "eval/function.h"
#include "eval/natives.h"
#include "natives/bitset.h"
#include "natives/parse.h"
#include "text/scan.h"

using namespace quarn;

namespace {

// Appends only when the first argument is a block; for any other value it returns the first
// argument unchanged.
void b_append(Value* r, Value* a, int) {
    if (a[0].type == T_BLOCK) series_append_cell(a[0].series, a[1]);
    *r = a[0];
}
void b_length(Value* r, Value* a, int) { *r = make_integer(value_len(a[0])); }

// Runs its body once per process, so the tokeniser, scan and dialect benchmarks share one root
// context and native table.
void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    gc_init();
    static std::vector<NativeRow> rows(EVAL_NATIVES, EVAL_NATIVES + EVAL_NATIVE_COUNT);
    // The parse natives follow the evaluator's rows, and then n_charset and the two local natives
    // are added.
    rows.insert(rows.end(), PARSE_NATIVES, PARSE_NATIVES + PARSE_NATIVE_COUNT);
    const NativeRow extra[] = {{"charset", "chars", n_charset}, {"append", "series value", b_append},
                               {"length?", "series", b_length}};
    rows.insert(rows.end(), std::begin(extra), std::end(extra));
    native_table_install(rows.data(), int(rows.size()));
    root_context = current_context = ctx_new(nullptr, 512);
    register_natives(root_context);
    // Binds every datatype name to its datatype, so rule words such as tuple!, integer! and
    // string! resolve.
    for (int t = 0; t < TYPE_COUNT; ++t) ctx_append(root_context, type_name(t), make_datatype(t));
    ctx_append(root_context, "none", make_none());
    // Adds 400 unused globals, so word lookups run against a root context of more than 400
    // entries.
    for (int i = 0; i < 400; ++i) ctx_append(root_context, "filler-" + std::to_string(i), make_none());
}

Value run(const std::string& code) { return do_block(scan_text(code), root_context); }

// About 10 MB of words of 1 to 9 letters separated by spaces, commas and line breaks.
Value make_text() {
    std::string text;
    text.reserve(10 << 20);
    // The fixed seed makes the generated text the same on every run.
    uint32_t seed = 12345;
    // The loop stops at the first word that reaches 10 MB, so the text can exceed 10 << 20 by up
    // to 10 bytes: a 9-letter word plus ",\n" started one byte short.
    while (text.size() < (10u << 20)) {
        seed = seed * 1103515245u + 12345u;
        // Word length is 1 + ((seed >> 16) % 9), so from 1 to 9 letters.
        int len = 1 + int((seed >> 16) % 9);
        // Each letter takes a different bit window of the same seed, shifted by i + 3.
        for (int i = 0; i < len; ++i) text += char('a' + (seed >> (i + 3)) % 26);
        // When (seed >> 8) % 10 is 0, about one word in ten, the word is followed by ",\n" instead
        // of a space.
        text += (seed >> 8) % 10 == 0 ? ",\n" : " ";
    }
    return make_string(text);
}

void BM_TokeniseText(benchmark::State& state) {
    setup();
    // The text and the rules are set up once; rounds only run the parse.
    ctx_set(root_context, "text", make_text());
    // `copy w some letter` captures each word for append, and `some other` consumes the separators
    // between words.
    run("letter: charset [#\"a\" - #\"z\" #\"A\" - #\"Z\"] other: charset [#\" \" #\",\" #\"^/\"]"
        "rule: [any [copy w some letter (append words w) | some other]]");
    int64_t count = 0;
    for (auto _ : state) {
        // Each round gets a fresh words block with 1 << 20 = 1,048,576 slots, so words from
        // earlier rounds do not accumulate.
        ctx_set(root_context, "words", make_block(1 << 20));
        Value ok = run("parse/all text rule");
        // The parse must return logic true; any other result marks the run as failed.
        if (ok.type != T_LOGIC || !ok.logic) state.SkipWithError("the text did not parse");
        // The count from the last round is reported as the words counter.
        count = value_len(*ctx_find(root_context, "words"));
    }
    state.counters["words"] = double(count);
    state.SetBytesProcessed(state.iterations() * int64_t(value_len(*ctx_find(root_context, "text"))));
}
BENCHMARK(BM_TokeniseText)->Unit(benchmark::kMillisecond);

void BM_ScanToEnd(benchmark::State& state) {
    setup();
    ctx_set(root_context, "text", make_text());
    // The generated text holds only lowercase letters, spaces, commas and line breaks. So `to "#"`
    // fails after scanning the whole text, and the `to end` alternative then succeeds.
    Value code = scan_text("parse/all text [to \"#\" | to end]");
    for (auto _ : state) {
        Value ok = do_block(code, root_context);
        if (ok.type != T_LOGIC || !ok.logic) state.SkipWithError("the scan failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(value_len(*ctx_find(root_context, "text"))));
}
BENCHMARK(BM_ScanToEnd)->Unit(benchmark::kMillisecond);

// A dialect of 100,000 commands: `pen color`, `move x y`, `text "..."`, `box [x y w h]`.
void BM_BlockDialect(benchmark::State& state) {
    setup();
    std::string src = "[";
    // Each of the 25000 lines holds four commands, giving 100,000 commands in all.
    for (int i = 0; i < 25000; ++i)
        src += "pen 1.2.3 move " + std::to_string(i) + " " + std::to_string(i * 2) +
               " text \"label\" box [1 2 3 4]\n";
    src += "]";
    // Evaluating the scanned source once yields the inner block of commands, which is stored in
    // cmds.
    ctx_set(root_context, "cmds", do_block(scan_text(src), root_context));
    run("coord: [integer! integer!]"
        "dialect: [some ['pen tuple! | 'move coord | 'text set s string! | 'box into [4 integer!]]]");
    Value code = scan_text("parse cmds dialect");
    for (auto _ : state) {
        Value ok = do_block(code, root_context);
        if (ok.type != T_LOGIC || !ok.logic) state.SkipWithError("the dialect did not parse");
    }
    // Each round matches 100,000 commands.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BlockDialect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
