#include "help_tips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>
#include <QToolButton>

#include "controls/ctl_tips.h"
#include "controls/form_definition.h"
#include "core/icon_document.h"
#include "imaging/caption_text.h"
#include "imaging/rounding.h"
#include "shell/color_swatch.h"
#include "shell/scene_widget.h"
#include "shell/window_frame.h"

namespace {

constexpr int kBalloonLife = 300;     // Timer2 ticks
constexpr int kBrushPanelOpenTop = 40;  // where the brush eraser's panel stands in the bottom panel
constexpr int kWelcomeFull = 250;
constexpr int kWelcomeEnd = 2000;

const QString kQuote = QStringLiteral("\"");

QString Quoted(const char* word) { return kQuote + QLatin1String(word) + kQuote; }

// Tip 4's two texts per drawing tool; without a second text the lower balloon is hidden.
struct ToolTexts {
  const char* upper;
  const char* lower;
};

std::optional<ToolTexts> TextsForTool(int mode) {
  switch (mode) {
    case TipPencilTool:
      return ToolTexts{
          "Single click or Drag & Drop to draw a single pixel on the selected icon layer.",
          "Set the pencil color and opacity. Double-click to set background color/foreground "
          "color."};
    case TipLineTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a line on the selected icon layer.",
          "Set the line color, width and opacity. Double-click to set background "
          "color/foreground color."};
    case TipRectangleTool:
    case TipFilledRectangleTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a rectangle on the selected icon layer. Press "
          "Shift key to draw a square.",
          "Set the rectangle color, width and opacity. Double-click to set background "
          "color/foreground color."};
    case TipEllipseTool:
    case TipFilledEllipseTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a ellipse on the selected icon layer. Press "
          "Shift key to draw a circle.",
          "Set the ellipse color, width and opacity. Double-click to set background "
          "color/foreground color."};
    case TipPencilEraserTool:
      return ToolTexts{
          "Single click or Drag & Drop to change a pixel to transparent on the selected icon "
          "layer.",
          nullptr};
    case TipRectangleSelectionTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a selection region. Then choose Edit/Cut or "
          "Edit/Copy to cut or copy the selection region.",
          nullptr};
    case TipPolygonSelectionTool:
      return ToolTexts{
          "Click to add each corner of a selection region. Double-click, press Enter or "
          "right-click to close it, then choose Edit/Cut or Edit/Copy.",
          nullptr};
    case TipBrushEraserTool:
      return ToolTexts{
          "Single click or Drag & Drop to change pixels to transparent on the selected icon "
          "layer.",
          "Brush eraser have more options: An opacity of 100% erases pixels completely. A lower "
          "opacity erases pixels partially."};
    default:
      return std::nullopt;
  }
}

// The rectangles the balloons point at, in window pixels; empty where a balloon points at a spot
// of the canvas rather than at a control.
struct Targets {
  QRect upper;
  QRect lower;
};

QSize BalloonSize(const TipGeometry& g, int direction, const std::optional<QString>& text) {
  const QSize now = direction == 0 ? g.balloon1Now : g.balloon2Now;
  return text && g.balloonSize ? g.balloonSize(direction, *text) : now;
}

void PlanToolTip(const TipRequest& r, const TipGeometry& g, TipPlan& plan, Targets& targets) {
  const std::optional<ToolTexts> texts = TextsForTool(r.toolMode);
  if (texts) {
    plan.text1 = QString::fromLatin1(texts->upper);
    if (texts->lower) plan.text2 = QString::fromLatin1(texts->lower);
  }
  const bool brush = r.toolMode == TipBrushEraserTool;
  if (!brush) plan.pos1 = r.anchor;
  // The brush eraser's own panel opens below, so its lower balloon sits 10 pixels higher.
  const int below = brush ? 30 : 40;
  const int height = BalloonSize(g, 1, plan.text2).height();
  plan.pos2 = QPoint(g.bottomPanel.left() + g.swatch0.left() - 25,
                     g.bottomPanel.top() - height + g.propertiesTitleHeight + below);
  // It points at the colour swatch, or at the brush panel that covers it for the brush eraser;
  // with the panel folded away, at the panel's title bar.
  const QRect control = brush ? QRect(g.swatch0.left(), g.brushPanel.top(), g.swatch0.width(),
                                      g.brushPanel.height())
                              : g.swatch0;
  targets.lower = control.translated(g.bottomPanel.topLeft()).intersected(g.bottomPanel);
  if (targets.lower.isEmpty()) {
    targets.lower = QRect(g.bottomPanel.left() + g.swatch0.left(), g.bottomPanel.top(),
                          g.swatch0.width(), g.propertiesTitleHeight);
  }
  // A tool that has its own upper text but none below hides the lower balloon, which would
  // otherwise still show the previous tool's text; tools without texts keep both balloons.
  plan.show2 = !texts || texts->lower != nullptr;
  plan.show1 = r.layerCount != 0;
}

