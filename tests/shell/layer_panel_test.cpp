#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "controls/ctl_layers.h"
#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "core/window_state.h"
#include "shell/layer_panel.h"
#include "shell/file_commands.h"
#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "fake_host.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/window_frame.h"

namespace {

// The layer panel in the window's frame on a fake host; the host shows the panel state and the
// document's hooks reach the list as the window wires them.
class LayerPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.resize(1000, 690);
    frame.show();
    for (int s = 0; s < 4; ++s) frame.SetSectionOpen(s, s == 3);
    doc().Hooks.LayerPanelChanged = [this] { layers.RefreshLayerPanel(); };
    doc().Hooks.SelectedThumbnailChanged = [this] { layers.RefreshSelectedThumbnail(); };
    host.OnShow = [this](EditorChanges) { frame.ShowState(ComputeWindowState(doc())); };
    layers.FocusCanvas = [this] { scene->setFocus(); };
    files.StartNewDocument(32, 32);
    panel()->PopupMenu = [this](QMenu* menu, QPoint at) {
      popped = menu;
      poppedAt = at;
    };
  }

  static FormDefinition Form() {
    InitControlResources();
    return FormDefinition::Load(QStringLiteral(":/forms/mform.json"))
        .value_or(FormDefinition(QStringLiteral("mForm")));
  }
  IconDocument& doc() { return host.doc; }
  CtlLayers* list() { return frame.LayerPanel; }
  ToolBarvs* bar() { return frame.ToolBarvs4; }
  LayerPanel* panel() { return &layers; }
  WindowFrame* Frame() { return &frame; }
  void Mirror() { host.DocumentChanged(kCommandChanges); }
  void Click(int button) { emit bar()->MouseUp(button, 1, 0, 0, 0); }
  // A press on the list's row r (counted from the top).
  void PressRow(int r) {
    QTest::mousePress(list(), Qt::LeftButton, {}, QPoint(60, r * CtlLayers::kRowHeight + 20));
  }
  bool Enabled(int b) { return bar()->GetButtonEnable(b); }
  bool Pressed(int b) { return bar()->GetButtonPressState(b); }

  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  FakeHost host;
  FileCommands files{host, settings};
  SceneWidget* scene = new SceneWidget(host.doc);  // the frame takes it
  WindowFrame frame{Form(), scene};
  LayerPanel layers{host, frame.LayerPanel, frame.ToolBarvs4, frame.RightPanel(), &frame};
  QMenu* popped = nullptr;
  QPoint poppedAt;
};

TEST_F(LayerPanelTest, TheListFollowsStructureAndPixelChanges) {
  Click(LayerNew);
  Click(LayerNew);
  ASSERT_EQ(doc().LayerCount(), 3);
  ASSERT_EQ(list()->ItemCount(), 3);
  EXPECT_EQ(list()->SelectedIndex(), 2);
  // The list shares the layers' pixels instead of copying them at every refresh.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list()->Items()[i].Thumbnail.constBits(), doc().Model.Layers()[i].Image.constBits())
        << i;
  }
  // A pixel change reaches only the selected row.
  IconLayer& top = doc().Model.Layers()[2];
  top.Image.fill(0xFFFF0000u);
  top.Opacity = 0.456f;
  RefreshSelectedThumbnail(doc());
  EXPECT_EQ(list()->Items()[2].Thumbnail.pixel(0, 0), 0xFFFF0000u);
  EXPECT_DOUBLE_EQ(list()->Items()[2].Opacity, 0.46);
  EXPECT_NE(list()->Items()[1].Thumbnail.pixel(0, 0), 0xFFFF0000u);
  // Undo is a structural change.
  doc().Undo();
  EXPECT_EQ(list()->ItemCount(), 2);
}

