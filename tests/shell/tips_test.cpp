#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "controls/ctl_tips.h"
#include "imaging/caption_text.h"
#include "core/icon_document.h"
#include "shell/help_tips.h"
#include "shell/tip_bar.h"
#include "shell/tip_plan.h"
#include "shell/welcome_animation.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/window_frame.h"

namespace {

TipGeometry SampleGeometry() {
  TipGeometry g;
  g.client = QRect(0, 0, 880, 670);
  g.commandBarBottom = 40;
  g.bottomPanel = QRect(37, 500, 600, 170);
  g.swatch0 = QRect(500, 34, 28, 25);
  g.brushPanel = QRect(0, 40, 600, 60);
  g.propertiesTitleHeight = 24;
  g.rightPanel = QRect(660, 40, 220, 630);
  g.layerToolBar = QRect(0, 120, 220, 28);
  g.opacitySlider = QRect(85, 79, 120, 14);
  g.toolBar = QRect(0, 40, 36, 630);
  g.pageOnScreen = QPoint(300, 200);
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
      {0, MoveTool, false,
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
      {3, MoveTool, false,
       "Click right-click to rotate, flip or adjust the order the selected icon.", anchor, false},
      // Wanted at x 745 or 715 below the slider; pulled in to end at the window's right edge.
      {8, 1, true, "Here you can change the opacity of the Reflection.", QPoint(695, 133), true},
      {9, 1, true, "Here you can change the opacity of the Crystal.", QPoint(695, 133), true},
      {10, 1, true, "Here you can change the opacity of the Shade.", QPoint(695, 133), true},
      {11, 1, true, "Here you can change the opacity of the Vista style.", QPoint(695, 133),
       true},
      {14, 1, true,
       "Click here, you could try to draw a rectangle, or click File/Import to import a "
       "picture. it will look more perfect.",
       QPoint(0, 288), true},  // wanted at x -10
      {15, MoveTool, false, "To move the icon, you must to choose an icon object.",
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
  // The pointer's apex (row 88) ends one pixel above the layer tool bar at 160.
  EXPECT_EQ(plan.pos2.value(), QPoint(660 - 15, 160 - 2 - 88));
  EXPECT_TRUE(plan.show2.value());
  EXPECT_FALSE(plan.show1);  // the tip just prepared is the layer list's
}

TEST(PlanTip, ToolTipsByMode) {
  const TipGeometry g = SampleGeometry();
  // The lower balloon's apex (row 88) ends one pixel above the swatch at 534, or above the
  // brush panel at 540 for the brush eraser.
  const QPoint lower(37 + 500 - 25, 534 - 2 - 88);
  const struct {
    ToolMode mode;
    const char* upper;
    bool show2;
    int lowerShift;
  } rows[] = {
      {PencilTool,
       "Single click or Drag & Drop to draw a single pixel on the selected icon layer.", true,
       0},
      {FilledEllipseTool,
       "Using the mouse Drag & Drop to draw a ellipse on the selected icon layer. Press Shift "
       "key to draw a circle.",
       true, 0},
      {PencilEraserTool,
       "Single click or Drag & Drop to change a pixel to transparent on the selected icon "
       "layer.",
       false, 0},
      {RectangleSelectionTool,
       "Using the mouse Drag & Drop to draw a selection region. Then choose Edit/Cut or "
       "Edit/Copy to cut or copy the selection region.",
       false, 0},
      // A tool with its own upper text but none for the lower balloon hides the lower one
      // rather than leave the previous tool's text beside it.
      {PolygonSelectionTool,
       "Click to add each corner of a selection region. Double-click, press Enter or "
       "right-click to close it, then choose Edit/Cut or Edit/Copy.",
       false, 0},
      {BrushEraserTool,
       "Single click or Drag & Drop to change pixels to transparent on the selected icon "
       "layer.",
       true, 6},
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
    EXPECT_EQ(plan.pos1.has_value(), row.mode != BrushEraserTool);
    EXPECT_TRUE(plan.show1);
  }
  TipRequest empty;
  empty.tip = 4;
  empty.toolMode = LineTool;
  EXPECT_FALSE(PlanTip(empty, g).show1);  // no layers: only the lower balloon
  EXPECT_TRUE(PlanTip(empty, g).show2.value());
  empty.toolMode = MoveTool;  // other modes keep the previous texts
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
  doc.Model.Layers()[0].Bounds = {4, 6, 21, 10};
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

// Every text a balloon can show, with the direction of the balloon that shows it.
std::vector<std::pair<QString, int>> AllTipTexts() {
  std::vector<std::pair<QString, int>> texts;
  auto add = [&texts](const std::optional<QString>& text, int direction) {
    if (!text) return;
    const std::pair<QString, int> entry(*text, direction);
    if (std::find(texts.begin(), texts.end(), entry) == texts.end()) texts.push_back(entry);
  };
  for (int tip = 0; tip <= 15; ++tip) {
    for (int mode = MoveTool; mode <= BrushEraserTool; ++mode) {
      for (int choice : {0, 1}) {
        TipRequest r;
        r.tip = tip;
        r.toolMode = ToolMode(mode);
        r.randomChoice = choice;
        r.showLayerTips = true;
        r.layerListVisible = true;
        r.layerCount = 1;
        const TipPlan plan = PlanTip(r, SampleGeometry());
        add(plan.text1, 0);
        add(plan.text2, 1);
      }
    }
  }
  return texts;
}

int Words(const QString& text) {
  return static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// Each text, measured with the real font, lies inside the balloon's pale body and clear of the
// close mark, and the balloon paints ink nowhere else.
TEST(TipBalloon, EveryTipTextFitsItsBalloon) {
  const auto texts = AllTipTexts();
  ASSERT_GE(texts.size(), 20u);
  const QRgb fill = qRgb(255, 255, 204);
  for (const auto& [text, direction] : texts) {
    SCOPED_TRACE(text.toStdString());
    CtlTips balloon;
    balloon.SetDirection(direction);
    balloon.SetTipString(text);
    const QRect box = balloon.TextRect();
    const QFontMetricsF metrics(MakeFont(QStringLiteral("Verdana"), 8, FontRegular), &balloon);
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 0), Qt::TextWordWrap, text);
    EXPECT_LE(needed.height(), box.height());
    EXPECT_LE(needed.width(), box.width());
    EXPECT_FALSE(box.intersects(balloon.Image1()->geometry()));
    const QImage& picture = balloon.Balloon();
    ASSERT_EQ(balloon.size(), QSize(185, picture.height() + 5));
    // Antialiased glyph edges may touch one pixel beyond the measured box.
    const QRect ink = box.adjusted(-1, -1, 1, 1);
    for (QPoint corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()}) {
      EXPECT_EQ(picture.pixel(corner), fill) << corner.x() << "," << corner.y();
    }
    // The pointer's apex is still where placement expects it.
    EXPECT_TRUE(balloon.IsSolidAt(QPoint(34, CtlTips::ApexRow(direction, balloon.height()))));
    EXPECT_FALSE(balloon.IsSolidAt(
        QPoint(34, CtlTips::ApexRow(direction, balloon.height()) + (direction == 0 ? -1 : 1))));

    // Ink is where the balloon differs from the same balloon without text. At scaled screens the
    // text must wrap as measured: the last line is there and nothing lies outside the box.
    CtlTips blank;
    blank.SetDirection(direction);
    blank.resize(balloon.size());
    const QRect lastLine(box.left(), box.top() + qRound(needed.height() - metrics.height()),
                         box.width(), qRound(metrics.height()));
    for (double dpr : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(dpr);
      auto shoot = [dpr](CtlTips& widget) {
        QImage shot((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32);
        shot.setDevicePixelRatio(dpr);
        shot.fill(CtlTips::kKeyColor);
        // Rendering a masked widget starts at the mask's corner.
        widget.render(&shot, widget.mask().boundingRect().topLeft());
        return shot;
      };
      const QImage shot = shoot(balloon);
      const QImage plain = shoot(blank);
      int inside = 0;
      int outside = 0;
      int onLastLine = 0;
      for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
          if (shot.pixel(x, y) == plain.pixel(x, y)) continue;
          const QPoint at(static_cast<int>(x / dpr), static_cast<int>(y / dpr));
          (ink.contains(at) ? inside : outside) += 1;
          onLastLine += lastLine.contains(at);
        }
      }
      EXPECT_GT(inside, 20 * Words(text));
      EXPECT_EQ(outside, 0);
      EXPECT_GT(onLastLine, 10);
    }
  }
}

TEST(TipBalloon, ShortTextsKeepThePictureAndLongOnesGrowIt) {
  CtlTips balloon;
  balloon.SetTipString(QStringLiteral("Hello"));
  EXPECT_EQ(balloon.size(), QSize(185, 97));
  EXPECT_EQ(balloon.Balloon().size(), QSize(184, 92));
  QString lines;
  for (int i = 0; i < 12; ++i) lines += QStringLiteral("word ");
  balloon.SetTipString(lines.repeated(6));
  EXPECT_GT(balloon.height(), 97);
  EXPECT_EQ(balloon.Image1()->pos(), QPoint(168, balloon.height() - 24));
  balloon.SetTipString(QStringLiteral("Hello"));
  EXPECT_EQ(balloon.size(), QSize(185, 97));
}

TEST(FitBalloon, StaysInsideTheWindowAndOffItsControl) {
  const QRect client(0, 0, 833, 600);
  const QSize size(185, 97);
  const struct {
    QPoint wanted;
    int direction;
    QRect target;
    QPoint expected;
  } rows[] = {
      {{100, 100}, 0, {}, {100, 100}},                 // fits: unchanged
      {{700, 100}, 0, {}, {833 - 185, 100}},           // past the right edge
      {{-10, 550}, 0, {}, {0, 600 - 97}},              // past the left and the bottom edge
      {{100, -40}, 1, {}, {100, 0}},                   // above the top
      {{300, 450}, 1, {310, 500, 28, 25}, {300, 500 - 2 - 88}},  // pointer into the swatch
      {{300, 400}, 1, {310, 500, 28, 25}, {300, 400}},           // already clear
      {{300, 100}, 0, {290, 90, 120, 14}, {300, 103 + 2 - 3}},   // pointer into the slider
      {{300, 580}, 1, {310, 590, 28, 40}, {300, 590 - 2 - 88}},  // target past the bottom
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wanted.x() * 1000 + row.wanted.y());
    EXPECT_EQ(FitBalloon(row.wanted, size, row.direction, client, row.target), row.expected);
  }
}

