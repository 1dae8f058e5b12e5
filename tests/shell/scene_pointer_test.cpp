// On a scaled screen the pointer, read in the window's device pixels, picks the page pixel drawn
// under it, wherever the canvas stands in its window. The scale is fixed per process
// (GLYPH_SCENE_SCALE), so this file runs once per scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <cmath>

#include "core/icon_document.h"
#include "shell/scene_widget.h"
#include "tools/tool_geometry.h"

namespace {

// Page pixel (x, y) has red x and green y, so a screenshot names the page pixel it shows.
QImage NumberedPage(int w, int h) {
  QImage page(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) page.setPixel(x, y, qRgb(40 + x, 40 + y, 200));
  }
  return page;
}

TEST(ScenePointer, EveryDevicePixelPicksThePagePixelDrawnOnIt) {
  const int pw = 7, ph = 5;
  IconDocument doc;
  doc.InitDocument(pw, ph, true);
  doc.View.Animating = false;
  doc.View.PixelGrid = false;
  doc.Model.Layers()[0].SetImage(NumberedPage(pw, ph));
  doc.Pages.Rebuild(doc.Model, CompositeCache{});
  SceneWidget scene(doc);
  scene.LayerFrameVisible = false;
  scene.resize(37, 29);
  scene.show();
  const double ratio = scene.devicePixelRatioF();
  ASSERT_EQ(ratio, QByteArray(GLYPH_SCENE_SCALE).toDouble());
  for (int zoom = 1; zoom <= 4; ++zoom) {
    doc.View.Zoom = zoom;
    doc.RenderCanvas(true);
    // The widget at every logical offset a window could give it within a few device pixels.
    for (int ox = 0; ox < 4; ++ox) {
      for (int oy = 0; oy < 4; ++oy) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " offset " << ox << "," << oy);
        const QPoint offset(ox, oy);
        const QSize logical = scene.size() + QSize(ox + 2, oy + 2);
        QImage window(QSize(int(std::ceil(logical.width() * ratio)),
                            int(std::ceil(logical.height() * ratio))),
                      QImage::Format_ARGB32);
        window.setDevicePixelRatio(ratio);
        window.fill(Qt::black);
        scene.render(&window, offset);  // as the window's backing store paints it
        int picked = 0, mismatches = 0;
        for (int y = 0; y < window.height(); ++y) {
          for (int x = 0; x < window.width(); ++x) {
            const QRgb c = window.pixel(x, y);
            if (qBlue(c) != 200) continue;  // not the page
            const QPoint drawn(qRed(c) - 40, qGreen(c) - 40);
            const QPointF at = SceneWidget::CanvasPointFromWindow(QPointF(x, y), offset, ratio);
            if (CanvasToPage(doc, float(at.x()), float(at.y())) != drawn) ++mismatches;
            ++picked;
          }
        }
        EXPECT_EQ(picked, pw * ph * zoom * zoom);  // every page pixel a whole z x z square
        EXPECT_EQ(mismatches, 0);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", GLYPH_SCENE_SCALE);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
