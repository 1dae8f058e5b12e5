/*
 * Drives ToolEngine through ToolHarness pointer, key and tool-bar calls on a live IconDocument,
 * then checks the results in the model: layer bounds and pixels, the selected index, the undo
 * position, window-state flags and the hooks the document and engine call out through. Each
 * ToolEngineTest starts from a 32 x 32 page with no layers shown at zoom 1, and tests that loop
 * over cases call NewPage again so that no case sees another's layers. Hooks are lambdas capturing
 * test locals, so those locals must outlive every event that can fire them.
 */
#include <gtest/gtest.h>

#include "core/commands/layer_commands.h"
#include "core/window_state.h"
#include "tool_fixtures.h"

namespace {

class ToolEngineTest : public ::testing::Test, protected ToolHarness {
 protected:
  // NewPage also calls ShowPage at zoom 1 with origin (0, 0), so canvas coordinates equal page
  // coordinates unless a test calls ShowPage again.
  void SetUp() override { NewPage(doc, 32, 32, false); }
};

TEST_F(ToolEngineTest, MoveDragRoundsHalvesToEvenAndUndoesInOneStep) {
  struct Case {
    float dx;
    float moved;
  };
  const Case cases[] = {{7, 4}, {5, 2}, {-7, -4}, {3, 2}, {1, 0}};
  for (const Case& c : cases) {
    NewPage(doc, 32, 32, false);
    ShowPage(doc, 2.0);
    AddLayer(doc, Filled(32, 32, 0xFF00FF00u), 0, 0);
    // Drag sends two moves, through the midpoint and then to the end, but the whole drag must add
    // exactly one undo step, and a single Undo must return the layer to X = 0.
    const int stepsBefore = doc.Snapshots.UndoPosition();
    Drag(21, 21, 21 + c.dx, 21);
    EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, c.moved) << c.dx;
    EXPECT_EQ(doc.Snapshots.UndoPosition(), stepsBefore + 1);
    doc.Undo();
    EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, 0.0f);
  }
}

// A press and release at the same point selects the layer under it (index 0) but must leave
// nothing to undo.
TEST_F(ToolEngineTest, ClickWithoutDragRecordsNoStep) {
  AddLayer(doc, Filled(8, 8, 0xFF00FF00u), 0, 0);
  Click(3, 3);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
}

// At zoom 0 neither a move drag nor a pencil-eraser drag may change the layer, and neither may
// record a step.
TEST_F(ToolEngineTest, NothingMovesWhileTheOpeningZoomIsAtZero) {
  AddLayer(doc, Filled(8, 8, 0xFF00FF00u), 0, 0);
  ShowPage(doc, 0.0);
  Drag(0, 0, 30, 30);
  EXPECT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y), QPointF(0, 0));
  tools.SelectTool(PencilEraserTool);  // nor does a press erase the pixel at the page's corner
  Drag(0, 0, 30, 30);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(doc.CanUndo());
}

// Layer 1 is transparent except at (2, 2), and layer 2 is hidden. So (2.5, 2.5) hits layer 1, (5,
// 5) falls through layer 1's clear pixel to layer 0, (21, 21) falls on the hidden layer and
// selects nothing, and (30, 3) is outside every layer.
TEST_F(ToolEngineTest, PressPicksTheTopmostOpaquePixel) {
  AddLayer(doc, Filled(16, 16, 0xFF112233u), 0, 0);   // 0: everywhere below
  QImage top = Filled(16, 16, 0);
  top.setPixel(2, 2, 0xFFFFFFFFu);
  AddLayer(doc, top, 0, 0);                            // 1: one opaque pixel
  AddLayer(doc, Filled(4, 4, 0xFF445566u), 20, 20);    // 2: elsewhere
  doc.Model.Layers()[2].Visible = false;
  struct Case {
    float x, y;
    int selected;
  };
  const Case cases[] = {{2.5f, 2.5f, 1}, {5, 5, 0}, {21, 21, -1}, {30, 3, -1}};
  for (const Case& c : cases) {
    Click(c.x, c.y);
    EXPECT_EQ(doc.Model.SelectedIndex(), c.selected) << c.x << "," << c.y;
    // The three scroll controls of the window state are enabled exactly when some layer is
    // selected.
    EXPECT_EQ(ComputeWindowState(doc).CtlScroll21.Enabled, c.selected >= 0);
    EXPECT_EQ(ComputeWindowState(doc).HUEscroll.Enabled, c.selected >= 0);
    EXPECT_EQ(ComputeWindowState(doc).ScaleScroll.Enabled, c.selected >= 0);
  }
}

