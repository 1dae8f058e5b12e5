#include "tools/color_panel.h"

#include <gtest/gtest.h>

#include "tool_fixtures.h"

namespace {

class ColorPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { NewPage(doc, 32, 32, false); }

  IconDocument doc;
  DrawingColors colors{{0xFFFF0000u, 0xFF0000FFu}, 0};
  int changes = 0;  // how often the window was told to mirror the panel
  ColorPanel panel{doc, colors, [this] { ++changes; }};
};

TEST_F(ColorPanelTest, SwatchesOpacityAndSwap) {
  colors.SwatchColors = {0x80FF0000u, 0xFF00FF00u};
  panel.SwatchClicked(1);
  EXPECT_EQ(colors.ActiveSwatch, 1);
  EXPECT_EQ(panel.Opacity().Value, 100);
  panel.ColorOpacityChanged(50);
  // 50 x 2.55 lies just below 127.5 in binary floating point, so it rounds down.
  EXPECT_EQ(colors.SwatchColors[1], 0x7F00FF00u);
  panel.ExchangeColor();
  EXPECT_EQ(colors.SwatchColors[0], 0x7F00FF00u);
  EXPECT_EQ(colors.SwatchColors[1], 0x80FF0000u);
  EXPECT_EQ(panel.Opacity().Value, 50);
  panel.ColorOpacityChanged(100);
  EXPECT_EQ(colors.SwatchColors[1], 0xFFFF0000u);
  panel.SwatchColorChosen(0, qRgb(1, 2, 3));  // takes the slider's opacity
  EXPECT_EQ(colors.SwatchColors[0], 0xFF010203u);
  EXPECT_EQ(colors.ActiveSwatch, 0);
  panel.SwatchColorChosen(1, std::nullopt);  // cancelled: the swatch still becomes active
  EXPECT_EQ(colors.SwatchColors[1], 0xFFFF0000u);
  EXPECT_EQ(colors.ActiveSwatch, 1);
  EXPECT_EQ(changes, 6);  // every command, the cancelled chooser too
}

TEST_F(ColorPanelTest, PageBackgroundHasNoUndoStep) {
  AddLayer(doc, Filled(4, 4, 0xFF000000u), 0, 0);
  panel.PageBackgroundChosen(qRgb(10, 20, 30));
  EXPECT_EQ(doc.Model.Background(), 0xFF0A141Eu);
  panel.PageBackgroundChosen(std::nullopt);
  EXPECT_EQ(doc.Model.Background(), 0xFF0A141Eu);
  EXPECT_EQ(changes, 1);  // a cancelled chooser changes nothing
  panel.TransparentBackground();
  EXPECT_EQ(doc.Model.Background(), 0u);
  EXPECT_FALSE(doc.CanUndo());
}

}  // namespace
