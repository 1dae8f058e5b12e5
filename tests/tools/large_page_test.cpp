// The largest page the New dialog allows, drawn on, moved and resized with the real tools.
#include <gtest/gtest.h>

#include "core/commands/layer_sliders.h"
#include "core/compositor.h"
#include "tool_fixtures.h"

namespace {

constexpr int kSide = IconDocument::kMaxPageSide;
constexpr std::size_t kLayerBytes = std::size_t(kSide) * kSide * 4;
constexpr QRgb kShade = 0x40000000u;

class LargePageTest : public ::testing::Test, protected ToolHarness {
 protected:
  void SetUp() override {
    NewPage(doc, kSide, kSide, false);
    doc.DocumentReady = true;
    for (uint32_t i = 0; i < 6; ++i) AddLayer(doc, Filled(kSide, kSide, kShade + i), 0, 0);
    doc.ClearHistory();
  }
  QRgb Shown(int x, int y) { return doc.Pages.LastComposite().pixel(x, y); }
};

TEST_F(LargePageTest, AStrokeInTheFarCornerStoresOnlyTheLayerItChanged) {
  tools.SelectTool(FilledRectangleTool);
  Drag(900, 950, 1020, 1020);
  ASSERT_EQ(doc.Snapshots.UndoPosition(), 1);
  // The step keeps the stroked layer's old pixels; the five layers the stroke did not touch are
  // the live document's own buffers, not copies, and the history counts each buffer once.
  const std::vector<IconLayer>& stored = doc.Snapshots.Slot(0).Layers;
  const std::vector<IconLayer>& live = doc.Model.Layers();
  ASSERT_EQ(stored.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stored[i].Image.constBits(), live[i].Image.constBits());
  EXPECT_NE(stored[5].Image.constBits(), live[5].Image.constBits());
  EXPECT_EQ(doc.Snapshots.OwnedBytes(), 6 * kLayerBytes);
  EXPECT_NE(doc.Model.Layers().back().Image.pixel(1000, 1000), kShade + 5);
  EXPECT_EQ(doc.Model.Layers().back().Image.pixel(100, 100), kShade + 5);
  EXPECT_EQ(doc.Pages.LastComposite(), ComposeLayers(doc.Model.Layers(), kSide, kSide));
  doc.Undo();
  EXPECT_EQ(doc.Model.Layers().back().Image.pixel(1000, 1000), kShade + 5);
  EXPECT_EQ(doc.Pages.LastComposite(), ComposeLayers(doc.Model.Layers(), kSide, kSide));
}

TEST_F(LargePageTest, MoveAndResizeReachTheFarCorner) {
  AddLayer(doc, Filled(40, 40, 0xFF00FF00u), 900, 900);
  tools.SelectTool(MoveTool);
  Drag(910, 910, 960, 970);
  EXPECT_EQ(doc.Model.Layers().back().Bounds, (LayerBounds{950, 960, 40, 40}));
  EXPECT_EQ(Shown(989, 999), 0xFF00FF00u);
  EXPECT_NE(Shown(949, 959), 0xFF00FF00u);

  // The resize slider at 70: the long side grows by 20 page pixels, the top-left stays.
  ASSERT_TRUE(ScaleSliderPressed(doc));
  ScaleSliderChanged(doc, 70);
  ScaleSliderReleased(doc);
  EXPECT_EQ(doc.Model.Layers().back().Bounds, (LayerBounds{950, 960, 60, 60}));
  EXPECT_EQ(doc.Model.Layers().back().Image.size(), QSize(60, 60));
  EXPECT_EQ(Shown(1009, 1019), 0xFF00FF00u);
  EXPECT_EQ(doc.Pages.LastComposite(), ComposeLayers(doc.Model.Layers(), kSide, kSide));
}

}  // namespace