// The 4 x 4 layer is dragged by (10, 5), so it covers x 10..13 and y 5..8. Two right nudges and
// one up nudge, each its own undo step, take it to x 12..15 and y 4..7. (15.5, 4.5) is its new
// top-right pixel, and (10.5, 8.5) is inside the old area only.
TEST_F(ToolEngineTest, HitRegionFollowsThePixelsAfterDragsAndNudges) {
  AddLayer(doc, Filled(4, 4, 0xFF00FF00u), 0, 0);
  Drag(1, 1, 11, 6);
  ASSERT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y),
            QPointF(10, 5));
  Click(12, 7);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  Click(1, 1);
  EXPECT_EQ(doc.Model.SelectedIndex(), -1);

  Click(12, 7);
  const int steps = doc.Snapshots.UndoPosition();
  tools.KeyDown(ToolEngine::KeyRight, 0);
  tools.KeyDown(ToolEngine::KeyRight, 0);
  tools.KeyDown(ToolEngine::KeyUp, 0);
  EXPECT_EQ(doc.Snapshots.UndoPosition(), steps + 3);
  EXPECT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y),
            QPointF(12, 4));
  Click(15.5f, 4.5f);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  Click(10.5f, 8.5f);  // where the pixels were before the nudges
  EXPECT_EQ(doc.Model.SelectedIndex(), -1);
}

// With nothing selected, an arrow key only shows tip 15. Delete with a layer selected removes that
// layer.
TEST_F(ToolEngineTest, KeysNeedASelectedLayer) {
  std::vector<int> tips;
  doc.Hooks.ShowTips = [&](int tip, bool) { tips.push_back(tip); };
  AddLayer(doc, Filled(4, 4, 0xFF00FF00u), 0, 0);
  doc.Model.Select(-1);
  tools.KeyDown(ToolEngine::KeyLeft, 0);
  EXPECT_EQ(tips, std::vector<int>{15});
  EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, 0.0f);
  EXPECT_FALSE(doc.CanUndo());
  doc.Model.Select(0);
  tools.KeyDown(ToolEngine::KeyDelete, 0);
  EXPECT_EQ(doc.LayerCount(), 0);
}

// Each preview is redrawn from the layer as it was at the press, so shrinking the drag from (25,
// 25) back to (12, 12) must leave (20, 20) clear. Nothing is undoable until release, which commits
// one step and updates the hit region and the page composite together.
TEST_F(ToolEngineTest, StrokeIsOneStepAndPreviewsNeverAccumulate) {
  AddLayer(doc, Filled(32, 32, 0), 0, 0);
  tools.SelectTool(FilledRectangleTool);
  tools.PointerDown(1, 0, 10, 10);
  tools.PointerMove(1, 0, 25, 25);
  tools.PointerMove(1, 0, 12, 12);  // the earlier, larger preview must be gone
  EXPECT_EQ(qAlpha(doc.Model.Layers()[0].Image.pixel(20, 20)), 0);
  EXPECT_FALSE(doc.CanUndo());
  tools.PointerUp(1, 0, 12, 12);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(11, 11), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(doc.Model.Layers()[0].Image.pixel(20, 20)), 0);
  EXPECT_TRUE(doc.Model.Layers()[0].HitRegion.contains(QPoint(11, 11)));
  EXPECT_EQ(doc.Pages.LastComposite().pixel(11, 11), 0xFFFF0000u);
  EXPECT_EQ(doc.Snapshots.UndoPosition(), 1);
  doc.Undo();
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(11, 11), 0u);
}

