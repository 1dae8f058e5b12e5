#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class CtlTips;
struct AppSettings;
class FormDefinition;
class IconDocument;
class QToolButton;
class SceneWidget;
class WindowFrame;

// Canvas tool modes as the tool bar numbers them; tip 4 depends on the active one.
enum TipToolMode : int {
  TipMoveTool = 0, TipPencilTool = 1, TipLineTool = 2, TipRectangleTool = 3, TipEllipseTool = 4,
  TipFilledRectangleTool = 5, TipFilledEllipseTool = 6, TipColorPickTool = 7,
  TipPencilEraserTool = 8, TipRectangleSelectionTool = 9, TipEllipseSelectionTool = 10,
  TipPolygonSelectionTool = 11, TipBrushEraserTool = 12,
};

// The window geometry the tips are placed by, in pixels of the window's client area (the frame)
// unless noted.
struct TipGeometry {
  QRect client;                    // balloons stay inside it; empty: no limit
  int commandBarBottom = 0;
  QRect bottomPanel;
  QRect swatch0;                   // within the bottom panel
  QRect brushPanel;                // within the bottom panel, where it stands when open
  int propertiesTitleHeight = 0;
  QRect rightPanel;
  QRect layerToolBar;              // within the right panel
  QRect opacitySlider;             // within the right panel
  QRect toolBar;
  QPoint pageOnScreen;             // the page's top-left on the canvas plus the canvas's origin
  // The balloons' sizes as they stand, for a tip that keeps a balloon's text.
  QSize balloon1Now{185, 97};
  QSize balloon2Now{185, 97};
  // The size a balloon of the direction takes for a text; unset: the size as it stands.
  std::function<QSize(int direction, const QString& text)> balloonSize;
};

struct TipRequest {
  int tip = 0;
  bool showLayerTips = false;
  int toolMode = TipMoveTool;
  int layerCount = 0;
  bool layerListVisible = false;
  QPoint anchor;       // near the selected layer's centre
  int pageWidth = 0;
  int pageHeight = 0;
  int randomChoice = 0;  // 0 or 1: which of tip 3's two texts
};

// What one ShowTips call does to the two balloons. Unset fields leave the balloon as it was.
struct TipPlan {
  std::optional<QString> text1;
  std::optional<QPoint> pos1;
  bool show1 = false;  // CtlTips1 is always shown or hidden
  std::optional<QString> text2;
  std::optional<QPoint> pos2;
  std::optional<bool> show2;
};

// Texts and places for one ShowTips call. Each balloon goes where its tip asks, then moves as
// little as needed to lie wholly inside the client area and to keep off the control it points at
// (its pointer's apex ends one pixel short of that control).
TipPlan PlanTip(const TipRequest& request, const TipGeometry& geometry);
// The top-left for a balloon of `size` that wants `wanted`; `target` may be empty.
QPoint FitBalloon(QPoint wanted, QSize size, int direction, QRect client, QRect target);
// Timer2 ticks a balloon stays up: time to read every shown text at four words a second, and at
// least the 300 ticks (1.5 s) that any tip gets.
int BalloonLifeTicks(const QStringList& shownTexts);
// How long a notice stays in the tip bar, by the same reading pace; a few seconds at least.
int NoticeMillis(const QString& text);
// Window coordinates near the centre of the selected layer; (0, 0) without a selected layer.
QPoint TipAnchor(const IconDocument& document, QRect scene);

// The welcome panel's progress: a value that rises by the step each tick, holds, then falls.
class WelcomeAnimation {
 public:
  enum class Action { Stop, Draw, ShowFirstTip, Hold };
  int Tag = 0;
  int WelcomeStep = 10;
  // One tick; `Draw` means paint the panel at strength Tag (0 to 250).
  Action Tick();
  // A file handed over by another start: the panel fades out at once and stops.
  void EndSoon() {
    WelcomeStep = -10;
    Tag = 0;
  }
};

// Draws the welcome panel at strength t (0 to 250) onto a canvas of the given size.
void DrawWelcomePanel(QPainter& painter, QSize canvas, int t);
QString WelcomeBody();

