// The canvas on a screen scaled to 150 %: the whole process runs at that scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <set>
#include <utility>

#include "core/icon_document.h"
#include "core/commands/drawing_colors.h"
#include "shell/canvas_input.h"
#include "shell/scene_widget.h"

namespace {

// At Original Size every page pixel of a one-pixel checker is one device pixel of its own colour:
// a scaled copy would show runs of two and one.
TEST(SceneScale, PagePixelsAreWholeDevicePixelsToDrawAndToPoint) {
  const int side = 9;
  QImage checker(side, side, QImage::Format_ARGB32);
  const auto colour = [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) checker.setPixel(x, y, colour(x, y));
  }
  IconDocument doc;
  doc.InitDocument(side, side, true);
  doc.View.Animating = false;
  doc.Model.Layers()[0].SetImage(checker);
  doc.Pages.Rebuild(doc.Model, CompositeCache{});
  doc.View.Zoom = 1.0;

  SceneWidget scene(doc);
  scene.LayerFrameVisible = false;  // the dotted frame would cover the page's edge pixels
  scene.resize(101, 71);
  scene.show();
  const double ratio = scene.devicePixelRatioF();
  ASSERT_EQ(ratio, 1.5);
  const QImage shot = scene.grab().toImage();
  ASSERT_EQ(shot.size(), QSize(152, 107));
  EXPECT_EQ(QSize(doc.View.SceneWidth, doc.View.SceneHeight), shot.size());

  const QPoint origin = doc.View.PageOrigin(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      EXPECT_EQ(shot.pixel(origin + QPoint(x, y)), colour(x, y)) << x << "," << y;
    }
  }
  // Around the page: its outline, then the canvas grey.
  EXPECT_NE(shot.pixel(origin + QPoint(side, 3)), 0xFFFFFFFFu);
  EXPECT_EQ(shot.pixel(origin + QPoint(side + 1, 3)), CanvasView::kCanvasGrey);
  EXPECT_EQ(shot.pixel(origin + QPoint(3, -2)), CanvasView::kCanvasGrey);

  // A whole zoom of 3 shows each page pixel as a 3 x 3 device square.
  doc.View.Zoom = 3.0;
  doc.RenderCanvas(true);
  const QImage zoomed = scene.grab().toImage();
  const QPoint at = doc.View.PageOrigin(side * 3, side * 3);
  for (int y = 0; y < side * 3; ++y) {
    for (int x = 0; x < side * 3; ++x) {
      ASSERT_EQ(zoomed.pixel(at + QPoint(x, y)), colour(x / 3, y / 3)) << x << "," << y;
    }
  }

  // A click at a logical position erases the page pixel drawn on the device pixel under it.
  DrawingColors colors;
  CanvasInput input(doc, colors, &scene);
  input.Tools().SelectTool(PencilEraserTool);
  std::set<std::pair<int, int>> expected;
  const int ly = int(std::ceil((at.y() + 4) / ratio));
  for (int lx = int(std::ceil(at.x() / ratio)); (lx + 1) * ratio < at.x() + side * 3; ++lx) {
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(lx, ly));
    const int dx = int(std::floor(lx * ratio)) - at.x(), dy = int(std::floor(ly * ratio)) - at.y();
    expected.insert({dx / 3, dy / 3});
  }
  std::set<std::pair<int, int>> erased;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (qAlpha(doc.Model.Layers()[0].Image.pixel(x, y)) == 0) erased.insert({x, y});
    }
  }
  EXPECT_EQ(erased, expected);
  EXPECT_EQ(expected.size(), size_t(side));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
