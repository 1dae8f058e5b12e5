/*
 * Tests the Edit, View, Style and Help menus built by EditMenus, both on a FakeHost (MenusTest)
 * and inside a full MainWindow (MenusInWindowTest). MenusFixture gives both the same helpers
 * through its virtual accessors: Document builds a 32 x 32 document with numbered pixels through
 * the file commands, action looks items up by object name, and Enabled emits aboutToShow before
 * reading the states. Case tables then run each setup or item and compare enabled sets, history
 * steps and layer counts. The system clipboard is cleared before each test, so contents left by
 * one test cannot enable Paste in the next.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QFrame>
#include <QMenuBar>
#include <QSignalSpy>
#include <QUrl>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "core/commands/style_commands.h"
#include "core/icon_templates.h"
#include "core/window_state.h"
#include "imaging/rotate_flip.h"
#include "shell/command_bar.h"
#include "shell/edit_menus.h"
#include "shell/layer_panel.h"
#include "shell/canvas_input.h"
#include "shell/scene_widget.h"
#include "shell/window_frame.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/system_clipboard.h"
#include "tools/drawing_defaults.h"
#include "fake_host.h"
#include "shell/settings_store.h"

namespace {

// These are the object names of the Edit items whose enabled state is compared. They must match,
// spelling included, the names EditMenus gives its actions, because action() looks them up by
// name.
const std::vector<std::string> kEditItems = {
    "m_Undo",   "m_Redo", "m_Cut",     "m_Copy",      "m_Paste",  "m_Del",    "m_CropToSelection",
    "m_FitToTemplate", "menu_Merge",
    "menu_FlipH", "menu_FlipV", "m_90CW", "m_90CWW", "m_BackOne", "m_FowardOne", "m_ToBack",
    "m_ToFront"};
// Here m_origamistyle is the parent of a submenu; its two items are triggered by their own names
// in EachItemRunsItsCommandOnce.
const std::vector<std::string> kStyleItems = {
    "m_Disabled", "m_Hot",  "m_iosstyle",    "m_origamistyle", "m_Macstyle",   "m_Vistastyle",
    "m_Crystal",  "m_Blur", "m_Sharpen",     "m_Irradiation",  "m_Shade",      "m_Reflection",
    "m_Shadow"};

// An image whose every pixel differs, so a flip or a turn shows.
QImage Numbered(int side) {
  // For side 32, red runs over 0..217 in steps of 7 and green over 0..155 in steps of 5. No two
  // pixels are therefore equal, and any turn or flip changes the image.
  QImage img(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) img.setPixel(x, y, qRgba(x * 7, y * 5, 90, 255));
  }
  return img;
}

// Menu helpers shared by the fixtures below: a document set up through the file commands, the
// items by name and their enabled states as a menu shows them.
class MenusFixture : public ::testing::Test {
 public:  // the case tables set documents up through the fixture
  void SetUp() override { QGuiApplication::clipboard()->clear(); }

  virtual EditMenus* menus() = 0;
  virtual IconDocument& doc() = 0;
  virtual FileCommands& files() = 0;
  // Shows every part of the document, as the window does after a command.
  virtual void Mirror() = 0;
  // When no action has the name, the lookup marks the test failed with that name.
  QAction* action(const std::string& name) {
    QAction* a = menus()->Action(QString::fromStdString(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // A document of `layers` layers with pixels, the top one selected.
  void Document(int layers) {
    // StartNewDocument gives one layer, so layers - 1 more are added. Each layer then gets the
    // numbered image and a hit region computed from it at (0, 0), and Mirror pushes the result to
    // the menus.
    files().StartNewDocument(32, 32);
    for (int i = 1; i < layers; ++i) LayerBarNewLayer(doc());
    for (IconLayer& layer : doc().Model.Layers()) {
      layer.SetImage(Numbered(32));
      layer.HitRegion = HitRegionAt(layer.Image, 0, 0);
    }
    Mirror();
  }
  std::set<std::string> Enabled(QMenu* menu, const std::vector<std::string>& items) {
    // Emitting aboutToShow runs the same update a user's opening of the menu would, before the
    // items are read.
    emit menu->aboutToShow();
    std::set<std::string> on;
    for (const std::string& name : items) {
      if (action(name)->isEnabled()) on.insert(name);
    }
    return on;
  }

  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
};

// The menus on a fake host that, like the window, applies the menu states when it shows a change.
class MenusTest : public MenusFixture {
 public:
  void SetUp() override {
    MenusFixture::SetUp();
    // Only changes that include EditorChange::Menus refresh the item states.
    host.OnShow = [this](EditorChanges what) {
      if (what & EditorChange::Menus) edit.UpdateStates();
    };
  }
  EditMenus* menus() override { return &edit; }
  IconDocument& doc() override { return host.doc; }
  FileCommands& files() override { return fileCommands; }
  // The command change set reaches UpdateStates through the OnShow hook set above.
  void Mirror() override { host.DocumentChanged(kCommandChanges); }

  FakeHost host;
  FileCommands fileCommands{host, settings};
  QMenuBar bar;
  DrawingColors colors = DrawingDefaults::Colors();
  ClipboardBridge clipboard{QGuiApplication::clipboard()};
  EditMenus edit{host, colors, clipboard, &bar};
};

// The window's own wiring of the menus: the bar's order, the canvas selection, the command bar.
class MenusInWindowTest : public MenusFixture {
 public:
  void SetUp() override {
    MenusFixture::SetUp();
    window.resize(1000, 720);
  }
  EditMenus* menus() override { return window.Menus(); }
  IconDocument& doc() override { return window.Document(); }
  FileCommands& files() override { return window.Files(); }
  void Mirror() override { window.MirrorState(); }

  MainWindow window{settings};
};

TEST_F(MenusInWindowTest, ItemsCaptionsAndShortcutsInOrderAfterTheFileMenu) {
  const QList<QAction*> bar = window.menuBar()->actions();
  ASSERT_GE(bar.size(), 5);
  // Index 0 of the bar is the File menu, so Edit comes at index 1.
  EXPECT_EQ(bar[1]->menu(), menus()->EditMenu());
  EXPECT_EQ(bar[2]->menu(), menus()->ViewMenu());
  EXPECT_EQ(bar[3]->menu(), menus()->StyleMenu());
  EXPECT_EQ(bar[4]->menu(), menus()->HelpMenu());
  // The canvas's other buttons pop up the same Edit menu.
  window.Input()->ShowEditMenu(window.Scene()->mapToGlobal(QPoint(5, 5)));
  EXPECT_TRUE(menus()->EditMenu()->isVisible());
  menus()->EditMenu()->hide();

  // Each action becomes its text, followed by a space and its shortcut when it has one; separators
  // become "-".
  auto captions = [](QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
      out << (a->isSeparator() ? QStringLiteral("-")
                               : a->text() + (a->shortcut().isEmpty()
                                                  ? QString()
                                                  : " " + a->shortcut().toString()));
    }
    return out;
  };
  EXPECT_EQ(captions(menus()->EditMenu()),
            QStringList({"Undo Ctrl+Z", "Redo Ctrl+Y", "-", "Cut Ctrl+X", "Copy Ctrl+C",
                         "Paste Ctrl+V", "-", "Delete Del", "Crop to Selection",
                         "Fit to Template", "Merge Down Ctrl+E", "-",
                         "Flip Horizontal", "Flip Vertical", "Rotate 90 CW", "Rotate 90 CCW", "-",
                         "Back One", "Forward One", "To Back", "To Front"}));
  EXPECT_EQ(captions(menus()->StyleMenu()),
            QStringList({"Disabled State", "Hot State", "-", "IOS Style", "Origami style",
                         "Mac Style", "Vista Style", "Crystal Style", "-", "Blur", "Sharpen",
                         "Irradiation", "Shade", "Reflection", "Drop Shadow"}));
  EXPECT_EQ(captions(menus()->ViewMenu()),
            QStringList({"Zoom In Ctrl++", "Zoom Out Ctrl+-", "Original Size", "Fit Ctrl+0", "-",
                         "Pixel Grid Ctrl+'", "Template"}));
  EXPECT_EQ(captions(action("m_Template")->menu()),
            QStringList({"None", "-", "macOS", "Windows Tile with Plate", "Windows Tile", "GNOME",
                         "Maskable (Android and Web)", "iOS"}));
  // Zoom In carries a second shortcut, Ctrl+=, beside the Ctrl++ shown in its caption.
  EXPECT_EQ(action("m_ZoomIn")->shortcuts().value(1), QKeySequence(Qt::CTRL | Qt::Key_Equal));
  EXPECT_TRUE(action("m_PixelGrid")->isCheckable());
  EXPECT_TRUE(action("m_OriginalSize")->isCheckable());
  EXPECT_EQ(captions(action("m_origamistyle")->menu()), QStringList({"Vertical", "Horizontal"}));
  EXPECT_EQ(captions(menus()->HelpMenu()),
            QStringList({"Tips", "-", "Samples", "-", "Free Download Sample Icons...",
                         "Download Over 20,000 Professional Icons...", "Vorkel Website", "-",
                         "About"}));
  const char* help[] = {"m_Tips", "m_Samples", "m_DownloadSample", "m_GetIcons", "m_Web",
                        "m_About"};
  // HelpItem values 0..5 correspond, in order, to the object names in `help`.
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(menus()->HelpAction(EditMenus::HelpItem(i)), nullptr);
    EXPECT_EQ(menus()->HelpAction(EditMenus::HelpItem(i))->objectName(), help[i]);
  }
  EXPECT_TRUE(menus()->HelpAction(EditMenus::HelpTips)->isCheckable());
}

// An enabling case: a setup run on the document, then the exact sets of Edit and Style items
// expected to be enabled.
struct StateCase {
  const char* name;
  std::function<void(MenusTest&, IconDocument&)> setUp;
  std::set<std::string> edit;
  std::set<std::string> style;
};

const std::set<std::string> kAllStyles(kStyleItems.begin(), kStyleItems.end());
// These are the Edit items that every case with a visible selected layer enables.
const std::set<std::string> kLayerCommands = {"m_Cut",  "m_Copy",  "m_Del",  "menu_FlipH",
                                              "menu_FlipV", "m_90CW", "m_90CWW"};

// Returns a copy of `base` with the extra names added.
std::set<std::string> With(std::set<std::string> base, std::initializer_list<const char*> more) {
  for (const char* m : more) base.insert(m);
  return base;
}

TEST_F(MenusTest, EnablingFollowsTheDocumentWhenAMenuOpens) {
  // The cases run in order on one host. Every setup except the first starts a new document through
  // Document, so no state carries over; "no document" runs before any document exists and expects
  // everything off.
  const std::vector<StateCase> cases = {
      {"no document", [](MenusTest&, IconDocument&) {}, {}, {}},
      {"one layer",
       [](MenusTest& t, IconDocument&) { t.Document(1); },
       With(kLayerCommands, {"m_Undo"}),
       kAllStyles},
      {"layer 0 of two selected",
       [](MenusTest& t, IconDocument& d) {
         t.Document(2);
         // With the bottom layer selected, only the moves upward are enabled, and Merge Down stays
         // off.
         SelectLayer(d, 0);
       },
       With(kLayerCommands, {"m_Undo", "m_FowardOne", "m_ToFront"}),
       kAllStyles},
      {"a selection on the page",
       [](MenusTest& t, IconDocument& d) {
         t.Document(1);
         // Setting crop data on the page makes Crop to Selection available along with the layer
         // commands.
         d.Edit.Crop().CreateCrop();
         d.Edit.Crop().SetCropDatas(5, 5, 1, 1, 0);
       },
       With(kLayerCommands, {"m_Undo", "m_CropToSelection"}),
       kAllStyles},
      {"hidden layer",
       [](MenusTest& t, IconDocument& d) {
         t.Document(2);
         // A hidden selected layer turns off every layer command and every style except the two
         // state styles.
         d.Model.Layers()[1].Visible = false;
       },
       {"m_Undo"},
       {"m_Disabled", "m_Hot"}},
      {"a template over a layer",
       [](MenusTest& t, IconDocument& d) {
         t.Document(1);
         d.SetTemplate(IconTemplate::Ios);
       },
       With(kLayerCommands, {"m_Undo", "m_FitToTemplate"}),
       kAllStyles},
      {"a template over a hidden layer",
       [](MenusTest& t, IconDocument& d) {
         t.Document(2);
         d.SetTemplate(IconTemplate::Ios);
         // The hidden layer outweighs the template: Fit to Template stays off.
         d.Model.Layers()[1].Visible = false;
       },
       {"m_Undo"},
       {"m_Disabled", "m_Hot"}},
      {"iOS tile over a layer",
       [](MenusTest& t, IconDocument& d) {
         t.Document(2);
         // With layer 1, a ClipAbove layer, selected, the only Edit items enabled are Undo and
         // Merge Down.
         ApplyIosStyle(d, t.colors);
         SelectLayer(d, 1);
         ASSERT_TRUE(d.Selected()->ClipAbove);
       },
       {"m_Undo", "menu_Merge"},
       kAllStyles},
  };
  for (const StateCase& c : cases) {
    IconDocument& d = doc();
    c.setUp(*this, d);
    // Mirror brings the menus up to date after each setup, before Enabled reads them.
    Mirror();
    EXPECT_EQ(Enabled(menus()->EditMenu(), kEditItems), c.edit) << c.name;
    EXPECT_EQ(Enabled(menus()->StyleMenu(), kStyleItems), c.style) << c.name;
  }
}

// The template items are a radio group mirroring the document's choice; choosing one repaints
// the canvas and records no step, and Fit to Template then fits in one step.
TEST_F(MenusTest, TheTemplateIsOneCheckedChoiceAndFitUsesIt) {
  Document(1);
  int repaints = 0;
  // Counting CanvasChanged calls shows that a template choice repaints, while the unchanged
  // UndoPosition shows it records no step.
  doc().Hooks.CanvasChanged = [&](bool) { ++repaints; };
  const int steps = doc().Snapshots.UndoPosition();
  auto checked = [this] {
    std::vector<std::string> on;
    for (const IconTemplateName& n : IconTemplateNames()) {
      // TemplateActionName gives the object name of the item for each kind listed by
      // IconTemplateNames, and the checked items are collected by key.
      if (action(EditMenus::TemplateActionName(n.Kind).toStdString())->isChecked()) {
        on.push_back(n.Key);
      }
    }
    return on;
  };
  EXPECT_EQ(checked(), std::vector<std::string>{"none"});
  EXPECT_FALSE(Enabled(menus()->EditMenu(), kEditItems).count("m_FitToTemplate"));
  action("m_Template_gnome")->trigger();
  EXPECT_EQ(doc().View.Template, IconTemplate::Gnome);
  EXPECT_EQ(checked(), std::vector<std::string>{"gnome"});
  EXPECT_GT(repaints, 0);
  EXPECT_EQ(doc().Snapshots.UndoPosition(), steps);
  // A choice made elsewhere (the settings) shows when the menu opens.
  doc().SetTemplate(IconTemplate::Maskable);
  // Opening the View menu brings the radio group back in line with the document's template.
  emit menus()->ViewMenu()->aboutToShow();
  EXPECT_EQ(checked(), std::vector<std::string>{"maskable"});
  ASSERT_TRUE(Enabled(menus()->EditMenu(), kEditItems).count("m_FitToTemplate"));
  // Fit to Template records exactly one step and places the selected layer's bounds inside the
  // template body computed for the 32 x 32 page.
  action("m_FitToTemplate")->trigger();
  EXPECT_EQ(doc().Snapshots.UndoPosition(), steps + 1);
  const QRectF body = TemplateGeometryFor(IconTemplate::Maskable, {32, 32}).Body.Box;
  const LayerBounds& b = doc().Selected()->Bounds;
  EXPECT_TRUE(body.contains(QRectF(b.X, b.Y, b.Width, b.Height)));
  action("m_Template_none")->trigger();
  EXPECT_EQ(doc().View.Template, IconTemplate::None);
  EXPECT_FALSE(Enabled(menus()->EditMenu(), kEditItems).count("m_FitToTemplate"));
}

TEST_F(MenusTest, TheMenuOpeningAsksTheClipboardForPaste) {
  Document(1);
  // Paste follows the clipboard as it is when the menu opens: off while it is empty, on for an
  // image, and off again once text replaces the image.
  EXPECT_FALSE(Enabled(menus()->EditMenu(), kEditItems).count("m_Paste"));
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(0xFF00FF00u);
  QGuiApplication::clipboard()->setImage(picture);
  EXPECT_TRUE(Enabled(menus()->EditMenu(), kEditItems).count("m_Paste"));
  QGuiApplication::clipboard()->setText(QStringLiteral("words"));
  EXPECT_FALSE(Enabled(menus()->EditMenu(), kEditItems).count("m_Paste"));
}

// One menu item run on a new three-layer document with the given layer selected.
struct CommandCase {
  const char* item;
  int select;       // layer selected before the item runs (of three)
  int steps;        // history steps it records
  int layers;       // layers it adds (negative: removes)
  std::function<void(const IconDocument&)> check;  // what only this command does
};

TEST_F(MenusTest, EachItemRunsItsCommandOnce) {
  const QImage original = Numbered(32);
  // Each turned(type) check expects the selected image to equal RotateFlip applied to the numbered
  // image with that type.
  auto turned = [original](int type) {
    return [original, type](const IconDocument& d) {
      EXPECT_EQ(d.Selected()->Image, RotateFlip(original, type));
    };
  };
  auto selects = [](int index) {
    return [index](const IconDocument& d) { EXPECT_EQ(d.Model.SelectedIndex(), index); };
  };
  auto none = [](const IconDocument&) {};
  // Cut removes a layer in one step and fills the document clipboard, while Copy fills it without
  // a step. Merge Down records two steps, and the origami submenu items are run through their own
  // names.
  const std::vector<CommandCase> cases = {
      {"m_Cut", 2, 1, -1, [](const IconDocument& d) { EXPECT_TRUE(d.Clipboard.Has()); }},
      {"m_Copy", 2, 0, 0, [](const IconDocument& d) { EXPECT_TRUE(d.Clipboard.Has()); }},
      {"m_Del", 2, 1, -1, selects(1)},
      {"menu_Merge", 2, 2, -1, selects(1)},
      {"menu_FlipH", 2, 1, 0, turned(RotateNoneFlipX)},
      {"menu_FlipV", 2, 1, 0, turned(RotateNoneFlipY)},
      {"m_90CW", 2, 1, 0, turned(Rotate90FlipNone)},
      {"m_90CWW", 2, 1, 0, turned(Rotate90FlipX)},
      {"m_BackOne", 2, 1, 0, selects(1)},
      {"m_ToBack", 2, 1, 0, selects(0)},
      {"m_FowardOne", 0, 1, 0, selects(1)},
      {"m_ToFront", 0, 1, 0, selects(2)},
      {"m_Disabled", 2, 1, 0, none},
      {"m_Hot", 2, 1, 0, none},
      {"m_iosstyle", 2, 1, 2,
       [](const IconDocument& d) { EXPECT_TRUE(d.Model.Layers()[2].ClipAbove); }},
      {"m_origamistylelevel1", 2, 1, 1, none},
      {"m_origamistylelevel2", 2, 1, 1, none},
      {"m_Macstyle", 2, 1, 0, none},
      {"m_Vistastyle", 2, 1, 1, none},
      {"m_Crystal", 2, 1, 1, none},
      {"m_Blur", 2, 1, 0, none},
      {"m_Sharpen", 2, 1, 0, none},
      {"m_Irradiation", 2, 1, 0, none},
      {"m_Shade", 2, 1, 1, none},
      {"m_Reflection", 2, 1, 1, none},
      {"m_Shadow", 2, 1, 1, selects(2)},
  };
  for (const CommandCase& c : cases) {
    // A new three-layer document per case keeps the step and layer counts of one item from
    // affecting the next.
    Document(3);
    SelectLayer(doc(), c.select);
    Mirror();
    const int steps = doc().Snapshots.UndoPosition();
    const int layers = doc().LayerCount();
    QAction* item = action(c.item);
    // Asserting that the item is enabled first means the table only runs items a user could choose
    // in that state.
    ASSERT_TRUE(item->isEnabled()) << c.item;
    item->trigger();
    EXPECT_EQ(doc().Snapshots.UndoPosition() - steps, c.steps) << c.item;
    EXPECT_EQ(doc().LayerCount() - layers, c.layers) << c.item;
    c.check(doc());
  }
}

// The window's own wiring: a selection on the canvas narrows Copy and Delete to its pixels, and
// a layer-bar click ends it.
TEST_F(MenusInWindowTest, CanvasSelectionReachesCopyDeleteAndTheLayerBar) {
  Document(1);
  doc().Edit.Crop().CreateCrop();
  doc().Edit.Crop().SetCropDatas(2, 3, 6, 8, 0);  // page pixels (2..5, 3..7)
  ASSERT_TRUE(doc().Edit.Crop().SelectionOK());
  action("m_Copy")->trigger();
  // The copied bitmap is 4 x 5, exactly the selected pixels rather than the whole 32 x 32 layer.
  const QImage copied = window.Clipboard().Take().Contents.Bitmap;
  EXPECT_EQ(copied.size(), QSize(4, 5));
  // With a selection, Delete clears only the selected pixels and ends the selection; the Undo
  // below brings those pixels back.
  action("m_Del")->trigger();
  ASSERT_EQ(doc().LayerCount(), 1) << "the layer stays; only its selected pixels go";
  const QImage& image = doc().Model.Layers()[0].Image;
  EXPECT_EQ(qAlpha(image.pixel(3, 4)), 0);
  EXPECT_NE(qAlpha(image.pixel(1, 4)), 0);
  EXPECT_FALSE(doc().Edit.Crop().SelectionOK());
  action("m_Undo")->trigger();
  EXPECT_NE(qAlpha(doc().Model.Layers()[0].Image.pixel(3, 4)), 0);

  doc().Edit.Crop().CreateCrop();
  doc().Edit.Crop().SetCropDatas(2, 3, 6, 8, 0);
  // ClearCrop on the layer panel, which a layer-bar click runs, ends the selection.
  window.Layers()->ClearCrop();
  EXPECT_FALSE(doc().Edit.Crop().SelectionOK());
}

TEST_F(MenusTest, UndoAndRedoItemsFollowTheHistory) {
  Document(2);
  // Document(2) added a layer, and one Undo takes the document back to a single layer.
  const int steps = doc().Snapshots.UndoPosition();
  action("m_Undo")->trigger();
  EXPECT_EQ(doc().Snapshots.UndoPosition(), steps - 1);
  EXPECT_EQ(doc().LayerCount(), 1);
  EXPECT_TRUE(action("m_Redo")->isEnabled());
  action("m_Redo")->trigger();
  EXPECT_EQ(doc().LayerCount(), 2);
  EXPECT_FALSE(action("m_Redo")->isEnabled());
  // The shortcut state is kept current after commands that did not come from the menu.
  LayerBarNewLayer(doc());
  Mirror();
  EXPECT_TRUE(action("m_Undo")->isEnabled());
  EXPECT_TRUE(action("m_Copy")->isEnabled());
}

TEST_F(MenusInWindowTest, CommandBarClicksMoveTheFocusOrClearTheResizeMark) {
  // The window is shown so that focus changes and the focus shape's visibility can be checked.
  window.show();
  Document(1);
  WindowFrame* frame = window.Frame();
  frame->SetSectionOpen(2, true);
  CommandBar* bar = window.Bar();
  ToolBarvs* commands = frame->ToolBarvs1;

  // A press on the Icon Resize slider marks it and frames it.
  frame->ScaleScroll->setFocus();
  // A MouseDown on the scale slider sets the mark that the command bar tracks and frames it with
  // the focus shape.
  emit frame->ScaleScroll->MouseDown(1, 0, 0, 0);
  EXPECT_TRUE(bar->ScaleScrollFocused());
  EXPECT_TRUE(bar->FocusShape()->isVisible());
  EXPECT_TRUE(bar->FocusShape()->geometry().contains(frame->ScaleScroll->geometry()));
  // The next click on the bar only clears the mark; the one after gives the canvas the keys.
  emit commands->MouseUp(CmdZoomIn, 1, 0, 0, 0);
  EXPECT_FALSE(bar->ScaleScrollFocused());
  EXPECT_FALSE(bar->FocusShape()->isVisible());
  EXPECT_NE(window.focusWidget(), window.Scene());
  emit commands->MouseUp(CmdZoomOut, 1, 0, 0, 0);
  EXPECT_EQ(window.focusWidget(), window.Scene());

  // The Website button runs the Help menu's item, which opens the guide's home page.
  QSignalSpy web(menus()->HelpAction(EditMenus::HelpWeb), &QAction::triggered);
  QList<QUrl> opened;
  // OpenUrl is replaced so the URL is collected instead of opened, and ShowError fails the test if
  // anything goes wrong.
  window.Links().OpenUrl = [&](const QUrl& url, auto) { opened << url; };
  window.Links().ShowError = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
  // The Website button triggers the HelpWeb action exactly once, and that action asks for the
  // Website guide page.
  emit commands->MouseUp(CommandBar::kWebsiteButton, 1, 0, 0, 0);
  EXPECT_EQ(web.count(), 1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_FALSE(opened[0].isEmpty());
  EXPECT_EQ(opened[0], window.Links().GuidePage(HelpLinks::Page::Website));
}

}  // namespace
