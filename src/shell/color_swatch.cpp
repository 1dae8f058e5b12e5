/*
 * Draws a colour box and reports clicks on it from the mouse, from the keyboard and from assistive
 * technology. Screen readers get a SwatchAccessible, which comes from a factory installed when the
 * first swatch is built, and its press action calls Activate(false). The keyboard and the
 * accessible press both go through Activate, so they emit the same Clicked(Qt::LeftButton) as a
 * left click. Every change of colour, border or name rebuilds the accessible name from the name,
 * ColourText and the active mark.
 */
#include "color_swatch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

class SwatchAccessible : public QAccessibleWidget {
 public:
  explicit SwatchAccessible(ColorSwatch* swatch) : QAccessibleWidget(swatch, QAccessible::Button) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} << QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction())
      static_cast<ColorSwatch*>(widget())->Activate(false);
    else
      QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* SwatchFactory(const QString& key, QObject* object) {
  // Qt hands the factory the object's class name; for any other class it returns nullptr and
  // builds no interface here.
  if (key != QLatin1String("ColorSwatch")) return nullptr;
  auto* swatch = qobject_cast<ColorSwatch*>(object);
  return swatch ? new SwatchAccessible(swatch) : nullptr;
}

// "#RRGGBB", with the opacity where the colour is not opaque.
QString ColourText(ARGB colour) {
  const int alpha = static_cast<int>(colour >> 24);
  // With zero alpha the RGB part is left out of the text entirely.
  if (alpha == 0) return QStringLiteral("transparent");
  const QString rgb =
      QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
  if (alpha == 255) return rgb;
  // Alpha 128 gives 128 * 100 / 255 = 50.2, which rounds to 50, so 0x80FF0000 reads "#FF0000 at
  // 50% opacity".
  return QStringLiteral("%1 at %2% opacity").arg(rgb).arg(qRound(alpha * 100 / 255.0));
}

}  // namespace

ColorSwatch::ColorSwatch(ARGB colour, const QString& tip, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  // A function-local static is initialised once, so the factory is installed only for the first
  // swatch ever built.
  static const bool installed = [] {
    QAccessible::installFactory(&SwatchFactory);
    return true;
  }();
  Q_UNUSED(installed);
  setToolTip(tip);
  // Keyboard only: a click keeps leaving the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  UpdateAccessibleName();
}

void ColorSwatch::SetColour(ARGB colour) {
  if (colour == colour_) return;
  colour_ = colour;
  UpdateAccessibleName();
  update();
}

void ColorSwatch::SetBorder(int border) {
  if (border == border_) return;
  border_ = border;
  UpdateAccessibleName();
  update();
}

void ColorSwatch::SetColourName(const QString& what) {
  colourName_ = what;
  UpdateAccessibleName();
}

void ColorSwatch::UpdateAccessibleName() {
  QString name = colourName_.isEmpty() ? QStringLiteral("Colour") : colourName_;
  name += QLatin1Char(' ') + ColourText(colour_);
  if (border_ == 2) name += QStringLiteral(", active");
  setAccessibleName(name);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  p.fillRect(rect(), Qt::white);
  // 5-pixel grey squares; every other row of squares starts 5 pixels further right.
  for (int row = 0; row * 5 < h; ++row) {
    // Squares sit 10 pixels apart; even rows start at 5 and odd rows at 0, so the squares
    // alternate from row to row.
    for (int x = (row % 2 == 0 ? 5 : 0); x < w; x += 10) {
      p.fillRect(QRect(x, row * 5, 5, 5), QColor(230, 230, 230));
    }
  }
  // A fully transparent colour is not painted, which leaves the checkerboard showing; the colour
  // sits 3 pixels inside the edge.
  if ((colour_ >> 24) != 0) p.fillRect(QRect(3, 3, w - 6, h - 6), QColor::fromRgba(colour_));
  QPen pen(QColor(70, 70, 70), border_);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The pen is centred on the path, so moving the rectangle in by half the width keeps the whole
  // outline inside: border 2 draws at (1, 1, w - 2, h - 2).
  const qreal half = border_ / 2.0;
  p.drawRect(QRectF(half, half, w - border_, h - border_));
  if (hasFocus()) {
    // Black dots on white, so the mark shows on any colour.
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release inside the box counts, so dragging off the box before letting go sends no
  // click.
  if (rect().contains(event->position().toPoint())) emit Clicked(event->button());
}

void ColorSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void ColorSwatch::Activate(bool choose) {
  emit Clicked(Qt::LeftButton);
  if (choose) emit DoubleClicked();
}

void ColorSwatch::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Auto-repeat is ignored, so holding a key activates once; Space only clicks, while Enter also
    // sends DoubleClicked.
    if (!event->isAutoRepeat()) Activate(key != Qt::Key_Space);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ColorSwatch::focusInEvent(QFocusEvent* event) {
  // Repaints so the focus mark appears or goes away.
  update();
  QWidget::focusInEvent(event);
}

void ColorSwatch::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}
