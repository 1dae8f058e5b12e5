/*
 * Draws tool bar buttons: a skin stretched by nine-slice into the button rectangle, and a caption
 * measured and vertically centred ready for drawing. Piece rounds each destination rectangle half
 * to even and reads the matching source rectangle of the skin, at doubled coordinates for a 2x
 * skin.
 */
#include "button_face.h"

#include <QFontMetricsF>

#include "imaging/caption_text.h"
#include "imaging/rounding.h"

namespace {

void Piece(QPainter& g, const QImage& skin, double x, double y, double w, double h, int sx, int sy,
           int sw, int sh) {
  const QRect dst(RoundHalfEven(x), RoundHalfEven(y), RoundHalfEven(w), RoundHalfEven(h));
  // A piece that rounds to no width or height is skipped, so a button 7 pixels wide or narrower
  // draws none of its middle pieces.
  if (dst.width() <= 0 || dst.height() <= 0) return;
  // A 2x skin has every piece at twice the size: the same piece, drawn into the same rectangle.
  const int k = skin.devicePixelRatio() > 1 ? 2 : 1;
  g.drawImage(dst, skin, QRect(sx * k, sy * k, sw * k, sh * k));
}

}  // namespace

void DrawNineSlice(QPainter& graphics, const QImage& skin, const QRectF& rect) {
  if (skin.isNull()) return;
  // Only x is truncated to a whole pixel; y stays fractional and is rounded per piece. m and v are
  // the width and height less 7, which makes the face W + 1 wide: for a 20-wide rect at x 0, m =
  // 13 and the right column spans pixels 17 to 20, covering 21 pixels in all.
  const double x0 = static_cast<int>(rect.x());
  const double y = rect.y();
  const double m = rect.width() - 7;
  const double v = rect.height() - 7;
  Piece(graphics, skin, x0, y, 4, 4, 0, 0, 4, 4);
  Piece(graphics, skin, x0 + 4, y, m, 4, 4, 0, 4, 4);
  Piece(graphics, skin, x0 + m + 4, y, 4, 4, 22, 0, 4, 4);
  Piece(graphics, skin, x0 + m + 4, y + 4, 4, v, 22, 4, 4, 32);
  Piece(graphics, skin, x0 + m + 4, y + v + 4, 4, 4, 22, 36, 4, 4);
  Piece(graphics, skin, x0 + 4, y + v + 4, m, 4, 4, 36, 4, 4);
  Piece(graphics, skin, x0, y + v + 4, 4, 4, 0, 36, 4, 4);
  Piece(graphics, skin, x0, y + 4, 4, v, 0, 4, 4, 32);
  Piece(graphics, skin, x0 + 4, y + 4, m, v, 4, 4, 4, 32);
}

void DrawButtonFace(QPainter& graphics, const QRectF& rect, const QImage& normalSkin,
                    const QImage& pressedSkin, bool isPressed) {
  DrawNineSlice(graphics, isPressed ? pressedSkin : normalSkin, rect);
}

ButtonText PrepareButtonText(QPainter& graphics, const QString& text, float x, float buttonHeight,
                             const QString& fontName, double fontSize, int fontStyle,
                             int renderingMode, ARGB color, float opacity) {
  ButtonText out;
  out.Brush = QColor::fromRgba(SetAlpha(color, RoundHalfEven(opacity)));
  out.Font = MakeFont(fontName, fontSize, fontStyle);
  // Modes 0 to 2 ask for anti-aliased glyphs and turn the painter's text anti-aliasing on; any
  // other mode keeps the font's default strategy and turns it off.
  out.Font.setStyleStrategy(renderingMode == 0 || renderingMode == 1 || renderingMode == 2
                                ? QFont::PreferAntialias
                                : QFont::PreferDefault);
  out.Flags = Qt::TextDontClip | Qt::TextSingleLine;
  graphics.setRenderHint(QPainter::TextAntialiasing, renderingMode >= 0 && renderingMode <= 2);
  const QFontMetricsF metrics(out.Font, graphics.device());
  // Measured unclipped on one line, then moved back to (x, 0). The top is the rounded spare height
  // halved: a 24-high button with a 15.2-high box gives round(8.8) = 9, then 4.
  QRectF box = metrics.boundingRect(QRectF(x, 0, 0, 0), out.Flags, text);
  box.moveTopLeft(QPointF(x, 0));
  box.moveTop(RoundHalfEven(buttonHeight - box.height()) / 2);
  out.Box = box;
  return out;
}
