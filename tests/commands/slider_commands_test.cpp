/*
 * Checks the slider commands on one-layer documents: a press, any number of changes and a release
 * make a single undo step. Adjustment sliders recompute each change from the pixels saved at the
 * press, held in doc.Edit.AdjustSource until the release clears it. The tests also cover the
 * stored slider positions across undo and redo, and the one-shot sharpen.
 */
#include <gtest/gtest.h>

#include "command_fixtures.h"
#include "core/commands/adjustment_commands.h"
#include "core/commands/layer_sliders.h"

using namespace fixtures;

namespace {

constexpr ARGB kColour = MakeARGB(255, 200, 100, 40);

// The layer is an 8 x 8 numbered image, so any colour change shows in some pixel.
IconDocument OneLayer() {
  IconDocument doc = Page(8, 8);
  AddLayer(doc, Numbered(8, 8));
  return doc;
}

TEST(OpacitySlider, ADragIsOneUndoStep) {
  IconDocument doc = OneLayer();
  const int before = Steps(doc);
  ASSERT_TRUE(OpacitySliderPressed(doc));
  // Nine changes from 100 down to 20 still make one step, because the press and the release
  // bracket them.
  for (int v = 100; v >= 20; v -= 10) OpacitySliderChanged(doc, v);
  OpacitySliderReleased(doc);
  EXPECT_FLOAT_EQ(doc.Model.Layers()[0].Opacity, 0.2f);
  EXPECT_EQ(doc.Panel.Opacity, 20);
  // Opacity 0.2 on a fully opaque pixel gives alpha of 255 x 0.2 = 51 in the composite.
  EXPECT_NEAR(AlphaOf(doc.Pages.LastComposite().pixel(1, 1)), 51, 1);
  EXPECT_EQ(Steps(doc), before + 1);
  doc.Undo();
  EXPECT_FLOAT_EQ(doc.Model.Layers()[0].Opacity, 1.0f);
  EXPECT_EQ(doc.Panel.Opacity, 100);
}

TEST(OpacitySlider, WithoutASelectedLayerNothingIsRecorded) {
  IconDocument doc = OneLayer();
  // Selecting -1 leaves the layer in place but with nothing selected.
  doc.Model.Select(-1);
  const int before = Steps(doc);
  EXPECT_FALSE(OpacitySliderPressed(doc));
  // A change without a successful press must leave the layer untouched.
  OpacitySliderChanged(doc, 10);
  EXPECT_FLOAT_EQ(doc.Model.Layers()[0].Opacity, 1.0f);
  EXPECT_EQ(Steps(doc), before);
}

// One case: the slider and a position that changes the pixels, plus the rest position.
struct RestartCase {
  AdjustmentSlider slider;
  int away;
  int rest;  // the position that leaves the pixels as they were
};

TEST(AdjustmentSlider, EveryChangeStartsFromThePixelsAtThePress) {
  // Per the cases, hue rests at 0, saturation at 40, and brightness and contrast at 50.
  const std::vector<RestartCase> cases = {
      {AdjustmentSlider::Hue, 30, 0},
      {AdjustmentSlider::Saturation, 0, 40},
      {AdjustmentSlider::Brightness, 90, 50},
      {AdjustmentSlider::Contrast, 10, 50},
  };
  for (const RestartCase& c : cases) {
    IconDocument doc = OneLayer();
    const QImage original = doc.Model.Layers()[0].Image;
    const int before = Steps(doc);
    ASSERT_TRUE(AdjustmentSliderPressed(doc, c.slider));
    AdjustmentSliderChanged(doc, c.slider, c.away);
    EXPECT_NE(doc.Model.Layers()[0].Image, original) << int(c.slider);
    AdjustmentSliderChanged(doc, c.slider, c.away);  // not cumulative
    const QImage once = doc.Model.Layers()[0].Image;
    // Going back to rest gives the original pixels exactly, which only holds if each change starts
    // from the saved copy.
    AdjustmentSliderChanged(doc, c.slider, c.rest);
    EXPECT_EQ(doc.Model.Layers()[0].Image, original) << int(c.slider);
    AdjustmentSliderChanged(doc, c.slider, c.away);
    EXPECT_EQ(doc.Model.Layers()[0].Image, once) << int(c.slider);
    AdjustmentSliderReleased(doc, c.slider);
    EXPECT_TRUE(doc.Edit.AdjustSource().isNull());
    EXPECT_EQ(Steps(doc), before + 1);
    doc.Undo();
    EXPECT_EQ(doc.Model.Layers()[0].Image, original) << int(c.slider);
  }
}

TEST(AdjustmentSlider, ReleaseRemembersThePositionAndTheNextDragBuildsOnTheFirst) {
  IconDocument doc = Page(4, 4);
  AddLayer(doc, Solid(4, 4, kColour));
  AdjustmentSliderPressed(doc, AdjustmentSlider::Brightness);
  AdjustmentSliderChanged(doc, AdjustmentSlider::Brightness, 52);  // +10
  AdjustmentSliderReleased(doc, AdjustmentSlider::Brightness);
  // The layer keeps the released position, and the panel text shows 52 minus 50.
  EXPECT_EQ(doc.Model.Layers()[0].Brightness, 52);
  EXPECT_EQ(doc.Panel.BrightnessText, "2");
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(0, 0), MakeARGB(255, 210, 110, 50));

  // Mode 1 applies both sliders: the second drag adds the same offset again to the new pixels.
  AdjustmentSliderPressed(doc, AdjustmentSlider::Contrast);
  AdjustmentSliderChanged(doc, AdjustmentSlider::Contrast, 50);
  AdjustmentSliderReleased(doc, AdjustmentSlider::Contrast);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(0, 0), MakeARGB(255, 220, 120, 60));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(0, 0), MakeARGB(255, 220, 120, 60));
}

TEST(AdjustmentSlider, UndoAfterADragKeepsTheSliderPositionsForRedo) {
  IconDocument doc = OneLayer();
  AdjustmentSliderPressed(doc, AdjustmentSlider::Hue);
  AdjustmentSliderChanged(doc, AdjustmentSlider::Hue, 20);
  AdjustmentSliderReleased(doc, AdjustmentSlider::Hue);
  const QImage adjusted = doc.Model.Layers()[0].Image;
  doc.Undo();
  // Undo resets the hue slider to 0, and redo brings back both the pixels and the position 20.
  EXPECT_EQ(doc.Panel.Hue, 0);
  doc.Redo();
  EXPECT_EQ(doc.Model.Layers()[0].Image, adjusted);
  EXPECT_EQ(doc.Panel.Hue, 20);
}

TEST(SharpenCommand, IsOneStepAndLeavesTheEdgeAlone) {
  IconDocument doc = Page(3, 3);
  QImage img = Solid(3, 3, MakeARGB(255, 90, 90, 90));
  img.setPixel(1, 1, MakeARGB(255, 100, 100, 100));
  AddLayer(doc, img);
  const int before = Steps(doc);
  ASSERT_TRUE(ApplySharpen(doc));
  // The centre pixel, 10 above its neighbours, is pushed to 103, while the border pixel (0, 0)
  // keeps 90.
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(1, 1), MakeARGB(255, 103, 103, 103));
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(0, 0), MakeARGB(255, 90, 90, 90));
  EXPECT_TRUE(doc.Edit.AdjustSource().isNull());
  EXPECT_EQ(Steps(doc), before + 1);
  doc.Undo();
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(1, 1), MakeARGB(255, 100, 100, 100));
}

}  // namespace
