/*
 * Drives the editor's contextual help. Two CtlTips balloons are placed by PlanTip from a
 * TipRequest and a TipGeometry snapshot. A hint bar waits behind the bottom panel, slides out
 * after a balloon is closed, and comes fully out for a timed notice. A welcome panel over the
 * scene plays WelcomeAnimation. Three repeating timers step the work: timer2_ counts balloon life,
 * timer3_ slides the bar one pixel per tick, and timer7_ advances the animation. A single-shot
 * timer ends notices. PlaceTipBar gives the bar and the welcome panel their geometry after every
 * layout, slide step and notice change.
 */
#include "help_tips.h"

#include <QRandomGenerator>

#include <algorithm>

#include "controls/ctl_tips.h"
#include "controls/form_definition.h"
#include "controls/tool_barvs.h"
#include "core/icon_document.h"
#include "imaging/rounding.h"
#include "shell/color_swatch.h"
#include "shell/scene_widget.h"
#include "shell/tip_bar.h"
#include "shell/welcome_canvas.h"
#include "shell/window_frame.h"

namespace {

constexpr int kBrushPanelOpenTop = 40;  // where the brush eraser's panel stands in the bottom panel

}  // namespace

HelpTips::HelpTips(WindowFrame* frame, SceneWidget* scene, IconDocument& document,
                   const FormDefinition& form)
    : QObject(frame), frame_(frame), scene_(scene), document_(document),
      tips1_(new CtlTips(frame)), tips2_(new CtlTips(frame)),
      welcomePanel_(new WelcomeCanvas(welcome_, scene)) {
  tips1_->setObjectName(QStringLiteral("CtlTips1"));
  tips1_->ReadProperties(form.Control(QStringLiteral("CtlTips1")));
  // Direction 0 belongs to tips1_ and 1 to tips2_; Geometry's balloonSize picks the balloon by the
  // same mapping.
  tips1_->SetDirection(0);
  tips2_->setObjectName(QStringLiteral("CtlTips2"));
  tips2_->ReadProperties(form.Control(QStringLiteral("CtlTips2")));
  tips2_->SetDirection(1);
  tips1_->hide();
  tips2_->hide();
  welcomePanel_->hide();
  // bounded(2) yields 0 or 1, the coin that only tip 3 uses.
  Random = [] { return static_cast<int>(QRandomGenerator::global()->bounded(2)); };

  // At 5 ms per tick, the default life of 300 ticks lasts about 1.5 s.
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
  // The bar is looked up once here; a bar that appears later gets no Closed or NoticeClosed
  // connection.
  if (TipBar* bar = Bar()) {
    // Once closed, the bar stays hidden for the rest of the session except while a notice shows.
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
  // Top plus height is one pixel past QRect::bottom(), the first row below the command bar.
  g.commandBarBottom = l.commandBar.top() + l.commandBar.height();
  g.bottomPanel = l.bottomPanel;
  g.swatch0 = frame_->SwatchBoxes[0]->geometry();
  g.brushPanel = QRect(0, kBrushPanelOpenTop, l.bottomPanel.width(),
                       frame_->BrushPanel()->height());
  g.propertiesTitleHeight = frame_->CtlTitle4->height();
  g.rightPanel = l.rightPanel;
  g.layerToolBar = l.layerToolBar;
  // The slider's origin is mapped into right-panel coordinates, the space of the other right-panel
  // rectangles.
  g.opacitySlider = QRect(frame_->CtlScroll21->mapTo(frame_->RightPanel(), QPoint(0, 0)),
                          frame_->CtlScroll21->size());
  g.toolBar = l.toolBar;
  const CanvasView& v = document_.View;
  // The page size is zoomed and rounded half-even, for example 32 px at zoom 1.5 gives 48. The
  // origin is then converted from canvas device pixels to logical pixels and offset by the scene's
  // position in the window.
  const QPoint origin =
      v.PageOrigin(RoundHalfEven(document_.Model.PageWidth() * v.Zoom),
                   RoundHalfEven(document_.Model.PageHeight() * v.Zoom));
  g.pageOnScreen = scene_->ToLogical(origin) + scene_->geometry().topLeft();
  g.balloon1Now = tips1_->size();
  g.balloon2Now = tips2_->size();
  // This lambda captures this, so a TipGeometry must not be used after HelpTips is gone.
  g.balloonSize = [this](int direction, const QString& text) {
    return (direction == 0 ? tips1_ : tips2_)->SizeFor(text);
  };
  return g;
}

void HelpTips::ShowTips(int tip, bool showLayerTips) {
  TipRequest r;
  // Worked out on the canvas, which counts device pixels, then placed in the window.
  const QPoint onCanvas = TipAnchor(document_, QRect(QPoint(0, 0), scene_->CanvasSize()));
  // Without a selected layer the anchor is the window origin.
  r.anchor = document_.Selected() ? scene_->ToLogical(onCanvas + QPoint(35, 0)) - QPoint(35, 0) +
                                        scene_->geometry().topLeft()
                                  : QPoint(0, 0);
  // The tick count is reset even when tips are off, so a running life count restarts.
  tipTicks_ = 0;
  if (!enabled_) return;
  r.tip = tip;
  r.showLayerTips = showLayerTips;
  // An emptied CurrentToolMode falls back to MoveTool.
  r.toolMode = CurrentToolMode ? CurrentToolMode() : MoveTool;
  r.layerCount = document_.LayerCount();
  r.layerListVisible = frame_->SectionOpen(3);
  r.pageWidth = document_.Model.PageWidth();
  r.pageHeight = document_.Model.PageHeight();
  r.randomChoice = (tip == 3 && Random) ? Random() : 0;
  const TipPlan plan = PlanTip(r, Geometry());
  // Unset optional fields leave that balloon's text, place or visibility as they were; show1 is
  // always applied.
  if (plan.text1) tips1_->SetTipString(*plan.text1);
  if (plan.pos1) tips1_->move(*plan.pos1);
  if (plan.text2) tips2_->SetTipString(*plan.text2);
  if (plan.pos2) tips2_->move(*plan.pos2);
  if (plan.show2) tips2_->setVisible(*plan.show2);
  tips1_->setVisible(plan.show1);
  if (plan.show1) tips1_->raise();
  if (plan.show2.value_or(false)) tips2_->raise();
  // isHidden rather than isVisible counts balloons that are shown while the window itself is not
  // yet visible.
  QStringList shown;
  for (const CtlTips* balloon : {tips1_, tips2_}) {
    if (!balloon->isHidden()) shown << balloon->TipString();
  }
  lifeTicks_ = BalloonLifeTicks(shown);
  timer2_.start();
}

// Setting the count to the life makes the next Tick2 pass the limit, which also hides the lower
// balloon and stops the timer.
void HelpTips::DismissOnPress() {
  if (!tips1_->isVisible()) return;
  tips1_->hide();
  tipTicks_ = lifeTicks_;
}

// The timer stops here, so a visible lower balloon stays up until the next ShowTips or a close
// click.
void HelpTips::HideUpperBalloon() {
  if (!tips1_->isVisible()) return;
  tips1_->hide();
  timer2_.stop();
}

// With a life of 300, the balloons hide on the 301st tick.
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
  // Without a bar, the top of the bottom panel is returned.
  return frame_->Layout().bottomPanel.top() - (bar ? bar->height() : 0);
}

