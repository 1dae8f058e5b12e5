#include <gtest/gtest.h>

#include "core/commands/layer_commands.h"
#include "tool_fixtures.h"

namespace {

class ToolEngineTest : public ::testing::Test, protected ToolHarness {
 protected:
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
    const int stepsBefore = doc.Snapshots.UndoPosition();
    Drag(21, 21, 21 + c.dx, 21);
    EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, c.moved) << c.dx;
    EXPECT_EQ(doc.Snapshots.UndoPosition(), stepsBefore + 1);
    doc.Undo();
    EXPECT_EQ(doc.Model.Layers()[0].Bounds.X, 0.0f);
  }
}

TEST_F(ToolEngineTest, ClickWithoutDragRecordsNoStep) {
  AddLayer(doc, Filled(8, 8, 0xFF00FF00u), 0, 0);
  Click(3, 3);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
}

TEST_F(ToolEngineTest, NothingMovesWhileTheOpeningZoomIsAtZero) {
  AddLayer(doc, Filled(8, 8, 0xFF00FF00u), 0, 0);
  ShowPage(doc, 0.0);
  Drag(0, 0, 30, 30);
  EXPECT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y), QPointF(0, 0));
  tools.SelectTool(12);  // nor does a press erase the pixel at the page's corner
  Drag(0, 0, 30, 30);
  EXPECT_EQ(doc.Model.Layers()[0].Image.pixel(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(doc.CanUndo());
}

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
    EXPECT_EQ(ComputeWindowState(doc).CtlScroll21.Enabled, c.selected >= 0);
    EXPECT_EQ(ComputeWindowState(doc).HUEscroll.Enabled, c.selected >= 0);
    EXPECT_EQ(ComputeWindowState(doc).ScaleScroll.Enabled, c.selected >= 0);
  }
}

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