TEST_F(ToolEngineTest, PencilEraserClearsExactlyThePixelsUnderMoves) {
  AddLayer(doc, Filled(32, 32, 0xFF808080u), 0, 0);
  ClickToolButton(PencilEraserTool);
  ASSERT_EQ(tools.Mode(), PencilEraserTool);  // before any eraser choice
  tools.PointerDown(1, 0, 2, 2);
  tools.PointerMove(1, 0, 9, 2);  // a fast move leaves a gap
  tools.PointerUp(1, 0, 9, 2);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(qAlpha(doc.Model.Layers()[0].Image.pixel(x, 2)), x == 2 || x == 9 ? 0 : 255) << x;
  }
  EXPECT_EQ(doc.Snapshots.UndoPosition(), 1);
  // Erased pixels let presses fall through.
  EXPECT_FALSE(doc.Model.Layers()[0].HitRegion.contains(QPoint(2, 2)));
}

// The brush stamps on the press. Further stamps come only when the pointer is more than 20 canvas
// units away, at zoom 1 and at zoom 4 alike. The second move, to (2, 22), is 20.0 from the press
// but about 28 from the first move, so the distance is taken from the press, not from the previous
// pointer position.
TEST_F(ToolEngineTest, BrushEraserStampsOnlyPast20CanvasPixels) {
  for (double zoom : {1.0, 4.0}) {
    NewPage(doc, 32, 32, false);
    ShowPage(doc, zoom);
    AddLayer(doc, Filled(32, 32, 0xFF808080u), 0, 0);
    tools.EraserTypeClicked(EraserKind::Brush);
    ClickToolButton(PencilEraserTool);
    ASSERT_EQ(tools.Mode(), BrushEraserTool);
    tools.SetBrushSize(6);
    tools.SetBrushOpacity(100);
    tools.PointerDown(1, 0, 2, 2);
    const QImage afterPress = doc.Model.Layers()[0].Image.copy();
    EXPECT_NE(afterPress, Filled(32, 32, 0xFF808080u));
    tools.PointerMove(1, 0, 2 + 19.9f, 2);
    tools.PointerMove(1, 0, 2, 2 + 20.0f);
    EXPECT_EQ(doc.Model.Layers()[0].Image, afterPress) << zoom;
    tools.PointerMove(1, 0, 2 + 20.5f, 2);
    EXPECT_NE(doc.Model.Layers()[0].Image, afterPress) << zoom;
    tools.PointerUp(1, 0, 2 + 20.5f, 2);
    EXPECT_EQ(doc.Snapshots.UndoPosition(), 1);
  }
}

