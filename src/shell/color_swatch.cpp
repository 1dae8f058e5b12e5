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

void ColorSwatch::SetBorder(int border) {
  if (border == border_) return;
  border_ = border;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  p.fillRect(rect(), Qt::white);
  // 5-pixel grey squares; every other row of squares starts 5 pixels further right.
  for (int row = 0; row * 5 < h; ++row) {
    for (int x = (row % 2 == 0 ? 5 : 0); x < w; x += 10) {
      p.fillRect(QRect(x, row * 5, 5, 5), QColor(230, 230, 230));
    }
  }
  if ((colour_ >> 24) != 0) p.fillRect(QRect(3, 3, w - 6, h - 6), QColor::fromRgba(colour_));
  QPen pen(QColor(70, 70, 70), border_);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const qreal half = border_ / 2.0;
  p.drawRect(QRectF(half, half, w - border_, h - border_));
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  if (rect().contains(event->position().toPoint())) emit Clicked(event->button());
}

void ColorSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}
