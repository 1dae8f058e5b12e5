// Refreshing the layer list of a 100-layer 512 x 512 document (what every structural command
// does), beside a memcpy of one 512 x 512 page measured in the same run. Goal: under 10 ms, for
// the common refresh (rows unchanged since the last drawing are copied) and for the cases where
// every row or every thumbnail has to be drawn again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "controls/ctl_layers.h"
#include "controls/tool_barvs.h"
#include "core/icon_document.h"
#include "shell/layer_panel.h"

namespace {

constexpr int kSide = 512;
constexpr int kLayers = 100;
constexpr double kGoalMs = 10.0;

QImage Noise(unsigned seed) {
  QImage img(kSide, kSide, QImage::Format_ARGB32);
  std::mt19937 rng(seed);
  for (int y = 0; y < kSide; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < kSide; ++x) row[x] = rng();
  }
  return img;
}

// The panel's host: only the document is asked for here, and nothing is shown.
struct BenchHost : EditorHost {
  explicit BenchHost(IconDocument& d) : doc(d) {}
  IconDocument& Document() override { return doc; }
  QWidget* DialogParent() override { return nullptr; }
  QSize CanvasSize() const override { return {}; }
  void DocumentChanged(EditorChanges) override {}
  void BeginCommand() override {}
  void EndCommand() override {}
  void StartOpeningAnimation() override {}
  void CloseEditor() override {}
  void BringToFront() override {}
  IconDocument& doc;
};

// The right panel's "Layer" section at the size the window gives it.
struct PanelFixture {
  PanelFixture() {
    doc.InitDocument(kSide, kSide, false);
    for (int i = 0; i < kLayers; ++i) {
      IconLayer layer;
      layer.SetImage(Noise(i + 1));
      layer.Bounds = {0, 0, float(kSide), float(kSide)};
      layer.Opacity = i % 2 ? 1.0f : 0.5f;
      layer.Visible = i % 7 != 0;
      doc.Model.Layers().push_back(std::move(layer));
    }
    doc.Model.Select(kLayers - 1);
    area.resize(1000, 720);
    list = new CtlLayers(&area);
    list->setGeometry(780, 300, 220, 400);
    bar = new ToolBarvs(&area);
    panel = std::make_unique<LayerPanel>(host, list, bar, &area, &area);
  }
  IconDocument doc;
  BenchHost host{doc};
  QWidget area;
  CtlLayers* list;
  ToolBarvs* bar;
  std::unique_ptr<LayerPanel> panel;
};

PanelFixture& Fixture() {
  static PanelFixture fixture;
  return fixture;
}

void Memcpy(benchmark::State& state) {
  const QImage source = Noise(7);
  QImage target(kSide, kSide, QImage::Format_ARGB32);
  for (auto _ : state) {
    std::memcpy(target.bits(), source.constBits(), source.sizeInBytes());
    benchmark::DoNotOptimize(target.bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);

void RefreshLayerPanel(benchmark::State& state) {
  PanelFixture& f = Fixture();
  for (auto _ : state) {
    f.panel->RefreshLayerPanel();
    benchmark::DoNotOptimize(f.list->ListImage().constBits());
  }
}
BENCHMARK(RefreshLayerPanel)->Unit(benchmark::kMillisecond);

// Every row painted again (the list width changes each time), thumbnails already scaled.
void RefreshLayerPanelEveryRowRepainted(benchmark::State& state) {
  PanelFixture& f = Fixture();
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.list->resize(220 + (++step % 2), 400);
    state.ResumeTiming();
    f.panel->RefreshLayerPanel();
    benchmark::DoNotOptimize(f.list->ListImage().constBits());
  }
}
BENCHMARK(RefreshLayerPanelEveryRowRepainted)->Unit(benchmark::kMillisecond);

// The worst case: every layer holds a new image version, so every thumbnail is scaled again.
void RefreshLayerPanelEveryImageNew(benchmark::State& state) {
  PanelFixture& f = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    for (IconLayer& layer : f.doc.Model.Layers()) layer.Image = layer.Image.copy();
    state.ResumeTiming();
    f.panel->RefreshLayerPanel();
    benchmark::DoNotOptimize(f.list->ListImage().constBits());
  }
}
BENCHMARK(RefreshLayerPanelEveryImageNew)->Unit(benchmark::kMillisecond);

void RefreshSelectedThumbnail(benchmark::State& state) {
  PanelFixture& f = Fixture();
  f.panel->RefreshLayerPanel();
  for (auto _ : state) {
    f.panel->RefreshSelectedThumbnail();
    benchmark::DoNotOptimize(f.list->ListImage().constBits());
  }
}
BENCHMARK(RefreshSelectedThumbnail)->Unit(benchmark::kMillisecond);

// Console output plus a closing table: milliseconds, ratio to the memcpy, goal.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const double scale = 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      rows_.push_back({r.benchmark_name(), r.GetAdjustedRealTime() * scale,
                       r.GetAdjustedCPUTime() * scale});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double copy = 0;
    for (const Row& row : rows_) {
      if (row.name.rfind("Memcpy", 0) == 0) copy = row.realMs;
    }
    // Real time is the goal's measure; CPU time shows what a busy machine adds in waiting.
    std::printf("\n%-34s %10s %10s %12s %8s\n", "operation", "real ms", "cpu ms", "x memcpy",
                "goal ms");
    for (const Row& row : rows_) {
      const bool goal = row.name.rfind("Memcpy", 0) != 0;
      std::printf("%-34s %10.3f %10.3f %12.1f %8s %s\n", row.name.c_str(), row.realMs, row.cpuMs,
                  copy > 0 ? row.realMs / copy : 0.0, goal ? "10" : "-",
                  goal ? (row.realMs < kGoalMs ? "ok" : "SLOW") : "");
    }
  }

 private:
  struct Row {
    std::string name;
    double realMs;
    double cpuMs;
  };
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
