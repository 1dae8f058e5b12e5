/*
 * Tests the main window's tool panel by emitting the signals its bars send and by sending real
 * mouse and key events to the scene, then checking cursors, pressed buttons, fly-out bars, swatch
 * colours and what reaches the tools. Each test gets a fresh fixture: a temporary settings file, a
 * shown 1000 x 720 window holding a new 32 x 32 page at zoom 4, with animation off and Timer4
 * stopped before the canvas is rendered. ClickTool chooses a tool by button index without any hit
 * testing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "controls/cursor_resources.h"
#include "imaging/font_fallback.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/tool_panel.h"
#include "shell/window_frame.h"

namespace {

class ToolPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1000, 720);
    window.show();
    window.Files().StartNewDocument(32, 32);
    window.Document().View.Animating = false;
    window.Timer4().stop();
    window.Document().View.Zoom = 4.0;
    window.Document().RenderCanvas(true);
  }
  ToolEngine& Tools() { return window.Input()->Tools(); }
  WindowFrame* Frame() { return window.Frame(); }
  // Emits the vertical bar's MouseUp for button `index` directly, so no widget geometry is
  // involved; the other arguments are fixed for every click.
  void ClickTool(int index) { emit Frame()->ToolBarvs2->MouseUp(index, 1, 0, 0.0f, 0.0f); }

  // Declaration order is construction order: the directory must exist before the settings path is
  // taken from it, and the settings before the window built on them; destruction runs in reverse,
  // so the window goes first.
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
};

TEST_F(ToolPanelTest, EachToolShowsItsCursorWithItsHotSpot) {
  struct Case {
    int button;
    const char* cursor;
    QPoint hotSpot;
  };
  // Buttons 2, 4 and 9 share the LINE cursor and its hot spot (14, 15); every cursor is a 32 x 32
  // pixmap.
  const Case cases[] = {{1, "MOVE", {1, 2}}, {2, "LINE", {14, 15}}, {4, "LINE", {14, 15}},
                        {9, "LINE", {14, 15}}, {11, "PICK", {9, 24}}, {12, "ERASE", {4, 22}}};
  for (const Case& c : cases) {
    ClickTool(c.button);
    const QCursor cursor = window.Scene()->cursor();
    EXPECT_EQ(Tools().Cursor(), c.cursor);
    EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << c.cursor;
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.cursor;
    EXPECT_TRUE(Frame()->ToolBarvs2->GetButtonPressState(c.button));
    // Checks a second button is released: button 2 when the case is button 1, otherwise button 1,
    // so only the chosen tool stays pressed.
    EXPECT_FALSE(Frame()->ToolBarvs2->GetButtonPressState(c.button == 1 ? 2 : 1));
  }
  // A separator is no tool: the eraser stays chosen, its button pressed.
  ClickTool(3);
  EXPECT_EQ(Tools().Mode(), PencilEraserTool);
  EXPECT_TRUE(Frame()->ToolBarvs2->GetButtonPressState(12));
  EXPECT_FALSE(Frame()->ToolBarvs2->GetButtonPressState(3));
}

TEST_F(ToolPanelTest, FlyOutBarsStandBesideTheirButtonsAndToggle) {
  ToolPanel* panel = window.Tools();
  const QRect bar = Frame()->ToolBarvs2->geometry();
  // Expected fly-out position: two pixels right of the bar's right edge, level with the button's
  // rect; ButtonRects is zero-based, hence index - 1.
  auto besideButton = [&](int index) {
    return QPoint(bar.right() + 2,
                  bar.top() + qRound(Frame()->ToolBarvs2->ButtonRects()[index - 1].y()));
  };
  ClickTool(5);
  ASSERT_TRUE(panel->ToolBarvs3->isVisible());
  EXPECT_EQ(panel->ToolBarvs3->pos(), besideButton(5));
  // A second click on the same button hides the fly-out again.
  ClickTool(5);
  EXPECT_FALSE(panel->ToolBarvs3->isVisible());
  ClickTool(5);
  // Clicking 5 and then 8 leaves the one bar shown but moves it beside button 8, so both buttons
  // share ToolBarvs3.
  ClickTool(8);
  EXPECT_TRUE(panel->ToolBarvs3->isVisible());
  EXPECT_EQ(panel->ToolBarvs3->pos(), besideButton(8));
  // Choosing button 4 on the fly-out sets the radial fill, closes the bar and leaves that button
  // pressed.
  emit panel->ToolBarvs3->MouseUp(4, 1, 0, 0.0f, 0.0f);
  EXPECT_FALSE(panel->ToolBarvs3->isVisible());
  EXPECT_EQ(Tools().Settings().Fill, RadialGradientFill);
  EXPECT_TRUE(panel->ToolBarvs3->GetButtonPressState(4));

  ClickTool(2);
  EXPECT_TRUE(panel->ToolBarvs5->isVisible());
  EXPECT_EQ(panel->ToolBarvs5->pos(), besideButton(2));
  emit panel->ToolBarvs5->MouseUp(2, 1, 0, 0.0f, 0.0f);
  EXPECT_EQ(Tools().Mode(), EllipseSelectionTool);
  EXPECT_FALSE(panel->ToolBarvs5->isVisible());
  // The selection button then chooses the ellipse, and its bar shows that choice pressed.
  ClickTool(1);
  ClickTool(2);
  EXPECT_EQ(Tools().Mode(), EllipseSelectionTool);
  EXPECT_TRUE(panel->ToolBarvs5->GetButtonPressState(2));
  EXPECT_FALSE(panel->ToolBarvs5->GetButtonPressState(1));
  EXPECT_TRUE(Frame()->ToolBarvs2->GetButtonPressState(2));

  ClickTool(12);
  EXPECT_TRUE(panel->ToolBarvs6->isVisible());
  emit panel->ToolBarvs6->MouseUp(1, 1, 0, 0.0f, 0.0f);
  EXPECT_EQ(Tools().Mode(), BrushEraserTool);
  EXPECT_EQ(panel->ToolBarvs6->toolTip(), "1");
  // The brush panel slides up into view and its frame flashes.
  QWidget* brush = Frame()->BrushPanel();
  // Waits up to five seconds for Timer5 to stop before reading the panel's position, since the
  // slide runs on that timer; Timer6 ends the flash with Shape3 hidden.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->Timer5.isActive(); }, 5000));
  EXPECT_LE(brush->y(), 40);
  EXPECT_TRUE(brush->isVisible());
  EXPECT_EQ(brush->toolTip(), "open");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->Timer6.isActive(); }, 5000));
  EXPECT_FALSE(panel->Shape3->isVisible());
  // Choosing the move tool runs Timer5 again, this time ending with the brush panel hidden.
  ClickTool(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->Timer5.isActive(); }, 5000));
  EXPECT_FALSE(brush->isVisible());
}

TEST_F(ToolPanelTest, SwatchClicksChooseAndSetColours) {
  ToolPanel* panel = window.Tools();
  std::vector<std::optional<QColor>> asked;
  std::optional<QColor> answer = QColor(10, 20, 30);
  // Replaces the colour dialog: records the initial colour each call is given and returns
  // `answer`; once `answer` is reset the chooser returns nothing.
  panel->ChooseColor = [&](std::optional<QColor> initial) {
    asked.push_back(initial);
    return answer;
  };
  ColorSwatch* second = Frame()->SwatchBoxes[1];
  QTest::mouseClick(second, Qt::LeftButton);
  EXPECT_EQ(window.Colors().ActiveSwatch, 1);
  EXPECT_EQ(second->Border(), 2);
  EXPECT_EQ(Frame()->SwatchBoxes[0]->Border(), 1);
  EXPECT_EQ(second->toolTip(), "Set Foreground Color");

  ClickTool(4);  // the pencil offers the opacity slider
  Frame()->ColorOpacity->SetValue(40);  // a drag of the slider: its change sets the active alpha
  emit Frame()->ColorOpacity->Change(false);
  // 40 % of 255 is 102, stored in the top byte of swatch 1, the active swatch.
  EXPECT_EQ(window.Colors().SwatchColors[1] >> 24, 102u);
  QTest::mouseDClick(Frame()->SwatchBoxes[0], Qt::LeftButton);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), QColor(0, 0, 0));
  // 0x66 is the 102 alpha from the slider and 0A 14 1E is the chosen (10, 20, 30); the double
  // click also makes swatch 0 active.
  EXPECT_EQ(window.Colors().SwatchColors[0], 0x660A141Eu);
  EXPECT_EQ(window.Colors().ActiveSwatch, 0);
  EXPECT_EQ(Frame()->SwatchBoxes[0]->Colour(), 0x660A141Eu);

  // Swapping moves the colour to swatch 1 while the slider keeps its 40.
  QTest::mouseClick(Frame()->SwapColors, Qt::LeftButton);
  EXPECT_EQ(Frame()->SwatchBoxes[1]->Colour(), 0x660A141Eu);
  EXPECT_EQ(Frame()->ColorOpacity->Value(), 40);

  QTest::mouseClick(Frame()->WhiteColor, Qt::LeftButton);
  EXPECT_EQ(asked.back(), std::nullopt);  // the page chooser never starts from the current colour
  // The page background is stored opaque, 0xFF0A141E, whatever the slider holds.
  EXPECT_EQ(window.Document().Model.Background(), 0xFF0A141Eu);
  answer.reset();
  QTest::mouseClick(Frame()->WhiteColor, Qt::LeftButton);
  // With no answer from the chooser the background keeps its colour.
  EXPECT_EQ(window.Document().Model.Background(), 0xFF0A141Eu);
  QTest::mouseClick(Frame()->Nocolor, Qt::LeftButton);
  EXPECT_EQ(window.Document().Model.Background(), 0u);
  EXPECT_EQ(Frame()->WhiteColor->Colour(), 0u);
}

TEST_F(ToolPanelTest, CanvasEventsReachTheTools) {
  IconDocument& doc = window.Document();
  SceneWidget* scene = window.Scene();
  // Centres the 128 x 128 view (32 pixels at zoom 4) in the scene; `at` adds 1 so each point falls
  // inside its 4 x 4 cell rather than on a border.
  const QPointF origin = QPointF(scene->width() - 32 * 4, scene->height() - 32 * 4) / 2;
  auto at = [&](int px, int py) { return (origin + QPointF(px * 4 + 1, py * 4 + 1)).toPoint(); };
  ClickTool(9);
  QTest::mousePress(scene, Qt::LeftButton, {}, at(2, 2));
  QTest::mouseMove(scene, at(5, 4));
  QTest::mouseRelease(scene, Qt::LeftButton, {}, at(6, 5));
  const QImage& image = doc.Model.Layers()[0].Image;
  // Press at (2, 2) and release at (6, 5) leave pixels (1, 1) and (6, 5) opaque and (7, 6) clear.
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
  EXPECT_EQ(qAlpha(image.pixel(6, 5)), 255);
  EXPECT_EQ(qAlpha(image.pixel(7, 6)), 0);

  std::vector<QPoint> menus;
  // Replaces the menu so a right click is recorded with its global position rather than opening a
  // menu.
  window.Input()->ShowEditMenu = [&](QPoint global) { menus.push_back(global); };
  QTest::mouseClick(scene, Qt::RightButton, {}, at(10, 10));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], scene->mapToGlobal(at(10, 10)));

  ClickTool(1);
  QTest::mouseClick(scene, Qt::LeftButton, {}, at(3, 3));
  ASSERT_EQ(doc.Model.SelectedIndex(), 0);
  QTest::keyClick(scene, Qt::Key_Right);
  QTest::keyClick(scene, Qt::Key_Down);
  // Each arrow key moves the selected layer one pixel, from (0, 0) to (1, 1).
  EXPECT_EQ(QPointF(doc.Model.Layers()[0].Bounds.X, doc.Model.Layers()[0].Bounds.Y), QPointF(1, 1));

  // The brush marker follows the size slider even when it was set without a change event, as
  // restored settings are.
  ClickTool(12);
  emit window.Tools()->ToolBarvs6->MouseUp(1, 1, 0, 0.0f, 0.0f);
  // SetValue emits no Change here; the mouse move alone must pick up the size 7, drawn as 7 * zoom
  // 4 = 28 pixels.
  Frame()->CtlScroll23->SetValue(7);
  QTest::mouseMove(scene, at(12, 12));
  EXPECT_EQ(Tools().Shape2().Rect.width(), 7 * 4);
  EXPECT_EQ(Tools().Shape2().ShapeKind, OverlayShape::Kind::Ellipse);

  // Shift alone gives 1 and Shift with Control gives 3; the right button gives 2.
  EXPECT_EQ(CanvasInput::ShiftCode(Qt::ShiftModifier), 1);
  EXPECT_EQ(CanvasInput::ShiftCode(Qt::ShiftModifier | Qt::ControlModifier), 3);
  EXPECT_EQ(CanvasInput::ButtonCode(Qt::RightButton), 2);
}

}  // namespace

