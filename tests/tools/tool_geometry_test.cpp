#include <gtest/gtest.h>

#include "tool_fixtures.h"
#include "tools/tool_geometry.h"

namespace {

TEST(ToolGeometry, CanvasPointsFloorIntoPagePixels) {
  IconDocument doc;
  NewPage(doc, 16, 16);
  ShowPage(doc, 4.0, 10, 10);
  ASSERT_EQ(PageOrigin(doc), QPointF(10, 10));
  struct Case {
    float x, y;
    QPoint page;
  };
  const Case cases[] = {
      {13.9f, 10.0f, {0, 0}}, {14.0f, 9.9f, {1, -1}}, {10.0f, 10.0f, {0, 0}},
      {9.99f, 73.9f, {-1, 15}}, {74.0f, 74.0f, {16, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanvasToPage(doc, c.x, c.y), c.page) << c.x << "," << c.y;
  }
  // Layer pixels are page pixels less the layer's position.
  doc.Model.Layers()[0].Bounds.X = 3;
  doc.Model.Layers()[0].Bounds.Y = -2;
  EXPECT_EQ(CanvasToLayer(doc, 14.0f, 9.9f), QPointF(-2, 1));
}

TEST(ToolGeometry, NormalizeCornersOrdersAndRaisesNegativeX) {
  struct Case {
    float x2, y2, x1, y1;
    QRectF box;
  };
  const Case cases[] = {
      {6, 8, 2, 3, {2, 3, 4, 5}},
      {3, 4, 5, 7, {3, 4, 2, 3}},
      {-4, 2, 3, -1, {0, -1, 3, 3}},  // x raised to 0, y used as given
      {5, 5, 5, 5, {5, 5, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeCorners(c.x2, c.y2, c.x1, c.y1), c.box);
}

TEST(ToolGeometry, ClampToPageKeepsPointsOnThePage) {
  IconDocument doc;
  NewPage(doc, 10, 5);
  ShowPage(doc, 2.0, 7, 3);
  struct Case {
    float x, y, cx, cy;
  };
  const Case cases[] = {
      {0, 0, 7, 3}, {7, 3, 7, 3}, {12.5f, 8, 12.5f, 8}, {27, 13, 27, 13}, {40, 50, 27, 13},
  };
  for (const Case& c : cases) {
    float x = c.x, y = c.y;
    ClampToPage(doc, x, y);
    EXPECT_EQ(QPointF(x, y), QPointF(c.cx, c.cy));
  }
  EXPECT_FLOAT_EQ(PointDistance(QPointF(1, 1), QPointF(4, 5)), 5.0f);
}

}  // namespace

namespace {

// At every screen scale and whole zoom each page pixel is drawn as one z x z square of device
// pixels, and a pointer over any device pixel picks the page pixel drawn there.
TEST(ToolGeometry, PagePixelsAreWholeDeviceSquaresAtEveryScale) {
  const int pw = 5, ph = 3;
  QImage page(pw, ph, QImage::Format_ARGB32);
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) page.setPixel(x, y, qRgb(30 + 40 * x, 30 + 60 * y, 7));
  }
  const auto pagePixelOf = [&](QRgb c) {
    for (int y = 0; y < ph; ++y) {
      for (int x = 0; x < pw; ++x) {
        if (page.pixel(x, y) == c) return QPoint(x, y);
      }
    }
    return QPoint(-1, -1);
  };
  for (const double r : {1.0, 1.25, 1.5, 2.0}) {
    for (int z = 1; z <= 20; ++z) {
      SCOPED_TRACE(testing::Message() << "ratio " << r << " zoom " << z);
      IconDocument doc;
      NewPage(doc, pw, ph);
      // Odd logical sizes: the centred page lands half a device pixel off at some scales.
      const QSize device = CanvasView::DeviceSize(QSize(101, 71), r);
      doc.View.Zoom = z;
      doc.View.PixelGrid = false;
      doc.View.SceneWidth = device.width();
      doc.View.SceneHeight = device.height();
      doc.View.SettleScrollBars(pw, ph);
      QImage canvas(device, QImage::Format_ARGB32);
      QPainter p(&canvas);
      doc.View.RenderCanvas(p, page, 0xFFFFFFFFu, nullptr);
      p.end();
      std::vector<QRect> squares(pw * ph);
      std::vector<int> counts(pw * ph, 0);
      int mismatches = 0;
      for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
          const QPoint drawn = pagePixelOf(canvas.pixel(x, y));
          // The pointer as the platform reports it: the device position over the ratio.
          const QPointF at = CanvasView::DevicePoint(QPointF(x / r, y / r), r);
          const QPoint picked = CanvasToPage(doc, float(at.x()), float(at.y()));
          const bool onPage = picked.x() >= 0 && picked.y() >= 0 && picked.x() < pw &&
                              picked.y() < ph;
          if (drawn.x() < 0) {
            if (onPage) ++mismatches;
            continue;
          }
          if (picked != drawn) ++mismatches;
          const int i = drawn.y() * pw + drawn.x();
          squares[i] |= QRect(x, y, 1, 1);
          ++counts[i];
        }
      }
      EXPECT_EQ(mismatches, 0);
      const QPoint origin = squares[0].topLeft();
      for (int i = 0; i < pw * ph; ++i) {
        const QPoint at(origin.x() + (i % pw) * z, origin.y() + (i / pw) * z);
        EXPECT_EQ(squares[i], QRect(at, QSize(z, z))) << "page pixel " << i;
        EXPECT_EQ(counts[i], z * z) << "page pixel " << i;
      }
    }
  }
}

}  // namespace
