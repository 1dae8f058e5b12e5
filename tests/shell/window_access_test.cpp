// The editor window as a screen reader and a keyboard user meet it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "core/icon_document.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/tool_panel.h"
#include "shell/window_frame.h"
#include "tools/tool_engine.h"
#include "tools/tool_modes.h"

namespace {

// A new 16 x 16 page in an active window with every panel section open.
class WindowAccessTest : public ::testing::Test {
 protected:
  // Built in declaration order: the directory, then settings in it, then the window on them, and
  // `frame` last because it reads from the window.
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
  WindowFrame* frame = window.Frame();

  void SetUp() override {
    window.show();
    // Waits for activation so that later focus changes and key clicks reach the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Files().StartNewDocument(16, 16);
    // Five calls, s from -1 through 3, open every section so their controls are visible.
    for (int s = -1; s < 4; ++s) frame->SetSectionOpen(s, true);
  }

  // Focuses `w` as Tab would and sends `keys` to whatever has the focus.
  static void Keys(QWidget* w, std::initializer_list<Qt::Key> keys) {
    w->setFocus(Qt::TabFocusReason);
    // Each key goes to the current focus widget, since an earlier key may have moved the focus.
    for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key);
  }
};

// Visits `node` and then its children depth first, skipping any child the interface returns as
// null.
void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
  visit(node);
  for (int i = 0; i < node->childCount(); ++i) {
    if (QAccessibleInterface* c = node->child(i)) Walk(c, visit);
  }
}

