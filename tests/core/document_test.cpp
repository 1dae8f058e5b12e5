/*
 * Tests how IconDocument behaves as a user sees it: new pages, inserting layers, adjustment
 * sliders, undo and redo through the snapshot history, page-size boxes, composing the page on
 * demand and the layer limit. The helpers build documents whose layers carry a colour tag, so a
 * test can follow where each layer moved by reading one pixel. After each step, ComputeWindowState
 * is read from the document to check that commands are enabled and pressed as the state requires.
 * The last group checks the DocumentModel rules directly: the selection is a valid index or none,
 * and each page side is at least one pixel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/icon_document.h"
#include "core/window_state.h"

namespace {

// Every pixel holds the same value, so any single pixel identifies the image.
QImage Solid(int w, int h, ARGB c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// A document with `count` layers whose images are tagged by colour (layer i has blue = i + 1).
IconDocument WithLayers(int count, int selected) {
  IconDocument doc;
  // Passing false starts with no layers: WithLayers(4, …) followed by one insert gives five layers
  // below.
  doc.InitDocument(16, 16, false);
  for (int i = 0; i < count; ++i) {
    // Each insert selects the new layer, so the next insert goes above it; the new layer is
    // therefore always back().
    doc.InsertBlankLayer(16, 16);
    doc.Model.Layers().back().SetImage(Solid(16, 16, MakeARGB(255, 0, 0, i + 1)));
  }
  // Selecting is done after all the inserts; -1 leaves nothing selected.
  doc.Model.Select(selected);
  return doc;
}

// A WithLayers layer at index i reads i + 1; a blank inserted layer reads 0 because its pixels are
// 0.
int Tag(const IconLayer& layer) { return BlueOf(layer.Image.pixel(0, 0)); }

TEST(NewDocument, HasOneSelectedTransparentLayerAndOneUndoStep) {
  IconDocument doc;
  doc.InitDocument(40, 30, true);
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  const IconLayer& layer = doc.Model.Layers()[0];
  EXPECT_EQ(layer.Bounds, (LayerBounds{0, 0, 40, 30}));
  EXPECT_EQ(layer.Image.size(), QSize(40, 30));
  EXPECT_EQ(layer.Image.pixel(39, 29), 0u);
  EXPECT_TRUE(doc.Modified);
  EXPECT_TRUE(doc.DocumentReady);
  // The trailing asterisk follows Modified being set on a new document.
  EXPECT_EQ(ComputeWindowState(doc).Caption, "Vorkel Glyphsmithy - Project *");
  // Save follows the layers, so the new page's layer can be saved; Undo returns to an empty page.
  EXPECT_TRUE(ComputeWindowState(doc).CommandBar[CmdSave].Enabled);
  EXPECT_TRUE(ComputeWindowState(doc).CommandBar[CmdUndo].Enabled);
  EXPECT_FALSE(ComputeWindowState(doc).CommandBar[CmdRedo].Enabled);
  EXPECT_TRUE(ComputeWindowState(doc).CommandBar[CmdOriginalSize].Pressed);
  EXPECT_EQ(doc.Panel.Opacity, 100);
  EXPECT_TRUE(ComputeWindowState(doc).CtlScroll21.Enabled);
  // The page's first layer counts as one undo step, so undoing it leaves no layers and no
  // selection.
  doc.Undo();
  EXPECT_EQ(doc.LayerCount(), 0);
  EXPECT_EQ(doc.Model.SelectedIndex(), -1);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(ComputeWindowState(doc).CtlScroll21.Enabled);
}

TEST(NewDocument, StartsTheOpeningAnimationAtFiveSteps) {
  IconDocument doc;
  doc.InitDocument(8, 8, true);
  std::vector<double> shown;
  // The zoom is recorded after every tick, including the one that returns false, so the final 1.0
  // is captured.
  while (true) {
    const bool more = doc.ZoomAnimationTick();
    shown.push_back(doc.View.Zoom);
    if (!more) break;
  }
  EXPECT_EQ(shown, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
}

TEST(InsertBlankLayer, GoesAboveTheSelectedLayerOrOnTop) {
  // Tags 1 to 4 sit at indices 0 to 3; inserting above index 2 puts the blank layer at 3 and
  // pushes tag 4 up to index 4.
  IconDocument doc = WithLayers(4, 2);
  doc.InsertBlankLayer(16, 16);
  ASSERT_EQ(doc.LayerCount(), 5);
  EXPECT_EQ(doc.Model.SelectedIndex(), 3);
  EXPECT_EQ(doc.Model.Layers()[3].Image.pixel(0, 0), 0u);
  EXPECT_EQ(Tag(doc.Model.Layers()[4]), 4);  // the old layer 3 moved up
  EXPECT_EQ(Tag(doc.Model.Layers()[2]), 3);

  // With no selection (-1), the new layer goes on top at index 3 and the three existing layers
  // keep their order.
  IconDocument none = WithLayers(3, -1);
  none.InsertBlankLayer(16, 16);
  EXPECT_EQ(none.Model.SelectedIndex(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tag(none.Model.Layers()[i]), i + 1);
}

TEST(InsertBlankLayer, CopiesThePreviousHitRegionAndSelectsTheShownLayer) {
  IconDocument doc = WithLayers(1, 0);
  doc.Model.Layers()[0].HitRegion = QRegion(2, 3, 4, 5);
  EXPECT_TRUE(doc.InsertBlankLayer(16, 16));
  EXPECT_EQ(doc.Model.Layers()[1].HitRegion, QRegion(2, 3, 4, 5));
  const WindowState shown = ComputeWindowState(doc);
  EXPECT_TRUE(shown.LayerBar[LayerRemove].Enabled);
  // Hide reads pressed for a visible selected layer; the hidden-layer test further down expects it
  // released.
  EXPECT_TRUE(shown.LayerBar[LayerHide].Pressed);
}

TEST(LayerAdjustments, ResetThenShowPutsTheSlidersAtRest) {
  IconDocument doc = WithLayers(1, 0);
  IconLayer& layer = doc.Model.Layers()[0];
  layer.Hue = 77;
  layer.Brightness = 3;
  layer.Saturation = 90;
  layer.Contrast = 12;
  // Each slider has its own rest position (50 for brightness, 40 for saturation), yet every text
  // box reads 0.
  doc.ResetLayerAdjustments(0);
  doc.ShowLayerAdjustments(0);
  EXPECT_EQ(doc.Panel.Hue, 0);
  EXPECT_EQ(doc.Panel.Brightness, 50);
  EXPECT_EQ(doc.Panel.Saturation, 40);
  EXPECT_EQ(doc.Panel.Contrast, 50);
  for (const QString& text : {doc.Panel.HueText, doc.Panel.BrightnessText,
                              doc.Panel.SaturationText, doc.Panel.ContrastText}) {
    EXPECT_EQ(text, "0");
  }
}

TEST(UndoRedo, RestoresLayersSelectionAndSliderPositions) {
  IconDocument doc = WithLayers(2, 1);
  // BeginEdit stores the state before the changes below, and that stored state is what Undo
  // returns to.
  doc.BeginEdit();
  doc.Model.Layers()[1].SetImage(Solid(16, 16, 0xFFFF0000u));
  doc.Model.Layers()[1].Opacity = 0.25f;
  // Slider positions at the moment Undo is pressed travel with the state Redo returns to.
  doc.Panel.Hue = 60;
  doc.Panel.Saturation = 70;
  doc.Undo();
  EXPECT_EQ(Tag(doc.Model.Layers()[1]), 2);
  EXPECT_FLOAT_EQ(doc.Model.Layers()[1].Opacity, 1.0f);
  EXPECT_TRUE(doc.CanRedo());
  doc.Redo();
  EXPECT_EQ(doc.Model.Layers()[1].Image.pixel(5, 5), 0xFFFF0000u);
  EXPECT_FLOAT_EQ(doc.Model.Layers()[1].Opacity, 0.25f);
  // The panel's hue at Undo time was written into the layer that Redo brings back.
  EXPECT_EQ(doc.Model.Layers()[1].Hue, 60);
  EXPECT_EQ(doc.Panel.Hue, 60);
  EXPECT_EQ(doc.Panel.Saturation, 70);
  // A layer opacity of 0.25 is shown as 25 on the panel.
  EXPECT_EQ(doc.Panel.Opacity, 25);
  EXPECT_FALSE(doc.CanRedo());
}

TEST(UndoRedo, ANewEditAfterUndoDiscardsTheRedoStates) {
  IconDocument doc = WithLayers(1, 0);
  // Of the two edits below, one is undone and then discarded by the second, so the history ends
  // exactly one step longer.
  const int steps = doc.Snapshots.UndoPosition();
  doc.BeginEdit();
  doc.Model.Layers()[0].Opacity = 0.5f;
  doc.Undo();
  EXPECT_TRUE(ComputeWindowState(doc).CommandBar[CmdRedo].Enabled);
  doc.BeginEdit();
  doc.Model.Layers()[0].Opacity = 0.75f;
  EXPECT_FALSE(doc.CanRedo());
  // The Redo menu item follows CanRedo.
  EXPECT_FALSE(ComputeWindowState(doc).Menus.Redo);
  doc.Redo();  // nothing to redo: stays
  EXPECT_FLOAT_EQ(doc.Model.Layers()[0].Opacity, 0.75f);
  EXPECT_EQ(doc.Snapshots.UndoPosition(), steps + 1);
}

TEST(UndoRedo, HiddenSelectedLayerKeepsHideEnabledAndReleased) {
  IconDocument doc = WithLayers(1, 0);
  // The layer is hidden before the edit, so the restored state also has it hidden.
  doc.Model.Layers()[0].Visible = false;
  doc.BeginEdit();
  doc.Model.Layers()[0].Opacity = 0.5f;
  doc.Undo();
  EXPECT_TRUE(ComputeWindowState(doc).LayerBar[LayerHide].Enabled);
  EXPECT_FALSE(ComputeWindowState(doc).LayerBar[LayerHide].Pressed);
}

TEST(Snapshots, StayIndependentOfLaterEdits) {
  IconDocument doc = WithLayers(1, 0);
  doc.BeginEdit();
  // Writing into the live image must not reach the stored copy.
  doc.Model.Layers()[0].Image.setPixel(0, 0, 0xFF00FF00u);
  doc.Model.Layers()[0].HitRegion = QRegion(0, 0, 1, 1);
  // The slot just below the undo position is the state stored by BeginEdit.
  const UndoSnapshot& stored = doc.Snapshots.Slot(doc.Snapshots.UndoPosition() - 1);
  EXPECT_EQ(Tag(stored.Layers[0]), 1);
  EXPECT_TRUE(stored.Layers[0].HitRegion.isEmpty());
}

TEST(PageSize, BoxesClampAndMarkTheChange) {
  const struct {
    int Typed;
    int Kept;
  } cases[] = {{-7, 1}, {0, 1}, {1, 1}, {600, 600}, {1024, 1024}, {1025, 1024}, {99999, 1024}};
  for (const auto& c : cases) {
    IconDocument doc;
    doc.InitDocument(32, 32, true);
    doc.SetPageWidth(c.Typed);
    doc.SetPageHeight(c.Typed);
    EXPECT_EQ(doc.Model.PageWidth(), c.Kept) << c.Typed;
    EXPECT_EQ(doc.Model.PageHeight(), c.Kept) << c.Typed;
    EXPECT_TRUE(doc.View.PageWidthChanged);
    EXPECT_EQ(doc.Pages.LastComposite().size(), QSize(c.Kept, c.Kept)) << c.Typed;
  }
  IconDocument doc;
  doc.InitDocument(32, 32, true);
  // With page-size events suppressed, SetPageWidth leaves the width at 32.
  doc.SuppressPageSizeEvents = true;
  doc.SetPageWidth(10);
  EXPECT_EQ(doc.Model.PageWidth(), 32);
}

// A document nobody shows leaves the page unmade through every change and flattens it when read,
// to the same bytes a shown document keeps current.
TEST(ComposeOnDemand, ThePageIsMadeOnlyWhenReadAndMatchesTheShownOne) {
  // Partial alpha of 40 and colours that vary per pixel make any difference in how the two
  // documents blend show up in the comparison.
  QImage soft(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) soft.setPixel(x, y, MakeARGB(x * 17, 200, y * 16, 40));
  }
  const struct {
    const char* step;
    std::function<void(IconDocument&)> run;
    // The stroke row is false, so no expectation is checked about the unshown page after a fast
    // edit.
    bool leavesPageUnmade;
  } steps[] = {
      {"new", [](IconDocument& d) { d.InitDocument(16, 16, true); }, true},
      {"pixels",
       [&](IconDocument& d) {
         d.Model.Layers()[0].SetImage(soft);
         d.RebuildComposite();
       },
       true},
      {"layer",
       [](IconDocument& d) {
         d.InsertBlankLayer(16, 16);
         d.RebuildComposite();
       },
       true},
      {"opacity",
       [&](IconDocument& d) {
         d.Model.Layers()[1].SetImage(soft.mirrored(true, false));
         d.Model.Layers()[1].Opacity = 0.5f;
         d.RebuildComposite();
       },
       true},
      {"stroke",
       [](IconDocument& d) {
         d.BeginFastEdit();
         QImage image = d.Model.Layers()[1].Image;
         image.setPixel(3, 4, 0xFF0000FFu);
         d.Model.Layers()[1].SetImage(image);
         d.RebuildCompositeArea(QRect(3, 4, 1, 1));
         d.FinishFastEdit();
       },
       false},
      {"page width", [](IconDocument& d) { d.SetPageWidth(11); }, true},
      {"undo", [](IconDocument& d) { d.Undo(); }, true},
  };
  IconDocument shown;
  IconDocument unshown;
  // Only this document composes on demand; the other keeps its composite current after each
  // change.
  unshown.Pages.SetComposeOnDemand(true);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    // The rows run in order on both documents and build on one another; for example, "opacity"
    // uses the layer added by "layer".
    s.run(shown);
    s.run(unshown);
    if (s.leavesPageUnmade) {
      EXPECT_TRUE(unshown.Pages.LastComposite().isNull());
    }
    ASSERT_FALSE(shown.Pages.LastComposite().isNull());
    // Reading the page flattens it and must give the same bytes the shown document keeps.
    EXPECT_EQ(unshown.PageComposite(), shown.Pages.LastComposite());
    // Flattened on demand, the page keeps no premultiplied layer copies behind.
    if (s.leavesPageUnmade) {
      for (const IconLayer& layer : unshown.Model.Layers()) EXPECT_EQ(layer.CacheBytes(), 0);
    }
    // On the shown document, reading the page returns exactly what it already holds.
    EXPECT_EQ(shown.PageComposite(), shown.Pages.LastComposite());
  }
}

TEST(Capacity, AFullStackRefusesAnotherLayer) {
  IconDocument doc;
  doc.InitDocument(1, 1, false);
  // The stack is filled with default layers up to the limit without any undo steps being stored.
  doc.Model.Layers().resize(IconDocument::kMaxLayers);
  const int steps = doc.Snapshots.UndoPosition();
  EXPECT_FALSE(doc.InsertBlankLayer(1, 1));
  EXPECT_EQ(doc.LayerCount(), IconDocument::kMaxLayers);
  // A refused insert stores no undo step.
  EXPECT_EQ(doc.Snapshots.UndoPosition(), steps);
}

}  // namespace

namespace {

TEST(DocumentModel, TheSelectionIsAValidIndexOrNone) {
  DocumentModel model;
  model.Layers().resize(3);
  const struct {
    int select;
    int shown;
  } cases[] = {{2, 2}, {0, 0}, {3, -1}, {-1, -1}, {-7, -1}};
  for (const auto& c : cases) {
    model.Select(c.select);
    EXPECT_EQ(model.SelectedIndex(), c.shown) << c.select;
    EXPECT_EQ(model.Selected(), c.shown < 0 ? nullptr : &model.Layers()[c.shown]) << c.select;
  }
  // A stack that shrinks under the selection leaves nothing selected, not a dangling index.
  model.Select(2);
  // The selection was index 2, which no longer exists after the last layer is removed.
  model.Layers().pop_back();
  EXPECT_EQ(model.SelectedIndex(), -1);
  EXPECT_EQ(model.Selected(), nullptr);
}

TEST(DocumentModel, PageSidesAreAtLeastOnePixel) {
  DocumentModel model;
  model.SetPageWidth(0);
  model.SetPageHeight(-4);
  EXPECT_EQ(QSize(model.PageWidth(), model.PageHeight()), QSize(1, 1));
  // Only the page boxes stop at kMaxPageSide; a picture opened as a page keeps its size.
  model.SetPageWidth(IconDocument::kMaxPageSide + 300);
  EXPECT_EQ(model.PageWidth(), IconDocument::kMaxPageSide + 300);
}

}  // namespace
