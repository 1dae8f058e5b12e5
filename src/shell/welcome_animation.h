#pragma once

#include <QSize>
#include <QString>

class QPainter;

// The welcome panel's progress: a value that rises by the step each tick, holds, then falls.
class WelcomeAnimation {
 public:
  enum class Action { Stop, Draw, ShowFirstTip, Hold };
  static constexpr int kFull = 250;  // the strength at which the panel is drawn fully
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