TEST_F(WindowAccessTest, EveryOwnControlAndItsPaintedPartsHaveANameAndRole) {
  QHash<QObject*, QAccessibleInterface*> reached;
  QStringList unnamedButtons;
  // Maps each node that has an object to its interface for the checks below, and gathers every
  // button whose name is empty, named by its objectName or "?".
  Walk(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface* node) {
    if (node->object()) reached.insert(node->object(), node);
    if (node->role() == QAccessible::Button && node->text(QAccessible::Name).isEmpty()) {
      unnamedButtons << (node->object() ? node->object()->objectName() : QStringLiteral("?"));
    }
  });
  EXPECT_TRUE(unnamedButtons.isEmpty()) << qPrintable(unnamedButtons.join(", "));
  // className is compared exactly with the widget's meta-object class, so subclasses are not
  // counted; `seen` must end equal to `count`.
  struct Kind {
    const char* className;
    QAccessible::Role role;
    int count;  // how many the window holds
    int seen = 0;
  } kinds[] = {{"ToolBarvs", QAccessible::ToolBar, 6},     {"CtlTitle", QAccessible::Heading, 6},
               {"CtlScroll2", QAccessible::Slider, 9},     {"CtlLayers", QAccessible::List, 1},
               {"ColorSwatch", QAccessible::Button, 3},    {"CtlScroll", QAccessible::Grouping, 3},
               {"CtlCaptions", QAccessible::StaticText, 2}, {"CtlSizes", QAccessible::List, 1}};
  int buttons = 0;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // A vertical bar's title strip is a decoration of the bar.
    if (qobject_cast<ToolBarvs*>(w->parentWidget()) && w->inherits("CtlTitle")) continue;
    for (Kind& kind : kinds) {
      if (qstrcmp(w->metaObject()->className(), kind.className) != 0) continue;
      ++kind.seen;
      const QString what = QStringLiteral("%1 %2").arg(kind.className, w->objectName());
      // A widget missing from the accessible tree stops the test, because its interface is read
      // next.
      ASSERT_TRUE(reached.contains(w)) << qPrintable(what);
      QAccessibleInterface* access = reached[w];
      EXPECT_EQ(access->role(), kind.role) << qPrintable(what);
      EXPECT_FALSE(access->text(QAccessible::Name).isEmpty()) << qPrintable(what);
      if (kind.role == QAccessible::Slider) {
        EXPECT_TRUE(access->valueInterface()) << qPrintable(what);
      }
      // Only tool bars go on to have their children checked.
      if (kind.role != QAccessible::ToolBar) continue;
      // Each bar says which one it is, not only what it is.
      EXPECT_NE(access->text(QAccessible::Name), QStringLiteral("Tool bar")) << qPrintable(what);
      // Separators are skipped; every other child of a bar must be a named button, and across all
      // bars there must be more than 30.
      for (int i = 0; i < access->childCount(); ++i) {
        QAccessibleInterface* c = access->child(i);
        if (c->role() == QAccessible::Separator) continue;
        ++buttons;
        EXPECT_EQ(c->role(), QAccessible::Button) << qPrintable(what) << i;
        EXPECT_FALSE(c->text(QAccessible::Name).isEmpty()) << qPrintable(what) << i;
      }
    }
  }
  for (const Kind& kind : kinds) EXPECT_EQ(kind.seen, kind.count) << kind.className;
  EXPECT_GT(buttons, 30);

  // The list's items are the layers, the selected one marked.
  QAccessibleInterface* list = reached.value(frame->LayerPanel);
  ASSERT_TRUE(list);
  const int count = static_cast<int>(window.Document().Model.Layers().size());
  ASSERT_EQ(list->childCount(), count);
  for (int r = 0; r < count; ++r) {
    EXPECT_EQ(list->child(r)->role(), QAccessible::ListItem);
    // Rows run top down in reverse layer order: row r is named "Icon count - r" and is selected
    // when count - 1 - r is the selected index; with one layer, row 0 is "Icon 1".
    EXPECT_EQ(list->child(r)->text(QAccessible::Name), QStringLiteral("Icon %1").arg(count - r));
    EXPECT_EQ(bool(list->child(r)->state().selected),
              count - 1 - r == window.Document().Model.SelectedIndex());
  }
  // The swatches name what they hold and the colour.
  const QRegularExpression swatch(
      QStringLiteral("^(Background|Foreground|Page background) colour (#[0-9A-F]{6}|transparent)"));
  for (ColorSwatch* box : {frame->SwatchBoxes[0], frame->SwatchBoxes[1], frame->WhiteColor}) {
    EXPECT_TRUE(swatch.match(box->accessibleName()).hasMatch())
        << qPrintable(box->accessibleName());
  }
  // A new page's foreground swatch is white.
  EXPECT_TRUE(frame->SwatchBoxes[1]->accessibleName().startsWith("Foreground colour #FFFFFF"));
  // The sections read as open, as the window shows them.
  for (int s = 0; s < 4; ++s) {
    EXPECT_TRUE(reached.value(frame->Titles[s])->state().expanded) << s;
  }
  // The same title interface must report the section collapsed once it is closed.
  frame->SetSectionOpen(1, false);
  EXPECT_TRUE(reached.value(frame->Titles[1])->state().collapsed);

  // Each size is a button named by its size and how it is made; the one edited is checked.
  QAccessibleInterface* sizes = reached.value(frame->SizesStrip);
  ASSERT_TRUE(sizes);
  EXPECT_TRUE(reached.value(frame->SizesTitle)->state().expanded);
  ASSERT_EQ(sizes->childCount(), 1);  // a 16 x 16 page gives one size
  EXPECT_EQ(sizes->child(0)->role(), QAccessible::Button);
  EXPECT_EQ(sizes->child(0)->text(QAccessible::Name), "16 x 16, derived");
  EXPECT_FALSE(sizes->child(0)->state().checked);
  // After DetachSize(16) and MirrorState, the same child reads as drawn by hand and checked.
  ASSERT_TRUE(window.Document().DetachSize(16));
  window.MirrorState();
  EXPECT_EQ(sizes->child(0)->text(QAccessible::Name), "16 x 16, drawn by hand");
  EXPECT_TRUE(sizes->child(0)->state().checked);
}

