/*
 * Tests the window and edit-menu state computed from documents set up in known states. Enabled
 * reduces both states to one space-separated string of the names that are on, in table order, so
 * each case compares a single line together with the window caption. A second test checks values
 * passed straight through from the panel, page size and view.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

#include "core/commands/menu_states.h"
#include "core/icon_document.h"
#include "core/window_state.h"

namespace {

// The window's enabled and pressed states, by name, in one line: a row of the table below.
QString Enabled(const IconDocument& doc) {
  // A grouped name is listed only when every control in it is on; zoom, for example, needs zoom
  // in, zoom out and original size.
  const WindowState w = ComputeWindowState(doc);
  const EditMenuState edit = ComputeEditMenu(doc, false);
  const struct {
    const char* name;
    bool on;
  } states[] = {
      {"import", w.CommandBar[CmdImport].Enabled && w.Menus.Import},
      {"save", w.CommandBar[CmdSave].Enabled},
      {"undo", w.CommandBar[CmdUndo].Enabled && w.Menus.Undo},
      {"redo", w.CommandBar[CmdRedo].Enabled && w.Menus.Redo},
      {"zoom", w.CommandBar[CmdZoomIn].Enabled && w.CommandBar[CmdZoomOut].Enabled &&
                   w.CommandBar[CmdOriginalSize].Enabled},
      {"new-layer", w.LayerBar[LayerNew].Enabled},
      {"remove", w.LayerBar[LayerRemove].Enabled},
      {"hide", w.LayerBar[LayerHide].Enabled},
      {"hide-pressed", w.LayerBar[LayerHide].Pressed},
      {"order", w.LayerBar[LayerSetOrder].Enabled},
      {"merge", w.LayerBar[LayerMergeDown].Enabled},
      {"sliders", w.CtlScroll21.Enabled && w.HUEscroll.Enabled && w.SaturationScroll.Enabled &&
                      w.BrightnessScroll.Enabled && w.ContrastScroll.Enabled &&
                      w.ScaleScroll.Enabled},
      {"page-boxes", w.PageWidthBox.Enabled && w.PageHeightBox.Enabled},
      {"crop", edit.CropToSelection},
  };
  // A slider or button enabled alone, without its group, shows as a fault of its own.
  const bool someSliders = w.CtlScroll21.Enabled || w.HUEscroll.Enabled ||
                           w.SaturationScroll.Enabled || w.BrightnessScroll.Enabled ||
                           w.ContrastScroll.Enabled || w.ScaleScroll.Enabled;
  // Names are appended in the order of the states table, so each expected string lists them in
  // that order.
  QStringList on;
  for (const auto& s : states) {
    if (s.on) on << QString::fromLatin1(s.name);
  }
  // Some sliders on but not all would otherwise leave no trace; this marker makes a partial group
  // fail the comparison.
  if (someSliders && !on.contains(QStringLiteral("sliders"))) on << QStringLiteral("SOME-SLIDERS");
  return on.join(QLatin1Char(' '));
}

void AddLayers(IconDocument& doc, int count) {
  // The cases expect each insert to add an undo step and to leave the new top layer selected.
  for (int i = 0; i < count; ++i) doc.InsertBlankLayer(8, 8);
}

TEST(ComputeWindowState, EachRuleFollowsTheDocument) {
  using Setup = std::function<void(IconDocument&)>;
  // An 8 x 8 page with no layers, which most cases start from.
  const Setup newPage = [](IconDocument& d) { d.InitDocument(8, 8, false); };
  const struct {
    const char* state;
    Setup setup;
    const char* enabled;
    const char* caption;
  } cases[] = {
      {"nothing open", [](IconDocument&) {}, "", "Vorkel Glyphsmithy 7"},
      {"new page without layers", newPage, "import zoom new-layer page-boxes",
       "Vorkel Glyphsmithy - Project *"},
      {"one layer, just added",
       [&](IconDocument& d) { newPage(d); AddLayers(d, 1); },
       "import save undo zoom new-layer remove hide hide-pressed sliders page-boxes",
       "Vorkel Glyphsmithy - Project *"},
      {"two layers, top selected",
       [&](IconDocument& d) { newPage(d); AddLayers(d, 2); },
       "import save undo zoom new-layer remove hide hide-pressed order merge sliders page-boxes",
       "Vorkel Glyphsmithy - Project *"},
      {"two layers, bottom selected",
       [&](IconDocument& d) { newPage(d); AddLayers(d, 2); d.Model.Select(0); },
       "import save undo zoom new-layer remove hide hide-pressed order sliders page-boxes",
       "Vorkel Glyphsmithy - Project *"},
      {"two layers, top selected and hidden",
       [&](IconDocument& d) {
         newPage(d);
         AddLayers(d, 2);
         // Hiding the selected top layer is expected to drop hide-pressed, order and merge while
         // leaving remove on.
         d.Selected()->Visible = false;
       },
       "import save undo zoom new-layer remove hide sliders page-boxes",
       "Vorkel Glyphsmithy - Project *"},
      {"two layers, none selected",
       [&](IconDocument& d) { newPage(d); AddLayers(d, 2); d.Model.Select(-1); },
       "import save undo zoom new-layer page-boxes", "Vorkel Glyphsmithy - Project *"},
      {"a selection on the page",
       [&](IconDocument& d) {
         newPage(d);
         AddLayers(d, 1);
         // A 5 x 5 crop area at (1,1) is what turns on the crop entry of the edit menu.
         d.Edit.Crop().CreateCrop();
         d.Edit.Crop().SetCropDatas(1, 1, 5, 5, 0);
       },
       "import save undo zoom new-layer remove hide hide-pressed sliders page-boxes crop",
       "Vorkel Glyphsmithy - Project *"},
      {"undone to the empty page",
       [&](IconDocument& d) { newPage(d); AddLayers(d, 1); d.Undo(); },
       "import redo zoom new-layer page-boxes", "Vorkel Glyphsmithy - Project *"},
      {"undone one of two steps",
       [&](IconDocument& d) { newPage(d); AddLayers(d, 2); d.Undo(); },
       "import save undo redo zoom new-layer remove hide hide-pressed sliders page-boxes",
       "Vorkel Glyphsmithy - Project *"},
      {"named and saved",
       [&](IconDocument& d) {
         newPage(d);
         AddLayers(d, 1);
         // With a file name set and Modified cleared, the caption shows the file's base name
         // without the trailing asterisk.
         d.FileName = QStringLiteral("/tmp/a b.cls");
         d.Modified = false;
       },
       "import save undo zoom new-layer remove hide hide-pressed sliders page-boxes",
       "Vorkel Glyphsmithy - a b.cls"},
      {"named and changed since",
       [&](IconDocument& d) {
         newPage(d);
         AddLayers(d, 1);
         d.FileName = QStringLiteral("/tmp/a b.cls");
         d.Modified = false;
         // Starting an edit marks the document changed again, so the asterisk returns after the
         // name.
         d.BeginEdit();
       },
       "import save undo zoom new-layer remove hide hide-pressed sliders page-boxes",
       "Vorkel Glyphsmithy - a b.cls *"},
  };
  // Each case starts from a fresh document, so no state carries over between rows.
  for (const auto& c : cases) {
    IconDocument doc;
    c.setup(doc);
    // Compared as plain strings so a failure names the states rather than their bytes.
    EXPECT_EQ(Enabled(doc).toStdString(), c.enabled) << c.state;
    EXPECT_EQ(doc.ShownCaption().toStdString(), c.caption) << c.state;
  }
}

// What is not computed comes from where it is kept: the panel's positions and captions, the
// page size, the view's zoom buttons.
TEST(ComputeWindowState, ShowsThePanelThePageAndTheView) {
  IconDocument doc;
  doc.InitDocument(30, 20, true);
  doc.Panel.Hue = 33;
  doc.Panel.ContrastText = QStringLiteral("-7");
  doc.View.ZoomInEnabled = false;
  doc.View.OriginalSizePressed = false;
  const WindowState w = ComputeWindowState(doc);
  EXPECT_EQ(w.HUEscroll.Value, 33);
  EXPECT_EQ(w.ContrastValue, "-7");
  // These two values are never set here, so the expected 100 and 50 are what an untouched panel
  // yields.
  EXPECT_EQ(w.CtlScroll21.Value, 100);
  EXPECT_EQ(w.ScaleScroll.Value, 50);
  EXPECT_EQ(w.PageWidthBox.Value, 30);
  EXPECT_EQ(w.PageHeightBox.Value, 20);
  EXPECT_FALSE(w.CommandBar[CmdZoomIn].Enabled);
  // Only zoom in was turned off, so zoom out staying on shows that each button follows its own
  // view flag.
  EXPECT_TRUE(w.CommandBar[CmdZoomOut].Enabled);
  EXPECT_FALSE(w.CommandBar[CmdOriginalSize].Pressed);
}

}  // namespace
