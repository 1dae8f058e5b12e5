/*
 * Runs command-line canvas ops through RunApplyOp on a bare IconDocument and a DrawingColors pair,
 * with no window, checking pixels, layer bounds, undo and error messages. Each test starts from a
 * 32 x 32 document with a red and a blue swatch, red active. Run requires each op to succeed in
 * turn; Painted gives the bounding box of the selected layer's non-transparent pixels.
 */
#include <gtest/gtest.h>

#include "cli/apply_ops.h"
#include "tool_fixtures.h"

namespace {

class CanvasOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.InitDocument(32, 32, true);
    colors.SwatchColors = {0xFFFF0000u, 0xFF0000FFu};
    colors.ActiveSwatch = 0;
  }
  void Run(std::initializer_list<const char*> ops) {
    for (const char* op : ops) {
      QString error;
      // An ASSERT inside this helper returns from Run only, so the test continues after a failed
      // op.
      ASSERT_TRUE(RunApplyOp(doc, colors, op, &error)) << op << ": " << error.toStdString();
    }
  }
  QRect Painted() const {
    QRect box;
    const QImage& image = doc.Model.Layers()[doc.Model.SelectedIndex()].Image;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Unites a 1 x 1 rect for each pixel with any alpha; a layer with none gives an empty
        // QRect.
        if (qAlpha(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  }
  IconDocument doc;
  DrawingColors colors;
};

TEST_F(CanvasOpsTest, StrokesDrawOnTheSelectedLayer) {
  Run({"filled-rectangle=10,10,20,15"});
  // The rectangle from (10, 10) to (20, 15) covers columns 9 to 20 and rows 9 to 15.
  EXPECT_EQ(Painted(), QRect(9, 9, 12, 7));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(15, 12), 0xFFFF0000u);
  Run({"undo", "filled-ellipse=20,20,10,15+shift"});
  // The +shift suffix makes the box square: 12 x 12 from (9, 14).
  EXPECT_EQ(Painted(), QRect(9, 14, 12, 12));
  Run({"undo", "swatch=1", "pencil=3,3;6,3"});
  EXPECT_EQ(Painted(), QRect(3, 3, 4, 1));
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(4, 3), 0xFF0000FFu);
  EXPECT_EQ(doc.Snapshots.UndoPosition(), 2);  // the new layer's step and the pencil's
  // Drawing settings last for the run: the swatch chosen above still draws.
  Run({"undo", "line-width=3", "rectangle=5,5,12,12"});
  // A width of 3 reaches pixel (4, 8), outside the 5 to 12 corners.
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(4, 8), 0xFF0000FFu);
}

TEST_F(CanvasOpsTest, PencilClickSetsThePixelUnderThePointer) {
  // A single point, a repeated point and fractional coordinates each set pixel (10, 10) alone;
  // undo clears it before the next op.
  for (const char* op : {"pencil=10,10", "pencil=10,10;10,10", "pencil=10.7,10.2"}) {
    Run({op});
    EXPECT_EQ(Painted(), QRect(10, 10, 1, 1)) << op;
    EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(10, 10), 0xFFFF0000u) << op;
    Run({"undo"});
  }
}

TEST_F(CanvasOpsTest, DrawingOpsTakeTheTopLayerOrRefuseAnEmptyPage) {
  Run({"new-layer", "select-none"});
  // Leaves no layer selected, so the drawing op must fall back to the top layer, index 1.
  doc.Model.Select(-1);
  Run({"filled-rectangle=2,2,5,5"});
  EXPECT_EQ(doc.Model.SelectedIndex(), 1);
  EXPECT_EQ(doc.Model.Layers()[1].Image.pixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(3, 3), 0u);

  // With no selection, each Delete removes a layer, so two leave the page empty.
  Run({"delete", "delete"});
  ASSERT_EQ(doc.LayerCount(), 0);
  for (const char* op : {"pencil=3,3", "line=1,1,9,9", "filled-ellipse=1,1,9,9",
                         "pencil-erase=3,3", "brush-erase=3,3"}) {
    QString error;
    bool refused = false;
    // `refused` separates a refusal for want of a layer from a malformed op, and the page stays
    // empty.
    EXPECT_FALSE(RunApplyOp(doc, colors, op, &error, &refused)) << op;
    EXPECT_TRUE(refused) << op;
    EXPECT_EQ(error, ToolEngine::NoLayerNotice()) << op;
    EXPECT_EQ(doc.LayerCount(), 0) << op;
  }
  // A malformed OP stays a usage error.
  QString error;
  bool refused = true;
  EXPECT_FALSE(RunApplyOp(doc, colors, "pencil=3", &error, &refused));
  EXPECT_FALSE(refused);
}

