// The Sizes section's images after each pointer move of a stroke preview on a 512 x 512 page of
// 100 layers, timed in the same run as the move itself. "step_ms" is the move (restore the
// layer, draw, recomposite the changed area, render that part of the canvas), "sizes_ms" the
// previews brought up to date from the cached page plus their conversion for painting,
// "update_ms" the bringing up to date alone and "sizes_over_step" the ratio of sizes to step;
// each the mean over the run. "area" 0 makes every preview whole on each step instead, for
// comparison. "source" 1 puts a layer drawn from a vector source on top of the stack (the stroke
// goes on the layer below it), so the previews are made whole from the renders kept.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <chrono>

#include "bench_document.h"
#include "bench_support.h"
#include "core/icon_document.h"
#include "core/size_previews.h"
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
  double step = 0, sizes = 0, update = 0;
  int n = 0;
  for (auto _ : state) {
    const float d = float(n++ % 16);
    auto t0 = std::chrono::steady_clock::now();
    tools.PointerMove(1, 0, 200 + d, 180 + d);
    benchmark::DoNotOptimize(canvas.constBits());
    step += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    if (state.range(2) == 0) previews.Clear();
    previews.Update(doc);
    update += Seconds(t0);
    for (const SizePreview& p : previews.Previews()) {
      const QImage shown = p.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      benchmark::DoNotOptimize(shown.constBits());
    }
    sizes += Seconds(t0);
  }
  tools.PointerUp(1, 0, 200, 180);
  state.counters["step_ms"] = step * 1000 / n;
  state.counters["sizes_ms"] = sizes * 1000 / n;
  state.counters["sizes_over_step"] = sizes / step;
  state.counters["update_ms"] = update * 1000 / n;
}
BENCHMARK(BM_SizesAfterStrokeStep)
    ->ArgsProduct({{100, 1}, {0, 1}, {1, 0}, {0, 1}})
    ->ArgNames({"layers", "windows_all", "area", "source"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
