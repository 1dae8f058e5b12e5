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
