// The largest page the New dialog makes, 1024 x 1024, with 100 layers: what its size costs. Each
// figure is printed beside a reference measured in the same run.
//  - BM_Recomposite: the document's full recomposite (every visible layer flattened, then the
//    straight copy the exports read). "x_memcpy" is its time over copying each visible layer's
//    side x side x 4 bytes once (100 distinct sources into one page: the compositor's memory
//    traffic); goal at 1024: at most 2. "x_memcpy_warm" divides by 100 copies of one cache-warm
//    page instead. "best" figures compare the fastest pass with the fastest copies.
//  - BM_StrokePreviewStep: one pointer move of a filled-rectangle drag over the same area on a
//    1024 and on a 512 page of 100 layers, the two timed alternately; "x_512" is the 1024 step
//    over the 512 one, about 1 when the step follows the stroke's area, not the page.
//  - BM_StrokeHistory: the heap one whole stroke leaves behind, in layers of the page
//    ("heap_grown_layers": the stroked layer's old pixels kept for Undo, about 1; the 99 untouched
//    layers are shared with the history, not copied).
//  - BM_Save: the .lumx save of 100 icon-like layers against Qt's serial PNG encode of them.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "drawing_scene.h"
#include "files/cls_store.h"
#include "files/png_codec.h"

namespace {

constexpr int kLarge = 1024;
constexpr int kSmall = 512;
constexpr int kLayers = 100;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The fastest of `runs` passes that copy every layer's pixels once into one page buffer.
double BestLayerCopiesSeconds(const std::vector<IconLayer>& layers, int runs) {
  const std::size_t bytes = std::size_t(layers.front().Image.sizeInBytes());
  std::vector<char> page(bytes);
  double best = 1e9;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = Clock::now();
    for (const IconLayer& l : layers) {
      std::memcpy(page.data(), l.Image.constBits(), bytes);
      benchmark::DoNotOptimize(page.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, Since(t0));
  }
  return best;
}

void BM_Recomposite(benchmark::State& state) {
  const int side = int(state.range(0));
  IconDocument doc;
  doc.InitDocument(side, side, false);
  FillWithMixedLayers(doc, side, kLayers);  // also fills each layer's premultiplied copy
  double total = 0, best = 1e9;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    doc.RebuildComposite(false);
    benchmark::DoNotOptimize(doc.Pages.LastComposite().constBits());
    const double seconds = Since(t0);
    total += seconds;
    best = std::min(best, seconds);
  }
  const double copies = BestLayerCopiesSeconds(doc.Model.Layers(), 5);
  const double warm = kLayers * BestMemcpySeconds(std::size_t(side) * side * 4, 20);
  const double mean = total / double(state.iterations());
  state.counters["ms"] = mean * 1e3;
  state.counters["memcpy_ms"] = copies * 1e3;
  state.counters["x_memcpy"] = mean / copies;
  state.counters["x_memcpy_best"] = best / copies;
  state.counters["x_memcpy_warm"] = mean / warm;
}
BENCHMARK(BM_Recomposite)->Arg(kSmall)->Arg(kLarge)->ArgName("side")->Unit(benchmark::kMillisecond);

// Both scenes are built once: a 100-layer 1024 page takes seconds to make.
DrawingScene& Scene(int side) {
  static std::unique_ptr<DrawingScene> scenes[2];
  std::unique_ptr<DrawingScene>& scene = scenes[side == kLarge ? 1 : 0];
  if (!scene) scene = std::make_unique<DrawingScene>(side, kLayers);
  return *scene;
}

void BM_StrokePreviewStep(benchmark::State& state) {
  DrawingScene* scenes[2] = {&Scene(kLarge), &Scene(kSmall)};
  for (DrawingScene* s : scenes) {
    s->tools.SelectTool(FilledRectangleTool);
    s->tools.PointerDown(1, 0, 40, 40);
  }
  double total[2] = {0, 0}, best[2] = {1e9, 1e9};
  int step = 0;
  for (auto _ : state) {
    const float d = float(step++ % 16);
    for (int k = 0; k < 2; ++k) {
      const auto t0 = Clock::now();
      scenes[k]->tools.PointerMove(1, 0, 200 + d, 180 + d);
      benchmark::DoNotOptimize(scenes[k]->canvas.constBits());
      const double seconds = Since(t0);
      total[k] += seconds;
      best[k] = std::min(best[k], seconds);
    }
  }
  for (DrawingScene* s : scenes) s->tools.PointerUp(1, 0, 200, 180);
  const double n = double(state.iterations());
  state.counters["ms_1024"] = total[0] / n * 1e3;
  state.counters["ms_512"] = total[1] / n * 1e3;
  state.counters["x_512"] = total[0] / total[1];
  state.counters["x_512_best"] = best[0] / best[1];
}
BENCHMARK(BM_StrokePreviewStep)->Unit(benchmark::kMillisecond);

// Bytes of heap the process holds, from glibc's allocator.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_StrokeHistory(benchmark::State& state) {
  DrawingScene& scene = Scene(kLarge);
  const double layerBytes = double(kLarge) * kLarge * 4;
  double grown = 0;
  for (auto _ : state) {
    scene.doc.ClearHistory();
    scene.doc.FinishFastEdit();
    const std::size_t before = HeapInUse();
    scene.tools.SelectTool(FilledRectangleTool);
    scene.tools.PointerDown(1, 0, 300, 300);
    for (int i = 1; i <= 8; ++i) scene.tools.PointerMove(1, 0, 300 + 60 * i, 300 + 50 * i);
    scene.tools.PointerUp(1, 0, 780, 700);
    scene.doc.FinishFastEdit();
    grown = double(HeapInUse()) - double(before);
  }
  // The heap the stroke left behind (the kept old pixels, caches remade) in layers of the page.
  state.counters["heap_grown_layers"] = grown / layerBytes;
  // The distinct buffers the history refers to, shared ones included.
  state.counters["history_refers_layers"] = double(scene.doc.Snapshots.OwnedBytes()) / layerBytes;
}
BENCHMARK(BM_StrokeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Save(benchmark::State& state) {
  std::vector<IconLayer> layers(kLayers);
  for (int i = 0; i < kLayers; ++i) {
    layers[i].SetImage(IconArtwork(kLarge, uint32_t(i + 1)));
    layers[i].Bounds = {0, 0, float(kLarge), float(kLarge)};
    layers[i].BaseBounds = layers[i].Bounds;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("large.lumx");
  double ours = 0, qt = 0;
  for (auto _ : state) {
    // Fresh copies: no reuse of earlier encodings.
    std::vector<IconLayer> fresh = layers;
    for (IconLayer& l : fresh) l.Image = l.Image.copy();
    auto t0 = Clock::now();
    const FileResult saved = ClsStore().SaveDocument(path, kLarge, kLarge, 0, fresh);
    ours = Since(t0);
    if (!saved) state.SkipWithError("the save failed");
    t0 = Clock::now();
    for (const IconLayer& l : layers) benchmark::DoNotOptimize(EncodePng(l.Image));
    qt = Since(t0);
  }
  state.counters["ms"] = ours * 1e3;
  state.counters["qt_png_ms"] = qt * 1e3;
  state.counters["ratio"] = ours / qt;
  state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1 << 20);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