// The tool table as choosing each tool shows it: one row per tool, so a tool added without its
// row, or a row out of place, fails here.
TEST_F(ToolEngineTest, EachToolSetsItsCursorSlidersBrushPanelFlyOutAndTip) {
  std::vector<int> tips;
  doc.Hooks.ShowTips = [&](int tip, bool) { tips.push_back(tip); };
  constexpr auto kClosed = BrushPanelState::Closed;
  struct Case {
    ToolMode mode;
    const char* cursor;
    bool lineWidth, opacity;
    BrushPanelState panel;
    bool fillBar, selectionBar, eraserBar;
    int tip;  // 0: none
  };
  // One row per ToolMode, in enum order. The last row is BrushEraserTool, which the out-of-range
  // check below relies on.
  const Case cases[] = {
      {MoveTool, "MOVE", false, false, kClosed, false, false, false, 3},
      {PencilTool, "LINE", false, true, kClosed, false, false, false, 4},
      {LineTool, "LINE", true, true, kClosed, true, false, false, 4},
      {RectangleTool, "LINE", true, true, kClosed, true, false, false, 4},
      {EllipseTool, "LINE", true, true, kClosed, true, false, false, 4},
      {FilledRectangleTool, "LINE", false, true, kClosed, true, false, false, 4},
      {FilledEllipseTool, "LINE", false, true, kClosed, true, false, false, 4},
      {ColorPickTool, "PICK", false, true, kClosed, false, false, false, 0},
      {PencilEraserTool, "ERASE", false, false, kClosed, false, false, true, 4},
      {RectangleSelectionTool, "LINE", false, false, kClosed, false, true, false, 4},
      {EllipseSelectionTool, "LINE", false, false, kClosed, false, true, false, 4},
      {PolygonSelectionTool, "LINE", false, false, kClosed, false, true, false, 4},
      {BrushEraserTool, "ERASE", false, false, BrushPanelState::Open, false, false, true, 4},
  };
  // The tool table must have exactly kToolModeCount rows, so the build fails when the enum and the
  // table disagree in length.
  static_assert(std::size(cases) == kToolModeCount, "a row for every tool");
  for (const Case& c : cases) {
    // Choosing the same tool twice toggles its fly-out bar, so MoveTool is chosen first to make
    // each row a fresh choice. The tips are cleared afterwards so that only the row's own tip is
    // counted.
    tools.SelectTool(MoveTool);
    tips.clear();
    tools.SelectTool(c.mode);
    EXPECT_EQ(tools.Mode(), c.mode);
    EXPECT_EQ(tools.ChosenTool(), c.mode);
    EXPECT_EQ(tools.Cursor(), c.cursor) << c.mode;
    EXPECT_EQ(tools.Settings().LineWidth.Enabled, c.lineWidth) << c.mode;
    EXPECT_EQ(tools.Colors().Opacity().Enabled, c.opacity) << c.mode;
    EXPECT_EQ(tools.BrushPanel(), c.panel) << c.mode;
    EXPECT_EQ(tools.FillBar().Visible, c.fillBar) << c.mode;
    EXPECT_EQ(tools.SelectionBar().Visible, c.selectionBar) << c.mode;
    EXPECT_EQ(tools.EraserBar().Visible, c.eraserBar) << c.mode;
    EXPECT_EQ(tips, c.tip ? std::vector<int>{c.tip} : std::vector<int>{}) << c.mode;
  }
  // Values outside the enum are ignored, and the mode stays BrushEraserTool from the table's last
  // row.
  for (int notATool : {-1, kToolModeCount}) {
    tools.SelectTool(ToolMode(notATool));
    EXPECT_EQ(tools.Mode(), BrushEraserTool);
  }
}

// Choosing the same button again toggles the fill bar, and choosing another fill tool keeps it
// open and moves its anchor there. A fill-mode choice closes the bar but keeps the tool.
TEST_F(ToolEngineTest, FlyOutBarsToggleOnTheSameButtonAndFollowAnother) {
  tools.SelectTool(LineTool);
  EXPECT_TRUE(tools.FillBar().Visible);
  tools.SelectTool(LineTool);
  EXPECT_FALSE(tools.FillBar().Visible);
  tools.SelectTool(LineTool);
  EXPECT_TRUE(tools.FillBar().Visible);
  tools.SelectTool(RectangleTool);
  EXPECT_TRUE(tools.FillBar().Visible);
  EXPECT_EQ(tools.FillBar().Anchor, RectangleTool);
  tools.FillModeClicked(VerticalGradientFill);
  EXPECT_FALSE(tools.FillBar().Visible);
  EXPECT_EQ(tools.Settings().Fill, VerticalGradientFill);
  EXPECT_EQ(tools.Mode(), RectangleTool);
  // A canvas press also closes the fill bar.
  tools.SelectTool(EllipseTool);
  tools.PointerDown(1, 0, 1, 1);
  EXPECT_FALSE(tools.FillBar().Visible);
  // The selection tools share one button: choosing another of them toggles their bar too.
  tools.SelectTool(RectangleSelectionTool);
  EXPECT_TRUE(tools.SelectionBar().Visible);
  tools.SelectTool(EllipseSelectionTool);
  EXPECT_FALSE(tools.SelectionBar().Visible);
}