TEST(BalloonLife, EveryTipStaysAtLeastASecondPerTwelveWords) {
  EXPECT_EQ(BalloonLifeTicks({}), 300);
  EXPECT_EQ(BalloonLifeTicks({QStringLiteral("one two three")}), 300);
  for (const auto& [text, direction] : AllTipTexts()) {
    const int ms = BalloonLifeTicks({text}) * 5;
    EXPECT_GE(ms, 1500) << text.toStdString();
    EXPECT_GE(ms * 12, Words(text) * 1000) << text.toStdString();
  }
  // Two balloons up at once: time to read both.
  const QString twelve = QStringLiteral("a b c d e f g h i j k l");
  EXPECT_GE(BalloonLifeTicks({twelve, twelve}), 2 * BalloonLifeTicks({twelve}) - 1);
}

class TipsWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  SettingsStore store{dir.filePath("settings.ini")};

  // The window shown with tips on and a new 32 x 32 page.
  static HelpTips& ShowWithTipsOn(MainWindow& window) {
    window.show();
    HelpTips& tips = window.Tips();
    tips.SetTipsEnabled(true);
    window.Files().StartNewDocument(32, 32);
    return tips;
  }
};

TEST_F(TipsWindowTest, BalloonLivesItsReadingTimeAndTipsOffShowNothing) {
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
  // 12 words: at least 1 s (200 ticks of 5 ms), and never under the 300 ticks of old.
  const int life = tips.BalloonLife();
  EXPECT_GE(life, 300);
  EXPECT_EQ(life, BalloonLifeTicks({tips.CtlTips1()->TipString()}));
  for (int i = 0; i < life; ++i) tips.Tick2();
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
  HelpTips& tips = ShowWithTipsOn(window);
  ToolEngine& tools = window.Input()->Tools();
  tools.SelectTool(PencilTool);
  tips.Timer2().stop();
  EXPECT_TRUE(tips.CtlTips1()->isVisible());
  EXPECT_EQ(tips.CtlTips1()->TipString(),
            "Single click or Drag & Drop to draw a single pixel on the selected icon layer.");
  window.Frame()->SetSectionOpen(3, true);  // tip 6 needs the layer list in view
  tips.CtlTips2()->hide();
  tools.SelectTool(MoveTool);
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
  window.Files().StartNewDocument(32, 32);
  EXPECT_FALSE(window.Tips().Timer7().isActive());
  EXPECT_FALSE(window.Tips().WelcomePanel()->isVisible());
}

}  // namespace

