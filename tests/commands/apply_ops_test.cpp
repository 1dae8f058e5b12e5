/*
 * Calls RunApplyOp directly on an in-memory document, with no command line process. Each op text
 * either runs a document command or changes the selection, visibility, a swatch colour, the page
 * or the background. History steps are counted with Steps before and after; the cases with 0 steps
 * show that selection, visibility, swatch, page and background ops add none. A refused op returns
 * false, fills the error text, and must leave steps, layers, page and colours as they were. The
 * overload without DrawingColors keeps its colours in ApplyOpColors(), shared between calls.
 */
#include "cli/apply_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixtures.h"

using namespace fixtures;

namespace {

// Two 40 x 20 layers on a 64 x 64 page, the top one selected.
IconDocument TwoLayers() {
  // Page and AddLayer come from the fixtures. The second layer is offset by 4, 4 and, being added
  // last, is the selected one.
  IconDocument doc = Page(64, 64);
  AddLayer(doc, Solid(40, 20, MakeARGB(255, 10, 20, 30)));
  AddLayer(doc, Solid(40, 20, MakeARGB(255, 40, 50, 60)), 4, 4);
  return doc;
}

// steps is the number of history entries the op adds; layers is the layer count after it.
struct OpCase {
  std::string op;
  int steps;
  int layers;
};

TEST(ApplyOps, EachOpRunsItsCommandWithItsHistorySteps) {
  // merge-down adds two steps. crystal, both origami ops, vista, reflection, shade and drop-shadow
  // each add one layer, and ios adds two, each in a single step.
  const std::vector<OpCase> cases = {
      {"new-layer", 1, 3},
      {"delete", 1, 1},
      {"merge-down", 2, 1},
      {"to-back", 1, 2},
      {"back-one", 1, 2},
      {"flip-horizontal", 1, 2},
      {"flip-vertical", 1, 2},
      {"rotate-cw", 1, 2},
      {"rotate-ccw", 1, 2},
      {"hide", 0, 2},
      {"opacity=40", 1, 2},
      {"hue=30", 1, 2},
      {"saturation=0", 1, 2},
      {"brightness=70", 1, 2},
      {"contrast=70", 1, 2},
      {"resize=60", 1, 2},
      {"crystal", 1, 3},
      {"origami-vertical", 1, 3},
      {"origami-horizontal", 1, 3},
      {"ios", 1, 4},
      {"irradiation", 1, 2},
      {"mac", 1, 2},
      {"vista", 1, 3},
      {"blur", 1, 2},
      {"sharpen", 1, 2},
      {"reflection", 1, 3},
      {"shade", 1, 3},
      {"drop-shadow", 1, 3},
      {"disabled", 1, 2},
      {"hot", 1, 2},
      {"select=0", 0, 2},
      {"color0=FF000000", 0, 2},
      {"page=20x30", 0, 2},
      {"page=1024x1024", 0, 2},
      {"page=1x1024", 0, 2},
      {"background=80112233", 0, 2},
  };
  for (const OpCase& c : cases) {
    // A fresh document and colours for each case, so no case sees another's effects.
    IconDocument doc = TwoLayers();
    DrawingColors colors;
    const int before = Steps(doc);
    QString error;
    EXPECT_TRUE(RunApplyOp(doc, colors, QString::fromStdString(c.op), &error))
        << c.op << ": " << error.toStdString();
    EXPECT_EQ(Steps(doc) - before, c.steps) << c.op;
    EXPECT_EQ(doc.LayerCount(), c.layers) << c.op;
  }
}

TEST(ApplyOps, SettingsAndSlidersReachTheDocument) {
  IconDocument doc = TwoLayers();
  DrawingColors colors;
  QString error;
  // Run in this order, select=0 makes layer 0 the target of opacity and resize. opacity=40 gives
  // 0.4, and resize=60 turns the 40 x 20 layer into 50 x 25.
  for (const char* op : {"select=0", "opacity=40", "resize=60", "page=20x30", "background=80112233",
                         "color0=FF0080FF", "color1=01020304"}) {
    ASSERT_TRUE(RunApplyOp(doc, colors, op, &error)) << op << ": " << error.toStdString();
  }
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  EXPECT_FLOAT_EQ(doc.Model.Layers()[0].Opacity, 0.4f);
  EXPECT_EQ(doc.Model.Layers()[0].Image.size(), QSize(50, 25));
  EXPECT_EQ(doc.Model.PageWidth(), 20);
  EXPECT_EQ(doc.Model.PageHeight(), 30);
  EXPECT_EQ(doc.Model.Background(), 0x80112233u);
  EXPECT_EQ(colors.SwatchColors[0], 0xFF0080FFu);
  EXPECT_EQ(colors.SwatchColors[1], 0x01020304u);

  ASSERT_TRUE(RunApplyOp(doc, colors, "ios", &error));
  // ios paints with swatch colour 0, set just before.
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(10, 15), 0xFF0080FFu);
  ASSERT_TRUE(RunApplyOp(doc, colors, "hide", &error));
  EXPECT_FALSE(doc.Selected()->Visible);
  ASSERT_TRUE(RunApplyOp(doc, colors, "hide", &error));  // already hidden: stays hidden
  EXPECT_FALSE(doc.Selected()->Visible);
  ASSERT_TRUE(RunApplyOp(doc, colors, "show", &error));
  EXPECT_TRUE(doc.Selected()->Visible);
}

