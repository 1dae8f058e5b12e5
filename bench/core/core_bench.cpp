// Compositor, canvas and history costs, each beside a memcpy of the same bytes in the same run.
// Ratios are printed as counters: "x_memcpy" is the operation's time over the memcpy's.
#include <benchmark/benchmark.h>

#include <QPainter>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "bench_support.h"
#include "core/compositor.h"
#include "core/icon_document.h"

namespace {

constexpr int kSide = 512;

std::vector<IconLayer> Layers(int count, float opacity) {
  std::vector<IconLayer> layers(count);
  for (int i = 0; i < count; ++i) {
    layers[i].SetImage(MixedAlphaImage(kSide, i + 1));
    layers[i].Bounds = {0, 0, float(kSide), float(kSide)};
    layers[i].Opacity = opacity;
  }
  return layers;
}

// Time of one memcpy of `bytes`, measured here so the ratio compares like with like.
double MemcpySeconds(std::size_t bytes) {
  static std::map<std::size_t, double> cache;
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  const double best = BestMemcpySeconds(bytes, 20);
  cache[bytes] = best;
  return best;
}

void BM_Memcpy(benchmark::State& state) {
  const std::size_t bytes = std::size_t(state.range(0)) * kSide * kSide * 4;
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RebuildComposite(benchmark::State& state) {
  const int count = int(state.range(0));
  const float opacity = state.range(1) / 100.0f;
  const std::vector<IconLayer> layers = Layers(count, opacity);
  ComposeLayers(layers, kSide, kSide);  // fills each layer's premultiplied cache once
  double total = 0, best = 1e9;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QImage page = ComposeLayers(layers, kSide, kSide);
    benchmark::DoNotOptimize(page.constBits());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total += seconds;
    best = std::min(best, seconds);
  }
  const double perRun = total / state.iterations();
  // Ten layers compare with ten 1 MiB copies (each cache-warm), a hundred with one 100 MiB copy.
  const std::size_t layerBytes = std::size_t(kSide) * kSide * 4;
  const double reference =
      count <= 10 ? count * MemcpySeconds(layerBytes) : MemcpySeconds(count * layerBytes);
  if (count > 0) state.counters["x_memcpy"] = perRun / reference;
  // On a shared machine the fastest pass against the fastest copies compares the work itself.
  if (count > 0) state.counters["x_memcpy_best"] = best / reference;
}
BENCHMARK(BM_RebuildComposite)
    ->ArgsProduct({{0, 1, 10, 100}, {100, 50}})
    ->ArgNames({"layers", "opacity%"})
    ->Unit(benchmark::kMillisecond);

void BM_RenderCanvas(benchmark::State& state) {
  IconDocument doc;
  doc.InitDocument(kSide, kSide, true);
  doc.Model.Layers()[0].SetImage(MixedAlphaImage(kSide, 7));
  doc.RebuildComposite(false);
  doc.View.Zoom = double(state.range(0));
  doc.View.SceneWidth = 800;
  doc.View.SceneHeight = 600;
  doc.View.Resize(800, 600, kSide, kSide);
  QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&canvas);
    doc.View.RenderCanvas(p, doc.Pages.LastComposite(), doc.Model.Background(), doc.Selected());
  }
  state.counters["x_memcpy_of_canvas"] = benchmark::Counter(0);
}
BENCHMARK(BM_RenderCanvas)->Arg(1)->Arg(20)->ArgName("zoom")->Unit(benchmark::kMicrosecond);

// A Ctrl+wheel notch on a 512 x 512 page of 100 layers, as the window runs it: the zoom step
// about the pointer, then the canvas paint it asks for. Beside it in the same run, the paint alone
// at the same zooms. The composite must survive the step untouched (its cache key is checked).
void BM_WheelZoomStep(benchmark::State& state) {
  IconDocument doc;
  doc.InitDocument(kSide, kSide, true);
  doc.Model.Layers() = Layers(100, 1.0f);
  doc.RebuildComposite(false);
  bool painted = false;
  doc.Hooks.CanvasChanged = [&painted](bool) { painted = true; };
  doc.View.Zoom = 3.0;
  doc.ResizeCanvas(535, 390);
  QImage canvas(535, 390, QImage::Format_ARGB32_Premultiplied);
  const qint64 compositeKey = doc.Pages.Shown().cacheKey();
  auto paint = [&] {
    QPainter p(&canvas);
    doc.View.RenderCanvas(p, doc.Pages.Shown(), doc.Model.Background(), doc.Selected());
  };
  double stepSeconds = 0, paintSeconds = 0;
  int recomposites = 0;
  int direction = 1;
  for (auto _ : state) {
    painted = false;
    auto t0 = std::chrono::steady_clock::now();
    doc.ZoomAt(direction, 200.0, 150.0);  // between 3 and 5
    if (painted) paint();
    auto t1 = std::chrono::steady_clock::now();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    if (!painted) state.SkipWithError("the zoom step asked for no repaint");
    recomposites += doc.Pages.Shown().cacheKey() != compositeKey;
    t0 = std::chrono::steady_clock::now();
    paint();  // the same zoom, painted alone
    t1 = std::chrono::steady_clock::now();
    paintSeconds += std::chrono::duration<double>(t1 - t0).count();
    direction = -direction;
  }
  const double n = double(state.iterations());
  state.counters["step_us"] = stepSeconds / n * 1e6;
  state.counters["paint_us"] = paintSeconds / n * 1e6;
  state.counters["x_paint"] = stepSeconds / paintSeconds;
  state.counters["recomposites"] = recomposites;
}
BENCHMARK(BM_WheelZoomStep)->Unit(benchmark::kMicrosecond);

// Bytes of heap the process holds, from glibc's allocator.
std::size_t HeapInUse();

void BM_PushUndoSnapshot(benchmark::State& state) {
  IconDocument doc;
  doc.InitDocument(kSide, kSide, false);
  doc.Snapshots.SetBudget(0);
  for (int i = 0; i < 100; ++i) {
    doc.InsertBlankLayer(64, 64);
    doc.Model.Layers().back().SetImage(MixedAlphaImage(kSide, i).copy(0, 0, 64, 64));
  }
  doc.ClearHistory();
  std::size_t bytes = 0;
  int64_t pushes = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    doc.PushUndoSnapshot();
    bytes += HeapInUse() - before;
    ++pushes;
    state.PauseTiming();
    if (doc.Snapshots.UndoPosition() > 4000) doc.ClearHistory();
    state.ResumeTiming();
  }
  state.counters["bytes_per_snapshot"] = double(bytes) / double(pushes);
}
BENCHMARK(BM_PushUndoSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <malloc.h>

namespace {
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}
}  // namespace

BENCHMARK_MAIN();
