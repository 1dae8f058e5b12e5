/*
 * Exercises the layer commands on documents built from the fixtures: merging down, reordering,
 * flips and quarter turns, deletion, the resize slider, panel selection and the layer limit. Each
 * test checks the layer stack, the selection, bounds and hit regions, and counts undo steps with
 * Steps before and after the command. Many tests then undo to see the earlier state come back.
 * Tagged stacks give each layer its own number in the blue byte, so Tags can read the order from
 * the bottom up. Commands return false when they do nothing, and in those cases no step is
 * expected.
 */
#include "core/commands/layer_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "command_fixtures.h"
#include "core/commands/layer_sliders.h"
#include "core/window_state.h"

using namespace fixtures;

namespace {

constexpr ARGB kRed = MakeARGB(255, 255, 0, 0);
constexpr ARGB kBlue = MakeARGB(255, 0, 0, 255);

// Four 8 x 8 layers tagged 1 to 4 from the bottom, layer `selected` selected.
IconDocument Tagged(int count, int selected) {
  IconDocument doc = Page(8, 8);
  // Layer i gets blue value i + 1, so the tags read 1, 2, and so on from the bottom.
  for (int i = 0; i < count; ++i) AddLayer(doc, Solid(8, 8, MakeARGB(255, 0, 0, i + 1)));
  doc.Model.Select(selected);
  return doc;
}

std::vector<int> Tags(const IconDocument& doc) {
  std::vector<int> tags;
  // Tags are listed from index 0, the bottom layer, upward.
  for (const IconLayer& layer : doc.Model.Layers()) tags.push_back(Tag(layer));
  return tags;
}

TEST(MergeDown, CoversBothBoundsInOneLayerAndRecordsTwoSteps) {
  IconDocument doc = Page(64, 64);
  AddLayer(doc, Solid(32, 32, kRed), 0, 0);
  AddLayer(doc, Solid(32, 32, kBlue), 16, 16);
  const int before = Steps(doc);

  // The red square spans (0, 0) to (32, 32) and the blue one (16, 16) to (48, 48), so their union
  // is the 48 x 48 box at the origin.
  ASSERT_TRUE(CombineIcon(doc));
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  const IconLayer& merged = doc.Model.Layers()[0];
  EXPECT_EQ(merged.Bounds, (LayerBounds{0, 0, 48, 48}));
  EXPECT_EQ(merged.BaseBounds, merged.Bounds);
  EXPECT_EQ(merged.Image.size(), QSize(48, 48));
  EXPECT_EQ(merged.ImageWidth, 48);
  EXPECT_FLOAT_EQ(merged.Opacity, 1.0f);
  EXPECT_EQ(merged.Image.pixel(0, 0), kRed);
  EXPECT_EQ(merged.Image.pixel(20, 20), kBlue);  // the upper layer wins where both lie
  EXPECT_EQ(merged.Image.pixel(47, 47), kBlue);
  // (40, 5) lies right of the red square and above the blue one, so it stays transparent and
  // outside the hit region.
  EXPECT_EQ(AlphaOf(merged.Image.pixel(40, 5)), 0);
  EXPECT_TRUE(merged.HitRegion.contains(QPoint(0, 0)));
  EXPECT_TRUE(merged.HitRegion.contains(QPoint(47, 47)));
  EXPECT_FALSE(merged.HitRegion.contains(QPoint(40, 5)));

  // The merge counts as two steps, and either single undo is expected to bring back both layers
  // with the upper one unchanged.
  EXPECT_EQ(Steps(doc), before + 2);
  for (int undo = 0; undo < 2; ++undo) {
    doc.Undo();
    ASSERT_EQ(doc.LayerCount(), 2) << "undo " << undo;
    EXPECT_EQ(doc.Model.Layers()[1].Bounds, (LayerBounds{16, 16, 32, 32}));
    EXPECT_EQ(doc.Model.Layers()[1].Image.pixel(0, 0), kBlue);
  }
}

TEST(MergeDown, BakesTheUpperOpacityAndShowsFullOpacity) {
  IconDocument doc = Page(32, 32);
  AddLayer(doc, Solid(8, 8, 0));
  AddLayer(doc, Solid(8, 8, kBlue)).Opacity = 0.5f;
  doc.Panel.Opacity = 50;
  ASSERT_TRUE(CombineIcon(doc));
  // The blue layer at opacity 0.5 over a transparent one gives alpha of about 255 x 0.5 = 128 once
  // baked into the pixels. The merged layer itself is then at opacity 1, and the panel shows 100.
  EXPECT_NEAR(AlphaOf(doc.Model.Layers()[0].Image.pixel(3, 3)), 128, 1);
  EXPECT_FLOAT_EQ(doc.Model.Layers()[0].Opacity, 1.0f);
  EXPECT_EQ(doc.Panel.Opacity, 100);
}

TEST(MergeDown, BottomLayerHasNothingToMergeInto) {
  // With layer 0 selected there is no layer below to merge into.
  IconDocument doc = Tagged(2, 0);
  const int before = Steps(doc);
  EXPECT_FALSE(CombineIcon(doc));
  EXPECT_EQ(doc.LayerCount(), 2);
  EXPECT_EQ(Steps(doc), before);
}

// One reorder case: the mode, the selected index before, the expected tags from the bottom up and
// the selected index after.
struct OrderCase {
  LayerOrder mode;
  int selected;
  std::vector<int> tags;
  int selectedAfter;
};

TEST(LayerOrder, MovesTheSelectedLayerAndRecordsAStep) {
  // For example, ToFront from index 1 lifts tag 2 to the top, giving 1, 3, 4, 2, and the selection
  // follows it to index 3.
  const std::vector<OrderCase> cases = {
      {LayerOrder::ToFront, 1, {1, 3, 4, 2}, 3},
      {LayerOrder::ToBack, 2, {3, 1, 2, 4}, 0},
      {LayerOrder::BackOne, 1, {2, 1, 3, 4}, 0},
      {LayerOrder::ForwardOne, 1, {1, 3, 2, 4}, 2},
      // Past either end: nothing moves, but the step is still taken.
      {LayerOrder::ToFront, 3, {1, 2, 3, 4}, 3},
      {LayerOrder::ForwardOne, 3, {1, 2, 3, 4}, 3},
      {LayerOrder::BackOne, 0, {1, 2, 3, 4}, 0},
  };
  for (const OrderCase& c : cases) {
    IconDocument doc = Tagged(4, c.selected);
    const int before = Steps(doc);
    ASSERT_TRUE(ChangeLayerOrder(doc, c.mode));
    EXPECT_EQ(Tags(doc), c.tags) << int(c.mode) << " from " << c.selected;
    EXPECT_EQ(doc.Model.SelectedIndex(), c.selectedAfter) << int(c.mode) << " from " << c.selected;
    EXPECT_EQ(Steps(doc), before + 1);
    // One undo restores the original order in every case, including those where nothing moved.
    doc.Undo();
    EXPECT_EQ(Tags(doc), (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(LayerOrder, OneLayerTakesNoStep) {
  IconDocument doc = Tagged(1, 0);
  const int before = Steps(doc);
  // A lone layer cannot move, so the command refuses and takes no step.
  EXPECT_FALSE(ChangeLayerOrder(doc, LayerOrder::ToBack));
  EXPECT_EQ(Steps(doc), before);
}

// One flip case: the mode, the image size it should produce and the mapping back into the source.
struct FlipCase {
  FlipRotate mode;
  QSize size;
  // Where the pixel now at (x, y) came from in the 4 x 2 source.
  std::function<QPoint(int x, int y)> from;
};

TEST(FlipRotate, TransformsTheImageAndKeepsBoundsInStepForNonSquareLayers) {
  // Quarter turns swap width and height, so 4 x 2 becomes 2 x 4. Rotate90CW takes the new (0, 0)
  // from source (0, 1), the bottom-left pixel. Rotate90CWW maps (x, y) to (y, x), a mirror across
  // the diagonal.
  const std::vector<FlipCase> cases = {
      {FlipRotate::FlipHorizontal, {4, 2}, [](int x, int y) { return QPoint(3 - x, y); }},
      {FlipRotate::FlipVertical, {4, 2}, [](int x, int y) { return QPoint(x, 1 - y); }},
      {FlipRotate::Rotate90CW, {2, 4}, [](int x, int y) { return QPoint(y, 1 - x); }},
      {FlipRotate::Rotate90CWW, {2, 4}, [](int x, int y) { return QPoint(y, x); }},
  };
  const QImage source = Numbered(4, 2);
  for (const FlipCase& c : cases) {
    IconDocument doc = Page(16, 16);
    // Placing the layer at (3, 5) lets the test see that the top-left corner stays put while the
    // size changes.
    AddLayer(doc, source, 3, 5);
    const int before = Steps(doc);
    ASSERT_TRUE(FlipRotateLayer(doc, c.mode));
    const IconLayer& layer = doc.Model.Layers()[0];
    ASSERT_EQ(layer.Image.size(), c.size) << int(c.mode);
    EXPECT_EQ(layer.ImageWidth, c.size.width());
    EXPECT_EQ(layer.ImageHeight, c.size.height());
    EXPECT_EQ(layer.Bounds, (LayerBounds{3, 5, float(c.size.width()), float(c.size.height())}));
    EXPECT_EQ(layer.HitRegion.boundingRect(), QRect(QPoint(3, 5), c.size));
    for (int y = 0; y < c.size.height(); ++y) {
      for (int x = 0; x < c.size.width(); ++x) {
        const QPoint p = c.from(x, y);
        EXPECT_EQ(layer.Image.pixel(x, y), source.pixel(p))
            << int(c.mode) << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(Steps(doc), before + 1);
    // The composite follows the new shape.
    EXPECT_EQ(doc.Pages.LastComposite().pixel(3, 5), layer.Image.pixel(0, 0));
  }
}

TEST(FlipRotate, DiagonalMirrorTwiceAndQuarterTurnFourTimesReturnTheImage) {
  IconDocument doc = Page(16, 16);
  AddLayer(doc, Numbered(5, 3), 2, 2);
  // Two diagonal mirrors give back the 5 x 3 image, and the four quarter turns below also return
  // the original bounds.
  for (int i = 0; i < 2; ++i) FlipRotateLayer(doc, FlipRotate::Rotate90CWW);
  EXPECT_EQ(doc.Model.Layers()[0].Image, Numbered(5, 3));
  for (int i = 0; i < 4; ++i) FlipRotateLayer(doc, FlipRotate::Rotate90CW);
  EXPECT_EQ(doc.Model.Layers()[0].Image, Numbered(5, 3));
  EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{2, 2, 5, 3}));
  // Every step was recorded, and the first state is still there.
  for (int i = 0; i < 6; ++i) doc.Undo();
  EXPECT_EQ(doc.Model.Layers()[0].Image, Numbered(5, 3));
}

TEST(DeleteLayer, LastLayerEmptiesTheStackAndUndoBringsItBack) {
  IconDocument doc = Tagged(1, 0);
  const int before = Steps(doc);
  ASSERT_TRUE(DeleteIcon(doc, true));
  EXPECT_EQ(doc.LayerCount(), 0);
  // Index -1 means no layer is selected once the stack is empty.
  EXPECT_EQ(doc.Model.SelectedIndex(), -1);
  EXPECT_FALSE(ComputeWindowState(doc).CtlScroll21.Enabled);
  EXPECT_EQ(AlphaOf(doc.Pages.LastComposite().pixel(0, 0)), 0);
  EXPECT_EQ(Steps(doc), before + 1);
  EXPECT_FALSE(DeleteIcon(doc, true));  // nothing selected: no step
  EXPECT_EQ(Steps(doc), before + 1);
  doc.Undo();
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  EXPECT_EQ(Tag(doc.Model.Layers()[0]), 1);
}

TEST(DeleteLayer, SelectsTheLayerBelow) {
  // Each tuple is the deleted index, the expected tags and the selection after. Deleting the
  // bottom layer leaves index 0, now tag 2, selected.
  for (auto [selected, tags, after] : std::vector<std::tuple<int, std::vector<int>, int>>{
           {1, {1, 3}, 0}, {0, {2, 3}, 0}, {2, {1, 2}, 1}}) {
    IconDocument doc = Tagged(3, selected);
    ASSERT_TRUE(DeleteIcon(doc, true));
    EXPECT_EQ(Tags(doc), tags) << "deleting " << selected;
    EXPECT_EQ(doc.Model.SelectedIndex(), after);
  }
}

// One resize case: the layer size, the final slider position and the bounds expected while
// dragging.
struct ResizeCase {
  QSize size;
  int position;
  LayerBounds dragged;
};

TEST(ResizeSlider, DragScalesTheLongSideAndReleaseResamplesOnce) {
  // Position 50 means no change, and the long side moves by the position minus 50 pixels while the
  // aspect ratio is kept. So 40 x 20 at 60 grows to 50 x 25, and at 30 it shrinks to 20 x 10. At 0
  // the long side would be -40, and it is held at one pixel.
  const std::vector<ResizeCase> cases = {
      {{40, 20}, 60, {5, 6, 50, 25}},
      {{20, 40}, 60, {5, 6, 25, 50}},
      {{40, 20}, 30, {5, 6, 20, 10}},
      // Shrinking past nothing keeps a pixel on each side.
      {{10, 5}, 0, {5, 6, 1, 1}},
  };
  for (const ResizeCase& c : cases) {
    IconDocument doc = Page(100, 100);
    AddLayer(doc, Solid(c.size.width(), c.size.height(), kRed), 5, 6);
    const int before = Steps(doc);
    ASSERT_TRUE(ScaleSliderPressed(doc));
    // A change halfway comes first, 55 for a target of 60. The final bounds must come from the
    // size at the press, because building on the previous change would give 45 + 10 = 55 rather
    // than 50.
    ScaleSliderChanged(doc, (50 + c.position) / 2);
    ScaleSliderChanged(doc, c.position);
    IconLayer& layer = doc.Model.Layers()[0];
    EXPECT_EQ(layer.Bounds, c.dragged) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(layer.Image.size(), c.size);  // not resampled while dragging
    // The text shows the offset from the centre, so 60 reads "10".
    EXPECT_EQ(doc.Panel.ScaleText, QString::number(c.position - 50));

    // Release resamples the image once to the dragged size, resets the slider to 50 and clears the
    // adjustment source.
    ScaleSliderReleased(doc);
    const QSize resized(int(c.dragged.Width), int(c.dragged.Height));
    EXPECT_EQ(layer.Image.size(), resized);
    EXPECT_EQ(layer.ImageWidth, resized.width());
    EXPECT_EQ(layer.BaseBounds, layer.Bounds);
    EXPECT_EQ(layer.HitRegion.boundingRect(), QRect(QPoint(5, 6), resized));
    EXPECT_EQ(layer.Image.pixel(resized.width() - 1, resized.height() - 1), kRed);
    EXPECT_EQ(doc.Panel.Scale, 50);
    EXPECT_EQ(doc.Panel.ScaleText, "0");
    EXPECT_TRUE(doc.Edit.AdjustSource().isNull());
    EXPECT_EQ(Steps(doc), before + 1);
    doc.Undo();
    EXPECT_EQ(doc.Model.Layers()[0].Image.size(), c.size);
  }
}

// A layer still drawn from its drawing is drawn again at its new size on release, and keeps it.
TEST(ResizeSlider, ALayerDrawnFromItsDrawingIsDrawnAgainAtItsNewSize) {
  // One-pixel checks: resampling would blur them, drawing them again keeps them sharp.
  auto drawing = std::make_shared<Drawing>(
      [](int x, int y, QSize) { return (x + y) % 2 ? 0xFF0000FFu : 0xFFFFFF00u; });
  // AttachSource links the added layer to the drawing, so release draws it again rather than
  // resampling, and 40 x 40 at position 60 gives 50 x 50.
  IconDocument doc = Page(100, 100);
  AddLayer(doc, drawing->Layer({40, 40}), 5, 6);
  doc.Model.Layers()[0].AttachSource(drawing);
  ASSERT_TRUE(ScaleSliderPressed(doc));
  ScaleSliderChanged(doc, 60);
  ScaleSliderReleased(doc);
  const IconLayer& layer = doc.Model.Layers()[0];
  EXPECT_EQ(layer.Image.size(), QSize(50, 50));
  EXPECT_EQ(layer.Image, drawing->Layer({50, 50}));
  EXPECT_TRUE(layer.RendersFromSource());
  EXPECT_EQ(layer.HitRegion.boundingRect(), QRect(5, 6, 50, 50));
  doc.Undo();
  EXPECT_EQ(doc.Model.Layers()[0].Image.size(), QSize(40, 40));
  // Undo brings back the 40 x 40 pixels together with the link to the drawing.
  EXPECT_TRUE(doc.Model.Layers()[0].RendersFromSource());
}

TEST(LayerPanel, SelectingShowsTheLayerAndToggleTakesNoStep) {
  IconDocument doc = Tagged(3, 2);
  doc.Model.Layers()[0].Opacity = 0.3f;
  doc.Model.Layers()[0].Hue = 70;
  // Selecting copies the layer's values to the panel: opacity 0.3 shows as 30, and hue 70 shows as
  // 70.
  ASSERT_TRUE(SelectLayer(doc, 0));
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  EXPECT_EQ(doc.Panel.Opacity, 30);
  EXPECT_EQ(doc.Panel.Hue, 70);
  // Layer 0 is the bottom, so merging down is disabled while it is selected.
  EXPECT_FALSE(ComputeWindowState(doc).LayerBar[LayerMergeDown].Enabled);
  // With three layers, index 3 is out of range and the call refuses.
  EXPECT_FALSE(SelectLayer(doc, 3));

  const int before = Steps(doc);
  // Hiding takes no undo step, and with the selected layer hidden the order control is disabled
  // too.
  ASSERT_TRUE(LayerBarToggleVisible(doc));
  EXPECT_FALSE(doc.Model.Layers()[0].Visible);
  EXPECT_FALSE(ComputeWindowState(doc).LayerBar[LayerHide].Pressed);
  EXPECT_FALSE(ComputeWindowState(doc).LayerBar[LayerSetOrder].Enabled);
  EXPECT_EQ(Steps(doc), before);
}

TEST(LayerLimit, CommandsThatAddALayerRefuseAFullStack) {
  IconDocument doc = Page(4, 4);
  AddLayer(doc, Solid(4, 4, kRed));
  doc.Model.Layers().resize(IconDocument::kMaxLayers, doc.Model.Layers()[0]);
  const int before = Steps(doc);
  // LayerBarNewLayer refuses once the stack holds kMaxLayers layers.
  EXPECT_FALSE(LayerBarNewLayer(doc));
  EXPECT_EQ(doc.LayerCount(), IconDocument::kMaxLayers);
  EXPECT_EQ(Steps(doc), before);
}

}  // namespace
