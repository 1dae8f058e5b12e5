#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <tuple>

#include "core/canvas_view.h"
#include "imaging/rounding.h"

namespace {

CanvasView ViewAt(double zoom, int sceneW = 800, int sceneH = 600) {
  CanvasView v;
  v.Zoom = zoom;
  v.SceneWidth = sceneW;
  v.SceneHeight = sceneH;
  return v;
}

QImage Render(CanvasView& view, const QImage& composite, ARGB background,
              const IconLayer* selected = nullptr) {
  QImage canvas(view.SceneWidth, view.SceneHeight, QImage::Format_ARGB32);
  canvas.fill(0);
  QPainter p(&canvas);
  view.RenderCanvas(p, composite, background, selected);
  return canvas;
}

TEST(RenderCanvas, CentresThePageOnItsCheckerboard) {
  CanvasView view = ViewAt(1.0, 100, 80);
  QImage page(20, 20, QImage::Format_ARGB32);
  page.fill(0);
  const QImage canvas = Render(view, page, 0);
  // Page of 20 at zoom 1 centred in 100 x 80: left 40, top 30.
  const int left = 40, top = 30;
  const QRgb white = 0xFFFFFFFFu, grey = qRgb(240, 240, 240);
  // First row: a white 5-pixel gap, then a grey square; the second row starts grey.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.pixel(left + x, top), white) << x;
  for (int x = 5; x < 10; ++x) EXPECT_EQ(canvas.pixel(left + x, top), grey) << x;
  EXPECT_EQ(canvas.pixel(left, top + 5), grey);
  EXPECT_EQ(canvas.pixel(left + 5, top + 5), white);
  EXPECT_EQ(canvas.pixel(left + 19, top + 19), white);
  // Outside the page: the canvas grey, and the outline one pixel out.
  EXPECT_EQ(canvas.pixel(left + 20 + 1, top + 5), 0xFF808080u);
  EXPECT_EQ(canvas.pixel(left + 5, top + 20 + 1), 0xFF808080u);
  const QColor outline = QColor::fromRgb(canvas.pixel(left - 1, top + 3));
  EXPECT_LT(outline.red(), 60);  // near-black line over grey
  EXPECT_EQ(canvas.pixel(5, 5), 0xFF808080u);
}

TEST(RenderCanvas, UsesTheBackgroundColourAndMagnifiesWithHardEdges) {
  CanvasView view = ViewAt(3.0, 60, 60);
  QImage page(4, 4, QImage::Format_ARGB32);
  page.fill(0);
  page.setPixel(1, 1, 0xFFFF0000u);
  const QImage canvas = Render(view, page, 0xFF00FF00u);
  const int left = 24, top = 24;  // (60 - 12) / 2
  EXPECT_EQ(canvas.pixel(left, top), 0xFF00FF00u);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(canvas.pixel(left + 3 + d, top + 3 + d), 0xFFFF0000u);
  EXPECT_EQ(canvas.pixel(left + 6, top + 6), 0xFF00FF00u);
  EXPECT_EQ(canvas.pixel(left + 13, top + 4), 0xFF808080u);  // trimmed past the outline
}

TEST(RenderCanvas, PlacesTheSelectionFrameAroundTheSelectedLayer) {
  CanvasView view = ViewAt(2.0, 100, 100);
  QImage page(20, 20, QImage::Format_ARGB32);
  page.fill(0);
  IconLayer layer;
  layer.Bounds = {3, 4, 5, 6};
  Render(view, page, 0, &layer);
  EXPECT_EQ(view.SelectedShape.Rect, QRect(30 + 6, 30 + 8, 10, 12));
  EXPECT_TRUE(view.SelectedShape.Visible);
  layer.Visible = false;
  Render(view, page, 0, &layer);
  EXPECT_FALSE(view.SelectedShape.Visible);
}

TEST(Zoom, InClimbsByTwoFromOneAndStopsAtTwenty) {
  CanvasView view = ViewAt(1.0);
  std::vector<double> ladder;
  while (view.ZoomInEnabled) {
    view.ZoomIn(16, 16);
    ladder.push_back(view.Zoom);
  }
  EXPECT_EQ(ladder, (std::vector<double>{3, 5, 7, 9, 11, 13, 15, 17, 19, 20}));
  EXPECT_TRUE(view.ZoomOutEnabled);
}

TEST(Zoom, OutDescendsToPointTwoAndStops) {
  CanvasView view = ViewAt(3.0);
  std::vector<double> ladder;
  while (view.ZoomOutEnabled) {
    const double before = view.Zoom;
    view.ZoomOut(16, 16);
    if (view.Zoom != before) ladder.push_back(view.Zoom);
  }
  ASSERT_EQ(ladder.size(), 5u);
  const double expected[] = {1, 0.8, 0.6, 0.4, 0.2};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(ladder[i], expected[i], 1e-9);
  EXPECT_NEAR(view.Zoom, 0.2, 1e-9);
  EXPECT_FALSE(view.ZoomOutEnabled);
  EXPECT_TRUE(view.ZoomInEnabled);
}

TEST(Zoom, OutFromTwoOrJustAboveKeepsAVisiblePage) {
  // Fit zooms off the ladder (2.3, 4.3, 0.3) once stepped through 0.1 to a negative zoom.
  for (double start : {2.0, 2.1, 20.0, 2.3, 4.3, 0.3}) {
    CanvasView view = ViewAt(start);
    for (int i = 0; i < 30; ++i) {
      view.ZoomOut(16, 16);
      ASSERT_GE(view.Zoom, 0.2 - 1e-9) << "from " << start;
    }
    EXPECT_FALSE(view.ZoomOutEnabled) << "from " << start;
    EXPECT_NEAR(view.Zoom, 0.2, 1e-9) << "from " << start;
  }
}

TEST(Zoom, ScrollBarsFollowThePageSize) {
  CanvasView view = ViewAt(1.0, 100, 100);
  view.ZoomIn(64, 40);  // zoom 3: 192 x 120 on a 100 x 100 canvas
  EXPECT_TRUE(view.Hs1.Enabled);
  EXPECT_EQ(view.Hs1.Max, 92);
  EXPECT_EQ(view.Hs1.LargeChange, 92);
  EXPECT_EQ(view.Hs1.Value, 46);
  EXPECT_EQ(view.Vs1.Max, 20);
  view.ZoomOut(64, 40);  // back to 1: both fit again
  EXPECT_FALSE(view.Hs1.Enabled);
  EXPECT_FALSE(view.Vs1.Enabled);
}

TEST(OriginalSize, FirstReleaseAfterNewGoesToTheFitZoom) {
  CanvasView view = ViewAt(1.0, 204, 104);
  view.OriginalSizePressed = true;  // as after New
  view.SavedView.Zoom = 1.0;
  bool changed = false;
  view.ToggleOriginalSize(50, 20, changed);  // release
  EXPECT_FALSE(view.OriginalSizePressed);
  EXPECT_DOUBLE_EQ(view.Zoom, 4.0);  // (204 - 4) / 50
  EXPECT_EQ(view.Hs1.Max, 10);
  EXPECT_EQ(view.Hs1.Value, 5);
  // Press: 1:1, remembering the fit view; release returns to it.
  view.ToggleOriginalSize(50, 20, changed);
  EXPECT_DOUBLE_EQ(view.Zoom, 1.0);
  view.ToggleOriginalSize(50, 20, changed);
  EXPECT_DOUBLE_EQ(view.Zoom, 4.0);
}

TEST(OriginalSize, AChangedPageWidthAlwaysGoesToTheFitZoom) {
  CanvasView view = ViewAt(7.0, 204, 204);
  bool changed = false;
  view.ToggleOriginalSize(100, 100, changed);  // press, saves zoom 7
  changed = true;
  view.ToggleOriginalSize(100, 100, changed);  // release
  EXPECT_DOUBLE_EQ(view.Zoom, 2.0);
  EXPECT_FALSE(changed);
}

// Original Size moves the zoom off either end of the ladder: the button for the way back works.
TEST(OriginalSize, LeavingEitherEndOfTheLadderEnablesTheWayBack) {
  const struct {
    const char* name;
    bool zoomIn;  // climb to the top, else descend to the bottom
  } rows[] = {{"from the top", true}, {"from the bottom", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CanvasView view = ViewAt(1.0);
    bool changed = false;
    for (int i = 0; i < 30; ++i) row.zoomIn ? view.ZoomIn(16, 16) : view.ZoomOut(16, 16);
    ASSERT_FALSE(row.zoomIn ? view.ZoomInEnabled : view.ZoomOutEnabled);
    view.ToggleOriginalSize(16, 16, changed);  // press: 1:1
    EXPECT_DOUBLE_EQ(view.Zoom, 1.0);
    EXPECT_TRUE(view.ZoomInEnabled);
    EXPECT_TRUE(view.ZoomOutEnabled);
    view.ToggleOriginalSize(16, 16, changed);  // release: back at the end
    EXPECT_EQ(view.ZoomInEnabled, !row.zoomIn);
    EXPECT_EQ(view.ZoomOutEnabled, row.zoomIn);
  }
}

// Whatever a command left behind, a bar is enabled exactly when there is something to scroll.
TEST(ScrollBars, EnabledExactlyWhenThePageReachesPastTheCanvas) {
  const struct {
    const char* name;
    int pageW, pageH;
    std::function<void(CanvasView&, int, int)> steps;
    bool hs1, vs1;
  } rows[] = {
      {"page exactly as wide as the canvas", 40, 10,
       [](CanvasView& v, int w, int h) { v.Resize(200, 100, w, h); },  // zoom 5: 200 x 50
       false, false},
      {"a saved view restored on a larger canvas", 40, 40,
       [](CanvasView& v, int w, int h) {
         bool changed = false;
         v.Resize(100, 100, w, h);  // zoom 5: 200 x 200, both scroll
         v.ToggleOriginalSize(w, h, changed);  // press: 1:1, the zoom-5 view saved
         v.Resize(500, 500, w, h);
         v.ToggleOriginalSize(w, h, changed);  // release: zoom 5 again, 200 on 500
       },
       false, false},
      {"the opening animation ends on a page wider than the canvas", 512, 64,
       [](CanvasView& v, int w, int h) {
         v.Resize(300, 100, w, h);
         v.StartOpeningAnimation();
         while (v.AnimationTick()) v.SettleScrollBars(w, h);
       },
       true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CanvasView view = ViewAt(5.0);
    row.steps(view, row.pageW, row.pageH);
    view.SettleScrollBars(row.pageW, row.pageH);  // as the next redraw does
    EXPECT_EQ(view.Hs1.Enabled, row.hs1);
    EXPECT_EQ(view.Vs1.Enabled, row.vs1);
    for (const ScrollBarModel* bar : {&view.Hs1, &view.Vs1}) {
      if (bar->Enabled) {
        EXPECT_GE(bar->Max, 1);
      } else {
        EXPECT_DOUBLE_EQ(bar->Fraction(), 0.5);  // a page that cannot scroll stays centred
      }
    }
  }
  CanvasView wide = ViewAt(1.0, 300, 100);
  wide.SettleScrollBars(512, 64);
  EXPECT_EQ(wide.Hs1.Max, 212);
  EXPECT_EQ(wide.Hs1.Value, 106);
}

TEST(Resize, DisablesScrollBarsWhenThePageFits) {
  CanvasView view = ViewAt(5.0);
  view.Resize(100, 400, 40, 40);  // 200 wide, 200 high
  EXPECT_TRUE(view.Hs1.Enabled);
  EXPECT_EQ(view.Hs1.Max, 100);
  EXPECT_EQ(view.Hs1.Value, 50);
  EXPECT_FALSE(view.Vs1.Enabled);
}

// While a bar is enabled its range is the overhang, so each step of it moves the page one pixel.
TEST(ScrollBars, MoveThePageOnePixelPerStepAndStopAtTheEnds) {
  CanvasView view = ViewAt(1.0, 100, 100);
  view.ZoomIn(64, 40);  // zoom 3: 192 x 120, overhangs of 92 and 20
  for (int value : {0, 1, 34, 35, 91, 92}) {
    view.Hs1.Value = value;
    EXPECT_EQ(view.PageOrigin(192, 120).x(), -value) << value;
  }
  view.Hs1.Value = 90;
  EXPECT_TRUE(view.ScrollBy(5, -30));
  EXPECT_EQ(view.Hs1.Value, 92);
  EXPECT_EQ(view.Vs1.Value, 0);
  EXPECT_FALSE(view.ScrollBy(1, -1));  // both at their ends
  view.ZoomOut(64, 40);                // fits again: the disabled bars do not move
  EXPECT_FALSE(view.ScrollBy(10, 10));
  EXPECT_EQ(view.PageOrigin(64, 40), QPoint(18, 30));
}

TEST(ZoomLadder, StepsBetweenRungsAndBelowAFifthOnlyUntilThePageFits) {
  const struct {
    double from;
    double up, down;
  } rows[] = {
      {1, 3, 0.8},   {3, 5, 1},       {19, 20, 17},        {20, 20, 18},
      {2, 4, 1},     {0.2, 0.4, 1.0 / 6},  {4, 6, 2},     {0.3, 0.5, 0.2},
      {1.0 / 8, 1.0 / 6, 1.0 / 10}, {1.0 / 6, 0.2, 1.0 / 8}, {1.0 / 7, 1.0 / 6, 1.0 / 8},
  };
  const CanvasView view = ViewAt(1.0, 535, 390);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.from);
    EXPECT_NEAR(view.ZoomAbove(row.from), row.up, 1e-9);
    EXPECT_NEAR(view.ZoomBelow(row.from, 40000, 30000), row.down, 1e-9);  // never fits
  }
  // A page that fits ends the way down at a fifth; one that does not goes on until it does.
  EXPECT_DOUBLE_EQ(view.ZoomBelow(0.2, 16, 16), 0.2);
  CanvasView big = ViewAt(1.0, 535, 390);
  std::vector<double> ladder;
  while (big.ZoomOutEnabled) {
    big.ZoomOut(4000, 3000);
    ladder.push_back(big.Zoom);
  }
  // 0.8, 0.6, 0.4, 0.2, 1/6 (667 x 500), then 1/8: 500 x 375 fits 535 x 390 and ends the way.
  EXPECT_EQ(ladder.size(), 6u);
  EXPECT_NEAR(ladder.back(), 1.0 / 8, 1e-9);
  EXPECT_TRUE(big.ZoomInEnabled);
}

TEST(ZoomLadder, FitShowsTheWholePageAtTheLargestZoomThatFits) {
  const struct {
    int pageW, pageH, sceneW, sceneH;
    double zoom;
  } rows[] = {
      {16, 16, 535, 390, 20},        // capped at the ladder's top
      {16, 16, 200, 100, 6},         // (100 - 4) / 16
      {100, 10, 535, 390, 5},        // the width decides: 5.31
      {512, 512, 535, 390, 0.6},     // 0.754
      {1024, 1024, 535, 390, 0.2},   // 0.377
      {1024, 1024, 1280, 860, 0.8},  // 0.836
      {64, 64, 64, 64, 0.8},         // 60 / 64: a page as large as the canvas
      {4000, 3000, 535, 390, 1.0 / 8},
      {20000, 100, 535, 390, 1.0 / 48},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.pageW << "x" << row.pageH << " on " << row.sceneW
                                      << "x" << row.sceneH);
    CanvasView view = ViewAt(3.0, row.sceneW, row.sceneH);
    view.OriginalSizePressed = true;
    view.Fit(row.pageW, row.pageH);
    EXPECT_NEAR(view.Zoom, row.zoom, 1e-9);
    EXPECT_FALSE(view.OriginalSizePressed);
    const int g = RoundHalfEven(row.pageW * view.Zoom);
    const int h = RoundHalfEven(row.pageH * view.Zoom);
    const QPoint origin = view.PageOrigin(g, h);
    EXPECT_GE(origin.x(), 1);  // the outline one pixel outside the page shows too
    EXPECT_GE(origin.y(), 1);
    EXPECT_LE(origin.x() + g, row.sceneW - 1);
    EXPECT_LE(origin.y() + h, row.sceneH - 1);
    EXPECT_FALSE(view.Hs1.Enabled || view.Vs1.Enabled);
    EXPECT_EQ(view.ZoomInEnabled, row.zoom < 20);
  }
}

