/*
 * Checks how changes are gathered and shown. Each Mark call flushes at once outside a command;
 * inside nested ChangeBatch::Scope objects, flushing waits until the outermost scope ends and then
 * happens once, with the areas merged. While dragging, only the canvas is flushed, and the held
 * changes follow when the drag ends. The window tests then count MainWindow::Mirrored and
 * EditMenus::StatesUpdated signals to check that menu, toolbar, key, wheel, slider and canvas
 * commands each mirror exactly once.
 */
#include "shell/change_batch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "controls/ctl_scroll2.h"
#include "controls/tool_barvs.h"
#include "core/window_state.h"
#include "shell/canvas_input.h"
#include "shell/edit_menus.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/window_frame.h"

namespace {

struct Recorder {
  std::vector<ChangeBatch::Pending> flushes;
  void Attach(ChangeBatch& batch) {
    // Stores a copy of every Pending the batch hands on, in order, so a test can read both how
    // many flushes there were and what each one carried.
    batch.Flush = [this](const ChangeBatch::Pending& p) { flushes.push_back(p); };
  }
};

TEST(ChangeBatch, OutsideACommandAChangeIsShownAtOnce) {
  ChangeBatch batch;
  Recorder r;
  r.Attach(batch);
  batch.Mark(EditorChange::Menus);
  // With no scope open, each mark is its own flush, and an area mark also asks for a repaint.
  ASSERT_EQ(r.flushes.size(), 1u);
  EXPECT_EQ(r.flushes[0].What, EditorChanges(EditorChange::Menus));
  batch.MarkCanvasArea(QRect(1, 2, 3, 4));
  ASSERT_EQ(r.flushes.size(), 2u);
  EXPECT_EQ(r.flushes[1].Area, QRect(1, 2, 3, 4));
  EXPECT_TRUE(r.flushes[1].Repaint);
}

TEST(ChangeBatch, NestedCommandsAreShownOnceWhenTheOutermostEnds) {
  ChangeBatch batch;
  Recorder r;
  r.Attach(batch);
  {
    ChangeBatch::Scope outer(batch);
    batch.MarkCanvasArea(QRect(0, 0, 2, 2));
    {
      ChangeBatch::Scope inner(batch);
      batch.Mark(EditorChange::LayerList);
      batch.MarkCanvasArea(QRect(10, 10, 2, 2));
    }
    EXPECT_TRUE(r.flushes.empty());
    batch.Mark(EditorChange::Menus);
  }
  ASSERT_EQ(r.flushes.size(), 1u);
  EXPECT_EQ(r.flushes[0].What,
            EditorChange::Canvas | EditorChange::LayerList | EditorChange::Menus);
  // The two areas (0,0,2,2) and (10,10,2,2) are merged into their bounding rectangle, 12 by 12
  // from the origin. Marking an area also adds Canvas to the changes.
  EXPECT_EQ(r.flushes[0].Area, QRect(0, 0, 12, 12));
  // A whole-canvas change covers the areas: no area is handed on.
  {
    ChangeBatch::Scope command(batch);
    batch.MarkCanvasArea(QRect(0, 0, 2, 2));
    batch.MarkCanvas(false);
  }
  ASSERT_EQ(r.flushes.size(), 2u);
  EXPECT_TRUE(r.flushes[1].Area.isEmpty());
  // Nothing marked: nothing shown.
  { ChangeBatch::Scope command(batch); }
  EXPECT_EQ(r.flushes.size(), 2u);
}

TEST(ChangeBatch, ADragShowsOnlyTheCanvasUntilItEnds) {
  ChangeBatch batch;
  Recorder r;
  r.Attach(batch);
  // The mark made just after the drag begins is held, not flushed.
  batch.SetDragging(true);
  batch.Mark(EditorChange::Selection | EditorChange::Thumbnail);
  EXPECT_TRUE(r.flushes.empty());
  for (int i = 0; i < 3; ++i) {
    ChangeBatch::Scope move(batch);
    batch.MarkCanvas(true);
    batch.Mark(EditorChange::Menus);
  }
  // Each scope during the drag flushes once, with Canvas alone and a repaint; the Menus marks are
  // held.
  ASSERT_EQ(r.flushes.size(), 3u);
  for (const ChangeBatch::Pending& p : r.flushes) {
    EXPECT_EQ(p.What, EditorChanges(EditorChange::Canvas));
    EXPECT_TRUE(p.Repaint);
  }
  batch.SetDragging(false);
  ASSERT_EQ(r.flushes.size(), 4u);
  // The held changes come out as one flush when the drag ends, without Canvas, which was already
  // shown.
  EXPECT_EQ(r.flushes[3].What,
            EditorChange::Selection | EditorChange::Thumbnail | EditorChange::Menus);
}

TEST(ChangeBatch, AChangeMadeWhileShowingIsShownAfterwards) {
  ChangeBatch batch;
  std::vector<EditorChanges> shown;
  // The callback marks again during its first call only. That mark must not join the running
  // flush; it must arrive as a second flush right after it.
  batch.Flush = [&](const ChangeBatch::Pending& p) {
    shown.push_back(p.What);
    if (shown.size() == 1) batch.Mark(EditorChange::Thumbnail);
  };
  batch.Mark(EditorChange::Menus);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], EditorChanges(EditorChange::Menus));
  EXPECT_EQ(shown[1], EditorChanges(EditorChange::Thumbnail));
}