void PlanLayerListTip(const TipRequest& r, const TipGeometry& g, TipPlan& plan,
                      Targets& targets) {
  if (!r.layerListVisible) {
    plan.show1 = false;
    return;
  }
  plan.text2 = QStringLiteral("You aslo can click the ") + Quoted("Add") +
      QStringLiteral(" button to import a new icon image.");
  const int height = BalloonSize(g, 1, plan.text2).height();
  plan.pos2 = QPoint(g.rightPanel.left() - 15,
                     g.rightPanel.top() + g.layerToolBar.top() + 10 - height);
  targets.lower = g.layerToolBar.translated(g.rightPanel.topLeft());
  plan.show2 = true;
  plan.show1 = false;
}

void PlanOpacityTip(const TipRequest& r, const TipGeometry& g, TipPlan& plan, Targets& targets,
                    const char* text, int shiftLeft) {
  if (!r.layerListVisible) return;
  plan.text1 = QString::fromLatin1(text);
  plan.pos1 = QPoint(g.rightPanel.left() + g.opacitySlider.left() - shiftLeft,
                     g.rightPanel.top() + g.opacitySlider.top() + g.opacitySlider.height());
  targets.upper = g.opacitySlider.translated(g.rightPanel.topLeft());
  plan.show1 = true;
}

}  // namespace

QPoint FitBalloon(QPoint wanted, QSize size, int direction, QRect client, QRect target) {
  QPoint p = wanted;
  if (!target.isEmpty()) {
    const int apex = CtlTips::ApexRow(direction, size.height());
    // Below the control for a pointer at the top, above it for a pointer at the bottom.
    if (direction == 0) {
      p.setY(std::max(p.y(), target.bottom() + 2 - apex));
    } else {
      p.setY(std::min(p.y(), target.top() - 2 - apex));
    }
  }
  if (client.isEmpty()) return p;
  p.setX(std::max(std::min(p.x(), client.right() + 1 - size.width()), client.left()));
  p.setY(std::max(std::min(p.y(), client.bottom() + 1 - size.height()), client.top()));
  return p;
}

int BalloonLifeTicks(const QStringList& shownTexts) {
  constexpr int kTickMillis = 5;
  constexpr int kMillisPerWord = 250;  // four words a second
  int words = 0;
  for (const QString& text : shownTexts) {
    words += static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
  }
  return std::max(kBalloonLife, words * kMillisPerWord / kTickMillis);
}

int NoticeMillis(const QString& text) {
  const int words = static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
  return std::max(4000, 1500 + words * 250);
}

