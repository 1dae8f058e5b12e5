/*
 * A yellow strip under the editor that shows either the fixed hint about switching tips off or a
 * one-line notice, with a close box on its right edge. The close box's meaning depends on whether
 * a notice is set, and the text area is measured from where resizeEvent put the box.
 */
#include "tip_bar.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QToolButton>

#include "imaging/caption_text.h"

namespace {

const char* const kHintText =
    "You can choose Help/Tips to close the tips if you already know how to use the Glyphsmithy.";

}  // namespace

TipBar::TipBar(QWidget* parent) : QWidget(parent), closeTips_(new QToolButton(this)) {
  setObjectName(QStringLiteral("BottomCloseTips"));
  closeTips_->setObjectName(QStringLiteral("CloseTips"));
  closeTips_->setToolTip(QStringLiteral("Close"));
  closeTips_->setAutoRaise(true);
  closeTips_->setIcon(QIcon(QStringLiteral(":/controls/TipsClose.png")));
  closeTips_->setFixedSize(15, 15);
  // While a notice shows, the bar stays visible and only NoticeClosed is sent; clearing the notice
  // is up to the receiver.
  connect(closeTips_, &QToolButton::clicked, this, [this] {
    if (!notice_.isEmpty()) {
      emit NoticeClosed();
      return;
    }
    hide();
    emit Closed();
  });
}

void TipBar::SetNotice(const QString& text) {
  notice_ = text;
  setToolTip(text);  // the whole text, should the bar be too narrow for it
  update();
}

QRect TipBar::TextRect() const {
  // The text area leaves 5 pixels of margin and ends 4 pixels before the close box. max(…, 1)
  // keeps its width and height positive on a bar too small to hold them.
  return QRect(5, 5, std::max(closeTips_->x() - 4 - 5, 1), std::max(height() - 5, 1));
}

QString TipBar::ShownText() const {
  if (notice_.isEmpty()) return QString::fromLatin1(kHintText);
  // Uses the same font as paintEvent, so the elided text fits what is drawn. The const_cast exists
  // because the metrics constructor takes a non-const paint device.
  const QFontMetricsF metrics(MakeFont(QStringLiteral("Verdana"), 8, FontRegular),
                              const_cast<TipBar*>(this));
  return metrics.elidedText(notice_, Qt::ElideMiddle, TextRect().width());
}

void TipBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(255, 255, 192));
  p.setPen(QColor(255, 128, 0));  // the orange frame
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect text = TextRect();
  // The hint keeps its measure; a notice is one line that never runs under the close box.
  DrawCaptionText(p, ShownText(), text.left(), text.top(), QStringLiteral("Verdana"), 8,
                  0xFF000000u, FontRegular, false, notice_.isEmpty() ? 600 : text.width(), true);
}

void TipBar::resizeEvent(QResizeEvent*) {
  // Keeps the box 4 pixels from the right edge and centred vertically; TextRect reads its new x at
  // the next paint.
  closeTips_->move(width() - closeTips_->width() - 4, (height() - closeTips_->height()) / 2);
}