// The whole window: each kind of command mirrors it once, and a drag only repaints the canvas.
class OneMirrorPerCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1000, 720);
    window.show();
    window.Files().StartNewDocument(32, 32);
    // Stopping the timer and the animation keeps time-driven updates out of the counts, and
    // clearing Modified lets the menu command show that it changed the document.
    window.Timer4().stop();
    IconDocument& doc = window.Document();
    doc.View.Animating = false;
    doc.View.Zoom = 4.0;
    doc.Modified = false;
    doc.RenderCanvas(true);
    for (int s = 0; s < 4; ++s) window.Frame()->SetSectionOpen(s, true);
    // Handles the events left by the setup before any test counts signals.
    QApplication::processEvents();
  }
  // Mirrors since the last call that showed more than the canvas, and all mirrors.
  std::pair<int, int> Count() {
    // Counts mirrors whose changes are anything other than Canvas alone, then empties the spy.
    // Three canvas-only mirrors and one full mirror give {1, 4}.
    int full = 0;
    for (const QList<QVariant>& args : mirrored) {
      if (args[0].value<EditorChanges>() != EditorChanges(EditorChange::Canvas)) ++full;
    }
    const std::pair<int, int> out{full, int(mirrored.size())};
    mirrored.clear();
    return out;
  }
  void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // The changed button is always the left one; held is the button state, so a release passes
    // Qt::NoButton.
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
  }

  // Members are built in declaration order: the directory exists before the settings file path is
  // taken, and the window exists before both spies attach to it.
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
  QSignalSpy mirrored{&window, &MainWindow::Mirrored};
  QSignalSpy menuStates{window.Menus(), &EditMenus::StatesUpdated};
};

TEST_F(OneMirrorPerCommand, MenuLayerBarAndCommandBarCommands) {
  IconDocument& doc = window.Document();
  CtlLayers* list = window.Frame()->LayerPanel;
  const struct {
    const char* name;
    std::function<void()> run;
    // What the one mirror showed, read from the widgets.
    std::function<bool()> shown;
  } commands[] = {
      {"menu", [&] { window.Menus()->Action(QStringLiteral("menu_FlipH"))->trigger(); },
       [&] { return window.windowTitle() == doc.ShownCaption() && doc.Modified; }},
      {"layer bar", [&] { emit window.Frame()->ToolBarvs4->MouseUp(LayerNew, 1, 0, 0, 0); },
       [&] { return doc.LayerCount() == 2 && list->ItemCount() == 2; }},
      {"command bar", [&] { emit window.Frame()->ToolBarvs1->MouseUp(CmdZoomIn, 1, 0, 0, 0); },
       [&] {
         // The horizontal scroll bar widget must match its model: the same enabled state, and a
         // maximum equal to the model's maximum (clamped at 0), or 0 when disabled.
         const ScrollBarModel& model = doc.View.Hs1;
         return doc.View.Zoom > 4.0 && window.Frame()->Hs1->isEnabled() == model.Enabled &&
                window.Frame()->Hs1->maximum() == (model.Enabled ? std::max(model.Max, 0) : 0);
       }},
      {"undo button", [&] { emit window.Frame()->ToolBarvs1->MouseUp(CmdUndo, 1, 0, 0, 0); },
       [&] { return doc.LayerCount() == 1 && list->ItemCount() == 1; }},
      {"save button", [&] { emit window.Frame()->ToolBarvs1->MouseUp(CmdSave, 1, 0, 0, 0); },
       [&] { return window.windowTitle() == "Vorkel Glyphsmithy - saved.lumx"; }},
  };
  // Answers the file chooser with a path in the temporary directory, so the save button writes
  // there and shows no dialog.
  window.Files().Ask.ChooseFile = [&](const QString&, FileChooser) {
    return dir.filePath("saved.lumx");
  };
  // The commands run in table order against one document, so the undo row expects the layer count
  // to drop back to the one the layer bar command raised to two.
  for (const auto& c : commands) {
    mirrored.clear();
    menuStates.clear();
    c.run();
    EXPECT_TRUE(c.shown()) << c.name;
    EXPECT_EQ(mirrored.size(), 1) << c.name;
    EXPECT_EQ(menuStates.size(), 1) << c.name;
  }
}