namespace {

// The solid part of a shown balloon, in frame coordinates.
QRegion Solid(const CtlTips* balloon) { return balloon->mask().translated(balloon->pos()); }

QRect InFrame(const QWidget* widget, const WindowFrame* frame) {
  return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
}

// At the smallest window and larger ones, with the "Properties" panel open and folded, every tip
// keeps its balloons and their close marks inside the window and off the controls they point at.
TEST_F(TipsWindowTest, BalloonsStayInsideTheWindowAndOffTheirControls) {
  MainWindow window(store);
  HelpTips& tips = ShowWithTipsOn(window);
  WindowFrame* frame = window.Frame();
  frame->SetSectionOpen(3, true);
  ToolMode mode = MoveTool;
  tips.CurrentToolMode = [&mode] { return mode; };
  for (QSize size : {QSize(100, 100), QSize(1000, 760), QSize(1400, 1000)}) {
    for (bool properties : {true, false}) {
      window.resize(size);
      frame->SetSectionOpen(-1, properties);
      QCoreApplication::processEvents();
      const QRect client = frame->rect();
      const QRect swatch = InFrame(frame->SwatchBoxes[0], frame)
                               .intersected(InFrame(frame->BottomPanel(), frame));
      const struct {
        int tip;
        ToolMode mode;
        QRect upperTarget;
        QRect lowerTarget;
      } rows[] = {
          {0, MoveTool, InFrame(frame->ToolBarvs1, frame), {}},
          {2, MoveTool, InFrame(frame->ToolBarvs1, frame), {}},
          {3, MoveTool, {}, InFrame(frame->ToolBarvs4, frame)},
          {4, PencilTool, {}, swatch},
          {4, BrushEraserTool, {}, {}},
          {8, MoveTool, InFrame(frame->CtlScroll21, frame), {}},
          {11, MoveTool, InFrame(frame->CtlScroll21, frame), {}},
          {14, MoveTool, {}, {}},
          {15, MoveTool, {}, {}},
      };
      for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1x%2 properties %3 tip %4 mode %5")
                         .arg(size.width()).arg(size.height()).arg(properties)
                         .arg(row.tip).arg(row.mode).toStdString());
        tips.CtlTips1()->hide();
        tips.CtlTips2()->hide();
        mode = row.mode;
        tips.ShowTips(row.tip, row.tip == 3);
        tips.Timer2().stop();
        int shown = 0;
        for (CtlTips* balloon : {tips.CtlTips1(), tips.CtlTips2()}) {
          if (balloon->isHidden()) continue;
          ++shown;
          EXPECT_TRUE(client.contains(balloon->geometry())) << balloon->objectName().toStdString();
          EXPECT_TRUE(client.contains(InFrame(balloon->Image1(), frame)));
          const QRect target = balloon == tips.CtlTips1() ? row.upperTarget : row.lowerTarget;
          if (!target.isEmpty()) {
            EXPECT_FALSE(Solid(balloon).intersects(target)) << balloon->objectName().toStdString();
          }
        }
        EXPECT_GT(shown, 0);
      }
    }
  }
}