// The page pixel under the pointer stays under it wherever the page overhangs the canvas; where
// the page fits it is centred, and at an end of the page it stays flush with the canvas.
TEST(ZoomLadder, WheelZoomKeepsThePagePointUnderThePointer) {
  const struct {
    const char* name;
    int pageW, pageH, sceneW, sceneH;
    double zoom;
    int steps;
    QPointF at;
    double zoomAfter;
  } rows[] = {
      {"in, overhanging before and after", 64, 64, 200, 150, 3, 1, {50, 40}, 5},
      {"three notches at once", 64, 64, 200, 150, 3, 3, {170.5, 20}, 9},
      {"in from a centred page", 64, 64, 200, 150, 1, 2, {110, 90}, 5},
      {"out, still overhanging", 512, 512, 300, 200, 5, -1, {260, 30}, 3},
      {"below a fifth", 4000, 3000, 535, 390, 0.2, -1, {400, 300}, 1.0 / 6},
      {"up to the top", 16, 16, 200, 150, 19, 1, {77, 61}, 20},
      {"a range past 16 bits", 4000, 3000, 535, 390, 9, 1, {100, 300}, 11},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CanvasView view = ViewAt(row.zoom, row.sceneW, row.sceneH);
    view.SettleScrollBars(row.pageW, row.pageH);
    auto pageAt = [&](QPointF at) {
      const QPoint o = view.PageOrigin(RoundHalfEven(row.pageW * view.Zoom),
                                       RoundHalfEven(row.pageH * view.Zoom));
      return (at - QPointF(o)) / view.Zoom;
    };
    const QPointF before = pageAt(row.at);
    ASSERT_TRUE(view.ZoomAt(row.steps, row.at, row.pageW, row.pageH));
    EXPECT_NEAR(view.Zoom, row.zoomAfter, 1e-9);
    const QPointF after = pageAt(row.at);
    const double slack = (0.5 + 1e-9) / view.Zoom;  // the page moves by whole canvas pixels
    for (const auto& [bar, was, is] : {std::tuple{&view.Hs1, before.x(), after.x()},
                                       std::tuple{&view.Vs1, before.y(), after.y()}}) {
      if (bar->Enabled) {
        EXPECT_NEAR(is, was, slack);
      } else {
        EXPECT_DOUBLE_EQ(bar->Fraction(), 0.5);  // a page that fits is centred
      }
    }
  }
  // Notch by notch over a small page: centred while it fits, then the pointed pixel comes back
  // under the pointer once the page overhangs.
  CanvasView small = ViewAt(1.0, 516, 540);
  const QPointF pointer(295, 236);  // page point (101, 30) on the centred page
  for (int notch = 0; notch < 5; ++notch) small.ZoomAt(1, pointer, 128, 128);
  ASSERT_DOUBLE_EQ(small.Zoom, 11);
  const QPoint o = small.PageOrigin(128 * 11, 128 * 11);
  EXPECT_NEAR((pointer.x() - o.x()) / 11, 101, 0.5 / 11);
  EXPECT_NEAR((pointer.y() - o.y()) / 11, 30, 0.5 / 11);
  // Zooming in next to a centred page's left edge: the page cannot move right of the canvas edge.
  CanvasView view = ViewAt(1.0, 200, 150);
  view.ZoomAt(2, QPointF(70, 45), 64, 64);
  EXPECT_EQ(view.Hs1.Value, 0);
  EXPECT_EQ(view.PageOrigin(320, 320).x(), 0);
  // The ends of the ladder leave the view alone and say so.
  CanvasView top = ViewAt(20.0, 200, 150);
  EXPECT_FALSE(top.ZoomAt(1, QPointF(10, 10), 16, 16));
  CanvasView bottom = ViewAt(0.2, 200, 150);
  EXPECT_FALSE(bottom.ZoomAt(-1, QPointF(10, 10), 16, 16));
}

