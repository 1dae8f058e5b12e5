#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "controls/ctl_tips.h"
#include "core/icon_document.h"
#include "shell/help_tips.h"
#include "shell/canvas_input.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/window_frame.h"

namespace {

TipGeometry SampleGeometry() {
  TipGeometry g;
  g.commandBarBottom = 40;
  g.bottomPanel = QRect(37, 500, 600, 170);
  g.swatch0Left = 500;
  g.propertiesTitleHeight = 24;
  g.rightPanel = QRect(660, 40, 220, 630);
  g.layerToolBarTop = 120;
  g.opacitySlider = QRect(85, 79, 120, 14);
  g.toolBar = QRect(0, 40, 36, 630);
  g.pageOnScreen = QPoint(300, 200);
  g.balloon2Height = 97;
  return g;
}

TEST(PlanTip, TextsPositionsAndBalloonsPerTip) {
  const TipGeometry g = SampleGeometry();
  const QPoint anchor(321, 234);
  const QString q = QStringLiteral("\"");
  const struct {
    int tip;
    int layerCount;
    bool layerList;
    QString text1;  // empty: the upper balloon's text is left alone
    QPoint pos1;
    bool show1;
  } rows[] = {
      {0, 0, false,
       "Click on the " + q + "New" + q + " button or " + q + "Open" + q +
           " Button to create a new icon or open an existing file.",
       QPoint(8, 43), true},
      {1, 1, false,
       "Click on the " + q + "Import" + q + " button, you can import one or more images.",
       QPoint(120, 43), true},
      {2, 1, false,
       "Not satisfied with the current results? You can click on the Undo/Redo button to "
       "restore.",
       QPoint(230, 43), true},
      {3, 1, false,
       "Click right-click to rotate, flip or adjust the order the selected icon.", anchor, true},
      {3, 0, false,
       "Click right-click to rotate, flip or adjust the order the selected icon.", anchor, false},
      {8, 1, true, "Here you can change the opacity of the Reflection.", QPoint(745, 133), true},
      {9, 1, true, "Here you can change the opacity of the Crystal.", QPoint(715, 133), true},
      {10, 1, true, "Here you can change the opacity of the Shade.", QPoint(715, 133), true},
      {11, 1, true, "Here you can change the opacity of the Vista style.", QPoint(715, 133),
       true},
      {14, 1, true,
       "Click here, you could try to draw a rectangle, or click File/Import to import a "
       "picture. it will look more perfect.",
       QPoint(-10, 288), true},
      {15, 0, false, "To move the icon, you must to choose an icon object.",
       QPoint(300 + 32 - 30, 200 + 24 - 30), true},
      {5, 1, true, QString(), QPoint(), false},  // not a tip: shows nothing
      {8, 1, false, QString(), QPoint(), false},   // needs the layer list
      {14, 1, false, QString(), QPoint(), false},
  };
  for (const auto& row : rows) {
    TipRequest r;
    r.tip = row.tip;
    r.layerCount = row.layerCount;
    r.layerListVisible = row.layerList;
    r.anchor = anchor;
    r.pageWidth = 64;
    r.pageHeight = 48;
    const TipPlan plan = PlanTip(r, g);
    SCOPED_TRACE(row.tip);
    EXPECT_EQ(plan.text1.value_or(QString()), row.text1);
    if (!row.text1.isEmpty()) {
      EXPECT_EQ(plan.pos1.value_or(QPoint(-1, -1)), row.pos1);
    }
    EXPECT_EQ(plan.show1, row.show1);
    EXPECT_FALSE(plan.show2.has_value());
  }
}

TEST(PlanTip, ImportContinuesWithTheLayerListTip) {
  const TipGeometry g = SampleGeometry();
  TipRequest r;
  r.tip = 3;
  r.showLayerTips = true;
  r.layerCount = 2;
  r.layerListVisible = true;
  r.randomChoice = 1;
  const TipPlan plan = PlanTip(r, g);
  EXPECT_EQ(plan.text1.value(),
            "Using the mouse Drag & Drop or direction key to move the selected icon. Click "
            "\"Style\" menu to ornament your icon.");
  EXPECT_EQ(plan.text2.value(),
            "You aslo can click the \"Add\" button to import a new icon image.");
  EXPECT_EQ(plan.pos2.value(), QPoint(660 - 15, 40 + 120 + 10 - 97));
  EXPECT_TRUE(plan.show2.value());
  EXPECT_FALSE(plan.show1);  // the tip just prepared is the layer list's
}

TEST(PlanTip, ToolTipsByMode) {
  const TipGeometry g = SampleGeometry();
  const QPoint lower(37 + 500 - 25, 500 - 97 + 24 + 40);
  const struct {
    int mode;
    const char* upper;
    bool show2;
    int lowerShift;
  } rows[] = {
      {TipPencilTool,
       "Single click or Drag & Drop to draw a single pixel on the selected icon layer.", true,
       0},
      {TipFilledEllipseTool,
       "Using the mouse Drag & Drop to draw a ellipse on the selected icon layer. Press Shift "
       "key to draw a circle.",
       true, 0},
      {TipPencilEraserTool,
       "Single click or Drag & Drop to change a pixel to transparent on the selected icon "
       "layer.",
       false, 0},
      {TipRectangleSelectionTool,
       "Using the mouse Drag & Drop to draw a selection region. Then choose Edit/Cut or "
       "Edit/Copy to cut or copy the selection region.",
       false, 0},
      {TipBrushEraserTool,
       "Single click or Drag & Drop to change pixels to transparent on the selected icon "
       "layer.",
       true, -10},
  };
  for (const auto& row : rows) {
    TipRequest r;
    r.tip = 4;
    r.toolMode = row.mode;
    r.layerCount = 1;
    r.anchor = QPoint(77, 88);
    const TipPlan plan = PlanTip(r, g);
    SCOPED_TRACE(row.mode);
    EXPECT_EQ(plan.text1.value(), QString::fromLatin1(row.upper));
    EXPECT_EQ(plan.show2.value(), row.show2);
    EXPECT_EQ(plan.pos2.value(), lower + QPoint(0, row.lowerShift));
    // The brush eraser's upper balloon keeps its place.
    EXPECT_EQ(plan.pos1.has_value(), row.mode != TipBrushEraserTool);
    EXPECT_TRUE(plan.show1);
  }
  TipRequest empty;
  empty.tip = 4;
  empty.toolMode = TipLineTool;
  EXPECT_FALSE(PlanTip(empty, g).show1);  // no layers: only the lower balloon
  EXPECT_TRUE(PlanTip(empty, g).show2.value());
  empty.toolMode = TipMoveTool;  // other modes keep the previous texts
  EXPECT_FALSE(PlanTip(empty, g).text1.has_value());
}

TEST(TipAnchor, CentreOfTheSelectedLayerOnScreen) {
  IconDocument doc;
  doc.InitDocument(64, 32, true);
  EXPECT_EQ(TipAnchor(IconDocument(), QRect(10, 20, 400, 300)), QPoint(0, 0));
  doc.View.Zoom = 2.0;
  doc.View.Hs1.Max = 10;
  doc.View.Hs1.Value = 5;
  doc.View.Vs1.Max = 10;
  doc.View.Vs1.Value = 5;
  doc.Layers[0].Bounds = {4, 6, 21, 10};
  // x: (4 + 21 div 2) * 2 + 10 + round(0.5 * (400 - 128)) - 35 = 28 + 10 + 136 - 35
  EXPECT_EQ(TipAnchor(doc, QRect(10, 20, 400, 300)), QPoint(139, 22 + 20 + 118));
}

TEST(WelcomeAnimation, FadesInHoldsShowsTheFirstTipAndFadesOut) {
  WelcomeAnimation w;
  std::vector<WelcomeAnimation::Action> actions;
  for (int i = 0; i < 400 && (actions.empty() || actions.back() != WelcomeAnimation::Action::Stop);
       ++i) {
    actions.push_back(w.Tick());
  }
  using A = WelcomeAnimation::Action;
  auto count = [&](A a) { return std::count(actions.begin(), actions.end(), a); };
  EXPECT_EQ(std::count(actions.begin(), actions.begin() + 25, A::Draw), 25);  // fade in
  EXPECT_EQ(count(A::Hold), 174);
  EXPECT_EQ(count(A::ShowFirstTip), 1);
  EXPECT_EQ(count(A::Draw), 25 + 23);  // 220 down to 0 on the way out
  EXPECT_EQ(actions.back(), A::Stop);
  EXPECT_EQ(actions.size(), 25u + 174u + 1u + 23u + 1u);

  WelcomeAnimation handedOver;
  for (int i = 0; i < 30; ++i) handedOver.Tick();
  handedOver.EndSoon();
  EXPECT_EQ(handedOver.Tick(), A::Stop);
}

TEST(WelcomePanel, StrengthFadesTheText) {
  auto draw = [](int t) {
    QImage image(500, 300, QImage::Format_ARGB32);
    QPainter p(&image);
    DrawWelcomePanel(p, image.size(), t);
    return image;
  };
  const QImage none = draw(0);
  const QImage full = draw(250);
  // Nothing but the grey canvas at 0; light text and the board at full strength.
  int changed = 0;
  for (int y = 0; y < full.height(); ++y) {
    for (int x = 0; x < full.width(); ++x) {
      EXPECT_EQ(none.pixel(x, y), QColor(128, 128, 128).rgba()) << x << "," << y;
      changed += full.pixel(x, y) != none.pixel(x, y);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(changed, 500);
  EXPECT_TRUE(WelcomeBody().endsWith(QStringLiteral(" - the Glyphsmithy team")));
}

class TipsWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  SettingsStore store{dir.filePath("settings.ini")};
};

TEST_F(TipsWindowTest, BalloonLivesThreeHundredTicksAndTipsOffShowNothing) {
  MainWindow window(store);
  window.show();
  HelpTips& tips = window.Tips();
  tips.SetTipsEnabled(false);
  tips.ShowTips(1);
  EXPECT_FALSE(tips.CtlTips1()->isVisible());  // tips off
  EXPECT_FALSE(tips.Timer2().isActive());

  tips.SetTipsEnabled(true);
  tips.Timer2().stop();
  tips.ShowTips(1);
  ASSERT_TRUE(tips.CtlTips1()->isVisible());
  EXPECT_EQ(tips.CtlTips1()->pos(),
            QPoint(120, window.Frame()->Layout().commandBar.height() + 3));
  EXPECT_TRUE(tips.Timer2().isActive());
  tips.Timer2().stop();  // the test drives the ticks
  for (int i = 0; i < 300; ++i) tips.Tick2();
  EXPECT_TRUE(tips.CtlTips1()->isVisible());
  tips.Tick2();
  EXPECT_FALSE(tips.CtlTips1()->isVisible());
  EXPECT_EQ(tips.TipTicks(), 0);

  // A press on the command bar ends the balloon at the next tick.
  tips.ShowTips(0);
  tips.Timer2().stop();
  emit window.Frame()->ToolBarvs1->MouseDown(1);
  EXPECT_FALSE(tips.CtlTips1()->isVisible());
  tips.Tick2();
  EXPECT_EQ(tips.TipTicks(), 0);

  // Tip 3 on a document without layers shows nothing.
  tips.ShowTips(3);
  tips.Timer2().stop();
  EXPECT_FALSE(tips.CtlTips1()->isVisible());
}

// The canvas tools reach the balloons through the window: the tip follows the chosen tool, and the
// Move tool's tip does not go on to the layer list's tip as an import does.
TEST_F(TipsWindowTest, CanvasToolsShowTheirTips) {
  MainWindow window(store);
  window.show();
  HelpTips& tips = window.Tips();
  tips.SetTipsEnabled(true);
  window.StartNewDocument(32, 32);
  ToolEngine& tools = window.Input()->Tools();
  tools.SelectTool(4);
  tips.Timer2().stop();
  EXPECT_TRUE(tips.CtlTips1()->isVisible());
  EXPECT_EQ(tips.CtlTips1()->TipString(),
            "Single click or Drag & Drop to draw a single pixel on the selected icon layer.");
  window.Frame()->SetSectionOpen(3, true);  // tip 6 needs the layer list in view
  tips.CtlTips2()->hide();
  tools.SelectTool(1);
  tips.Timer2().stop();
  EXPECT_TRUE(tips.CtlTips1()->isVisible());
  EXPECT_FALSE(tips.CtlTips2()->isVisible()) << "tip 6 follows only an import";
  window.Document().Hooks.ShowTips(3, true);  // as an import asks
  tips.Timer2().stop();
  EXPECT_TRUE(tips.CtlTips2()->isVisible());
}

TEST_F(TipsWindowTest, ClosingABalloonSlidesTheHintBarOutAndItsCloseBoxHidesIt) {
  MainWindow window(store);
  window.show();
  HelpTips& tips = window.Tips();
  tips.SetTipsEnabled(true);
  tips.ShowTips(2);
  tips.Timer2().stop();
  TipBar* bar = tips.Bar();
  const int panelTop = window.Frame()->Layout().bottomPanel.top();
  EXPECT_EQ(bar->y(), panelTop);  // waiting behind the bottom panel
  emit tips.CtlTips1()->CloseClick();
  EXPECT_FALSE(tips.CtlTips1()->isVisible());
  ASSERT_TRUE(tips.Timer3().isActive());
  tips.Timer3().stop();
  int ticks = 0;
  while (bar->y() > tips.TipBarShownTop() && ticks < 1000) {
    tips.Tick3();
    ++ticks;
  }
  EXPECT_EQ(ticks, bar->height());
  EXPECT_EQ(bar->y(), panelTop - bar->height());
  // Once out, closing another balloon does not start the slide again.
  emit tips.CtlTips2()->CloseClick();
  EXPECT_FALSE(tips.Timer3().isActive());
  // A relayout keeps it out; the close box hides it for good.
  window.resize(window.width() + 10, window.height());
  EXPECT_EQ(bar->y(), window.Frame()->Layout().bottomPanel.top() - bar->height());
  bar->CloseTips()->click();
  EXPECT_FALSE(bar->isVisible());
  window.resize(window.width() + 10, window.height());
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(TipsWindowTest, WelcomeRunsOnceAfterAStartWithoutAFile) {
  for (bool tipsOn : {false, true}) {
    MainWindow window(store);
    window.Tips().SetTipsEnabled(tipsOn);
    window.Tips().ArmWelcome(true);
    window.show();
    HelpTips& tips = window.Tips();
    ASSERT_TRUE(tips.Timer7().isActive());
    tips.Timer7().stop();
    EXPECT_TRUE(tips.WelcomePanel()->isVisible());
    int ticks = 0;
    while (!tips.CtlTips1()->isVisible() && ticks < 1000 && tips.WelcomePanel()->isVisible()) {
      tips.Tick7();
      ++ticks;
    }
    tips.Timer2().stop();
    if (tipsOn) {
      EXPECT_EQ(ticks, 200);  // tip 0 when the value reaches 2000
      EXPECT_EQ(tips.CtlTips1()->TipString().left(12), QStringLiteral("Click on the"));
      EXPECT_EQ(tips.CtlTips1()->pos().x(), 8);
    } else {
      EXPECT_EQ(ticks, 224);  // ran to its end without a balloon
      EXPECT_FALSE(tips.CtlTips1()->isVisible());
    }
    // A second layout does not start it again.
    window.resize(window.width() + 20, window.height());
    EXPECT_FALSE(tips.Timer7().isActive());
  }
}

TEST_F(TipsWindowTest, NoWelcomeWithAFileAndNewEndsIt) {
  {
    MainWindow window(store);
    window.Tips().ArmWelcome(false);
    window.show();
    EXPECT_FALSE(window.Tips().Timer7().isActive());
    EXPECT_FALSE(window.Tips().WelcomePanel()->isVisible());
  }
  MainWindow window(store);
  window.Tips().ArmWelcome(true);
  window.show();
  window.Tips().Timer7().stop();
  for (int i = 0; i < 10; ++i) window.Tips().Tick7();
  window.StartNewDocument(32, 32);
  EXPECT_FALSE(window.Tips().Timer7().isActive());
  EXPECT_FALSE(window.Tips().WelcomePanel()->isVisible());
}

}  // namespace