TEST_F(WindowAccessTest, TabGoesFromTheBarsToTheCanvasAndDownThePanels) {
  // Only the order of these anchors is checked; other widgets may take the focus between them.
  QWidget* const anchors[] = {frame->ToolBarvs2,   window.Scene(),        frame->Titles[0],
                              frame->CtlScroll21,  frame->Titles[1],      frame->HUEscroll,
                              frame->Titles[2],    frame->ScaleScroll,    frame->Titles[3],
                              frame->ToolBarvs4,   frame->LayerPanel,     frame->CtlTitle4,
                              frame->WhiteColor,   frame->SwatchBoxes[0], frame->SwatchBoxes[1],
                              frame->ColorOpacity, frame->ToolBarvs1};  // and round again
  frame->ToolBarvs1->setFocus(Qt::TabFocusReason);
  QList<QWidget*> visited;
  // Tabs until the focus is back on ToolBarvs1, capped at 100 presses in case the cycle never
  // returns.
  while (visited.size() < 100 && (visited.isEmpty() || visited.last() != frame->ToolBarvs1)) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget();
  }
  EXPECT_EQ(visited.mid(0, 2), (QList<QWidget*>{frame->ToolBarvs2, window.Scene()}));
  qsizetype last = -1;
  for (QWidget* anchor : anchors) {
    // Searches only after the previous anchor, so an anchor out of order or missing gives an index
    // no greater than `last` and fails.
    const qsizetype at = visited.indexOf(anchor, last + 1);
    EXPECT_GT(at, last) << qPrintable(anchor->objectName());
    last = at;
  }
  // Arrows still move the layer once the canvas has the focus from the keyboard.
  Keys(frame->ToolBarvs1, {Qt::Key_Tab, Qt::Key_Tab});
  ASSERT_EQ(QApplication::focusWidget(), window.Scene());
  const double x = window.Document().Selected()->Bounds.X;
  QTest::keyClick(window.Scene(), Qt::Key_Right);
  // One Right key moves the selected layer one unit.
  EXPECT_EQ(window.Document().Selected()->Bounds.X, x + 1);
}

TEST_F(WindowAccessTest, KeysPressButtonsTitlesRowsAndSwatchesAsClicksDo) {
  IconDocument& doc = window.Document();
  const ToolEngine& tools = window.Input()->Tools();
  // Rows run in order and share state: the layer rows rely on the new layer added before them.
  const struct {
    const char* what;
    std::function<void()> act;
    std::function<void()> check;
  } rows[] = {
      {"tool button: past the separator to the pencil",
       [&] {
         Keys(frame->ToolBarvs2, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
       },
       [&] { EXPECT_EQ(tools.Mode(), PencilTool); }},
      {"layer bar button: new layer", [&] { Keys(frame->ToolBarvs4, {Qt::Key_Space}); },
       [&] {
         // The new layer goes to index 1 and becomes the selected one.
         EXPECT_EQ(doc.Model.Layers().size(), 2u);
         EXPECT_EQ(doc.Model.SelectedIndex(), 1);
       }},
      {"layer row: down selects the layer below and keeps the focus",
       [&] { Keys(frame->LayerPanel, {Qt::Key_Down}); },
       [&] {
         // Down moves to index 0 because the list shows higher indexes higher up.
         EXPECT_EQ(doc.Model.SelectedIndex(), 0);
         EXPECT_EQ(frame->LayerPanel->SelectedIndex(), 0);
         EXPECT_TRUE(frame->LayerPanel->hasFocus());
       }},
      {"layer row: up again", [&] { QTest::keyClick(frame->LayerPanel, Qt::Key_Up); },
       [&] { EXPECT_EQ(doc.Model.SelectedIndex(), 1); }},
      {"section title: space closes", [&] { Keys(frame->Titles[1], {Qt::Key_Space}); },
       [&] {
         EXPECT_FALSE(frame->SectionOpen(1));
         EXPECT_FALSE(frame->HUEscroll->isVisible());
       }},
      {"section title: enter opens", [&] { QTest::keyClick(frame->Titles[1], Qt::Key_Return); },
       [&] { EXPECT_TRUE(frame->HUEscroll->isVisible()); }},
      {"swatch: space makes the second colour the drawing colour",
       [&] { Keys(frame->SwatchBoxes[1], {Qt::Key_Space}); },
       [&] {
         EXPECT_EQ(tools.Colors().ActiveSwatch(), 1);
         EXPECT_TRUE(frame->SwatchBoxes[1]->accessibleName().endsWith(", active"));
       }},
      {"swatch: enter opens the chooser as a double click does",
       [&] {
         // The chooser returns red without opening a dialog.
         window.Tools()->ChooseColor = [](std::optional<QColor>) { return QColor(255, 0, 0); };
         Keys(frame->SwatchBoxes[0], {Qt::Key_Enter});
       },
       [&] {
         EXPECT_EQ(tools.Colors().ActiveSwatch(), 0);
         // ORs in a full alpha so only the RGB is compared, whatever opacity the swatch carries.
         EXPECT_EQ(tools.Colors().SwatchColor(0) | 0xFF000000u, 0xFFFF0000u);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.act();
    row.check();
  }
}

}  // namespace