// A notice shows in the tip bar whether tips are on or off, then the bar is as it was.
TEST_F(TipsWindowTest, NoticeShowsInTheTipBarAndTheBarReturns) {
  MainWindow window(store);
  window.show();
  HelpTips& tips = window.Tips();
  TipBar* bar = tips.Bar();
  const int panelTop = window.Frame()->Layout().bottomPanel.top();
  tips.SetTipsEnabled(false);
  ASSERT_EQ(bar->y(), panelTop);  // behind the bottom panel

  tips.ShowNotice(QStringLiteral("Exported icon.ico"));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->y(), tips.TipBarShownTop());
  EXPECT_EQ(bar->ShownText(), QStringLiteral("Exported icon.ico"));
  EXPECT_TRUE(tips.NoticeTimer().isActive());
  EXPECT_GE(tips.NoticeTimer().interval(), 3000);
  // Stays up through a relayout.
  window.resize(window.width() + 10, window.height());
  EXPECT_EQ(bar->y(), window.Frame()->Layout().bottomPanel.top() - bar->height());
  tips.NoticeTimer().start(1);  // its time is up
  QTest::qWait(50);
  EXPECT_TRUE(bar->Notice().isEmpty());
  EXPECT_EQ(bar->y(), window.Frame()->Layout().bottomPanel.top());
  EXPECT_TRUE(bar->ShownText().startsWith(QStringLiteral("You can choose Help/Tips")));

  // A long notice is shortened in the middle to the room left of the close box.
  const QString longPath = QStringLiteral("Wrote 21 files to /") + QStringLiteral("folder/").repeated(40);
  tips.ShowNotice(longPath);
  const QString shown = bar->ShownText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Wrote 21 files to /")));
  EXPECT_LT(shown.size(), longPath.size());
  const QFontMetricsF metrics(MakeFont(QStringLiteral("Verdana"), 8, FontRegular), bar);
  EXPECT_LE(metrics.horizontalAdvance(shown) + 5, bar->CloseTips()->x());
  // Its close box ends the notice but does not close the hint for good.
  bar->CloseTips()->click();
  EXPECT_TRUE(bar->Notice().isEmpty());
  EXPECT_FALSE(tips.NoticeTimer().isActive());
  EXPECT_TRUE(bar->isVisible());

  // Once the hint is closed, a notice still shows and the bar goes away again after it.
  bar->CloseTips()->click();
  EXPECT_FALSE(bar->isVisible());
  tips.ShowNotice(QStringLiteral("no layer to draw on"));
  EXPECT_TRUE(bar->isVisible());
  tips.EndNotice();
  EXPECT_FALSE(bar->isVisible());
}