TipPlan PlanTip(const TipRequest& r, const TipGeometry& g) {
  TipPlan plan;
  Targets targets;
  const QPoint underBar(0, g.commandBarBottom + 3);
  // Tips 0 to 2 point at command bar buttons.
  const QRect commandBar(0, 0, std::max(g.client.width(), 1), g.commandBarBottom);
  switch (r.tip) {
    case 0:
      plan.text1 = QStringLiteral("Click on the ") + Quoted("New") +
                   QStringLiteral(" button or ") + Quoted("Open") +
                   QStringLiteral(" Button to create a new icon or open an existing file.");
      plan.pos1 = QPoint(8, underBar.y());
      targets.upper = commandBar;
      plan.show1 = true;
      break;
    case 1:
      plan.text1 = QStringLiteral("Click on the ") + Quoted("Import") +
                   QStringLiteral(" button, you can import one or more images.");
      plan.pos1 = QPoint(120, underBar.y());
      targets.upper = commandBar;
      plan.show1 = true;
      break;
    case 2:
      plan.text1 = QStringLiteral(
          "Not satisfied with the current results? You can click on the Undo/Redo button to "
          "restore.");
      plan.pos1 = QPoint(230, underBar.y());
      targets.upper = commandBar;
      plan.show1 = true;
      break;
    case 3:
      plan.text1 = r.randomChoice == 0
                       ? QStringLiteral("Click right-click to rotate, flip or adjust the order "
                                        "the selected icon.")
                       : QStringLiteral("Using the mouse Drag & Drop or direction key to move "
                                        "the selected icon. Click ") +
                             Quoted("Style") + QStringLiteral(" menu to ornament your icon.");
      plan.pos1 = r.anchor;
      plan.show1 = r.layerCount != 0;
      if (r.showLayerTips) PlanLayerListTip(r, g, plan, targets);
      break;
    case 4:
      PlanToolTip(r, g, plan, targets);
      break;
    case 6:
      PlanLayerListTip(r, g, plan, targets);
      break;
    case 8:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Reflection.",
                     0);
      break;
    case 9:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Crystal.", 30);
      break;
    case 10:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Shade.", 30);
      break;
    case 11:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Vista style.",
                     30);
      break;
    case 14:
      if (!r.layerListVisible) break;
      plan.text1 = QStringLiteral(
          "Click here, you could try to draw a rectangle, or click File/Import to import a "
          "picture. it will look more perfect.");
      plan.pos1 = QPoint(g.toolBar.left() - 10, g.toolBar.top() + 248);
      plan.show1 = true;
      break;
    case 15:
      plan.text1 = QStringLiteral("To move the icon, you must to choose an icon object.");
      plan.pos1 = QPoint(g.pageOnScreen.x() + r.pageWidth / 2 - 30,
                         g.pageOnScreen.y() + r.pageHeight / 2 - 30);
      plan.show1 = true;
      break;
    default:
      break;
  }
  if (plan.pos1) {
    plan.pos1 = FitBalloon(*plan.pos1, BalloonSize(g, 0, plan.text1), 0, g.client, targets.upper);
  }
  if (plan.pos2) {
    plan.pos2 = FitBalloon(*plan.pos2, BalloonSize(g, 1, plan.text2), 1, g.client, targets.lower);
  }
  return plan;
}

QPoint TipAnchor(const IconDocument& d, QRect scene) {
  const IconLayer* layer = d.Selected();
  if (!layer) return QPoint(0, 0);
  const CanvasView& v = d.View;
  const LayerBounds& b = layer->Bounds;
  const double zoom = v.Zoom;
  const int fxOffset =
      RoundHalfEven(v.Hs1.Fraction() * (scene.width() - d.Model.PageWidth() * zoom));
  const int fyOffset =
      RoundHalfEven(v.Vs1.Fraction() * (scene.height() - d.Model.PageHeight() * zoom));
  const int ax = RoundHalfEven((b.X + RoundHalfEven(b.Width) / 2) * zoom + scene.left() +
                               fxOffset) - 35;
  const int ay = RoundHalfEven((b.Y + RoundHalfEven(b.Height) / 2) * zoom + scene.top() +
                               fyOffset);
  return QPoint(ax, ay);
}

WelcomeAnimation::Action WelcomeAnimation::Tick() {
  Tag += WelcomeStep;
  if (Tag < 0) return Action::Stop;
  if (Tag <= kWelcomeFull) return Action::Draw;
  if (Tag >= kWelcomeEnd) {
    Tag = 230;
    WelcomeStep = -10;
    return Action::ShowFirstTip;
  }
  return Action::Hold;
}

QString WelcomeBody() {
  return QStringLiteral(
             "\"To be familiar with using the Glyphsmithy quickly, we recommend you to try each "
             "function or tool, then our artificial intelligence help system will guide you how "
             "to use each function or tool.") +
         QStringLiteral("\" - the Glyphsmithy team");
}

