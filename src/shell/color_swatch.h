#pragma once

#include <QWidget>

#include "imaging/argb.h"

// A colour box: the colour over a small checkerboard, so transparency shows. Clicks are reported;
// choosing a colour is the owner's business.
class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  ColorSwatch(ARGB colour, const QString& tip, QWidget* parent = nullptr);

  ARGB Colour() const { return colour_; }
  void SetColour(ARGB colour);

 signals:
  void Clicked(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ARGB colour_;
};
