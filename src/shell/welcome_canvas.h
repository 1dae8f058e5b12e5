#pragma once

#include <QWidget>

class WelcomeAnimation;

// Covers the empty canvas while the welcome animation runs; clicks go through to the canvas.
class WelcomeCanvas : public QWidget {
 public:
  WelcomeCanvas(const WelcomeAnimation& animation, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const WelcomeAnimation& animation_;
};
