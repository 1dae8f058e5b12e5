#include "color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

ColorSwatch::ColorSwatch(ARGB colour, const QString& tip, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  setToolTip(tip);
}

void ColorSwatch::SetColour(ARGB colour) {
  if (colour == colour_) return;
  colour_ = colour;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  for (int y = inner.top(); y <= inner.bottom(); y += 5) {
    for (int x = inner.left(); x <= inner.right(); x += 5) {
      const bool grey = ((x - inner.left()) / 5 + (y - inner.top()) / 5) % 2;
      p.fillRect(QRect(x, y, 5, 5).intersected(inner), grey ? QColor(240, 240, 240) : Qt::white);
    }
  }
  p.fillRect(inner, QColor::fromRgba(colour_));
  p.setPen(QColor(90, 90, 90));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  if (rect().contains(event->position().toPoint())) emit Clicked(event->button());
}
