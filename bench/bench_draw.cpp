// The rasteriser's two heavy paths: filling a large anti-aliased polygon and stroking
// many short line segments, each into a 1000x1000 image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/gc.h"
#include "core/series.h"
#include "core/symbol.h"
#include "view/draw.h"
#include "view/image.h"
#include "view/raster.h"

using namespace quarn;

namespace {

// A 1000x1000 polygon: a 64-sided star-ish outline spanning the whole image.
std::vector<PointF> big_polygon() {
    std::vector<PointF> pts;
    for (int k = 0; k < 64; ++k) {
        const double a = 2 * 3.14159265358979 * k / 64;
        const double r = (k % 2 ? 500.0 : 440.0);
        pts.push_back({500 + std::cos(a) * r, 500 + std::sin(a) * r});
    }
    return pts;
}

void BM_FillPolygon1000(benchmark::State& state) {
    Value img = make_image(1000, 1000);
    std::vector<PointF> pts = big_polygon();
    for (auto _ : state) {
        fill_polygon(img.image, nullptr, pts.data(), pts.size(), {255, 0, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_FillPolygon1000)->Unit(benchmark::kMillisecond);

// 10,000 segments of a random-walk polyline of width 2 across the image.
void BM_Stroke10000Segments(benchmark::State& state) {
    Value img = make_image(1000, 1000);
    std::vector<PointF> pts;
    uint32_t seed = 12345;
    auto next = [&] { seed = seed * 1664525u + 1013904223u; return double(seed >> 8) / double(1 << 24); };
    double x = 500, y = 500;
    for (int k = 0; k <= 10000; ++k) {
        pts.push_back({x, y});
        x = std::fmin(995, std::fmax(5, x + (next() - 0.5) * 40));
        y = std::fmin(995, std::fmax(5, y + (next() - 0.5) * 40));
    }
    for (auto _ : state) {
        stroke_polyline(img.image, nullptr, pts.data(), pts.size(), false, 2, CAP_BUTT, {0, 255, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Stroke10000Segments)->Unit(benchmark::kMillisecond);

// The same polygon through the dialect: `draw` with a block of pairs.
void BM_DrawDialectPolygon(benchmark::State& state) {
    Value img = make_image(1000, 1000);
    Value block = make_block(80);
    series_append_cell(block.series, make_word(T_WORD, "fill-pen"));
    series_append_cell(block.series, make_tuple(255, 0, 0, 255));
    series_append_cell(block.series, make_word(T_WORD, "polygon"));
    for (const PointF& p : big_polygon()) series_append_cell(block.series, make_pair(int64_t(p.x), int64_t(p.y)));
    for (auto _ : state) {
        run_draw(img.image, block);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawDialectPolygon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gc_init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