void HelpTips::BalloonClosed(CtlTips* balloon) {
  balloon->hide();
  // Closing either balloon starts the slide, but only while the bar is not yet fully out.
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
  // This stops the timer on the very tick that reaches full height.
  if (tipBarSlide_ >= frame_->Layout().tipBar.height()) timer3_.stop();
}

void HelpTips::PlaceTipBar() {
  // The welcome panel is resized to the scene on every call, whether or not a bar exists.
  welcomePanel_->setGeometry(QRect(QPoint(0, 0), scene_->size()));
  TipBar* bar = Bar();
  if (!bar) return;
  const QRect panel = frame_->Layout().bottomPanel;
  const int height = frame_->Layout().tipBar.height();
  // The clamp keeps the slide within 0 to the bar's height when a new layout makes the bar
  // shorter.
  tipBarSlide_ = std::clamp(tipBarSlide_, 0, height);
  // A notice puts the bar fully out and on top, ignoring both the slide and tipBarClosed_.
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
  // Empty text is ignored, since an empty notice means no notice.
  if (!bar || text.isEmpty()) return;
  bar->SetNotice(text);
  // The notice's duration depends on its text; restarting the timer replaces the time left on any
  // earlier notice.
  noticeTimer_.start(NoticeMillis(text));
  PlaceTipBar();
}

void HelpTips::EndNotice() {
  noticeTimer_.stop();
  TipBar* bar = Bar();
  // EndNotice is reached from both the timer and the bar's NoticeClosed. Stopping the timer first
  // keeps a notice the user closed from ending again later.
  if (!bar || bar->Notice().isEmpty()) return;
  bar->SetNotice(QString());
  PlaceTipBar();
}

void HelpTips::WindowLaidOut() {
  PlaceTipBar();
  QWidget* window = frame_->window();
  // The animation starts at most once, on the first layout after arming while the window is
  // visible; later layouts only place the bar.
  if (welcomeArmed_ && !welcomeStarted_ && window && window->isVisible()) {
    welcomeStarted_ = true;
    // A fresh animation state, so the run starts from its beginning.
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
      // The panel hides once the document is ready, even while the animation keeps ticking.
      welcomePanel_->setVisible(!document_.DocumentReady);
      welcomePanel_->repaint();
      break;
    case WelcomeAnimation::Action::ShowFirstTip:
      // The first tip appears only when tips are on.
      if (enabled_) ShowTips(0);
      break;
    case WelcomeAnimation::Action::Hold:
      break;
  }
}
