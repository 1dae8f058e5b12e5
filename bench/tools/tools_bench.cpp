// One pointer move of a stroke preview and one Move-tool drag step on a 512 x 512 page, each timed
// beside a memcpy of one page in the same run. "x_memcpy" is the fastest step over the fastest
// copy, "x_memcpy_mean" the mean step over it.
// A step is what the window does per move: restore the layer, draw, recomposite and render the
// canvas, the last two only where the page changed. "cache" 1 uses the flattened layers below the edited one, 0 the full pass every move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "drawing_scene.h"

namespace {

constexpr int kSide = 512;

double MemcpyOfOnePage() {
  static const double seconds = BestMemcpySeconds(std::size_t(kSide) * kSide * 4, 50);
  return seconds;
}

// The page every step here is timed on.
struct Scene : DrawingScene {
  explicit Scene(int count) : DrawingScene(kSide, count) {}
};

void Run(benchmark::State& state, Scene& scene, bool cache, float baseX, float baseY) {
  double total = 0, best = 1e9;
  int step = 0;
  for (auto _ : state) {
    if (!cache) scene.doc.FinishFastEdit();
    const float d = float(step++ % 16);
    const auto t0 = std::chrono::steady_clock::now();
    scene.tools.PointerMove(1, 0, baseX + d, baseY + d);
    benchmark::DoNotOptimize(scene.canvas.constBits());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total += seconds;
    best = std::min(best, seconds);
  }
  // The machine is shared: the fastest step against the fastest copy compares the work itself,
  // the mean shows what a loaded machine gives.
  state.counters["x_memcpy"] = best / MemcpyOfOnePage();
  state.counters["x_memcpy_mean"] = total / state.iterations() / MemcpyOfOnePage();
}

void BM_StrokePreviewStep(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.tools.SelectTool(FilledRectangleTool);
  scene.tools.PointerDown(1, 0, 40, 40);
  Run(state, scene, state.range(1) != 0, 200, 180);
  scene.tools.PointerUp(1, 0, 200, 180);
}
BENCHMARK(BM_StrokePreviewStep)
    ->ArgsProduct({{1, 10, 100}, {1, 0}})
    ->ArgNames({"layers", "cache"})
    ->Unit(benchmark::kMillisecond);

void BM_MoveDragStep(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.tools.SelectTool(MoveTool);
  scene.tools.PointerDown(1, 0, 100, 100);
  Run(state, scene, state.range(1) != 0, 110, 105);
  scene.tools.PointerUp(1, 0, 110, 105);
}
BENCHMARK(BM_MoveDragStep)
    ->ArgsProduct({{1, 10, 100}, {1, 0}})
    ->ArgNames({"layers", "cache"})
    ->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  const std::size_t bytes = std::size_t(kSide) * kSide * 4;
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