// The hint strip that tells how to switch the tips off, with its close box.
class TipBar : public QWidget {
  Q_OBJECT

 public:
  explicit TipBar(QWidget* parent = nullptr);
  QToolButton* CloseTips() const { return closeTips_; }
  // A notice replaces the hint until it is cleared; an empty text clears it.
  void SetNotice(const QString& text);
  QString Notice() const { return notice_; }
  // What the bar shows now, cut with an ellipsis in the middle when it is too long for the bar.
  QString ShownText() const;

 signals:
  // The close box hides the hint for good...
  void Closed();
  // ...but while a notice shows, it only ends the notice.
  void NoticeClosed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect TextRect() const;

  QToolButton* closeTips_;
  QString notice_;
};

// The contextual help of the editor window: the two balloons, their timers, the hint bar's slide
// and the welcome animation on the empty canvas.
class HelpTips : public QObject {
  Q_OBJECT

 public:
  HelpTips(WindowFrame* frame, SceneWidget* scene, IconDocument& document,
           const FormDefinition& form);

  CtlTips* CtlTips1() const { return tips1_; }
  CtlTips* CtlTips2() const { return tips2_; }
  QTimer& Timer2() { return timer2_; }
  QTimer& Timer3() { return timer3_; }
  QTimer& Timer7() { return timer7_; }
  int TipTicks() const { return tipTicks_; }
  const WelcomeAnimation& Welcome() const { return welcome_; }
  QWidget* WelcomePanel() const { return welcomePanel_; }

  // Seams: the active canvas tool, and tip 3's coin.
  std::function<int()> CurrentToolMode = [] { return int(TipMoveTool); };
  std::function<int()> Random;

  bool TipsEnabled() const { return enabled_; }
  // Help > Tips; the window stores the choice when it closes.
  void SetTipsEnabled(bool on);
  // Whether tips are on, as stored.
  void ApplySettings(const AppSettings& values);
  void CaptureSettings(AppSettings& values) const;
  void ShowTips(int tip, bool showLayerTips = false);
  // A short confirmation or reason in the tip bar for a few seconds, whether tips are on or off;
  // then the bar is as it was (behind the bottom panel, slid out, or closed).
  void ShowNotice(const QString& text);
  QTimer& NoticeTimer() { return noticeTimer_; }
  int BalloonLife() const { return lifeTicks_; }
  // A press on the command bar or the canvas ends a showing upper balloon at the next tick.
  void DismissOnPress();
  // A release that ends a canvas tool's work hides the upper balloon at once and stops its timer.
  void HideUpperBalloon();

  // The window's first layout after a start without a file starts the welcome animation.
  void ArmWelcome(bool startedWithoutFile) { welcomeArmed_ = startedWithoutFile; }
  void WindowLaidOut();
  // New and Open end the welcome animation; a handed-over file lets it fade out.
  void StopWelcome();
  void EndWelcomeForHandOver() { welcome_.EndSoon(); }
  // The hint bar's top when slid out (directly above the bottom panel).
  int TipBarShownTop() const;
  TipBar* Bar() const;

  // One tick of each timer (the timers call these; tests drive them directly).
  void Tick2();
  void Tick3();
  void Tick7();
  // The notice's time is up.
  void EndNotice();

 signals:
  void TipsEnabledChanged(bool on);

 private:
  TipGeometry Geometry() const;
  void BalloonClosed(CtlTips* balloon);
  void PlaceTipBar();

  WindowFrame* frame_;
  SceneWidget* scene_;
  IconDocument& document_;
  CtlTips* tips1_;
  CtlTips* tips2_;
  QWidget* welcomePanel_;
  QTimer timer2_;
  QTimer timer3_;
  QTimer timer7_;
  QTimer noticeTimer_;
  int tipTicks_ = 0;
  int lifeTicks_ = 300;
  bool enabled_ = false;
  bool welcomeArmed_ = false;
  bool welcomeStarted_ = false;
  bool tipBarClosed_ = false;
  int tipBarSlide_ = 0;  // pixels the hint bar has come out from behind the bottom panel
  WelcomeAnimation welcome_;
};