TEST_F(LayerPanelTest, ClickingARowSelectsItsLayerAndMirrorsIt) {
  Click(LayerNew);
  Click(LayerNew);
  doc().Model.Layers()[0].Opacity = 0.3f;
  doc().Model.Layers()[0].Visible = false;
  doc().Model.Layers()[0].ScaleOffset = 7;
  RefreshLayerPanel(doc());
  Frame()->CtlScroll21->setFocus();
  PressRow(2);  // the bottom row is layer 0
  EXPECT_EQ(doc().Model.SelectedIndex(), 0);
  EXPECT_EQ(Frame()->CtlScroll21->Value(), 30);
  EXPECT_EQ(Frame()->ScaleScroll->Value(), 57);
  EXPECT_TRUE(Enabled(LayerRemove));
  EXPECT_TRUE(Enabled(LayerHide));
  EXPECT_FALSE(Pressed(LayerHide));  // hidden
  EXPECT_FALSE(Enabled(LayerSetOrder));
  EXPECT_FALSE(Enabled(LayerMergeDown));
  EXPECT_EQ(frame.focusWidget(), scene);

  PressRow(0);
  EXPECT_EQ(doc().Model.SelectedIndex(), 2);
  EXPECT_TRUE(Pressed(LayerHide));
  EXPECT_TRUE(Enabled(LayerSetOrder));
  EXPECT_TRUE(Enabled(LayerMergeDown));
  // Below the last row the selection stays.
  PressRow(5);
  EXPECT_EQ(doc().Model.SelectedIndex(), 2);
  EXPECT_EQ(list()->SelectedIndex(), 2);
}

TEST_F(LayerPanelTest, AnEmptyListIgnoresPresses) {
  Click(LayerRemove);
  ASSERT_EQ(doc().LayerCount(), 0);
  EXPECT_EQ(list()->ItemCount(), 0);
  const int steps = doc().Snapshots.UndoPosition();
  PressRow(0);
  EXPECT_EQ(doc().Model.SelectedIndex(), -1);
  EXPECT_EQ(doc().Snapshots.UndoPosition(), steps);
}

TEST_F(LayerPanelTest, BarButtonsRunTheirCommandsAndShowTheirStates) {
  Click(LayerNew);
  EXPECT_EQ(doc().LayerCount(), 2);
  EXPECT_TRUE(Enabled(LayerRemove));
  EXPECT_TRUE(Pressed(LayerHide));

  const int steps = doc().Snapshots.UndoPosition();
  Click(LayerHide);
  EXPECT_FALSE(doc().Model.Layers()[1].Visible);
  EXPECT_FALSE(Pressed(LayerHide));
  EXPECT_FALSE(Enabled(LayerSetOrder));
  EXPECT_FALSE(Enabled(LayerMergeDown));
  EXPECT_FALSE(list()->Items()[1].isVisible);
  EXPECT_EQ(doc().Snapshots.UndoPosition(), steps);  // visibility takes no step
  Click(LayerHide);
  EXPECT_TRUE(Pressed(LayerHide));

  Click(LayerMergeDown);
  EXPECT_EQ(doc().LayerCount(), 1);
  EXPECT_EQ(list()->ItemCount(), 1);
  Click(LayerRemove);
  EXPECT_EQ(doc().LayerCount(), 0);
  EXPECT_FALSE(Enabled(LayerRemove));
  // Only the left button clicks.
  Click(LayerNew);
  const int count = doc().LayerCount();
  emit bar()->MouseUp(LayerNew, 2, 0, 0, 0);
  EXPECT_EQ(doc().LayerCount(), count);
}