// The eraser button first gives the pixel eraser, with the eraser type Unchosen. Choosing the
// brush type switches the mode, opens the brush panel and makes the overlay an ellipse. The panel
// closes when another tool is chosen and reopens when the eraser button returns to the brush
// eraser.
TEST_F(ToolEngineTest, EraserTypeChoiceDecidesTheEraseButton) {
  int slides = 0;
  tools.Hooks().StartBrushSlide = [&] { ++slides; };
  ClickToolButton(PencilEraserTool);
  EXPECT_EQ(tools.Mode(), PencilEraserTool);
  EXPECT_EQ(tools.BrushPanel(), BrushPanelState::Closed);
  EXPECT_EQ(tools.Settings().Eraser, EraserKind::Unchosen);
  tools.EraserTypeClicked(EraserKind::Brush);
  EXPECT_EQ(tools.Mode(), BrushEraserTool);
  EXPECT_EQ(tools.BrushPanel(), BrushPanelState::Open);
  EXPECT_EQ(tools.Settings().Eraser, EraserKind::Brush);
  EXPECT_EQ(tools.Shape2().ShapeKind, OverlayShape::Kind::Ellipse);
  ClickToolButton(PencilTool);
  EXPECT_EQ(tools.BrushPanel(), BrushPanelState::Closed);
  ClickToolButton(PencilEraserTool);
  EXPECT_EQ(tools.Mode(), BrushEraserTool);
  EXPECT_EQ(tools.BrushPanel(), BrushPanelState::Open);
  EXPECT_EQ(slides, 4);  // choose the eraser, the type, leaving the eraser, choosing it again
  EXPECT_EQ(tools.BrushOpacityText(), QString::number(DrawingDefaults::BrushOpacity) + "%");
  // The pixel eraser chosen by name becomes the eraser button's choice.
  tools.SelectTool(PencilEraserTool);
  EXPECT_EQ(tools.Settings().Eraser, EraserKind::Pencil);
  EXPECT_EQ(tools.ButtonTool(BrushEraserTool), PencilEraserTool);
}

// At zoom 3 with the page origin at (5, 5), canvas (15, 16) is page (3.33, 3.67), which floors to
// pixel (3, 3). There alpha 0x80 gives opacity 50. Canvas (6, 6) is page pixel (0, 0), which is
// transparent, so the picker takes 0 rather than the white background. (1, 1) lies off the page
// and also gives 0.
TEST_F(ToolEngineTest, PickColorReadsTheCompositeOnly) {
  doc.Model.SetBackground(0xFFFFFFFFu);  // never picked
  QImage image = Filled(8, 8, 0);
  image.setPixel(3, 3, 0x80102030u);
  AddLayer(doc, image, 0, 0);
  ShowPage(doc, 3.0, 5, 5);
  tools.SelectTool(ColorPickTool);
  struct Case {
    float x, y;
    ARGB colour;
    int opacity;
  };
  const Case cases[] = {{5 + 3 * 3 + 1, 5 + 3 * 3 + 2, 0x80102030u, 50},
                        {5 + 1, 5 + 1, 0u, 0},
                        {1, 1, 0u, 0}};
  for (const Case& c : cases) {
    // The swatch is reset before each pick so that a pick leaving it unchanged would fail.
    colors.SwatchColors[0] = 0xFF123456u;
    tools.PointerDown(1, 0, c.x, c.y);
    tools.PointerUp(1, 0, c.x, c.y);
    EXPECT_EQ(colors.SwatchColors[0], c.colour) << c.x;
    EXPECT_EQ(tools.Colors().Opacity().Value, c.opacity) << c.x;
  }
  EXPECT_FALSE(doc.CanUndo());
}

// A press with button 2 pops the edit menu at the canvas point. Once the polygon selection type is
// chosen, the same press pops no menu.
TEST_F(ToolEngineTest, OtherButtonsOpenTheEditMenuOrClosePolygons) {
  std::vector<QPointF> menus;
  tools.Hooks().PopupEditMenu = [&](float x, float y) { menus.emplace_back(x, y); };
  Click(4, 5, 2);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], QPointF(4, 5));
  ClickToolButton(RectangleSelectionTool);
  tools.SelectionTypeClicked(SelectionShape::Polygon);
  Click(4, 5, 2);
  EXPECT_EQ(menus.size(), 1u);
}