TEST_F(ToolEngineTest, StrokeIsOneStepAndPreviewsNeverAccumulate) {
  AddLayer(doc, Filled(32, 32, 0), 0, 0);
  tools.SelectTool(9);  // Filled Rectangle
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
  tools.SelectTool(12);
  ASSERT_EQ(tools.ToolMode, PencilEraserTool);  // before any eraser choice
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

TEST_F(ToolEngineTest, BrushEraserStampsOnlyPast20CanvasPixels) {
  for (double zoom : {1.0, 4.0}) {
    NewPage(doc, 32, 32, false);
    ShowPage(doc, zoom);
    AddLayer(doc, Filled(32, 32, 0xFF808080u), 0, 0);
    tools.EraserTypeClicked(1);
    tools.SelectTool(12);
    ASSERT_EQ(tools.ToolMode, BrushEraserTool);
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

TEST_F(ToolEngineTest, ToolBarRowsSetModeCursorSlidersFlyOutsAndTips) {
  std::vector<int> tips;
  doc.Hooks.ShowTips = [&](int tip, bool) { tips.push_back(tip); };
  struct Case {
    int button;
    int mode;
    const char* cursor;
    bool lineWidth, opacity;
    bool fillBar, eraserBar;
    int tip;  // 0: none
  };
  const Case cases[] = {
      {1, MoveTool, "MOVE", false, false, false, false, 3},
      {2, RectangleSelectionTool, "LINE", false, false, false, false, 4},
      {4, PencilTool, "LINE", false, true, false, false, 4},
      {5, LineTool, "LINE", true, true, true, false, 4},
      {6, EllipseTool, "LINE", true, true, true, false, 4},
      {7, FilledEllipseTool, "LINE", false, true, true, false, 4},
      {8, RectangleTool, "LINE", true, true, true, false, 4},
      {9, FilledRectangleTool, "LINE", false, true, true, false, 4},
      {11, ColorPickTool, "PICK", false, true, false, false, 0},
      {12, PencilEraserTool, "ERASE", false, false, false, true, 4},
  };
  for (const Case& c : cases) {
    tools.SelectTool(1);
    tips.clear();
    tools.SelectTool(c.button);
    EXPECT_EQ(tools.ToolMode, c.mode) << c.button;
    EXPECT_EQ(tools.Cursor, c.cursor) << c.button;
    EXPECT_EQ(tools.Settings.LineWidth.Enabled, c.lineWidth) << c.button;
    EXPECT_EQ(tools.Settings.ColorOpacity.Enabled, c.opacity) << c.button;
    EXPECT_EQ(tools.ToolBarvs3.Visible, c.fillBar) << c.button;
    EXPECT_EQ(tools.ToolBarvs6.Visible, c.eraserBar) << c.button;
    EXPECT_EQ(tools.ActiveToolButton, c.button);
    EXPECT_EQ(tips, c.tip ? std::vector<int>{c.tip} : std::vector<int>{}) << c.button;
  }
  tools.SelectTool(3);  // a separator changes nothing
  EXPECT_EQ(tools.ActiveToolButton, 12);
}

TEST_F(ToolEngineTest, FlyOutBarsToggleOnTheSameButtonAndFollowAnother) {
  tools.SelectTool(5);
  EXPECT_TRUE(tools.ToolBarvs3.Visible);
  tools.SelectTool(5);
  EXPECT_FALSE(tools.ToolBarvs3.Visible);
  tools.SelectTool(5);
  EXPECT_TRUE(tools.ToolBarvs3.Visible);
  tools.SelectTool(8);
  EXPECT_TRUE(tools.ToolBarvs3.Visible);
  EXPECT_EQ(tools.ToolBarvs3.AnchorButton, 8);
  tools.FillModeClicked(3);
  EXPECT_FALSE(tools.ToolBarvs3.Visible);
  EXPECT_EQ(tools.Settings.Fill, VerticalGradientFill);
  EXPECT_EQ(tools.ToolMode, RectangleTool);
  // A canvas press also closes the fill bar.
  tools.SelectTool(6);
  tools.PointerDown(1, 0, 1, 1);
  EXPECT_FALSE(tools.ToolBarvs3.Visible);
}

TEST_F(ToolEngineTest, EraserTypeChoiceDecidesTheEraseButton) {
  int slides = 0;
  tools.Hooks.StartBrushSlide = [&] { ++slides; };
  tools.SelectTool(12);
  EXPECT_EQ(tools.ToolMode, PencilEraserTool);
  EXPECT_EQ(tools.BrushPanelState, "close");
  tools.EraserTypeClicked(1);
  EXPECT_EQ(tools.ToolMode, BrushEraserTool);
  EXPECT_EQ(tools.BrushPanelState, "open");
  EXPECT_EQ(tools.Settings.EraserType, "1");
  EXPECT_EQ(tools.Shape2.ShapeKind, OverlayShape::Kind::Ellipse);
  tools.SelectTool(4);
  EXPECT_EQ(tools.BrushPanelState, "close");
  tools.SelectTool(12);
  EXPECT_EQ(tools.ToolMode, BrushEraserTool);
  EXPECT_EQ(tools.BrushPanelState, "open");
  EXPECT_EQ(slides, 4);  // choose button 12, the type, leaving 12, choosing it again
  EXPECT_EQ(tools.BrushOpacityText(), QString::number(DrawingDefaults::BrushOpacity) + "%");
}

TEST_F(ToolEngineTest, PickColorReadsTheCompositeOnly) {
  doc.Model.SetBackground(0xFFFFFFFFu);  // never picked
  QImage image = Filled(8, 8, 0);
  image.setPixel(3, 3, 0x80102030u);
  AddLayer(doc, image, 0, 0);
  ShowPage(doc, 3.0, 5, 5);
  tools.SelectTool(11);
  struct Case {
    float x, y;
    ARGB colour;
    int opacity;
  };
  const Case cases[] = {{5 + 3 * 3 + 1, 5 + 3 * 3 + 2, 0x80102030u, 50},
                        {5 + 1, 5 + 1, 0u, 0},
                        {1, 1, 0u, 0}};
  for (const Case& c : cases) {
    colors.SwatchColors[0] = 0xFF123456u;
    tools.PointerDown(1, 0, c.x, c.y);
    tools.PointerUp(1, 0, c.x, c.y);
    EXPECT_EQ(colors.SwatchColors[0], c.colour) << c.x;
    EXPECT_EQ(tools.Settings.ColorOpacity.Value, c.opacity) << c.x;
  }
  EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ToolEngineTest, SwatchesOpacityAndSwap) {
  colors.SwatchColors = {0x80FF0000u, 0xFF00FF00u};
  tools.SwatchClicked(1);
  EXPECT_EQ(colors.ActiveSwatch, 1);
  EXPECT_EQ(tools.Settings.ColorOpacity.Value, 100);
  tools.ColorOpacityChanged(50);
  // 50 x 2.55 lies just below 127.5 in binary floating point, so it rounds down.
  EXPECT_EQ(colors.SwatchColors[1], 0x7F00FF00u);
  tools.ExchangeColor();
  EXPECT_EQ(colors.SwatchColors[0], 0x7F00FF00u);
  EXPECT_EQ(colors.SwatchColors[1], 0x80FF0000u);
  EXPECT_EQ(tools.Settings.ColorOpacity.Value, 50);
  tools.ColorOpacityChanged(100);
  EXPECT_EQ(colors.SwatchColors[1], 0xFFFF0000u);
  tools.SwatchColorChosen(0, qRgb(1, 2, 3));  // takes the slider's opacity
  EXPECT_EQ(colors.SwatchColors[0], 0xFF010203u);
  EXPECT_EQ(colors.ActiveSwatch, 0);
  tools.SwatchColorChosen(1, std::nullopt);  // cancelled: the swatch still becomes active
  EXPECT_EQ(colors.SwatchColors[1], 0xFFFF0000u);
  EXPECT_EQ(colors.ActiveSwatch, 1);
}

TEST_F(ToolEngineTest, PageBackgroundHasNoUndoStep) {
  AddLayer(doc, Filled(4, 4, 0xFF000000u), 0, 0);
  tools.PageBackgroundChosen(qRgb(10, 20, 30));
  EXPECT_EQ(doc.Model.Background(), 0xFF0A141Eu);
  tools.PageBackgroundChosen(std::nullopt);
  EXPECT_EQ(doc.Model.Background(), 0xFF0A141Eu);
  tools.TransparentBackground();
  EXPECT_EQ(doc.Model.Background(), 0u);
  EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ToolEngineTest, OtherButtonsOpenTheEditMenuOrClosePolygons) {
  std::vector<QPointF> menus;
  tools.Hooks.PopupEditMenu = [&](float x, float y) { menus.emplace_back(x, y); };
  Click(4, 5, 2);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], QPointF(4, 5));
  tools.SelectTool(2);
  tools.SelectionTypeClicked(3);
  Click(4, 5, 2);
  EXPECT_EQ(menus.size(), 1u);
}

TEST_F(ToolEngineTest, BrushMarkerIsCentredOnThePixel) {
  AddLayer(doc, Filled(32, 32, 0xFF808080u), 0, 0);
  ShowPage(doc, 2.0, 10, 10);
  tools.EraserTypeClicked(1);
  tools.SetBrushSize(5);
  tools.PointerMove(0, 0, 21, 21);  // page pixel (5, 5) at canvas (20, 20)
  EXPECT_EQ(tools.Shape2.Rect, QRectF(20 - 5, 20 - 5, 10, 10));
  EXPECT_TRUE(tools.Shape2.Visible);
  tools.SelectTool(4);
  tools.PointerMove(0, 0, 23, 21);
  EXPECT_EQ(tools.Shape2.Rect, QRectF(22, 20, 2, 2));
}

}  // namespace

