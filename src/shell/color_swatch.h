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
  // Width of the grey outline: 2 marks the active drawing colour.
  int Border() const { return border_; }
  void SetBorder(int border);

 signals:
  void Clicked(Qt::MouseButton button);
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  ARGB colour_;
  int border_ = 1;
};