// Lines between page pixels from six screen pixels per page pixel up, on dark and light pixels
// alike, painted over the page and never into the composite.
TEST(PixelGrid, DrawnFromTheThresholdUpOnDarkAndLightPixels) {
  QImage page(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) page.setPixel(x, y, x < 2 ? 0xFF000000u : 0xFFFFFFFFu);
  }
  const QImage untouched = page.copy();
  const struct {
    double zoom;
    bool grid;
    bool lines;
  } rows[] = {{5, true, false}, {6, true, true}, {6, false, false}, {20, true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "zoom " << row.zoom << " grid " << row.grid);
    CanvasView view = ViewAt(row.zoom, 120, 120);
    view.PixelGrid = row.grid;
    const QImage canvas = Render(view, page, 0xFFFFFFFFu);
    const int z = int(row.zoom);
    const QPoint o = view.PageOrigin(4 * z, 4 * z);
    const int y = o.y() + z / 2;  // inside the first row, away from the horizontal lines
    const int x = o.x() + z / 2;
    // Start of page pixel 1 (black) and pixel 3 (white), and the column after each.
    const QRgb darkLine = canvas.pixel(o.x() + z, y), darkNext = canvas.pixel(o.x() + z + 1, y);
    const QRgb lightLine = canvas.pixel(o.x() + 3 * z, y);
    const QRgb lightNext = canvas.pixel(o.x() + 3 * z + 1, y);
    const QRgb rowLine = canvas.pixel(x, o.y() + 2 * z);
    EXPECT_EQ(darkNext, 0xFF000000u);
    EXPECT_EQ(lightNext, 0xFFFFFFFFu);
    EXPECT_EQ(darkLine != 0xFF000000u, row.lines);
    EXPECT_EQ(lightLine != 0xFFFFFFFFu, row.lines);
    EXPECT_EQ(rowLine != 0xFF000000u, row.lines);
    if (row.lines) {
      EXPECT_GT(qGray(darkLine), 20);  // visible: well away from the pixel's own value
      EXPECT_LT(qGray(lightLine), 235);
    }
    // No line on the page's outer edges' inside: the first column is the page's own.
    EXPECT_EQ(canvas.pixel(o.x(), y), 0xFF000000u);
  }
  EXPECT_EQ(page, untouched);
}

}  // namespace