void DrawWelcomePanel(QPainter& p, QSize canvas, int t) {
  p.fillRect(QRect(QPoint(0, 0), canvas), QColor(128, 128, 128));
  const int a = RoundHalfEven(canvas.width() - 280.0);
  const int y0 = RoundHalfEven(canvas.height() - 80.0) / 2;
  const int x0 = a / 2;
  // The board appears at once halfway through the fade (t / 250 rounded to tenths, then round).
  const double tenth = RoundToDecimals(t / 250.0, 1);
  if (RoundHalfEven(tenth) >= 1) {
    p.drawImage(QRect(x0 - 60, y0 - 30, 40, 40), QImage(QStringLiteral(":/pictures/Board.png")));
  }
  DrawCaptionText(p, QStringLiteral("Welcome to Use Glyphsmithy!"), x0, y0 - 30,
                  QStringLiteral("Verdana"), 11, MakeARGB(t, 255, 255, 255), FontBold, false, 350,
                  true);
  DrawCaptionText(p, WelcomeBody(), x0, y0, QStringLiteral("Verdana"), 10,
                  MakeARGB(t, 200, 200, 200), FontRegular, false, 350, true);
}

namespace {

// Covers the empty canvas while the welcome animation runs; clicks go through to the canvas.
class WelcomeCanvas : public QWidget {
 public:
  WelcomeCanvas(const WelcomeAnimation& animation, QWidget* parent)
      : QWidget(parent), animation_(animation) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("WelcomePanel"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DrawWelcomePanel(p, size(), std::clamp(animation_.Tag, 0, kWelcomeFull));
  }

 private:
  const WelcomeAnimation& animation_;
};

const char* const kHintText =
    "You can choose Help/Tips to close the tips if you already know how to use the Glyphsmithy.";

}  // namespace

TipBar::TipBar(QWidget* parent) : QWidget(parent), closeTips_(new QToolButton(this)) {
  setObjectName(QStringLiteral("BottomCloseTips"));
  closeTips_->setObjectName(QStringLiteral("CloseTips"));
  closeTips_->setToolTip(QStringLiteral("Close"));
  closeTips_->setAutoRaise(true);
  closeTips_->setIcon(QIcon(QStringLiteral(":/controls/TipsClose.png")));
  closeTips_->setFixedSize(15, 15);
  connect(closeTips_, &QToolButton::clicked, this, [this] {
    if (!notice_.isEmpty()) {
      emit NoticeClosed();
      return;
    }
    hide();
    emit Closed();
  });
}

void TipBar::SetNotice(const QString& text) {
  notice_ = text;
  setToolTip(text);  // the whole text, should the bar be too narrow for it
  update();
}

QRect TipBar::TextRect() const {
  return QRect(5, 5, std::max(closeTips_->x() - 4 - 5, 1), std::max(height() - 5, 1));
}

QString TipBar::ShownText() const {
  if (notice_.isEmpty()) return QString::fromLatin1(kHintText);
  const QFontMetricsF metrics(MakeFont(QStringLiteral("Verdana"), 8, FontRegular),
                              const_cast<TipBar*>(this));
  return metrics.elidedText(notice_, Qt::ElideMiddle, TextRect().width());
}

void TipBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(255, 255, 192));
  p.setPen(QColor(255, 128, 0));  // the orange frame
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect text = TextRect();
  // The hint keeps its measure; a notice is one line that never runs under the close box.
  DrawCaptionText(p, ShownText(), text.left(), text.top(), QStringLiteral("Verdana"), 8,
                  0xFF000000u, FontRegular, false, notice_.isEmpty() ? 600 : text.width(), true);
}

void TipBar::resizeEvent(QResizeEvent*) {
  closeTips_->move(width() - closeTips_->width() - 4, (height() - closeTips_->height()) / 2);
}

