/*
 * Checks that a polygon selection on the canvas is closed both by a real double click and by
 * Enter, and that the polygon's tip names both ways. A full MainWindow is built over a temporary
 * settings file with a fresh 32 x 32 document at zoom 4. Each closer then runs the same sequence:
 * clear any selection, pick the polygon shape, read the tip, click two corners, and let the closer
 * add the third corner and close the shape.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <QTest>

#include "controls/ctl_tips.h"
#include "shell/canvas_input.h"
#include "shell/help_tips.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "tools/tool_geometry.h"

namespace {

// The canvas closes a polygon selection on a real double click or Enter, and the polygon's tip
// says so.
TEST(PolygonClose, DoubleClickAndEnterCloseThePolygonOnTheCanvas) {
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
  window.resize(1000, 720);
  window.show();
  window.Files().StartNewDocument(32, 32);
  IconDocument& doc = window.Document();
  doc.View.Animating = false;
  window.Timer4().stop();
  doc.View.Zoom = 4.0;
  doc.RenderCanvas(true);
  window.Tips().SetTipsEnabled(true);
  ToolEngine& tools = window.Input()->Tools();
  SceneWidget* scene = window.Scene();
  const QPointF origin = PageOrigin(doc);
  // Maps a page pixel to the centre of its zoomed square in widget coordinates, so rounding cannot
  // land on a neighbour: at zoom 4, pixel (2, 12) lies at origin + (10, 50).
  const auto at = [&](int px, int py) {
    return (origin + QPointF(px + 0.5, py + 0.5) * doc.View.Zoom).toPoint();
  };

  const struct {
    const char* name;
    std::function<void()> close;
  } closers[] = {
      // A real double click: a click, then the second press arrives as the double click.
      {"double click",
       [&] {
         QTest::mouseClick(scene, Qt::LeftButton, {}, at(2, 12));
         QTest::mouseDClick(scene, Qt::LeftButton, {}, at(2, 12));
       }},
      {"Enter",
       [&] {
         QTest::mouseClick(scene, Qt::LeftButton, {}, at(2, 12));
         QTest::keyClick(scene, Qt::Key_Return);
       }},
  };
  for (const auto& c : closers) {
    // Clearing the crop at the top of each pass means the selection checked below can only come
    // from this pass's closer, not from the one before.
    doc.Edit.Crop().ClearCrop();
    // The polygon shape is reached through the rectangle selection tool's button, then switched
    // with SelectionTypeClicked.
    tools.SelectTool(tools.ButtonTool(RectangleSelectionTool));
    tools.SelectionTypeClicked(SelectionShape::Polygon);
    // Timer2 is stopped before the tip text is read, so the string checked is the one set when the
    // polygon shape was chosen.
    window.Tips().Timer2().stop();
    EXPECT_TRUE(window.Tips().CtlTips1()->TipString().contains("Double-click, press Enter"));
    // With the closer's click at (2, 12), the three corners form a right triangle whose bounding
    // rectangle starts at (2, 2) and is 10 x 10, as checked below.
    QTest::mouseClick(scene, Qt::LeftButton, {}, at(2, 2));
    QTest::mouseClick(scene, Qt::LeftButton, {}, at(12, 2));
    c.close();
    // An empty point list shows that closing used up the polygon's points, rather than leaving
    // them waiting for more clicks.
    EXPECT_TRUE(tools.PolygonPoints().empty()) << c.name;
    ASSERT_TRUE(doc.Edit.Crop().SelectionOK()) << c.name;
    EXPECT_EQ(doc.Edit.Crop().CropRegion.boundingRect(), QRect(2, 2, 10, 10)) << c.name;
  }
}

}  // namespace