// The view's keys and the wheel: each acts once, mirrors once and repaints the composite it has.
TEST_F(OneMirrorPerCommand, ViewKeysAndTheWheel) {
  // A page that overhangs the canvas both ways at the top zoom, whatever the canvas's size.
  window.Files().StartNewDocument(64, 64);
  window.Timer4().stop();
  IconDocument& doc = window.Document();
  CanvasView& view = doc.View;
  view.Animating = false;
  view.Zoom = 1.0;
  SceneWidget* scene = window.Scene();
  window.activateWindow();
  // Key clicks reach the scene only when the window is active and the scene has focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  scene->setFocus();
  const QPointF at(scene->width() * 0.3, scene->height() * 0.6);
  auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, scene->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(scene, &event);
  };
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(scene, k, modifiers);
  };
  const qint64 composite = doc.Pages.Shown().cacheKey();
  // Each step's run stores the value before it acts, so done can compare against it.
  double zoom = 0;
  int hValue = 0, vValue = 0;
  const struct {
    const char* name;
    std::function<void()> run;
    std::function<bool()> done;
  } steps[] = {
      {"Ctrl+0 fits the page",
       [&] { key(Qt::Key_0); },
       [&] {
         return view.Zoom == CanvasView::FitZoom(64, 64, scene->width(), scene->height(), 20) &&
                !view.Hs1.Enabled && !view.Vs1.Enabled;
       }},
      {"Ctrl+minus", [&] { zoom = view.Zoom; key(Qt::Key_Minus); },
       [&] { return view.Zoom == view.ZoomBelow(zoom, 64, 64) && view.Zoom < zoom; }},
      {"Ctrl+=", [&] { zoom = view.Zoom; key(Qt::Key_Equal); },
       [&] { return view.Zoom == view.ZoomAbove(zoom); }},
      {"Ctrl+plus", [&] { zoom = view.Zoom; key(Qt::Key_Plus); },
       [&] { return view.Zoom == view.ZoomAbove(zoom); }},
      {"Ctrl+wheel towards the user",
       [&] {
         zoom = view.Zoom;
         wheel({0, -120}, Qt::ControlModifier);
       },
       [&] { return view.Zoom == view.ZoomBelow(zoom, 64, 64); }},
      {"one Ctrl+wheel turn of ten notches to the top",
       [&] { wheel({0, 1200}, Qt::ControlModifier); },
       [&] {
         return view.Zoom == 20 && view.Hs1.Enabled && view.Vs1.Enabled &&
                !window.Frame()->ToolBarvs1->GetButtonEnable(CmdZoomIn);
       }},
      {"the wheel scrolls down",
       [&] { vValue = view.Vs1.Value; wheel({0, -120}, Qt::NoModifier); },
       [&] {
         // A notch scrolls by kPixelsPerNotch, clamped at the maximum; the inequality makes sure
         // the bar really moved, and the widget must show the model's value.
         return view.Vs1.Value == std::min(vValue + CanvasInput::kPixelsPerNotch, view.Vs1.Max) &&
                view.Vs1.Value != vValue &&
                window.Frame()->Vs1->value() == view.Vs1.Value;
       }},
      {"Shift+wheel scrolls sideways",
       [&] { hValue = view.Hs1.Value; wheel({0, -120}, Qt::ShiftModifier); },
       [&] {
         return view.Hs1.Value == std::min(hValue + CanvasInput::kPixelsPerNotch, view.Hs1.Max) &&
                view.Hs1.Value != hValue &&
                window.Frame()->Hs1->value() == view.Hs1.Value;
       }},
      {"Ctrl+' hides the grid", [&] { key(Qt::Key_Apostrophe); },
       [&] {
         // The grid key must clear both the view's flag and the menu action's check mark.
         const QAction* grid = window.Menus()->Action(QStringLiteral("m_PixelGrid"));
         return !view.PixelGrid && !grid->isChecked();
       }},
  };
  for (const auto& step : steps) {
    mirrored.clear();
    step.run();
    EXPECT_TRUE(step.done()) << step.name << ": zoom " << view.Zoom;
    EXPECT_EQ(mirrored.size(), 1) << step.name;
  }
  EXPECT_EQ(doc.Pages.Shown().cacheKey(), composite);  // nothing was composited again
}

