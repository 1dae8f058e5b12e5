#pragma once

#include <QWidget>

#include "imaging/argb.h"

// A colour box: the colour over a small checkerboard, so transparency shows. Clicks are reported;
// choosing a colour is the owner's business. From the keyboard, Space is a click and Enter a
// double click (a click followed by DoubleClicked); screen readers hear it as a button named after
// what it holds and the colour.
class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  ColorSwatch(ARGB colour, const QString& tip, QWidget* parent = nullptr);

  ARGB Colour() const { return colour_; }
  void SetColour(ARGB colour);
  // Width of the grey outline: 2 marks the active drawing colour.
  int Border() const { return border_; }
  void SetBorder(int border);
  // What the box holds, e.g. "Foreground colour"; its accessible name adds the colour.
  void SetColourName(const QString& what);
  // The keyboard's click, and with `choose` the double click that follows it.
  void Activate(bool choose);

 signals:
  void Clicked(Qt::MouseButton button);
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void UpdateAccessibleName();

  ARGB colour_;
  int border_ = 1;
  QString colourName_;
};