// The template is drawn over the shown page: the page outside the body is dimmed, the guide lines
// stay about a device pixel wide whatever the zoom, and inside the body the page shows as it is.
TEST(TemplateOverlay, DimsOutsideTheBodyWithThinLinesAtEveryZoom) {
  QImage page(40, 40, QImage::Format_ARGB32);
  page.fill(0xFFFFFFFFu);
  for (int zoom : {1, 3, 8}) {
    SCOPED_TRACE(zoom);
    CanvasView view = ViewAt(zoom, 400, 400);
    view.PixelGrid = false;
    const QImage plain = Render(view, page, 0);
    view.Template = IconTemplate::WindowsPlate;  // body: the page's middle 20 x 20
    const QImage shown = Render(view, page, 0);
    const int origin = (400 - 40 * zoom) / 2;
    const int y = origin + 20 * zoom + zoom / 2;
    EXPECT_LT(qRed(shown.pixel(origin + 2 * zoom, y)), qRed(plain.pixel(origin + 2 * zoom, y)));
    const int left = origin + 10 * zoom, right = origin + 30 * zoom;
    for (int x = left; x < right; ++x) {
      if (x <= left + 1 || x >= right - 2) continue;  // the guide line's pixels
      ASSERT_EQ(shown.pixel(x, y), plain.pixel(x, y)) << x;
    }
    EXPECT_NE(shown.pixel(left, y), plain.pixel(left, y));
    view.Template = IconTemplate::None;
    EXPECT_EQ(Render(view, page, 0), plain);
  }
}