namespace {

// The drawing and erasing tools as the tool bar chooses them: button, then eraser type (0: none).
struct DrawingTool {
  int button;
  int eraserType;
};
constexpr DrawingTool kDrawingTools[] = {{4, 0}, {5, 0}, {6, 0}, {7, 0},
                                         {8, 0}, {9, 0}, {12, 1}, {12, 2}};

class DrawingTargetTest : public ::testing::Test, protected ToolHarness {
 protected:
  void Choose(const DrawingTool& t) {
    tools.SelectTool(t.button);
    if (t.eraserType) tools.EraserTypeClicked(t.eraserType);
  }
};

TEST_F(DrawingTargetTest, WithoutASelectedLayerTheTopLayerIsDrawnOn) {
  // Outlives the loop: the hook stays installed while the next page is made.
  int panelReloads = 0;
  doc.Hooks.LayerPanelChanged = [&] { ++panelReloads; };
  for (const DrawingTool& t : kDrawingTools) {
    NewPage(doc, 32, 32, false);
    AddLayer(doc, Filled(32, 32, 0xFF00FF00u), 0, 0);
    // Erasers need pixels to take away; the drawing tools draw on a blank layer.
    AddLayer(doc, Filled(32, 32, t.eraserType ? 0xFF00FF00u : 0u), 0, 0);
    const QImage bottom = doc.Model.Layers()[0].Image;
    const QImage top = doc.Model.Layers()[1].Image;
    doc.Model.Select(-1);
    panelReloads = 0;
    Choose(t);
    tools.SetBrushOpacity(100);
    Drag(6, 6, 14, 10);
    EXPECT_EQ(doc.Model.SelectedIndex(), 1) << t.button << "/" << t.eraserType;
    EXPECT_GT(panelReloads, 0) << t.button << "/" << t.eraserType;
    EXPECT_NE(doc.Model.Layers()[1].Image, top) << t.button << "/" << t.eraserType;
    EXPECT_EQ(doc.Model.Layers()[0].Image, bottom) << t.button << "/" << t.eraserType;
  }
}

TEST_F(DrawingTargetTest, APageWithoutLayersRefusesWithTheReason) {
  NewPage(doc, 32, 32, false);
  std::vector<QString> notices;
  tools.Hooks.Notice = [&](const QString& text) { notices.push_back(text); };
  for (const DrawingTool& t : kDrawingTools) {
    notices.clear();
    Choose(t);
    const int steps = doc.Snapshots.UndoPosition();
    Drag(6, 6, 14, 10);
    EXPECT_EQ(notices, std::vector<QString>{ToolEngine::NoLayerNotice()})
        << t.button << "/" << t.eraserType;
    EXPECT_EQ(doc.LayerCount(), 0);
    EXPECT_EQ(doc.Snapshots.UndoPosition(), steps);
  }
  // Tools that do not draw stay silent.
  notices.clear();
  for (int button : {1, 2, 11}) {
    tools.SelectTool(button);
    Drag(6, 6, 14, 10);
  }
  EXPECT_TRUE(notices.empty());
}

}  // namespace