TEST_F(LayerPanelTest, TheOrderMenuOpensUnderTheBarWithItsItemsEnabled) {
  Click(LayerNew);
  Click(LayerNew);
  SelectLayer(doc(), 1);
  Mirror();
  Click(LayerSetOrder);
  ASSERT_EQ(popped, panel()->menu_Rightmenu());
  QWidget* right = Frame()->RightPanel();
  const QPoint expected(right->x() + 80,
                        right->y() + bar()->mapTo(right, QPoint(0, 0)).y() + bar()->height());
  EXPECT_EQ(panel()->OrderMenuPosition(), expected);
  EXPECT_EQ(poppedAt, Frame()->mapToGlobal(expected));
  const char* captions[] = {"Back One", "Forward One", "To Back", "To Front"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(panel()->OrderItem(i)->text(), captions[i]);
    EXPECT_TRUE(panel()->OrderItem(i)->isEnabled()) << i;
  }
  // Items 0..3 run Back One, Forward One, To Back, To Front.
  const int expectedAfter[] = {0, 2, 0, 2};
  for (int i = 0; i < 4; ++i) {
    SelectLayer(doc(), 1);
    panel()->OrderItem(i)->trigger();
    EXPECT_EQ(doc().Model.SelectedIndex(), expectedAfter[i]) << i;
    EXPECT_EQ(list()->SelectedIndex(), expectedAfter[i]) << i;
  }
  // On the top layer only the downward moves are offered.
  Click(LayerSetOrder);
  EXPECT_TRUE(panel()->OrderItem(0)->isEnabled());
  EXPECT_FALSE(panel()->OrderItem(1)->isEnabled());
  EXPECT_TRUE(panel()->OrderItem(2)->isEnabled());
  EXPECT_FALSE(panel()->OrderItem(3)->isEnabled());
}

// Rows copied from the last drawing must match a list drawn from scratch.
TEST(CtlLayersRows, ARedrawnListMatchesAFreshOne) {
  auto image = [](ARGB colour) {
    QImage img(64, 16, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
  };
  const QImage a = image(0x80FF0000u), b = image(0xFF00FF00u), c = image(0x400000FFu);
  CtlLayers drawn;
  drawn.resize(200, 300);
  for (const QImage& img : {a, b, c}) drawn.LoadImage(img, 64, 16, 1.0, true);
  drawn.SetSelectedIndex(2);
  drawn.DrawLayers();
  // A refresh: layer 0 unchanged (its row is copied), layer 1 with new pixels, layer 2 hidden and
  // no longer highlighted, layer 3 new and highlighted.
  const QImage changed = image(0xFFFFFF00u);
  const struct {
    QImage img;
    double opacity;
    bool visible;
  } items[] = {{a, 1.0, true}, {changed, 1.0, true}, {c, 1.0, false}, {b, 0.5, true}};
  drawn.Clean();
  for (const auto& item : items) drawn.LoadImage(item.img, 64, 16, item.opacity, item.visible);
  drawn.SetSelectedIndex(3);
  drawn.DrawLayers();

  CtlLayers fresh;
  fresh.resize(200, 300);
  for (const auto& item : items) fresh.LoadImage(item.img, 64, 16, item.opacity, item.visible);
  fresh.SetSelectedIndex(3);
  fresh.DrawLayers();
  EXPECT_EQ(drawn.ListImage(), fresh.ListImage());
  // Widening the list paints every row again at the new width.
  drawn.resize(230, 300);
  fresh.resize(230, 300);
  drawn.DrawLayers();
  fresh.DrawLayers();
  EXPECT_EQ(drawn.ListImage(), fresh.ListImage());
}

TEST(CtlLayersScroll, TheListScrollsThroughThousandsOfLayers) {
  CtlLayers list;
  list.resize(200, 300);
  QImage tiny(2, 2, QImage::Format_ARGB32);
  tiny.fill(0xFF0000FFu);
  const int count = 1000;  // past 16-bit list heights (820 rows)
  for (int i = 0; i < count; ++i) list.LoadImage(tiny, 2, 2, 1.0, true);
  list.DrawLayers();
  const int listHeight = CtlLayers::kRowHeight * count + 2;
  EXPECT_TRUE(list.Vs1()->isEnabled());
  EXPECT_EQ(list.Vs1()->maximum(), listHeight - 300);
  // Scrolled to the end, a press on the last visible row picks layer 0.
  list.Vs1()->setValue(list.Vs1()->maximum());
  QTest::mousePress(&list, Qt::LeftButton, {}, QPoint(60, 300 - 10));
  EXPECT_EQ(list.SelectedIndex(), 0);
}

}  // namespace