TEST_F(OneMirrorPerCommand, ASliderDragMirrorsOnceAtRelease) {
  CtlScroll2* slider = window.Frame()->ScaleScroll;
  const int y = slider->ThumbRect().center().y();
  const int start = slider->ThumbRect().center().x();
  mirrored.clear();
  menuStates.clear();
  SendMouse(slider, QEvent::MouseButtonPress, QPoint(start, y), Qt::LeftButton);
  // Ten moves, three pixels apart, carry the thumb 30 pixels to the left while the button is held.
  for (int x = start; x > start - 30; x -= 3) {
    SendMouse(slider, QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
  }
  // During the drag no mirror may show more than the canvas, yet the canvas must have been
  // repainted.
  const auto [duringDrag, repaints] = Count();
  EXPECT_EQ(duringDrag, 0);
  EXPECT_GT(repaints, 0);  // the canvas follows the slider
  // The layer is resized as the slider moves, and the value box beside the slider follows.
  EXPECT_LT(window.Document().Model.Layers()[0].Bounds.Width, 32.0f);
  EXPECT_NE(window.Frame()->ScaleValue->text(), QStringLiteral("0"));
  EXPECT_EQ(window.Frame()->ScaleValue->text(), window.Document().Panel.ScaleText);
  SendMouse(slider, QEvent::MouseButtonRelease, QPoint(start - 30, y), Qt::NoButton);
  // The release gives exactly one full mirror and one menu state update.
  EXPECT_EQ(Count().first, 1);
  EXPECT_EQ(menuStates.size(), 1);
  EXPECT_EQ(window.windowTitle(), window.Document().ShownCaption());
}

TEST_F(OneMirrorPerCommand, ACanvasDragRepaintsOnlyTheCanvasUntilRelease) {
  IconDocument& doc = window.Document();
  window.Input()->Tools().SelectTool(PencilTool);
  SceneWidget* scene = window.Scene();
  const QPoint centre = scene->rect().center();
  const QImage before = doc.Model.Layers()[0].Image;
  mirrored.clear();
  menuStates.clear();
  SendMouse(scene, QEvent::MouseButtonPress, centre, Qt::LeftButton);
  // Discards the mirrors caused by the press, so only those from the moves are counted.
  Count();
  for (int i = 1; i <= 8; ++i) {
    SendMouse(scene, QEvent::MouseMove, centre + QPoint(i * 3, i), Qt::LeftButton);
  }
  const auto [duringDrag, repaints] = Count();
  EXPECT_EQ(duringDrag, 0);
  // At least one canvas repaint per move, eight in all, and no menu state updates while the button
  // is held.
  EXPECT_GE(repaints, 8);
  EXPECT_EQ(menuStates.size(), 0);
  EXPECT_NE(doc.Model.Layers()[0].Image, before);  // the stroke is drawn as the pointer moves
  SendMouse(scene, QEvent::MouseButtonRelease, centre + QPoint(24, 8), Qt::NoButton);
  EXPECT_EQ(Count().first, 1);
  EXPECT_EQ(menuStates.size(), 1);
  EXPECT_EQ(window.windowTitle(), doc.ShownCaption());
  // The next command mirrors at once again.
  window.Menus()->Action(QStringLiteral("m_Undo"))->trigger();
  EXPECT_EQ(Count().first, 1);
}

}  // namespace
