/*
 * Runs each style and effect command through a shared table and checks the common rules. These are
 * one undo step, the expected number of added layers, a selected layer afterward, and the context
 * tip reported through doc.Hooks.ShowTips. They also include a full restore on undo and a whole
 * redo. Later tests compare the new layers with ClsFilters results computed directly on the same
 * icon. They also check the placement, opacity and hit regions of the overlays, the iOS tile
 * stack, the drop shadow, the reflection, the shade and the state effects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_fixtures.h"
#include "core/commands/adjustment_commands.h"
#include "core/commands/effect_commands.h"
#include "core/commands/layer_commands.h"
#include "core/commands/style_commands.h"
#include "filters/filters.h"

using namespace fixtures;

namespace {

constexpr ARGB kIconColour = MakeARGB(255, 180, 90, 30);
// SwatchColors[0] is the colour the iOS tile is filled with and the one the origami overlay is
// compared against.
const DrawingColors kColors{{MakeARGB(255, 0, 128, 255), MakeARGB(255, 255, 255, 255)}, 0};

// A 32 x 32 icon: an opaque square with a transparent 4-pixel margin.
QImage Icon() {
  // The opaque square covers (4, 4) to (27, 27), so styles that trace the shape see a margin on
  // each side.
  QImage img = Solid(32, 32, 0);
  for (int y = 4; y < 28; ++y) {
    for (int x = 4; x < 28; ++x) img.setPixel(x, y, kIconColour);
  }
  return img;
}

// One command: its name, how to run it, how many layers it should add and the tip expected.
struct CommandCase {
  std::string name;
  std::function<bool(IconDocument&)> run;
  int addedLayers;
  int tip;  // the context tip the command shows; 0 for none
};

std::vector<CommandCase> Commands() {
  // The run field takes only a document, so commands that need a mode or colours are wrapped in
  // lambdas.
  return {
      {"Crystal", ApplyCrystalStyle, 1, 9},
      {"Origami vertical", [](IconDocument& d) { return ApplyOrigamiStyle(d, 1, kColors); }, 1, 9},
      {"Origami horizontal", [](IconDocument& d) { return ApplyOrigamiStyle(d, 2, kColors); }, 1, 9},
      {"IOS", [](IconDocument& d) { return ApplyIosStyle(d, kColors); }, 2, 14},
      {"Vista", ApplyVistaStyle, 1, 11},
      {"Irradiation", ApplyIrradiation, 0, 2},
      {"Mac", ApplyMacStyle, 0, 2},
      {"Blur", ApplyBlur, 0, 0},
      {"Sharpen", ApplySharpen, 0, 0},
      {"Reflection", ApplyReflection, 1, 8},
      {"Shade", ApplyShade, 1, 10},
      {"Drop Shadow", ApplyDropShadow, 1, 0},
      {"Disabled State", ApplyDisabledState, 0, 2},
      {"Hot State", ApplyHotState, 0, 2},
  };
}

IconDocument IconDocumentAt(float x, float y) {
  IconDocument doc = Page(64, 64);
  AddLayer(doc, Icon(), x, y);
  return doc;
}

TEST(StylesAndEffects, OneStepEachAndOneUndoRestoresTheDocument) {
  for (const CommandCase& c : Commands()) {
    IconDocument doc = IconDocumentAt(10, 12);
    const int before = Steps(doc);
    std::vector<int> tips;
    // The hook collects each tip shown, so the list can be compared with the single expected tip
    // or with none.
    doc.Hooks.ShowTips = [&](int tip, bool) { tips.push_back(tip); };
    ASSERT_TRUE(c.run(doc)) << c.name;
    EXPECT_EQ(Steps(doc), before + 1) << c.name;
    EXPECT_EQ(doc.LayerCount(), 1 + c.addedLayers) << c.name;
    EXPECT_TRUE(doc.Selected()) << c.name;
    EXPECT_EQ(tips, c.tip ? std::vector<int>{c.tip} : std::vector<int>{}) << c.name;
    // One undo must remove every added layer and reset the icon's pixels, bounds, opacity and
    // clipping, whatever the command changed.
    doc.Undo();
    EXPECT_EQ(Steps(doc), before) << c.name;
    ASSERT_EQ(doc.LayerCount(), 1) << c.name;
    EXPECT_EQ(doc.Model.SelectedIndex(), 0) << c.name;
    EXPECT_EQ(doc.Model.Layers()[0].Image, Icon()) << c.name;
    EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{10, 12, 32, 32})) << c.name;
    EXPECT_EQ(doc.Model.Layers()[0].Opacity, 1.0f) << c.name;
    EXPECT_FALSE(doc.Model.Layers()[0].ClipAbove) << c.name;
    // Redo brings the command back whole.
    doc.Redo();
    EXPECT_EQ(doc.LayerCount(), 1 + c.addedLayers) << c.name;
  }
}

TEST(StylesAndEffects, WithoutSomethingToActOnNothingHappens) {
  for (const CommandCase& c : Commands()) {
    IconDocument doc = IconDocumentAt(0, 0);
    // The two state effects act on every layer rather than the selected one, so the stack is
    // emptied to leave them nothing.
    const bool wholeDocument = c.name == "Disabled State" || c.name == "Hot State";
    if (wholeDocument) doc.Model.Layers().clear();
    doc.Model.Select(-1);
    const int before = Steps(doc);
    EXPECT_FALSE(c.run(doc)) << c.name;
    EXPECT_EQ(Steps(doc), before) << c.name;
    EXPECT_EQ(doc.LayerCount(), wholeDocument ? 0 : 1) << c.name;
  }
}

TEST(StylesAndEffects, LayerAddingCommandsRefuseAFullStack) {
  for (const CommandCase& c : Commands()) {
    if (c.addedLayers == 0) continue;
    IconDocument doc = IconDocumentAt(0, 0);
    // The stack is filled to kMaxLayers + 1 - addedLayers, one short of fitting. A command adding
    // one layer meets kMaxLayers layers, while the iOS style, adding two, meets kMaxLayers - 1 and
    // would end one over.
    doc.Model.Layers().resize(IconDocument::kMaxLayers + 1 - c.addedLayers, doc.Model.Layers()[0]);
    const int before = Steps(doc);
    EXPECT_FALSE(c.run(doc)) << c.name;
    EXPECT_EQ(Steps(doc), before) << c.name;
    EXPECT_EQ(doc.LayerCount(), IconDocument::kMaxLayers + 1 - c.addedLayers) << c.name;
  }
}

TEST(OverlayStyles, OverlayGoesAboveTheIconAtItsPositionPlusTheStyleOffset) {
  const ClsFilters filters;
  struct Overlay {
    std::string name;
    std::function<bool(IconDocument&)> run;
    styles::StyleResult expected;
  };
  // Each expected overlay comes from the filter run on the unplaced icon, and its rX and rY are
  // offsets added to the icon's page position.
  const std::vector<Overlay> overlays = {
      {"Crystal", ApplyCrystalStyle, filters.CrystalOverlay(Icon())},
      {"Origami", [](IconDocument& d) { return ApplyOrigamiStyle(d, 2, kColors); },
       filters.OrigamiOverlay(Icon(), 2, kColors.SwatchColors[0])},
  };
  for (const Overlay& o : overlays) {
    IconDocument doc = IconDocumentAt(7, 9);
    ASSERT_TRUE(o.run(doc));
    ASSERT_EQ(doc.Model.SelectedIndex(), 1) << o.name;
    const IconLayer& n = doc.Model.Layers()[1];
    EXPECT_EQ(n.Image, o.expected.rImg) << o.name;
    // For the icon at (7, 9), the overlay lands at (7 + rX, 9 + rY) with the filter's own size.
    EXPECT_EQ(n.Bounds, (LayerBounds{7 + o.expected.rX, 9 + o.expected.rY, float(o.expected.rW),
                                     float(o.expected.rH)}))
        << o.name;
    EXPECT_EQ(n.BaseBounds, n.Bounds);
    EXPECT_FLOAT_EQ(n.Opacity, 1.0f);
    const QRect placed = QRect(int(n.Bounds.X), int(n.Bounds.Y), n.ImageWidth, n.ImageHeight);
    EXPECT_FALSE(n.HitRegion.isEmpty()) << o.name;
    // The hit region is expected to lie within the overlay's placed rectangle.
    EXPECT_TRUE(placed.contains(n.HitRegion.boundingRect())) << o.name;
    EXPECT_EQ(doc.Model.Layers()[0].Image, Icon()) << o.name;
  }
}

TEST(OverlayStyles, EmptyShapeGivesAnEmptyOverlayThatLaterCommandsSurvive) {
  IconDocument doc = Page(16, 16);
  AddLayer(doc, Solid(16, 16, MakeARGB(100, 255, 0, 0)), 2, 3);  // nothing reaches alpha 150
  ASSERT_TRUE(ApplyCrystalStyle(doc));
  const IconLayer& n = doc.Model.Layers()[1];
  // With no pixel over the threshold, the overlay has zero width and an empty hit region, and the
  // composite still shows the plain icon.
  EXPECT_EQ(n.ImageWidth, 0);
  EXPECT_EQ(n.Bounds.Width, 0);
  EXPECT_TRUE(n.HitRegion.isEmpty());
  EXPECT_EQ(doc.Pages.LastComposite().pixel(5, 5), MakeARGB(100, 255, 0, 0));
  // Effects on the empty layer and merging it away leave the icon as it was.
  EXPECT_TRUE(ApplyHotState(doc));
  EXPECT_TRUE(ApplyDropShadow(doc));
  // The drop shadow has added a layer, so three layers stand here. The two merges fold them back
  // into the icon, and its unchanged bounds show the empty layers widened nothing.
  doc.Model.Select(2);
  ASSERT_TRUE(CombineIcon(doc));
  doc.Model.Select(1);
  ASSERT_TRUE(CombineIcon(doc));
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{2, 3, 16, 16}));
}

TEST(OverlayStyles, VistaLightsTheIconUnderItsHighlight) {
  IconDocument doc = IconDocumentAt(0, 0);
  QImage lit = Icon();
  // The filter is called on lit, and the test expects the icon layer to equal lit afterwards, so
  // the style changes the icon's pixels as well as adding the highlight above.
  const styles::StyleResult expected = ClsFilters().VistaStyle(lit);
  ASSERT_TRUE(ApplyVistaStyle(doc));
  EXPECT_EQ(doc.Model.Layers()[0].Image, lit);
  EXPECT_EQ(doc.Model.Layers()[1].Image, expected.rImg);
  EXPECT_EQ(doc.Panel.Opacity, 100);
}

TEST(IosStyle, TileClipsEverythingAboveAndABlankLayerSitsBetween) {
  IconDocument doc = Page(128, 128);
  AddLayer(doc, Solid(128, 128, kIconColour));
  ASSERT_TRUE(ApplyIosStyle(doc, kColors));
  ASSERT_EQ(doc.LayerCount(), 3);
  const IconLayer& tile = doc.Model.Layers()[0];
  // The bottom layer becomes the tile, with a clip path and a transparent rounded corner at (0,
  // 0).
  EXPECT_TRUE(tile.ClipAbove);
  EXPECT_TRUE(tile.ClipPath.has_value());
  EXPECT_EQ(tile.Bounds, (LayerBounds{0, 0, 128, 128}));
  EXPECT_EQ(tile.Image.size(), QSize(128, 128));
  EXPECT_EQ(tile.Image.pixel(64, 64), kColors.SwatchColors[0]);
  EXPECT_EQ(AlphaOf(tile.Image.pixel(0, 0)), 0);  // rounded corner
  EXPECT_TRUE(tile.HitRegion.contains(QPoint(64, 64)));
  EXPECT_FALSE(tile.HitRegion.contains(QPoint(0, 0)));

  // The blank layer between the tile and the icon is left selected.
  EXPECT_EQ(doc.Model.SelectedIndex(), 1);
  const IconLayer& blank = doc.Model.Layers()[1];
  EXPECT_FALSE(blank.ClipAbove);
  EXPECT_EQ(blank.Bounds, (LayerBounds{0, 0, 128, 128}));
  EXPECT_EQ(blank.Image, Solid(128, 128, 0));

  const IconLayer& icon = doc.Model.Layers()[2];
  EXPECT_FALSE(icon.ClipAbove);
  EXPECT_EQ(icon.Image, Solid(128, 128, kIconColour));
  // The icon covers the page but shows only inside the tile's outline.
  EXPECT_EQ(AlphaOf(doc.Pages.LastComposite().pixel(0, 0)), 0);
  EXPECT_EQ(doc.Pages.LastComposite().pixel(64, 64), kIconColour);
}

TEST(IosStyle, LayersBelowAndAboveStayInPlace) {
  IconDocument doc = Page(16, 16);
  AddLayer(doc, Solid(16, 16, MakeARGB(255, 0, 0, 1)));
  AddLayer(doc, Solid(16, 16, MakeARGB(255, 0, 0, 2)));
  AddLayer(doc, Solid(16, 16, MakeARGB(255, 0, 0, 3)));
  doc.Model.Select(1);
  // With the middle layer (tag 2) selected, the tile and the blank go in at indexes 1 and 2, and
  // the layers below and above keep their order.
  ASSERT_TRUE(ApplyIosStyle(doc, kColors));
  ASSERT_EQ(doc.LayerCount(), 5);
  EXPECT_EQ(Tag(doc.Model.Layers()[0]), 1);
  EXPECT_TRUE(doc.Model.Layers()[1].ClipAbove);
  EXPECT_EQ(doc.Model.SelectedIndex(), 2);
  EXPECT_EQ(Tag(doc.Model.Layers()[3]), 2);
  EXPECT_EQ(Tag(doc.Model.Layers()[4]), 3);
}

TEST(DropShadow, ShadowLiesUnderTheIconOnePixelRightAndDown) {
  IconDocument doc = Page(64, 64);
  AddLayer(doc, Solid(8, 8, kIconColour), 10, 12);
  ASSERT_TRUE(ApplyDropShadow(doc));
  ASSERT_EQ(doc.LayerCount(), 2);
  // The shadow goes below the icon, at index 0, and becomes the selected layer.
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  const IconLayer& shadow = doc.Model.Layers()[0];
  // The 8 x 8 icon at (10, 12) gets a 10 x 10 shadow one pixel right and one down, at (11, 13),
  // with opacity 0.4, shown as 40 in the panel.
  EXPECT_EQ(shadow.Bounds, (LayerBounds{11, 13, 10, 10}));
  EXPECT_EQ(shadow.Image.size(), QSize(10, 10));
  EXPECT_FLOAT_EQ(shadow.Opacity, 0.4f);
  EXPECT_EQ(shadow.Image.pixel(4, 4) & 0xFFFFFF, 0u);  // black
  EXPECT_TRUE(QRect(11, 13, 10, 10).contains(shadow.HitRegion.boundingRect()));
  EXPECT_TRUE(shadow.HitRegion.contains(QPoint(15, 17)));
  EXPECT_EQ(doc.Panel.Opacity, 40);

  const IconLayer& icon = doc.Model.Layers()[1];
  EXPECT_EQ(icon.Bounds, (LayerBounds{10, 12, 8, 8}));
  EXPECT_EQ(icon.Image, Solid(8, 8, kIconColour));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(10, 12), kIconColour);
  // The icon covers page columns 10 to 17 and rows 12 to 19, so (19, 21) sees only the shadow.
  const ARGB edge =
      doc.Pages.LastComposite().pixel(19, 21);  // shadow only, right of and below the icon
  EXPECT_GT(AlphaOf(edge), 0);
  EXPECT_EQ(edge & 0xFFFFFF, 0u);
}

TEST(Reflection, MirrorRowLandsTwoRowsBelowTheLowestOpaqueRow) {
  IconDocument doc = Page(64, 80);
  QImage img = Solid(32, 32, 0);
  for (int y = 0; y <= 29; ++y) {
    for (int x = 0; x < 32; ++x) img.setPixel(x, y, kIconColour);
  }
  AddLayer(doc, img, 5, 3);
  ASSERT_TRUE(ApplyReflection(doc));
  const IconLayer& n = doc.Model.Layers()[1];
  EXPECT_EQ(doc.Model.SelectedIndex(), 1);
  // The reflection layer starts at the icon's lowest opaque row, page row 3 + 29, and keeps the
  // icon's x and size.
  EXPECT_EQ(n.Bounds, (LayerBounds{5, 3 + 29, 32, 32}));
  EXPECT_FLOAT_EQ(n.Opacity, 0.4f);
  EXPECT_EQ(doc.Panel.Opacity, 40);
  // Its row 2 is the mirrored row 29, at page row 3 + 31.
  EXPECT_GT(AlphaOf(n.Image.pixel(0, 2)), 0);
  // Rows 0 and 1 stay transparent, so the hit region begins at the layer's row 2.
  EXPECT_EQ(AlphaOf(n.Image.pixel(0, 1)), 0);
  EXPECT_EQ(n.HitRegion.boundingRect().top(), 3 + 31);
  EXPECT_EQ(n.HitRegion.boundingRect().left(), 5);
}

TEST(Shade, BlackFadeOverTheIconKeepsTheIconRegion) {
  IconDocument doc = IconDocumentAt(6, 7);
  const QRegion iconRegion = doc.Model.Layers()[0].HitRegion;
  ASSERT_TRUE(ApplyShade(doc));
  const IconLayer& n = doc.Model.Layers()[1];
  EXPECT_EQ(n.Bounds, (LayerBounds{6, 7, 32, 32}));
  EXPECT_FLOAT_EQ(n.Opacity, 0.3f);
  // The shade reuses the icon's hit region, and its pixels are GradientBlack of the icon, shown at
  // opacity 0.3.
  EXPECT_EQ(n.HitRegion, iconRegion);
  EXPECT_EQ(n.Image, ClsFilters().GradientBlack(Icon()));
  EXPECT_EQ(doc.Panel.Opacity, 30);
}

TEST(StateEffects, ChangeEveryLayerHiddenOnesIncluded) {
  IconDocument doc = Page(8, 8);
  // The first layer is hidden to show that the effect reaches it too.
  AddLayer(doc, Solid(8, 8, MakeARGB(255, 255, 0, 0))).Visible = false;
  AddLayer(doc, Solid(8, 8, MakeARGB(255, 255, 0, 0)));
  ASSERT_TRUE(ApplyDisabledState(doc));
  for (const IconLayer& layer : doc.Model.Layers()) {
    const ARGB p = layer.Image.pixel(0, 0);
    // Pure red is expected to turn grey near 140, with equal red and green and full alpha.
    EXPECT_NEAR(RedOf(p), 140, 1);
    EXPECT_EQ(RedOf(p), GreenOf(p));
    EXPECT_EQ(AlphaOf(p), 255);
  }
}

}  // namespace
