#include "ctl_tips.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QShortcut>
#include <QTextLayout>

#include <cmath>
#include <cstring>

#include "controls/artwork_ratio.h"
#include "controls/painted_accessible.h"
#include "controls/resource_init.h"
#include "imaging/argb.h"
#include "imaging/caption_text.h"

namespace {

QAccessibleInterface* TipFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("CtlTips")) return nullptr;
  auto* c = qobject_cast<CtlTips*>(object);
  return c ? new TextAccessible(c, QAccessible::ToolTip, [c] { return c->TipString(); }) : nullptr;
}

}  // namespace

namespace {

// The text sits inside the body's pale fill: the outline takes three columns on each side.
constexpr int kTextLeft = 6;
constexpr int kTextWidth = 172;
constexpr int kCloseGap = 2;  // between the text and the close mark
// The picture is this much shorter than the control; the rest is masked out.
constexpr int kPictureShortfall = 5;

int TextTop(int direction) { return direction == 0 ? 18 : 10; }

// A row of the body's straight middle, clear of the pointer and the rounded corners.
int StretchRow(int direction) { return direction == 0 ? 50 : 40; }

// Breaks the text into lines of the text width. The size and the painting both use it, so the
// lines drawn are the lines measured, whatever the screen's scale does to glyph widths.
qreal LayOut(QTextLayout& layout, const QString& text, QPaintDevice* device) {
  layout.setText(text);
  layout.setFont(QFont(CtlTips::TextFont(), device));
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(kTextWidth);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

// `scale` 2 stretches the 2x partner: its rows are half as tall, so the row and height double.
QImage Stretched(const QImage& picture, int direction, int height, int scale = 1) {
  height *= scale;
  const int extra = height - picture.height();
  if (extra <= 0 || picture.isNull()) return picture;
  QImage out(picture.width(), height, picture.format());
  out.setDevicePixelRatio(picture.devicePixelRatio());
  const int mid = StretchRow(direction) * scale;
  const qsizetype bytes = picture.bytesPerLine();
  for (int y = 0; y < height; ++y) {
    const int from = y <= mid ? y : (y <= mid + extra ? mid : y - extra);
    std::memcpy(out.scanLine(y), picture.constScanLine(from), static_cast<size_t>(bytes));
  }
  return out;
}

}  // namespace

CtlTips::CtlTips(QWidget* parent) : QWidget(parent), image1_(new QLabel(this)) {
  InitControlResources();
  InstallAccessibleFactoryOnce<&TipFactory>();
  image1_->setPixmap(
      LoadArtworkPixmap(QStringLiteral(":/controls/TipsClose.png"), devicePixelRatioF()));
  image1_->setFixedSize(11, 11);
  image1_->setToolTip(QStringLiteral("Close"));
  image1_->installEventFilter(this);
  // Escape closes the shown balloon wherever the focus is in its window; the close mark itself
  // takes no focus. With both balloons shown the key is ambiguous and Qt hands it to one of
  // them per press, so each press closes one.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  escape->setAutoRepeat(false);
  connect(escape, &QShortcut::activated, this, &CtlTips::CloseClick);
  connect(escape, &QShortcut::activatedAmbiguously, this, &CtlTips::CloseClick);
  setAttribute(Qt::WA_OpaquePaintEvent);
  LoadBalloon();
  Refit();
}

void CtlTips::ReadProperties(const PropertyBag& bag) {
  tipString_ = bag.ReadString(QStringLiteral("TipString"), QString());
  direction_ = bag.ReadInt16(QStringLiteral("Direction"), 0);
  LoadBalloon();
  Refit();
}

PropertyBag CtlTips::WriteProperties() const {
  PropertyBag bag;
  bag.WriteString(QStringLiteral("TipString"), tipString_);
  bag.WriteInt16(QStringLiteral("Direction"), direction_);
  return bag;
}

void CtlTips::SetTipString(const QString& text) {
  tipString_ = text;
  Refit();
}

void CtlTips::SetDirection(int direction) {
  direction_ = direction;
  LoadBalloon();
  Refit();
}

QFont CtlTips::TextFont() {
  QFont font = MakeFont(QStringLiteral("Verdana"), 8, FontRegular);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

int CtlTips::ApexRow(int direction, int height) {
  return direction == 0 ? 3 : height - (kBaseHeight - 88);
}

int CtlTips::CloseMarkTop(int height) const {
  const int h = image1_->height();
  return direction_ == 0 ? height - 2 * h - 2 : height - 3 * h;
}

QSize CtlTips::SizeFor(const QString& text) const {
  QTextLayout layout;
  const qreal height = LayOut(layout, text, const_cast<CtlTips*>(this));
  const int needed = TextTop(direction_) + static_cast<int>(std::ceil(height)) + kCloseGap;
  const int extra = std::max(0, needed - CloseMarkTop(kBaseHeight));
  return QSize(kBaseWidth, kBaseHeight + extra);
}

QRect CtlTips::TextRect() const {
  const int top = TextTop(direction_);
  return QRect(kTextLeft, top, kTextWidth, CloseMarkTop(height()) - kCloseGap - top);
}

void CtlTips::Refit() {
  // A hidden widget gets its resize event only when shown: reshape now as well.
  resize(SizeFor(tipString_));
  Reshape();
}

void CtlTips::Reshape() {
  balloon_ = Stretched(picture_, direction_, height() - kPictureShortfall);
  balloon2x_ = Stretched(picture2x_, direction_, height() - kPictureShortfall, 2);
  UpdateMask();
  PlaceCloseMark();
  update();
}

void CtlTips::LoadBalloon() {
  const QString path =
      direction_ == 0 ? QStringLiteral(":/tips/TIPS.png") : QStringLiteral(":/tips/TIPS2.png");
  picture_ = QImage(path).convertToFormat(QImage::Format_ARGB32);
  picture2x_ = QImage(HighRatioPath(path)).convertToFormat(QImage::Format_ARGB32);
  if (picture2x_.size() != picture_.size() * 2) picture2x_ = QImage();
  picture2x_.setDevicePixelRatio(2);
}

bool CtlTips::IsSolidAt(QPoint pos) const {
  return balloon_.rect().contains(pos) && rect().contains(pos) && balloon_.pixel(pos) != kKeyColor;
}

void CtlTips::UpdateMask() {
  QRegion solid;
  for (int y = 0; y < balloon_.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(balloon_.constScanLine(y));
    int x = 0;
    while (x < balloon_.width()) {
      while (x < balloon_.width() && row[x] == kKeyColor) ++x;
      const int start = x;
      while (x < balloon_.width() && row[x] != kKeyColor) ++x;
      if (x > start) solid += QRect(start, y, x - start, 1);
    }
  }
  // An empty mask would mean "no mask"; keep one pixel off-widget instead.
  setMask(solid.isEmpty() ? QRegion(-1, -1, 1, 1) : solid);
}

void CtlTips::PlaceCloseMark() {
  image1_->move(width() - image1_->width() - 6, CloseMarkTop(height()));
}

void CtlTips::resizeEvent(QResizeEvent*) { Reshape(); }

void CtlTips::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(kKeyColor));  // beyond the picture: masked out anyway
  // The window's shape comes from the 1x picture; the 2x partner has the same silhouette with
  // each of its pixels as 2 x 2, so it fills the shape exactly.
  if (devicePixelRatioF() > 1 && !balloon2x_.isNull())
    p.drawImage(QRect(QPoint(0, 0), balloon_.size()), balloon2x_);
  else
    p.drawImage(0, 0, balloon_);
  QTextLayout layout;
  LayOut(layout, tipString_, this);
  p.setPen(QColor::fromRgba(MakeARGB(255, 0, 0, 0)));
  p.setRenderHint(QPainter::TextAntialiasing);
  layout.draw(&p, TextRect().topLeft());
}

void CtlTips::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && IsSolidAt(event->position().toPoint())) {
    emit CloseClick();
  }
}

bool CtlTips::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image1_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit CloseClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