TEST_F(CanvasOpsTest, CropAndSelectionFlipsRunAsTheirMenuItems) {
  // Red over columns 0 to 2 of rows 0 and 1; the selected box is columns and rows 1 to 4.
  Run({"filled-rectangle=1,1,2,1", "select-rectangle=1,1,4,4", "flip-horizontal"});
  const QImage& image = doc.Model.Layers()[0].Image;
  for (QPoint p : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 1), QPoint(3, 1), QPoint(4, 1)}) {
    EXPECT_EQ(image.pixel(p), 0xFFFF0000u) << p.x() << "," << p.y();
  }
  for (QPoint p : {QPoint(1, 1), QPoint(2, 1), QPoint(3, 0)}) {
    EXPECT_EQ(image.pixel(p), 0u) << p.x() << "," << p.y();
  }
  // Cropping to the 4 x 4 box from (1, 1) shifts the layer to X = -1 so its pixels keep their
  // place.
  Run({"crop"});
  EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(4, 4));
  EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, -1.0f);
  Run({"undo"});
  EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(32, 32));
  QString error;
  // Undo has also removed the selection, so a second crop is refused.
  EXPECT_FALSE(RunApplyOp(doc, colors, "crop", &error));
  EXPECT_EQ(error, "there is no selection");
}

TEST_F(CanvasOpsTest, SelectionsCutAndDeletePixels) {
  Run({"filled-rectangle=1,1,30,30", "select-rectangle=2,3,5,7", "delete"});
  EXPECT_EQ(doc.LayerCount(), 1);
  // Delete clears pixels inside the box, corners included, and keeps the layer; (6, 7) lies
  // outside and stays opaque.
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(2, 3), 0u);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(5, 7), 0u);
  EXPECT_EQ(qAlpha(doc.Model.Layers()[0].Image.pixel(6, 7)), 255);
  Run({"select-rectangle=10,10,13,13", "cut", "paste"});
  ASSERT_EQ(doc.LayerCount(), 2);
  // Paste makes a new layer at the cut box's position, 4 x 4 because both corners are included.
  EXPECT_EQ(doc.Model.Layers()[1].Bounds.X, 10.0f);
  EXPECT_EQ(doc.Model.Layers()[1].Image.size(), QSize(4, 4));
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(11, 11), 0u);
  Run({"select=0", "select-polygon=20,20;28,20;20,28", "select-none", "delete"});
  EXPECT_EQ(doc.LayerCount(), 1);  // no selection left: Delete removed the layer
}

TEST_F(CanvasOpsTest, DragNudgeAndPick) {
  Run({"filled-rectangle=1,1,4,4", "drag=2,2,12,7", "nudge=left", "nudge=down"});
  // The drag moves the layer by (10, 5); the nudges take it one left and one down, to (9, 6).
  EXPECT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y), QPointF(9, 6));
  Run({"select-none", "swatch=1", "pick=11,9"});
  // Page point (11, 9) lies on the moved red rectangle, so swatch 1, the active one, turns red.
  EXPECT_EQ(colors.SwatchColors[1], 0xFFFF0000u);
  Run({"pick=0,0"});
  EXPECT_EQ(colors.SwatchColors[1], 0u);
  Run({"brush=10,100", "brush-erase=11,9"});
  // Layer pixel (2, 3) is page point (11, 9) less the layer's (9, 6) offset, so the erase lowers
  // its alpha.
  EXPECT_LT(qAlpha(doc.Model.Layers()[0].Image.pixel(2, 3)), 255);
}

TEST_F(CanvasOpsTest, BadCanvasOpsAreRefusedAndChangeNothing) {
  struct Case {
    const char* op;
    const char* message;
  };
  const Case cases[] = {
      {"line=1,2,3", "expects X1,Y1,X2,Y2"},
      {"pencil=a,b", "expects X,Y[;X,Y...]"},
      {"pick=1,1;2,2", "expects X,Y"},
      {"fill=diagonal", "expects solid, horizontal, vertical or radial"},
      {"line-width=0", "expects a width from 1 to 255"},
      {"fill-opacity=101", "expects an opacity from 0 to 100"},
      {"brush=0,50", "expects SIZE,OPACITY each from 1 to 100"},
      {"swatch=2", "expects 0 or 1"},
      {"nudge=north", "expects left, right, up or down"},
      {"paste", "nothing has been copied or cut"},
  };
  const QImage before = doc.Model.Layers()[0].Image;
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(RunApplyOp(doc, colors, c.op, &error)) << c.op;
    EXPECT_EQ(error, c.message) << c.op;
  }
  // None of the refused ops changed the image or left a step to redo.
  EXPECT_EQ(doc.Model.Layers()[0].Image, before);
  EXPECT_FALSE(doc.CanRedo());
  // With no layer selected, cut reports that rather than a missing selection.
  doc.Model.Select(-1);
  QString error;
  EXPECT_FALSE(RunApplyOp(doc, colors, "cut", &error));
  EXPECT_EQ(error, "no layer is selected");
}

}  // namespace
