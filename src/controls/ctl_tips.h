#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "controls/property_bag.h"

// A shaped balloon with a pointer (at the top for Direction 0, at the bottom otherwise), a text
// and a close mark. Wherever the balloon picture has the key colour magenta, and beyond the
// picture, the control neither paints nor takes clicks: the widget mask follows the balloon.
// A text too long for the picture's body makes the body taller (a middle row of the picture is
// repeated), so the whole text stays inside the balloon and clear of the close mark.
// Escape closes a shown balloon (CloseClick), from anywhere in its window.
class CtlTips : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kKeyColor = 0xFFFF00FF;
  static constexpr int kBaseWidth = 185;
  static constexpr int kBaseHeight = 97;

  explicit CtlTips(QWidget* parent = nullptr);

  void ReadProperties(const PropertyBag& bag);
  PropertyBag WriteProperties() const;

  QString TipString() const { return tipString_; }
  // Also resizes the balloon to SizeFor(text).
  void SetTipString(const QString& text);
  int Direction() const { return direction_; }
  void SetDirection(int direction);

  QLabel* Image1() const { return image1_; }
  // The picture as shown: the balloon bitmap, taller when the text needs it.
  const QImage& Balloon() const { return balloon_; }
  // Its 2x partner, painted on screens scaled above 100 % (null when the partner is missing).
  const QImage& Balloon2x() const { return balloon2x_; }
  // True where the control is solid (inside the balloon picture and not key-coloured).
  bool IsSolidAt(QPoint pos) const;

  // The size the balloon takes for `text` with the current direction.
  QSize SizeFor(const QString& text) const;
  // Where the text is drawn: inside the body, above the close mark.
  QRect TextRect() const;
  // The row of the pointer's apex (columns 34 and 35) for a balloon of the given height.
  static int ApexRow(int direction, int height);
  static QFont TextFont();

  QSize sizeHint() const override { return SizeFor(tipString_); }

 signals:
  void CloseClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadBalloon();
  void PlaceCloseMark();
  void UpdateMask();
  int CloseMarkTop(int height) const;
  void Refit();
  void Reshape();

  QLabel* image1_;
  QImage picture_;  // the bitmap resource for the direction
  QImage balloon_;  // the picture stretched to the control's height
  QImage picture2x_;  // its 2x partner for scaled screens (null when missing)
  QImage balloon2x_;
  QString tipString_;
  int direction_ = 0;
};
