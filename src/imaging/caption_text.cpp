#include "caption_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

QFont MakeFont(const QString& family, double pointSize, int styleBits) {
  QFont font(family);
  font.setPointSizeF(pointSize > 0 ? pointSize : 1.0);
  font.setBold(styleBits & FontBold);
  font.setItalic(styleBits & FontItalic);
  font.setUnderline(styleBits & FontUnderline);
  font.setStrikeOut(styleBits & FontStrikeout);
  return font;
}

namespace {

// Breaks the text into lines of the layout width, spaced as QPainter::drawText spaces them, and
// returns the widest line's width and the total height.
QSizeF LayOutLines(QTextLayout& layout, qreal width, qreal leading) {
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = -leading;
  qreal widest = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    height += leading;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return QSizeF(widest, std::max<qreal>(height, 0));
}

}  // namespace

QRectF DrawCaptionText(QPainter& target, const QString& text, float x, float y,
                       const QString& fontName, double fontSize, ARGB color, int fontStyle,
                       bool shadow, float layoutWidth, bool clearType) {
  QFont font = MakeFont(fontName, fontSize, fontStyle);
  font.setStyleStrategy(clearType ? QFont::PreferAntialias : QFont::NoAntialias);
  target.setFont(font);
  const QFontMetricsF metrics(font, target.device());
  const QString shown = metrics.elidedText(text, Qt::ElideRight, layoutWidth * 64);
  // Laid out once and drawn line by line: re-wrapping into the measured box would break the text
  // differently wherever a scaled screen widens the glyphs, and the last line would be lost.
  QTextLayout layout(shown, font, target.device());
  const QSizeF size = LayOutLines(layout, layoutWidth, metrics.leading());
  const QRectF measured(x, y, std::min<qreal>(size.width(), layoutWidth), size.height());
  QPointF origin(x, y);
  target.save();
  target.setRenderHint(QPainter::TextAntialiasing, clearType);
  if (shadow) {
    target.setPen(QColor::fromRgba(MakeARGB(200, 0, 0, 0)));
    layout.draw(&target, origin);
    origin.ry() -= 1;
  }
  target.setPen(QColor::fromRgba(color));
  layout.draw(&target, origin);
  target.restore();
  return measured;
}
