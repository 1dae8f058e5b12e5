/*
 * Drives the selection tools through the tool harness and checks the selected pixels and the
 * commands that use them. Rectangle drags include end pixels depending on direction, shift adds
 * shapes, and a plain click clears. Ellipses and polygons select by pixel centres, and a polygon
 * closes by double click, Enter or the other button. The commands tested are Delete, Copy, Cut,
 * Paste, floating with the Move tool, crop to selection and the flips and turns of the selected
 * box, each checked against undo. Also checked are the dimmed page outside a selection and the
 * composite cache that speeds up edits, which must match the full pass byte for byte. SameArea
 * compares regions by the pixels they cover.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QRandomGenerator>

#include "core/commands/clipboard_commands.h"
#include "core/commands/menu_states.h"
#include "core/compositor.h"
#include "tool_fixtures.h"
#include "tools/selection_commands.h"

namespace {

// Regions compare by area: the same pixels may be held as different rectangles.
::testing::AssertionResult SameArea(const QRegion& a, const QRegion& b) {
  // The symmetric difference is empty exactly when both regions cover the same pixels, however
  // each splits them into rectangles. A failure reports only the two bounding boxes.
  if (a.xored(b).isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "bounding boxes " << a.boundingRect().x() << ","
                                       << a.boundingRect().y() << " "
                                       << a.boundingRect().width() << "x"
                                       << a.boundingRect().height() << " and "
                                       << b.boundingRect().x() << "," << b.boundingRect().y()
                                       << " " << b.boundingRect().width() << "x"
                                       << b.boundingRect().height();
}

// Every test starts on a 20 × 20 page with one opaque layer and the rectangle selection tool
// chosen through its button.
class SelectionTest : public ::testing::Test, protected ToolHarness {
 protected:
  void SetUp() override {
    NewPage(doc, 20, 20, false);
    AddLayer(doc, Filled(20, 20, 0xFF336699u), 0, 0);
    ClickToolButton(RectangleSelectionTool);
  }
  // Drags between the centres of two page pixels.
  void SelectPixels(QPoint from, QPoint to, int shift = 0) {
    // Pressing and releasing on pixel centres puts each end clearly inside one pixel. Which of the
    // end pixels get selected depends on the drag direction, as the cases below show.
    Drag(from.x() + 0.5f, from.y() + 0.5f, to.x() + 0.5f, to.y() + 0.5f, shift);
  }
};

TEST_F(SelectionTest, RectangleDragsSelectByDirection) {
  struct Case {
    QPoint from, to;
    QRect selected;
  };
  // Traced: (2,3)→(5,7) gives x 2..5 and y 3..7, a 4 × 5 box. (5,7)→(2,3) gives x 3..4 and y 4..6,
  // excluding both ends. (15,2)→(40,4) is cut at the page's last column 19, so width 5.
  // (3,3)→(3,9) is one column of rows 3..9.
  const Case cases[] = {
      {{2, 3}, {5, 7}, {2, 3, 4, 5}},   // right and down: both end pixels
      {{5, 7}, {2, 3}, {3, 4, 2, 3}},   // left and up: neither
      {{15, 2}, {40, 4}, {15, 2, 5, 3}},  // past the right edge: limited to the page
      {{3, 3}, {3, 9}, {3, 3, 1, 7}},
  };
  // No shift, so each drag replaces the previous selection.
  for (const Case& c : cases) {
    SelectPixels(c.from, c.to);
    ASSERT_TRUE(doc.Edit.Crop().SelectionOK());
    EXPECT_TRUE(SameArea(doc.Edit.Crop().CropRegion, QRegion(c.selected)))
        << c.from.x() << "," << c.from.y();
  }
}

TEST_F(SelectionTest, DragFromPastTheRightEdgeKeepsTheLastColumnAtAHalfPixelOrigin) {
  // A 40-wide page at zoom 2 centred in a 61-wide scene puts the page origin at x = 10.5.
  ShowPage(doc, 2.0);
  doc.View.SceneWidth = 40 + 21;  // the page origin falls on x = 10.5
  const float ox = 10.5f;
  // Horizontally the drag runs leftward from page x 22.5, past the right edge at 20, to 15.5. As a
  // leftward drag it leaves out column 15, so columns 16 to 19 are expected, in rows 3 to 5. The
  // half-pixel origin must not drop column 19.
  Drag(ox + 45, 2 * 3 + 1, ox + 2 * 15 + 1, 2 * 5 + 1);
  EXPECT_TRUE(SameArea(doc.Edit.Crop().CropRegion, QRegion(16, 3, 4, 3)));
}

TEST_F(SelectionTest, ShiftAddsAndAClickRemoves) {
  // The shift drag adds a second rectangle and a second crop, a plain drag replaces both, and a
  // click without movement clears the selection.
  SelectPixels({1, 1}, {3, 3});
  SelectPixels({10, 10}, {12, 12}, 1);
  EXPECT_TRUE(SameArea(doc.Edit.Crop().CropRegion, QRegion(1, 1, 3, 3) + QRegion(10, 10, 3, 3)));
  EXPECT_EQ(doc.Edit.Crop().CropCount, 2);
  SelectPixels({5, 5}, {6, 6});
  EXPECT_TRUE(SameArea(doc.Edit.Crop().CropRegion, QRegion(5, 5, 2, 2)));
  Click(8, 8);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
}

TEST_F(SelectionTest, EllipseAndPolygonTakePixelCentres) {
  // Choosing a selection shape switches the tool mode as well.
  tools.SelectionTypeClicked(SelectionShape::Ellipse);
  EXPECT_EQ(tools.Mode(), EllipseSelectionTool);
  // The ellipse fills the 10 × 10 box: the middle of its left column is inside, its corner is not,
  // and it still touches all four sides.
  SelectPixels({0, 0}, {9, 9});
  const QRegion ellipse = doc.Edit.Crop().CropRegion;
  EXPECT_TRUE(ellipse.contains(QPoint(5, 5)));
  EXPECT_TRUE(ellipse.contains(QPoint(0, 5)));
  EXPECT_FALSE(ellipse.contains(QPoint(0, 0)));
  EXPECT_EQ(ellipse.boundingRect(), QRect(0, 0, 10, 10));

  tools.SelectionTypeClicked(SelectionShape::Polygon);
  EXPECT_EQ(tools.Mode(), PolygonSelectionTool);
  // Clicks on pixel centres add vertices only. Nothing is selected until the polygon is closed.
  for (QPoint p : {QPoint(2, 2), QPoint(12, 2), QPoint(2, 12)}) Click(p.x() + 0.5f, p.y() + 0.5f);
  EXPECT_EQ(tools.PolygonPoints().size(), 3u);
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK() == false || doc.Edit.Crop().CropCount == 0);
  Click(0, 0, 2);  // the other button closes the polygon
  EXPECT_TRUE(tools.PolygonPoints().empty());
  ASSERT_TRUE(doc.Edit.Crop().SelectionOK());
  // The triangle (2,2) (12,2) (2,12): pixel (3, 3) is inside, (11, 11) is not, nor is (7, 7)
  // whose centre (7.5, 7.5) lies beyond the hypotenuse x + y = 14.
  EXPECT_TRUE(doc.Edit.Crop().CropRegion.contains(QPoint(3, 3)));
  // Centre (6.5, 6.5) sums to 13, inside the hypotenuse x + y = 14.
  EXPECT_TRUE(doc.Edit.Crop().CropRegion.contains(QPoint(6, 6)));
  EXPECT_FALSE(doc.Edit.Crop().CropRegion.contains(QPoint(7, 7)));
  EXPECT_FALSE(doc.Edit.Crop().CropRegion.contains(QPoint(11, 11)));
}

// Each closer first clicks the third vertex (2.5, 12.5) and then closes the polygon its own way.
TEST_F(SelectionTest, PolygonClosesByDoubleClickEnterOrTheOtherButton) {
  const struct {
    const char* name;
    std::function<void(ToolHarness&)> close;
  } closers[] = {
      // A double click's first click makes the last vertex; its second press closes.
      {"double click",
       [](ToolHarness& h) {
         // Click gives the press and release that make the vertex. The double-click event stands
         // for the second press, and its release follows.
         h.Click(2.5f, 12.5f);
         h.tools.PointerDoubleClick(1, 0, 2.5f, 12.5f);
         h.tools.PointerUp(1, 0, 2.5f, 12.5f);
       }},
      {"Enter",
       [](ToolHarness& h) {
         h.Click(2.5f, 12.5f);
         h.tools.KeyDown(ToolEngine::KeyEnter, 0);
       }},
      {"other button",
       [](ToolHarness& h) {
         h.Click(2.5f, 12.5f);
         h.Click(0, 0, 2);
       }},
  };
  for (const auto& c : closers) {
    // Clearing the crop and choosing the tool and shape again resets the polygon state between
    // closers.
    doc.Edit.Crop().ClearCrop();
    ClickToolButton(RectangleSelectionTool);
    tools.SelectionTypeClicked(SelectionShape::Polygon);
    Click(2.5f, 2.5f);
    Click(12.5f, 2.5f);
    c.close(*this);
    EXPECT_TRUE(tools.PolygonPoints().empty()) << c.name;
    ASSERT_TRUE(doc.Edit.Crop().SelectionOK()) << c.name;
    EXPECT_TRUE(doc.Edit.Crop().CropRegion.contains(QPoint(6, 6))) << c.name;
    EXPECT_FALSE(doc.Edit.Crop().CropRegion.contains(QPoint(7, 7))) << c.name;
    // The box starts at x 2 and is 10 wide, so column 12, whose centre holds the far vertices, is
    // not selected.
    EXPECT_EQ(doc.Edit.Crop().CropRegion.boundingRect(), QRect(2, 2, 10, 10)) << c.name;
  }
  // Enter and a double click without a polygon in progress change nothing.
  doc.Edit.Crop().ClearCrop();
  tools.KeyDown(ToolEngine::KeyEnter, 0);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
}

// One vertex closes into a selection that exists but covers no pixel. Deleting it reports success
// and leaves the layer untouched.
TEST_F(SelectionTest, SingleVertexPolygonIsAnEmptySelection) {
  tools.SelectionTypeClicked(SelectionShape::Polygon);
  Click(4.5f, 4.5f);
  Click(0, 0, 2);
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK());
  EXPECT_TRUE(doc.Edit.Crop().CropRegion.isEmpty());
  // A close with no vertex pending leaves the crop count at 1.
  Click(0, 0, 2);  // closing with no vertex adds nothing
  EXPECT_EQ(doc.Edit.Crop().CropCount, 1);
  EXPECT_TRUE(DeleteSelection(doc));
  EXPECT_EQ(doc.Model.Layers()[0].Image, Filled(20, 20, 0xFF336699u));
}

TEST_F(SelectionTest, DeleteClearsExactlyTheSelectedPagePixels) {
  // A fresh 30 × 30 page with a green base and a 10 × 10 red layer at (10, 10). The selection
  // spans page x 12..14 and y 13..25, past the red layer's bottom row 19.
  NewPage(doc, 30, 30, false);
  AddLayer(doc, Filled(30, 30, 0xFF00FF00u), 0, 0);
  AddLayer(doc, Filled(10, 10, 0xFFFF0000u), 10, 10);
  SelectPixels({12, 13}, {14, 25});  // runs past the layer's bottom
  const std::vector<IconLayer> before = doc.Model.Layers();
  // With a selection, Delete clears pixels and drops the selection instead of removing the layer.
  ASSERT_TRUE(EditDelete(doc));
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  EXPECT_EQ(doc.LayerCount(), 2);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Layer pixel (x, y) sits at page (x + 10, y + 10).
      const bool selected = QRect(12, 13, 3, 13).contains(x + 10, y + 10);
      EXPECT_EQ(doc.Model.Layers()[1].Image.pixel(x, y), selected ? 0u : 0xFFFF0000u)
          << x << "," << y;
    }
  }
  EXPECT_EQ(doc.Model.Layers()[0].Image, before[0].Image);
  // The cleared red pixels now show the green layer below.
  EXPECT_EQ(doc.Pages.LastComposite().pixel(13, 14), 0xFF00FF00u);
  doc.Undo();
  EXPECT_EQ(doc.Model.Layers()[1].Image, before[1].Image);
  // Without a selection Edit > Delete removes the layer.
  EXPECT_TRUE(EditDelete(doc));
  EXPECT_EQ(doc.LayerCount(), 1);
}

// The selection spans page x 8..11 and y 8..12, a 4 × 5 box at (8, 8). The red layer covers page
// 10..13, so picture (0, 0) = page (8, 8) is empty, while (2, 2) = page (10, 10) and (3, 4) = page
// (11, 12) are red.
TEST_F(SelectionTest, CopyTakesTheSelectionBoxTransparentWhereNothingWas) {
  NewPage(doc, 30, 30, false);
  AddLayer(doc, Filled(4, 4, 0xFFFF0000u), 10, 10);
  SelectPixels({8, 8}, {11, 12});
  const QImage picture = EditCopy(doc);
  ASSERT_TRUE(doc.Clipboard.Has());
  EXPECT_EQ(picture.size(), QSize(4, 5));
  EXPECT_EQ(doc.Clipboard.Layer().Bounds.X, 8.0f);
  EXPECT_EQ(picture.pixel(0, 0), 0u);
  EXPECT_EQ(picture.pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(picture.pixel(3, 4), 0xFFFF0000u);
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK());  // Copy keeps it

  // Cut clears the selected part of the layer and drops the selection. Layer (0, 0) = page (10,
  // 10) was selected, while layer (2, 0) = page (12, 10) lies past the box's right column 11.
  EditCut(doc);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(0, 0), 0u);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(2, 0), 0xFFFF0000u);

  SelectPixels({1, 1}, {2, 2});
  // Pasting makes a new layer and drops the selection.
  EditPaste(doc, SystemClipboard{picture, true});
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  EXPECT_EQ(doc.LayerCount(), 2);
}

TEST_F(SelectionTest, SelectionCommandsWithoutALayerDoNothing) {
  SelectPixels({1, 1}, {5, 5});
  // Index -1 leaves no layer selected, so the selection commands have nothing to act on.
  doc.Model.Select(-1);
  EXPECT_FALSE(DeleteSelection(doc));
  EXPECT_TRUE(EditCopy(doc).isNull());
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK());
  // The Move tool ignores the selection for that press: nothing is floated.
  tools.SelectTool(MoveTool);
  Click(30, 30);
  EXPECT_EQ(doc.LayerCount(), 1);
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK());
  EXPECT_FALSE(doc.CanUndo());
}

TEST_F(SelectionTest, MoveToolFloatsTheSelectionIntoANewLayer) {
  // A half-opaque source, to check that the floated piece takes the same opacity.
  doc.Model.Layers()[0].Opacity = 0.5f;
  // Selects the 4 × 3 box at (2, 2). The drag starts inside it and moves 10 pixels right, so the
  // piece should land at (12, 2).
  SelectPixels({2, 2}, {5, 4});
  tools.SelectTool(MoveTool);
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK());  // choosing the Move tool keeps it
  const int steps = doc.Snapshots.UndoPosition();
  Drag(3.5f, 3.5f, 13.5f, 3.5f);
  ASSERT_EQ(doc.LayerCount(), 2);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  EXPECT_EQ(doc.Model.SelectedIndex(), 1);
  const IconLayer& floated = doc.Model.Layers()[1];
  EXPECT_EQ(floated.Image.size(), QSize(4, 3));
  EXPECT_EQ(QPointF(floated.Bounds.X, floated.Bounds.Y), QPointF(12, 2));
  EXPECT_EQ(floated.Opacity, 0.5f);
  // The source keeps a transparent hole where the piece was cut, and keeps its pixels outside the
  // box.
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(3, 3), 0u);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(6, 3), 0xFF336699u);
  // The floated layer's hit region moved with it: page (13, 3) lies inside the piece at its new
  // place.
  EXPECT_TRUE(floated.HitRegion.contains(QPoint(13, 3)));
  // The float and the drag are one step each: the first undo puts the piece back in place.
  EXPECT_EQ(doc.Snapshots.UndoPosition(), steps + 2);
  doc.Undo();
  ASSERT_EQ(doc.LayerCount(), 2);
  EXPECT_EQ(QPointF(doc.Model.Layers()[1].Bounds.X, doc.Model.Layers()[1].Bounds.Y), QPointF(2, 2));
  doc.Undo();
  EXPECT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.Layers()[0].Image, Filled(20, 20, 0xFF336699u));
}

// The press at (8.5, 8.5) lies on the base layer outside the box. The piece is still floated, but
// stays at (2, 2), and the drag moves the base layer 4 pixels right instead.
TEST_F(SelectionTest, FloatedPieceIsPickedOnlyByItsOwnPixels) {
  SelectPixels({2, 2}, {5, 4});
  tools.SelectTool(MoveTool);
  // Pressed on the layer outside the selection: the drag moves that layer, not the piece.
  Drag(8.5f, 8.5f, 12.5f, 8.5f);
  ASSERT_EQ(doc.LayerCount(), 2);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  EXPECT_EQ(QPointF(doc.Model.Layers()[1].Bounds.X, doc.Model.Layers()[1].Bounds.Y), QPointF(2, 2));
  EXPECT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y), QPointF(4, 0));
  // The piece's hit region is only its own 4 × 3 pixels, not the layer below.
  EXPECT_TRUE(SameArea(doc.Model.Layers()[1].HitRegion, QRegion(2, 2, 4, 3)));
}

// After the piece moves away, its old place is a transparent hole in the base layer. A click there
// picks no layer, so picking goes by pixels, not by layer bounds.
TEST_F(SelectionTest, PixelsCutIntoAFloatNoLongerPickTheLayer) {
  SelectPixels({2, 2}, {5, 4});
  tools.SelectTool(MoveTool);
  Drag(3.5f, 3.5f, 13.5f, 3.5f);
  ASSERT_EQ(doc.LayerCount(), 2);
  Click(3.5f, 3.5f);
  EXPECT_EQ(doc.Selected(), nullptr);
}

// Clicking the selection tool again keeps the selection. Choosing a drawing tool or starting a new
// document clears it.
TEST_F(SelectionTest, ChoosingADrawingToolEndsTheSelection) {
  SelectPixels({1, 1}, {5, 5});
  ClickToolButton(RectangleSelectionTool);
  EXPECT_TRUE(doc.Edit.Crop().SelectionOK());
  tools.SelectTool(LineTool);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  doc.Edit.Crop().SetCropDatas(3, 3, 1, 1, 0);
  doc.InitDocument(8, 8, true);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
}

// SetCropDatas takes the exclusive right and bottom, then the left and top, so this selects page
// pixels 0..3. At zoom 2 with origin 6 that covers canvas 6..13. Beyond that, and up to the page's
// last canvas pixel 25, white is dimmed to about 155. Canvas pixels left of the page stay the
// canvas grey.
TEST(CropDisplay, DimsThePageOutsideTheSelection) {
  IconDocument doc;
  NewPage(doc, 10, 10);
  ShowPage(doc, 2.0, 6, 6);
  doc.Edit.Crop().SetCropDatas(4, 4, 0, 0, 0);
  doc.RebuildComposite(false);
  QImage canvas(doc.View.SceneWidth, doc.View.SceneHeight, QImage::Format_ARGB32);
  QPainter p(&canvas);
  doc.View.RenderCanvas(p, doc.Pages.LastComposite(), 0xFFFFFFFFu, nullptr, 1.0f, &doc.Edit.Crop());
  p.end();
  const QRgb plain = canvas.pixel(6 + 3, 6 + 3);
  EXPECT_EQ(plain, 0xFFFFFFFFu);
  EXPECT_EQ(canvas.pixel(6, 6), plain);
  EXPECT_EQ(canvas.pixel(6 + 7, 6 + 7), plain);
  const QRgb dim = canvas.pixel(6 + 8, 6 + 3);
  EXPECT_NEAR(qRed(dim), 255 * 155 / 255, 1);
  EXPECT_EQ(canvas.pixel(6 + 3, 6 + 8), dim);
  EXPECT_EQ(canvas.pixel(6 + 19, 6 + 19), dim);
  EXPECT_EQ(canvas.pixel(2, 2), CanvasView::kCanvasGrey);  // off the page: untouched
}

// Pixels take any 32-bit value, alpha included. Even trials give the bottom layer the page's size
// and place; the other layers get random places that may overlap the page edges. Opacity and
// visibility vary by index and trial. Since trial < 6, edited = trial, so each trial edits a
// different layer.
TEST(CompositeCache, MatchesTheFullPassByteForByte) {
  QRandomGenerator rng(8);
  auto randomImage = [&](int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.setPixel(x, y, rng.generate());
    }
    return image;
  };
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<IconLayer> layers;
    for (int i = 0; i < 6; ++i) {
      IconLayer layer;
      const bool pageSized = i == 0 && trial % 2 == 0;
      layer.SetImage(pageSized ? randomImage(24, 20) : randomImage(9 + i, 7 + i));
      layer.Bounds = LayerBounds{pageSized ? 0.0f : float(rng.bounded(-4, 18)),
                                 pageSized ? 0.0f : float(rng.bounded(-4, 15)),
                                 float(layer.ImageWidth), float(layer.ImageHeight)};
      layer.Opacity = (i % 3 == 1) ? 0.6f : 1.0f;
      layer.Visible = (i + trial) % 4 != 3;
      layers.push_back(layer);
    }
    const int edited = trial % 6;
    CompositeCache cache;
    // Begin prepares the cache for one edited layer. Each Compose after moving that layer and
    // changing one of its pixels must equal the full pass.
    ASSERT_TRUE(cache.Begin(layers, edited, 24, 20));
    for (int step = 0; step < 3; ++step) {
      layers[edited].Bounds.X += 1;
      QImage changed = layers[edited].Image.copy();
      changed.setPixel(0, 0, rng.generate());
      layers[edited].SetImage(changed);
      EXPECT_EQ(cache.Compose(layers, 24, 20), ComposeLayers(layers, 24, 20))
          << "trial " << trial << " step " << step;
    }
    // A change below the edited layer is noticed and the full pass used.
    if (edited > 0) {
      layers[0].Bounds.Y += 2;
      EXPECT_EQ(cache.Compose(layers, 24, 20), ComposeLayers(layers, 24, 20));
    }
  }
}

// Begin refuses when a clip starts on a layer below the edited one or on the edited layer itself,
// and the cache then stays inactive. A clip starting above the edited layer is accepted.
TEST(CompositeCache, RefusedWhenAClipStartsAtOrBelowTheEditedLayer) {
  std::vector<IconLayer> layers(3);
  for (IconLayer& l : layers) l.SetImage(Filled(4, 4, 0xFF000000u));
  layers[0].ClipAbove = true;
  CompositeCache cache;
  EXPECT_FALSE(cache.Begin(layers, 2, 8, 8));
  EXPECT_FALSE(cache.Active());
  layers[0].ClipAbove = false;
  layers[2].ClipAbove = true;
  EXPECT_FALSE(cache.Begin(layers, 2, 8, 8));
  layers[2].ClipAbove = false;
  layers[1].ClipAbove = true;
  EXPECT_TRUE(cache.Begin(layers, 0, 8, 8));
  EXPECT_EQ(cache.Compose(layers, 8, 8), ComposeLayers(layers, 8, 8));
}

}  // namespace

namespace {

// Select builds a selection box from a QRect, passing its exclusive right and bottom followed by
// its left and top.
class CropAndTurnTest : public ::testing::Test, protected ToolHarness {
 protected:
  void SetUp() override { NewPage(doc, 20, 20, false); }
  void Select(QRect r) {
    doc.Edit.Crop().CreateCrop();
    doc.Edit.Crop().SetCropDatas(r.right() + 1, r.bottom() + 1, r.left(), r.top(), 0);
  }
};

// The red pixel at the box's top-left corner should become page (0, 0) once the page is cropped to
// the box's 10 × 4.
TEST_F(CropAndTurnTest, CropMakesTheSelectionBoxThePageAsOneStep) {
  AddLayer(doc, Filled(20, 20, 0xFF336699u), 0, 0);
  doc.Model.Layers()[0].Image.setPixel(4, 6, 0xFFFF0000u);
  AddLayer(doc, Filled(3, 3, 0xFF00FF00u), 16, 16);  // wholly outside the box
  Select(QRect(4, 6, 10, 4));
  const int steps = doc.Snapshots.UndoPosition();
  EXPECT_TRUE(ComputeEditMenu(doc, false).CropToSelection);

  ASSERT_TRUE(CropToSelection(doc));
  EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(10, 4));
  EXPECT_EQ(doc.Snapshots.UndoPosition(), steps + 1);
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  EXPECT_FALSE(ComputeEditMenu(doc, false).CropToSelection);
  // Every layer moved with the page and kept all its pixels; the outside one is off the page.
  EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{-4, -6, 20, 20}));
  EXPECT_EQ(doc.Model.Layers()[0].Image.size(), QSize(20, 20));
  EXPECT_EQ(doc.Model.Layers()[1].Bounds, (LayerBounds{12, 10, 3, 3}));
  EXPECT_EQ(doc.Pages.LastComposite().size(), QSize(10, 4));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(0, 0), 0xFFFF0000u);
  // The hit region moved with the layer. Page x 0 is inside it; x -5 lies left of its new left
  // edge at -4.
  EXPECT_TRUE(doc.Model.Layers()[0].HitRegion.contains(QPoint(0, 0)));
  EXPECT_FALSE(doc.Model.Layers()[0].HitRegion.contains(QPoint(-5, 0)));

  doc.Undo();
  EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(20, 20));
  EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{0, 0, 20, 20}));
  EXPECT_EQ(doc.Model.Layers()[1].Bounds, (LayerBounds{16, 16, 3, 3}));
  doc.Redo();
  EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(10, 4));
  EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, -4.0f);
}

TEST_F(CropAndTurnTest, UndoingACropGivesBackAPageOfAnySize) {
  // The largest page the boxes allow, and a picture's own larger page: undo restores each whole.
  for (const QSize page : {QSize(1024, 1024), QSize(1500, 1200)}) {
    NewPage(doc, page.width(), page.height(), false);
    // The 40 × 40 layer sits with its corner at (w - 60, h - 50). The box starting at (w - 100, h
    // - 80) puts that corner at crop pixel (40, 30). After undo, (w - 21, h - 11) is the layer's
    // last pixel.
    AddLayer(doc, Filled(40, 40, 0xFF336699u), page.width() - 60.0f, page.height() - 50.0f);
    Select(QRect(page.width() - 100, page.height() - 80, 70, 60));
    ASSERT_TRUE(CropToSelection(doc));
    EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(70, 60));
    EXPECT_EQ(doc.Pages.LastComposite().pixel(40, 30), 0xFF336699u);
    doc.Undo();
    EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), page);
    EXPECT_EQ(doc.Pages.LastComposite().size(), page);
    EXPECT_EQ(doc.Pages.LastComposite().pixel(page.width() - 21, page.height() - 11), 0xFF336699u);
    doc.Redo();
    EXPECT_EQ(QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), QSize(70, 60));
  }
}

// The width change is made without recording a step, so Undo has nothing covering it and the width
// stays 12.
TEST_F(CropAndTurnTest, PageSizeChangedWithoutAStepIsNotUndoneByAnotherStep) {
  AddLayer(doc, Filled(20, 20, 0xFF336699u), 0, 0);
  doc.BeginEdit();
  doc.SetPageWidth(12);
  doc.Undo();
  EXPECT_EQ(doc.Model.PageWidth(), 12);
}

// Without a selection, both the menu item and the command are refused, and no step is recorded.
TEST_F(CropAndTurnTest, NothingToCropWithoutASelection) {
  AddLayer(doc, Filled(20, 20, 0xFF336699u), 0, 0);
  const int steps = doc.Snapshots.UndoPosition();
  EXPECT_FALSE(ComputeEditMenu(doc, false).CropToSelection);
  EXPECT_FALSE(CropToSelection(doc));
  // A selection with no area (a polygon of one vertex) covers no page pixel.
  doc.Edit.Crop().CreateCrop();
  doc.Edit.Crop().AddCropPolygon({QPointF(3, 3)});
  EXPECT_FALSE(CropToSelection(doc));
  EXPECT_EQ(doc.Snapshots.UndoPosition(), steps);
  EXPECT_EQ(doc.Model.PageWidth(), 20);
}

TEST_F(CropAndTurnTest, FlipsAndTurnsActOnTheSelectedPixelsAsOneStep) {
  // A 3 x 2 box at (2, 2): A B C over D E F, on a grey layer.
  constexpr QRgb A = 0xFF000001u, B = 0xFF000002u, C = 0xFF000003u, D = 0xFF000004u,
                 E = 0xFF000005u, F = 0xFF000006u, G = 0xFF808080u;
  struct Case {
    FlipRotate mode;
    QRect box;                   // the selection afterwards
    std::vector<QRgb> rows;      // the box's pixels afterwards, row by row
    std::vector<QPoint> emptied; // pixels of the old box now outside the new one
  };
  const Case cases[] = {
      {FlipRotate::FlipHorizontal, {2, 2, 3, 2}, {C, B, A, F, E, D}, {}},
      {FlipRotate::FlipVertical, {2, 2, 3, 2}, {D, E, F, A, B, C}, {}},
      {FlipRotate::Rotate90CW, {2, 2, 2, 3}, {D, A, E, B, F, C}, {{4, 2}, {4, 3}}},
      {FlipRotate::Rotate90CWW, {2, 2, 2, 3}, {A, D, B, E, C, F}, {{4, 2}, {4, 3}}},
  };
  for (const Case& c : cases) {
    NewPage(doc, 20, 20, false);
    QImage image = Filled(20, 20, G);
    const QRgb before[] = {A, B, C, D, E, F};
    // Writes A..F row by row into the 3 × 2 box at (2, 2).
    for (int i = 0; i < 6; ++i) image.setPixel(2 + i % 3, 2 + i / 3, before[i]);
    AddLayer(doc, image, 0, 0);
    Select(QRect(2, 2, 3, 2));
    const int steps = doc.Snapshots.UndoPosition();
    ASSERT_TRUE(EditFlipRotate(doc, c.mode));
    SCOPED_TRACE(int(c.mode));
    const QImage& after = doc.Model.Layers()[0].Image;
    ASSERT_EQ(after.size(), QSize(20, 20));
    for (int i = 0; i < 6; ++i) {
      // Reads the new box row by row, using its own width.
      const QPoint p = c.box.topLeft() + QPoint(i % c.box.width(), i / c.box.width());
      EXPECT_EQ(after.pixel(p), c.rows[i]) << p.x() << "," << p.y();
    }
    for (QPoint p : c.emptied) EXPECT_EQ(after.pixel(p), 0u) << p.x() << "," << p.y();
    // Grey pixels outside the box stay as they were: only the selected pixels move.
    EXPECT_EQ(after.pixel(1, 2), G);
    EXPECT_EQ(after.pixel(10, 10), G);
    EXPECT_TRUE(SameArea(doc.Edit.Crop().CropRegion, QRegion(c.box)));
    EXPECT_EQ(doc.Snapshots.UndoPosition(), steps + 1);
    doc.Undo();
    EXPECT_EQ(doc.Model.Layers()[0].Image, image);
  }
}

// The 6 × 2 layer at (4, 4) is selected whole. Turned about its centre (7, 5) it becomes 2 × 6 at
// (6, 2), so the layer grows to the union, x 4..9 and y 2..7. Page (7, 2) gains grey and page (4,
// 4) is left empty.
TEST_F(CropAndTurnTest, ATurnReachingPastTheLayerGrowsIt) {
  AddLayer(doc, Filled(6, 2, 0xFF808080u), 4, 4);
  Select(QRect(4, 4, 6, 2));
  ASSERT_TRUE(EditFlipRotate(doc, FlipRotate::Rotate90CW));
  // The 6 x 2 box turns about its centre into 2 x 6 at (6, 2).
  EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{4, 2, 6, 6}));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(7, 2), 0xFF808080u);
  EXPECT_EQ(doc.Pages.LastComposite().pixel(4, 4), 0u);
  // Without a selection the whole layer turns, as before: its column band becomes a row band.
  doc.Edit.Crop().ClearCrop();
  // The whole 6 × 6 layer now turns. Its grey columns 2..3 become rows 2..3, which are page rows
  // 4..5, so (4, 4) is grey again and (7, 2) is empty.
  ASSERT_TRUE(EditFlipRotate(doc, FlipRotate::Rotate90CW));
  EXPECT_EQ(doc.Model.Layers()[0].Bounds, (LayerBounds{4, 2, 6, 6}));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(4, 4), 0xFF808080u);
  EXPECT_EQ(doc.Pages.LastComposite().pixel(7, 2), 0u);
}

}  // namespace