TEST(ApplyOps, UndoAndRedoWalkTheHistory) {
  IconDocument doc = TwoLayers();
  DrawingColors colors;
  QString error;
  ASSERT_TRUE(RunApplyOp(doc, colors, "crystal", &error));
  ASSERT_TRUE(RunApplyOp(doc, colors, "undo", &error));
  EXPECT_EQ(doc.LayerCount(), 2);
  ASSERT_TRUE(RunApplyOp(doc, colors, "redo", &error));
  EXPECT_EQ(doc.LayerCount(), 3);
  // The only undone step was redone already, so a second redo fails with a message.
  EXPECT_FALSE(RunApplyOp(doc, colors, "redo", &error));
  EXPECT_EQ(error, "there is nothing to redo");
}

struct RefusedCase {
  std::string op;
  std::string error;
  // setup puts the document into the state the refusal needs before the op runs.
  std::function<void(IconDocument&)> setup;
};

TEST(ApplyOps, RefusedOpsSayWhyAndLeaveTheDocumentAlone) {
  const auto none = [](IconDocument&) {};
  const auto bottom = [](IconDocument& d) { d.Model.Select(0); };
  const auto hidden = [](IconDocument& d) { d.Selected()->Visible = false; };
  const auto unselected = [](IconDocument& d) { d.Model.Select(-1); };
  const auto tile = [](IconDocument& d) { d.Selected()->ClipAbove = true; };
  const auto noHistory = [](IconDocument& d) { d.ClearHistory(); };
  // A value on an op that takes none is unknown, and import belongs to the file layer. Sliders
  // take whole numbers from 0 to 100, and the layer index range follows the two layers. Colours
  // need exactly eight hex digits with no prefix. Page sides need a lower-case x between them.
  const std::vector<RefusedCase> cases = {
      {"bogus", "unknown operation", none},
      {"new-layer=2", "unknown operation", none},
      {"import=x.png", "import is run by the file layer", none},
      {"opacity", "expects a value: opacity=VALUE", none},
      {"opacity=101", "expects a slider position from 0 to 100", none},
      {"hue=-1", "expects a slider position from 0 to 100", none},
      {"resize=5.5", "expects a slider position from 0 to 100", none},
      {"contrast=", "expects a slider position from 0 to 100", none},
      {"saturation=50", "no layer is selected", unselected},
      {"select=2", "expects a layer index from 0 to 1", none},
      {"select=one", "expects a layer index from 0 to 1", none},
      {"color0=FF12345", "expects a colour as AARRGGBB (8 hex digits)", none},
      {"color1=GG123456", "expects a colour as AARRGGBB (8 hex digits)", none},
      {"background=0x112233", "expects a colour as AARRGGBB (8 hex digits)", none},
      {"page=0x10", "expects WxH with each side from 1 to 1024", none},
      {"page=1025x10", "expects WxH with each side from 1 to 1024", none},
      {"page=10x1025", "expects WxH with each side from 1 to 1024", none},
      {"page=10", "expects WxH with each side from 1 to 1024", none},
      {"page=10X10", "expects WxH with each side from 1 to 1024", none},
      {"merge-down", "there is no layer below to merge into", bottom},
      {"crystal", "the selected layer is hidden", hidden},
      {"drop-shadow", "no layer is selected", unselected},
      {"flip-vertical", "the selected layer is an IOS tile", tile},
      {"to-front", "the layer is already on top", none},
      {"back-one", "the layer is already at the bottom", bottom},
      {"delete", "no layer is selected", unselected},
      {"undo", "there is nothing to undo", noHistory},
  };
  for (const RefusedCase& c : cases) {
    IconDocument doc = TwoLayers();
    c.setup(doc);
    const int steps = Steps(doc);
    DrawingColors colors;
    QString error;
    EXPECT_FALSE(RunApplyOp(doc, colors, QString::fromStdString(c.op), &error)) << c.op;
    EXPECT_EQ(error.toStdString(), c.error) << c.op;
    // Each refusal leaves the step count, layers, page width and swatch colour as they were.
    EXPECT_EQ(Steps(doc), steps) << c.op;
    EXPECT_EQ(doc.LayerCount(), 2) << c.op;
    EXPECT_EQ(doc.Model.PageWidth(), 64) << c.op;
    EXPECT_EQ(colors.SwatchColors[0], 0u) << c.op;
  }
}

TEST(ApplyOps, FullStackIsReportedAsSuch) {
  IconDocument doc = TwoLayers();
  // Filling the stack to kMaxLayers with copies of layer 1 makes new-layer one op too many.
  doc.Model.Layers().resize(IconDocument::kMaxLayers, doc.Model.Layers()[1]);
  QString error;
  EXPECT_FALSE(RunApplyOp(doc, "new-layer", &error));
  EXPECT_EQ(error, "the document holds the most layers it can");
}

// A colour set by one call is still there for the next, because the two-argument form keeps
// colours in ApplyOpColors().
TEST(ApplyOps, ColoursPersistAcrossOpsWithoutAHolder) {
  IconDocument doc = TwoLayers();
  QString error;
  ASSERT_TRUE(RunApplyOp(doc, "color0=FF336699", &error));
  ASSERT_TRUE(RunApplyOp(doc, "ios", &error));
  EXPECT_EQ(doc.Model.Layers()[1].Image.pixel(32, 32), 0xFF336699u);
  // Resets the shared colours so later tests start from the defaults.
  ApplyOpColors() = DrawingColors{};
}

}  // namespace
