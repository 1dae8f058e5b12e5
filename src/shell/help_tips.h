#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "shell/tip_plan.h"
#include "shell/welcome_animation.h"
#include "tools/tool_modes.h"

class CtlTips;
struct AppSettings;
class FormDefinition;
class IconDocument;
class SceneWidget;
class TipBar;
class WindowFrame;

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
  std::function<ToolMode()> CurrentToolMode = [] { return MoveTool; };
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