// The hint itself fits beside the close box at the smallest window.
TEST_F(TipsWindowTest, HintFitsItsBarAtTheSmallestWindow) {
  MainWindow window(store);
  window.show();
  window.resize(100, 100);
  QCoreApplication::processEvents();
  const TipBar* bar = window.Tips().Bar();
  const QFontMetricsF metrics(MakeFont(QStringLiteral("Verdana"), 8, FontRegular), bar);
  const QRectF needed = metrics.boundingRect(QRectF(0, 0, 10000, 0), 0, bar->ShownText());
  EXPECT_LE(5 + needed.width(), bar->CloseTips()->x());
  EXPECT_LE(5 + needed.height(), bar->height());
}

// A notice during the hint's slide does not stall it.
TEST_F(TipsWindowTest, HintSlideFinishesUnderANotice) {
  MainWindow window(store);
  window.show();
  HelpTips& tips = window.Tips();
  tips.SetTipsEnabled(true);
  tips.ShowTips(2);
  tips.Timer2().stop();
  emit tips.CtlTips1()->CloseClick();
  tips.Timer3().stop();
  for (int i = 0; i < 5; ++i) tips.Tick3();
  tips.ShowNotice(QStringLiteral("Exported a.png"));
  for (int i = 0; i < 100; ++i) tips.Tick3();
  tips.EndNotice();
  EXPECT_EQ(tips.Bar()->y(), tips.TipBarShownTop());
}