HelpTips::HelpTips(WindowFrame* frame, SceneWidget* scene, IconDocument& document,
                   const FormDefinition& form)
    : QObject(frame), frame_(frame), scene_(scene), document_(document),
      tips1_(new CtlTips(frame)), tips2_(new CtlTips(frame)),
      welcomePanel_(new WelcomeCanvas(welcome_, scene)) {
  tips1_->setObjectName(QStringLiteral("CtlTips1"));
  tips1_->ReadProperties(form.Control(QStringLiteral("CtlTips1")));
  tips1_->SetDirection(0);
  tips2_->setObjectName(QStringLiteral("CtlTips2"));
  tips2_->ReadProperties(form.Control(QStringLiteral("CtlTips2")));
  tips2_->SetDirection(1);
  tips1_->hide();
  tips2_->hide();
  welcomePanel_->hide();
  Random = [] { return static_cast<int>(QRandomGenerator::global()->bounded(2)); };

  timer2_.setInterval(5);
  timer3_.setInterval(30);
  timer7_.setInterval(10);
  connect(&timer2_, &QTimer::timeout, this, &HelpTips::Tick2);
  connect(&timer3_, &QTimer::timeout, this, &HelpTips::Tick3);
  connect(&timer7_, &QTimer::timeout, this, &HelpTips::Tick7);
  noticeTimer_.setSingleShot(true);
  connect(&noticeTimer_, &QTimer::timeout, this, &HelpTips::EndNotice);
  connect(tips1_, &CtlTips::CloseClick, this, [this] { BalloonClosed(tips1_); });
  connect(tips2_, &CtlTips::CloseClick, this, [this] { BalloonClosed(tips2_); });
  connect(frame_->ToolBarvs1, &ToolBarvs::MouseDown, this, [this](int) { DismissOnPress(); });
  connect(frame_, &WindowFrame::LaidOut, this, &HelpTips::WindowLaidOut);
  if (TipBar* bar = Bar()) {
    connect(bar, &TipBar::Closed, this, [this] { tipBarClosed_ = true; });
    connect(bar, &TipBar::NoticeClosed, this, &HelpTips::EndNotice);
  }
}

TipBar* HelpTips::Bar() const { return qobject_cast<TipBar*>(frame_->TipBarWidget()); }

void HelpTips::SetTipsEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  emit TipsEnabledChanged(on);
}

TipGeometry HelpTips::Geometry() const {
  const MainLayout& l = frame_->Layout();
  TipGeometry g;
  g.client = frame_->rect();
  g.commandBarBottom = l.commandBar.top() + l.commandBar.height();
  g.bottomPanel = l.bottomPanel;
  g.swatch0 = frame_->SwatchBoxes[0]->geometry();
  g.brushPanel = QRect(0, kBrushPanelOpenTop, l.bottomPanel.width(),
                       frame_->BrushPanel()->height());
  g.propertiesTitleHeight = frame_->CtlTitle4->height();
  g.rightPanel = l.rightPanel;
  g.layerToolBar = l.layerToolBar;
  g.opacitySlider = QRect(frame_->CtlScroll21->mapTo(frame_->RightPanel(), QPoint(0, 0)),
                          frame_->CtlScroll21->size());
  g.toolBar = l.toolBar;
  const CanvasView& v = document_.View;
  const QPoint origin =
      v.PageOrigin(RoundHalfEven(document_.Model.PageWidth() * v.Zoom),
                   RoundHalfEven(document_.Model.PageHeight() * v.Zoom));
  g.pageOnScreen = origin + scene_->geometry().topLeft();
  g.balloon1Now = tips1_->size();
  g.balloon2Now = tips2_->size();
  g.balloonSize = [this](int direction, const QString& text) {
    return (direction == 0 ? tips1_ : tips2_)->SizeFor(text);
  };
  return g;
}

void HelpTips::ShowTips(int tip, bool showLayerTips) {
  TipRequest r;
  r.anchor = TipAnchor(document_, scene_->geometry());
  tipTicks_ = 0;
  if (!enabled_) return;
  r.tip = tip;
  r.showLayerTips = showLayerTips;
  r.toolMode = CurrentToolMode ? CurrentToolMode() : int(TipMoveTool);
  r.layerCount = document_.LayerCount();
  r.layerListVisible = frame_->SectionOpen(3);
  r.pageWidth = document_.Model.PageWidth();
  r.pageHeight = document_.Model.PageHeight();
  r.randomChoice = (tip == 3 && Random) ? Random() : 0;
  const TipPlan plan = PlanTip(r, Geometry());
  if (plan.text1) tips1_->SetTipString(*plan.text1);
  if (plan.pos1) tips1_->move(*plan.pos1);
  if (plan.text2) tips2_->SetTipString(*plan.text2);
  if (plan.pos2) tips2_->move(*plan.pos2);
  if (plan.show2) tips2_->setVisible(*plan.show2);
  tips1_->setVisible(plan.show1);
  if (plan.show1) tips1_->raise();
  if (plan.show2.value_or(false)) tips2_->raise();
  QStringList shown;
  for (const CtlTips* balloon : {tips1_, tips2_}) {
    if (!balloon->isHidden()) shown << balloon->TipString();
  }
  lifeTicks_ = BalloonLifeTicks(shown);
  timer2_.start();
}

