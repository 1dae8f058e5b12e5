// The Sizes section's images after each pointer move of a stroke preview on a 512 x 512 page of
// 100 layers, timed in the same run as the move itself. "step_ms" is the move (restore the
// layer, draw, recomposite the changed area, render that part of the canvas), "sizes_ms" what the
// window does for the Sizes section after it: the previews brought up to date from the page as
// shown, their premultiplied images for painting included (the strip paints those as they are,
// so no whole image is converted), "update_ms" the same update timed on its own, and
// "sizes_over_step" the ratio of sizes to step; each the mean over the run. The same with "_cpu"
// are processor time of the whole process (every thread), which other work on a busy machine
// does not inflate as it does the clock. "area" 0 makes every preview whole on each step instead,
// for comparison. "source" 1 puts a layer drawn from a vector source on top of the stack (the
// stroke goes on the layer below it).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <chrono>
#include <ctime>

#include "bench_document.h"
#include "bench_support.h"
#include "core/icon_document.h"
#include "core/size_previews.h"
#include "imaging/icon_downscale.h"
#include "tools/tool_engine.h"

namespace {

constexpr int kSide = 512;

// A drawing that costs what a small icon's SVG costs to draw: a few filled shapes.
class ShapesSource : public VectorSource {
 public:
  QImage Render(QSize size) const override {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 200, 220));
    p.drawEllipse(QRectF(0, 0, size.width(), size.height()).adjusted(4, 4, -4, -4));
    p.setBrush(QColor(240, 200, 40));
    p.drawRect(QRectF(size.width() * 0.3, size.height() * 0.3, size.width() * 0.4,
                      size.height() * 0.2));
    return image;
  }
  const QByteArray& Bytes() const override { return bytes_; }

 private:
  QByteArray bytes_;
};

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of this thread or of the whole process, in seconds.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double ThreadSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

void BM_SizesAfterStrokeStep(benchmark::State& state) {
  const int layers = int(state.range(0));
  IconDocument doc;
  DrawingColors colors{{0xFFFF0000u, 0x800000FFu}, 0};
  ToolEngine tools{doc, colors};
  QImage canvas{kSide + 40, kSide + 40, QImage::Format_ARGB32_Premultiplied};
  doc.InitDocument(kSide, kSide, false);
  doc.View.Animating = false;
  doc.View.Zoom = 1.0;
  doc.View.SceneWidth = canvas.width();
  doc.View.SceneHeight = canvas.height();
  if (state.range(1) != 0) doc.IcoSizeList = icon_sizes::WindowsAllIcoSizes();
  FillWithMixedLayers(doc, kSide, layers);
  if (state.range(3) != 0) {
    auto source = std::make_shared<ShapesSource>();
    IconLayer drawn;
    drawn.SetImage(source->Render(QSize(kSide, kSide)).convertToFormat(QImage::Format_ARGB32));
    drawn.Bounds = {0, 0, float(kSide), float(kSide)};
    drawn.HitRegion = QRegion(0, 0, kSide, kSide);
    drawn.AttachSource(source);
    doc.Model.Layers().push_back(drawn);
    doc.Model.Select(layers - 1);
    doc.RebuildComposite(false);
  }
  // The window repaints only the changed part of the canvas.
  doc.Hooks.CanvasAreaChanged = [&](const QRect& area) {
    QPainter p(&canvas);
    p.setClipRect(area);
    doc.View.RenderCanvas(p, doc.Pages.Shown(), doc.Model.Background(), doc.Selected(), 1.0f,
                          &doc.Edit.Crop());
  };
  SizePreviews previews;
  previews.Update(doc);

  tools.SelectTool(FilledRectangleTool);
  tools.PointerDown(1, 0, 40, 40);
  double step = 0, sizes = 0, update = 0, stepCpu = 0, sizesCpu = 0;
  int n = 0;
  for (auto _ : state) {
    const float d = float(n++ % 16);
    auto t0 = std::chrono::steady_clock::now();
    double c0 = ProcessSeconds();
    tools.PointerMove(1, 0, 200 + d, 180 + d);
    benchmark::DoNotOptimize(canvas.constBits());
    step += Seconds(t0);
    stepCpu += ProcessSeconds() - c0;
    t0 = std::chrono::steady_clock::now();
    c0 = ProcessSeconds();
    if (state.range(2) == 0) previews.Clear();
    previews.Update(doc);
    update += Seconds(t0);
    for (const SizePreview& p : previews.Previews()) {
      benchmark::DoNotOptimize(p.Image.constBits());
      benchmark::DoNotOptimize(p.Painted.constBits());
    }
    sizes += Seconds(t0);
    sizesCpu += ProcessSeconds() - c0;
  }
  tools.PointerUp(1, 0, 200, 180);
  state.counters["step_ms"] = step * 1000 / n;
  state.counters["sizes_ms"] = sizes * 1000 / n;
  state.counters["sizes_over_step"] = sizes / step;
  state.counters["update_ms"] = update * 1000 / n;
  state.counters["step_cpu_ms"] = stepCpu * 1000 / n;
  state.counters["sizes_cpu_ms"] = sizesCpu * 1000 / n;
  state.counters["sizes_over_step_cpu"] = sizesCpu / stepCpu;
}
BENCHMARK(BM_SizesAfterStrokeStep)
    ->ArgsProduct({{100, 1}, {0, 1}, {1, 0}, {0, 1}})
    ->ArgNames({"layers", "windows_all", "area", "source"})
    ->Unit(benchmark::kMillisecond);

// The icon updater alone, following the same growing rectangle on a page of noise: the part of
// the sizes' time the filtering takes, without the compositing around it.
void BM_UpdaterRectangleDrag(benchmark::State& state) {
  const QImage base = MixedAlphaImage(kSide, 7);
  QImage page = base;
  const std::vector<int>& sizes = state.range(0) != 0 ? icon_sizes::WindowsAllIcoSizes()
                                                      : icon_sizes::DefaultIcoSizes();
  std::vector<QImage> icons = IconDownscaler(page).RenderIcons(sizes);
  std::vector<QImage*> pointers;
  for (QImage& icon : icons) pointers.push_back(&icon);
  IconUpdater updater;
  updater.UpdateIcons(page, pointers, sizes, QRect());
  const QRect start(40, 40, 160, 140);
  int n = 0;
  for (auto _ : state) {
    const int d = n++ % 16;
    const QRect rect = start.adjusted(0, 0, d, d);
    const QRect before = start.adjusted(0, 0, (d + 15) % 16, (d + 15) % 16);
    page = base.copy();
    QPainter(&page).fillRect(rect, QColor::fromRgba(0xC0FF0000u));
    const double t0 = ThreadSeconds();
    updater.UpdateIcons(page, pointers, sizes, rect | before);
    benchmark::DoNotOptimize(icons.front().constBits());
    state.SetIterationTime(ThreadSeconds() - t0);
  }
}
BENCHMARK(BM_UpdaterRectangleDrag)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"windows_all"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