// At zoom 2 with origin (10, 10), canvas 21 is page 5.5, which floors to pixel 5, drawn from
// canvas 20. A brush of size 5 shows a square of side 5 x 2 = 10 centred on (20, 20). The pencil
// marker covers one page pixel, 2 x 2 canvas units, at that pixel's canvas corner.
TEST_F(ToolEngineTest, BrushMarkerIsCentredOnThePixel) {
  AddLayer(doc, Filled(32, 32, 0xFF808080u), 0, 0);
  ShowPage(doc, 2.0, 10, 10);
  tools.EraserTypeClicked(EraserKind::Brush);
  tools.SetBrushSize(5);
  tools.PointerMove(0, 0, 21, 21);  // page pixel (5, 5) at canvas (20, 20)
  EXPECT_EQ(tools.Shape2().Rect, QRectF(20 - 5, 20 - 5, 10, 10));
  EXPECT_TRUE(tools.Shape2().Visible);
  tools.SelectTool(PencilTool);
  tools.PointerMove(0, 0, 23, 21);
  EXPECT_EQ(tools.Shape2().Rect, QRectF(22, 20, 2, 2));
}

}  // namespace

namespace {

// The drawing and erasing tools as the tool bar and the eraser's fly-out choose them.
constexpr ToolMode kDrawingTools[] = {PencilTool,          LineTool,         EllipseTool,
                                      FilledEllipseTool,   RectangleTool,    FilledRectangleTool,
                                      BrushEraserTool,     PencilEraserTool};

// Fixture for which layer a drawing tool works on.
class DrawingTargetTest : public ::testing::Test, protected ToolHarness {
 protected:
  // ClickToolButton on an eraser gives whatever eraser the fly-out last chose, so the type is set
  // explicitly to make the mode exactly t.
  void Choose(ToolMode t) {
    ClickToolButton(t);
    if (IsEraserTool(t)) tools.EraserTypeClicked(EraserKindOf(t));
  }
};

// For each drawing or erasing tool, with nothing selected, a drag must select and change the top
// layer (index 1), reload the layer panel, and leave the bottom layer's pixels as they were.
TEST_F(DrawingTargetTest, WithoutASelectedLayerTheTopLayerIsDrawnOn) {
  // Outlives the loop: the hook stays installed while the next page is made.
  int panelReloads = 0;
  doc.Hooks.LayerPanelChanged = [&] { ++panelReloads; };
  for (const ToolMode t : kDrawingTools) {
    NewPage(doc, 32, 32, false);
    AddLayer(doc, Filled(32, 32, 0xFF00FF00u), 0, 0);
    // Erasers need pixels to take away; the drawing tools draw on a blank layer.
    AddLayer(doc, Filled(32, 32, IsEraserTool(t) ? 0xFF00FF00u : 0u), 0, 0);
    const QImage bottom = doc.Model.Layers()[0].Image;
    const QImage top = doc.Model.Layers()[1].Image;
    doc.Model.Select(-1);
    panelReloads = 0;
    Choose(t);
    // Full brush opacity makes the brush eraser's change to the top layer's pixels certain, so the
    // inequality check below can detect it.
    tools.SetBrushOpacity(100);
    Drag(6, 6, 14, 10);
    EXPECT_EQ(doc.Model.SelectedIndex(), 1) << t;
    EXPECT_GT(panelReloads, 0) << t;
    EXPECT_NE(doc.Model.Layers()[1].Image, top) << t;
    EXPECT_EQ(doc.Model.Layers()[0].Image, bottom) << t;
  }
}

// On a page with no layers, each drawing tool posts exactly one NoLayerNotice per drag. It creates
// no layer and records no step.
TEST_F(DrawingTargetTest, APageWithoutLayersRefusesWithTheReason) {
  NewPage(doc, 32, 32, false);
  std::vector<QString> notices;
  tools.Hooks().Notice = [&](const QString& text) { notices.push_back(text); };
  for (const ToolMode t : kDrawingTools) {
    notices.clear();
    Choose(t);
    const int steps = doc.Snapshots.UndoPosition();
    Drag(6, 6, 14, 10);
    EXPECT_EQ(notices, std::vector<QString>{ToolEngine::NoLayerNotice()})
        << t;
    EXPECT_EQ(doc.LayerCount(), 0);
    EXPECT_EQ(doc.Snapshots.UndoPosition(), steps);
  }
  // Tools that do not draw stay silent.
  notices.clear();
  // The move, selection and picker tools must post no notice on the same empty page.
  for (ToolMode tool : {MoveTool, RectangleSelectionTool, ColorPickTool}) {
    tools.SelectTool(tool);
    Drag(6, 6, 14, 10);
  }
  EXPECT_TRUE(notices.empty());
}

}  // namespace