// Every export that succeeds says what it wrote; a failed one says nothing in the bar.
TEST_F(TipsWindowTest, ExportsConfirmWhatTheyWrote) {
  QTemporaryDir out;
  MainWindow window(store);
  window.show();
  window.Files().StartNewDocument(32, 32);
  FileCommands& files = window.Files();
  QString next;
  QStringList errors;
  files.Ask.ChooseFile = [&next](const QString&, bool) { return next; };
  files.Ask.ConfirmOverwrite = [](const QString&) { return true; };
  files.Ask.ChooseGifThreshold = [](const QImage&) { return std::optional<int>(100); };
  files.Ask.ChooseIconSetMasks = [] { return std::optional<IconSetMasks>(IconSetMasks{}); };
  files.Ask.ChooseFolder = [&next] { return next; };
  files.Ask.ShowError = [&errors](const QString& message) { errors << message; };
  const TipBar* bar = window.Tips().Bar();
  const char* names[] = {"page.ico", "page.png", "page.gif", "page.jpg", "page.bmp"};
  ASSERT_EQ(ExportFormats().size(), std::size(names));
  for (int i = 0; i < 5; ++i) {
    next = out.filePath(QString::fromLatin1(names[i]));
    files.ExportCommand(i);
    EXPECT_TRUE(QFileInfo(next).size() > 0) << names[i];
    EXPECT_EQ(bar->Notice(), QStringLiteral("Exported ") + QString::fromLatin1(names[i]));
  }
  window.Tips().EndNotice();
  next = out.filePath(QStringLiteral("no/such/folder/page.png"));
  files.ExportCommand(1);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(bar->Notice().isEmpty());

  next = out.filePath(QStringLiteral("set"));
  ASSERT_TRUE(QDir().mkpath(next));
  files.ExportIconSetCommand();
  int written = 0;
  for (QDirIterator it(next, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) {
    ++written;
  }
  ASSERT_GT(written, 5);
  EXPECT_EQ(bar->Notice(), QStringLiteral("Wrote %1 files to %2").arg(written).arg(next));
}

}  // namespace

// Drawing on a page without layers says why nothing happens, in the tip bar.
TEST_F(TipsWindowTest, DrawingOnAnEmptyPageShowsTheReasonInTheTipBar) {
  MainWindow window(store);
  window.show();
  window.Files().StartNewDocument(32, 32);
  IconDocument& doc = window.Document();
  doc.View.Animating = false;
  window.Timer4().stop();
  while (doc.LayerCount() > 0) {
    doc.Model.Layers().pop_back();
  }
  doc.Model.Select(-1);
  doc.RenderCanvas(true);
  window.Input()->Tools().SelectTool(PencilTool);
  SceneWidget* scene = window.Scene();
  QTest::mouseClick(scene, Qt::LeftButton, {}, scene->rect().center());
  EXPECT_EQ(window.Tips().Bar()->Notice(), ToolEngine::NoLayerNotice());
  EXPECT_EQ(doc.LayerCount(), 0);
}
