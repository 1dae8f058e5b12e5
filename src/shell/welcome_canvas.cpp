/*
 * Paints the welcome panel over the canvas from the animation's Tag. Tag is clamped to 0 to 250
 * because it climbs to 2000 while holding and drops below 0 at the end.
 */
#include "welcome_canvas.h"

#include <QPainter>

#include <algorithm>

#include "shell/welcome_animation.h"

WelcomeCanvas::WelcomeCanvas(const WelcomeAnimation& animation, QWidget* parent)
    : QWidget(parent), animation_(animation) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("WelcomePanel"));
}

void WelcomeCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawWelcomePanel(p, size(), std::clamp(animation_.Tag, 0, WelcomeAnimation::kFull));
}
