#include <gtest/gtest.h>

#include "tool_fixtures.h"
#include "tools/stroke_drawing.h"

namespace {

constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kBlue = 0xFF0000FFu;

QImage Blank(int w = 40, int h = 40) { return Filled(w, h, 0); }

// The box around every pixel the stroke touched.
QRect Painted(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

int CountIf(const QImage& image, const std::function<bool(QRgb)>& pred) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += pred(image.pixel(x, y)) ? 1 : 0;
  }
  return n;
}

StrokeParams Spec(ToolMode mode, QPointF from, QPointF to, bool final = true) {
  StrokeParams s;
  s.Mode = mode;
  s.From = from;
  s.To = to;
  s.Start = kRed;
  s.End = kBlue;
  s.Active = kRed;
  s.Final = final;
  s.Antialias = final && mode != PencilTool;
  return s;
}

TEST(StrokeDrawing, ShapesCoverTheirBoxes) {
  struct Case {
    const char* name;
    ToolMode mode;
    QPointF from, to;
    bool shift;
    QRect painted;
  };
  const Case cases[] = {
      {"filled rectangle", FilledRectangleTool, {10, 10}, {20, 15}, false, {9, 9, 12, 7}},
      {"filled rectangle dragged up-left", FilledRectangleTool, {20, 15}, {10, 10}, false,
       {9, 9, 12, 7}},
      {"rectangle outline", RectangleTool, {10, 10}, {20, 15}, false, {9, 9, 12, 7}},
      {"circle grows right and down", FilledEllipseTool, {20, 20}, {10, 15}, true,
       {9, 14, 12, 12}},
      {"square with shift", FilledRectangleTool, {5, 5}, {8, 15}, true, {4, 4, 12, 12}},
  };
  for (const Case& c : cases) {
    QImage image = Blank();
    std::vector<QPointF> points;
    StrokeParams s = Spec(c.mode, c.from, c.to);
    s.Shift = c.shift;
    DrawToolStroke(image, s, points);
    EXPECT_EQ(Painted(image), c.painted) << c.name;
  }
}

TEST(StrokeDrawing, PencilClickSetsExactlyItsPixel) {
  // The engine starts the point list with the press, so a click arrives with the point twice.
  for (size_t already : {0u, 1u, 3u}) {
    QImage image = Blank();
    std::vector<QPointF> points(already, QPointF(7, 9));
    StrokeParams s = Spec(PencilTool, {7, 9}, {7, 9});
    s.Fill = RadialGradientFill;  // the pencil ignores fills and the border width
    s.LineWidth = 9;
    DrawToolStroke(image, s, points);
    EXPECT_EQ(Painted(image), QRect(7, 9, 1, 1)) << already;
    EXPECT_EQ(image.pixel(7, 9), kRed) << already;
  }
  std::vector<QPointF> points;
  StrokeParams s = Spec(PencilTool, {7, 9}, {7, 9});

  // A dragged pencil line starts at the press pixel and stays one pixel wide and solid.
  QImage line = Blank();
  points.assign(1, QPointF(7, 9));
  s.To = QPointF(15, 9);
  DrawToolStroke(line, s, points);
  EXPECT_EQ(Painted(line), QRect(7, 9, 9, 1));
  EXPECT_EQ(CountIf(line, [](QRgb p) { return p != 0 && p != kRed; }), 0);
}

TEST(StrokeDrawing, OnlyTheFinalRoundShapeIsSmoothed) {
  auto partial = [](const QImage& image) {
    return CountIf(image, [](QRgb p) { return qAlpha(p) != 0 && qAlpha(p) != 255; });
  };
  for (ToolMode mode : {EllipseTool, RectangleTool}) {
    for (bool final : {false, true}) {
      QImage image = Blank();
      std::vector<QPointF> points;
      DrawToolStroke(image, Spec(mode, {5, 5}, {30, 20}, final), points);
      const bool smoothed = partial(image) > 0;
      EXPECT_EQ(smoothed, final && mode == EllipseTool) << mode << " final " << final;
      EXPECT_FALSE(Painted(image).isEmpty());
    }
  }
}

TEST(StrokeDrawing, GradientsRunFromSwatchZeroToSwatchOne) {
  QImage image = Blank();
  std::vector<QPointF> points;
  StrokeParams s = Spec(FilledRectangleTool, {5, 5}, {30, 10});
  s.Fill = HorizontalGradientFill;
  DrawToolStroke(image, s, points);
  const QRgb left = image.pixel(5, 7), right = image.pixel(29, 7);
  EXPECT_GT(qRed(left), 200);
  EXPECT_LT(qBlue(left), 60);
  EXPECT_GT(qBlue(right), 200);
  EXPECT_LT(qRed(right), 60);

  s.Fill = RadialGradientFill;
  QImage radial = Blank();
  DrawToolStroke(radial, s, points);
  EXPECT_GT(qRed(radial.pixel(16, 6)), qRed(radial.pixel(5, 5)));  // red centre, blue rim
  // The radial brush covers its path, the rectangle from one pixel up-left of the press, and
  // nothing beyond it, though the filled rectangle reaches further.
  EXPECT_TRUE(QRect(4, 4, 25, 5).contains(Painted(radial)));
}

TEST(StrokeDrawing, DegenerateGradientPaintsInItsStartColour) {
  // A drag straight along one axis leaves the gradient running across it no extent: the
  // horizontal one on a vertical drag, the vertical one on a horizontal drag, the radial one on
  // either (except for the line, whose radial square takes the longer side).
  const QPointF down(10, 30), across(30, 10);
  const struct {
    FillMode fill;
    QPointF to;
  } degenerate[] = {{HorizontalGradientFill, down},
                    {VerticalGradientFill, across},
                    {RadialGradientFill, down},
                    {RadialGradientFill, across}};
  for (const auto& d : degenerate) {
    for (ToolMode mode : {LineTool, RectangleTool, EllipseTool, FilledRectangleTool,
                          FilledEllipseTool}) {
      if (d.fill == RadialGradientFill && mode == LineTool) continue;
      QImage image = Blank();
      std::vector<QPointF> points;
      StrokeParams s = Spec(mode, {10, 10}, d.to);
      s.Fill = d.fill;
      DrawToolStroke(image, s, points);
      const QPoint mid = ((QPointF(10, 10) + d.to) / 2).toPoint();
      EXPECT_EQ(image.pixel(mid) & 0xFFFFFFu, kRed & 0xFFFFFFu) << d.fill << " mode " << mode;
      EXPECT_GT(qAlpha(image.pixel(mid)), 200) << d.fill << " mode " << mode << " to " << d.to.x();
      // Smoothed edges may be translucent, but every painted pixel is the start colour.
      EXPECT_EQ(CountIf(image, [](QRgb p) { return qAlpha(p) && (p & 0xFFFFFF) != 0xFF0000; }), 0)
          << d.fill << " mode " << mode << " to " << d.to.x();
    }
  }
}

TEST(StrokeDrawing, TranslucentColourBlendsWithTheLayer) {
  QImage image = Filled(20, 20, 0xFF0000FFu);
  std::vector<QPointF> points;
  StrokeParams s = Spec(FilledRectangleTool, {5, 5}, {10, 10});
  s.Active = 0x80FF0000u;
  DrawToolStroke(image, s, points);
  const QRgb p = image.pixel(7, 7);
  EXPECT_EQ(qAlpha(p), 255);
  EXPECT_NEAR(qRed(p), 128, 2);
  EXPECT_NEAR(qBlue(p), 127, 2);
}

}  // namespace