void HelpTips::DismissOnPress() {
  if (!tips1_->isVisible()) return;
  tips1_->hide();
  tipTicks_ = lifeTicks_;
}

void HelpTips::HideUpperBalloon() {
  if (!tips1_->isVisible()) return;
  tips1_->hide();
  timer2_.stop();
}

void HelpTips::Tick2() {
  ++tipTicks_;
  if (tipTicks_ <= lifeTicks_) return;
  tipTicks_ = 0;
  tips1_->hide();
  tips2_->hide();
  timer2_.stop();
}

int HelpTips::TipBarShownTop() const {
  const TipBar* bar = Bar();
  return frame_->Layout().bottomPanel.top() - (bar ? bar->height() : 0);
}

void HelpTips::BalloonClosed(CtlTips* balloon) {
  balloon->hide();
  if (Bar() && tipBarSlide_ < frame_->Layout().tipBar.height()) timer3_.start();
}

void HelpTips::Tick3() {
  // Counted apart from the bar's place, so a notice showing meanwhile does not stall the slide.
  if (!Bar() || tipBarSlide_ >= frame_->Layout().tipBar.height()) {
    timer3_.stop();
    return;
  }
  ++tipBarSlide_;
  PlaceTipBar();
  if (tipBarSlide_ >= frame_->Layout().tipBar.height()) timer3_.stop();
}

void HelpTips::PlaceTipBar() {
  welcomePanel_->setGeometry(QRect(QPoint(0, 0), scene_->size()));
  TipBar* bar = Bar();
  if (!bar) return;
  const QRect panel = frame_->Layout().bottomPanel;
  const int height = frame_->Layout().tipBar.height();
  tipBarSlide_ = std::clamp(tipBarSlide_, 0, height);
  if (!bar->Notice().isEmpty()) {
    bar->setGeometry(panel.left(), panel.top() - height, panel.width(), height);
    bar->raise();
    bar->show();
    return;
  }
  // It waits behind the bottom panel and slides out above it once a balloon was closed.
  bar->setGeometry(panel.left(), panel.top() - tipBarSlide_, panel.width(), height);
  bar->stackUnder(frame_->BottomPanel());
  bar->setVisible(!tipBarClosed_);
}

void HelpTips::ShowNotice(const QString& text) {
  TipBar* bar = Bar();
  if (!bar || text.isEmpty()) return;
  bar->SetNotice(text);
  noticeTimer_.start(NoticeMillis(text));
  PlaceTipBar();
}

void HelpTips::EndNotice() {
  noticeTimer_.stop();
  TipBar* bar = Bar();
  if (!bar || bar->Notice().isEmpty()) return;
  bar->SetNotice(QString());
  PlaceTipBar();
}

void HelpTips::WindowLaidOut() {
  PlaceTipBar();
  QWidget* window = frame_->window();
  if (welcomeArmed_ && !welcomeStarted_ && window && window->isVisible()) {
    welcomeStarted_ = true;
    welcome_ = WelcomeAnimation{};
    welcomePanel_->show();
    welcomePanel_->raise();
    timer7_.start();
  }
}

void HelpTips::StopWelcome() {
  timer7_.stop();
  welcome_.Tag = 0;
  welcomePanel_->hide();
}

void HelpTips::Tick7() {
  switch (welcome_.Tick()) {
    case WelcomeAnimation::Action::Stop:
      StopWelcome();
      break;
    case WelcomeAnimation::Action::Draw:
      welcomePanel_->setVisible(!document_.DocumentReady);
      welcomePanel_->repaint();
      break;
    case WelcomeAnimation::Action::ShowFirstTip:
      if (enabled_) ShowTips(0);
      break;
    case WelcomeAnimation::Action::Hold:
      break;
  }
}
