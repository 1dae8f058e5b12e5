/*
 * A horizontal slider: a sunken frame serves as the track and the thumb is drawn from an image
 * strip at thumb_, which PlaceThumb recomputes from the track's geometry and value_ after changes
 * of value, maximum, size or loaded properties. A left-button press on the thumb starts a drag
 * that turns the thumb's pixel position into value_ and emits Change(false) per move, between
 * MouseDown and MouseUp. Arrow, Page, Home and End keys step value_ and emit the same press,
 * change and release sequence. An accessibility interface reports the value read-only.
 */
#include "ctl_scroll2.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/painted_accessible.h"
#include "controls/mouse_codes.h"
#include "controls/resource_init.h"
#include "imaging/rounding.h"

namespace {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(CtlScroll2* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Slider()->Value());
    const QString own = QAccessibleWidget::text(t);
    return own.isEmpty() && t == QAccessible::Name ? QStringLiteral("Slider") : own;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return Slider()->Value(); }
  // The value is read out only: it changes through the thumb.
  void setCurrentValue(const QVariant&) override {}
  // A stored maximum of 0 reads as 100, giving a non-empty range.
  QVariant maximumValue() const override {
    return Slider()->MaxValue() == 0 ? 100 : Slider()->MaxValue();
  }
  // The left end snaps to 0 even where the minimum is higher (the brush slider's 1).
  QVariant minimumValue() const override { return std::min(Slider()->MinValue(), 0); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  CtlScroll2* Slider() const { return static_cast<CtlScroll2*>(widget()); }
};

QAccessibleInterface* SliderFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("CtlScroll2")) return nullptr;
  auto* c = qobject_cast<CtlScroll2*>(object);
  return c ? new SliderAccessible(c) : nullptr;
}

}  // namespace

CtlScroll2::CtlScroll2(QWidget* parent) : QWidget(parent), track_(new QFrame(this)) {
  InitControlResources();
  InstallAccessibleFactoryOnce<&SliderFactory>();
  track_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  track_->setLineWidth(1);
  // Presses on the track pass through the frame to the slider's own mouse handlers.
  track_->setAttribute(Qt::WA_TransparentForMouseEvents);
  strip_.GetImageSize(kThumbWidth, kThumbHeight);
  // Tracking makes mouseMoveEvent run with no button held, which keeps overThumb_ current for the
  // next press.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Sized before PlaceThumb so the track and thumb are laid out from a real width.
  resize(sizeHint());
  PlaceThumb();
}

void CtlScroll2::ReadProperties(const PropertyBag& bag) {
  maxValue_ = bag.ReadInt16(QStringLiteral("MaxValue"), 100);
  minValue_ = bag.ReadInt16(QStringLiteral("MinValue"), 0);
  value_ = bag.ReadInt16(QStringLiteral("Value"), 0);
  // A bag without Enabled leaves enabled_ false, which dims the thumb and stops key steps.
  enabled_ = bag.ReadBool(QStringLiteral("Enabled"), false);
  scrollImage_ = bag.ReadString(QStringLiteral("ScrollImage"), QString());
  // The old strip is cleared and sized to the thumb before any saved bytes load into it.
  strip_.Clear();
  strip_.GetImageSize(kThumbWidth, kThumbHeight);
  if (auto img = bag.ReadBytes(QStringLiteral("IMG"))) strip_.LoadStream(*img);
  strip_.LoadHighRatio(QStringLiteral("controls"), {scrollImage_});
  PlaceThumb();
  update();
}

PropertyBag CtlScroll2::WriteProperties() const {
  PropertyBag bag;
  bag.WriteInt16(QStringLiteral("MaxValue"), maxValue_);
  bag.WriteInt16(QStringLiteral("MinValue"), minValue_);
  bag.WriteInt16(QStringLiteral("Value"), value_);
  bag.WriteBool(QStringLiteral("Enabled"), enabled_);
  bag.WriteString(QStringLiteral("ScrollImage"), scrollImage_);
  QByteArray png;
  strip_.QuitSaveStream(png);
  // An empty strip writes no IMG entry.
  if (!png.isEmpty()) bag.WriteBytes(QStringLiteral("IMG"), png);
  return bag;
}

void CtlScroll2::SetMaxValue(int value) {
  maxValue_ = value;
  PlaceThumb();
  update();
}

void CtlScroll2::SetValue(int value) {
  value_ = value;
  PlaceThumb();
  update();
}

void CtlScroll2::SetEnabled(bool on) {
  enabled_ = on;
  // Only dims the thumb and gates key steps; the QWidget enabled state is left as is, and the
  // thumb's place does not change.
  update();
}

void CtlScroll2::SetFocus1(bool value) {
  focusFlag_ = value;
  update();
}

void CtlScroll2::SetScrollImage(const QString& file) {
  if (file.isEmpty()) return;
  scrollImage_ = file;
  strip_.Clear();
  strip_.GetImageSize(kThumbWidth, kThumbHeight);
  // A relative name resolves against the application's directory; the strip is written to bytes
  // and loaded back, as in ReadProperties.
  strip_.SaveToStream(QDir(QCoreApplication::applicationDirPath()).filePath(file));
  QByteArray png;
  strip_.QuitSaveStream(png);
  strip_.LoadStream(png);
  update();
}

void CtlScroll2::SetThumbLeft(int left, int rightExtent) {
  const QRect t = track_->geometry();
  const int top = t.top() + t.height() + 1;
  // The thumb sits one pixel below the track and is as tall as it: a track at top 1 and height h
  // puts the thumb at rows h + 2 to 2h + 1; rightExtent sets its width.
  thumb_ = QRect(QPoint(left, top), QPoint(left + rightExtent - 1, top + t.height() - 1));
}

void CtlScroll2::LayoutTrack() {
  track_->setGeometry(kThumbWidth / 2, 1, std::max(1, width() - kThumbWidth), kTrackHeight);
}

void CtlScroll2::PlaceThumb() {
  LayoutTrack();
  const int trackWidth = track_->width();
  // The left edge is in proportion to the value: a 200-pixel track, value_ 25 and EffectiveMax()
  // 100 give 50.
  SetThumbLeft(RoundHalfEven(static_cast<double>(trackWidth) * value_ / EffectiveMax()),
               trackWidth);
}

void CtlScroll2::resizeEvent(QResizeEvent*) { PlaceThumb(); }

void CtlScroll2::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  strip_.DrawImage(p, enabled_ ? 1.0f : 0.3f, thumb_.left(), thumb_.top(), kThumbWidth,
                   kThumbHeight, 0, 0);
  // The dotted frame shows only when the focus came from the keyboard.
  if (keyboardFocus_ && hasFocus()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void CtlScroll2::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a drag; MouseDown is emitted for every button.
  dragging_ = event->button() == Qt::LeftButton;
  // A drag follows only when the press lands on the thumb, judged by the last hover test or the
  // press point itself.
  pressOverThumb_ = overThumb_ || thumb_.contains(event->position().toPoint());
  if (dragging_) {
    pressThumbLeft_ = thumb_.left();
    pressX_ = event->position().x();
    lastScreenX_ = event->globalPosition().x();
  }
  emit MouseDown(MouseButtonCode(event->button()), ShiftStateCode(event->modifiers()),
                 static_cast<float>(event->position().x()),
                 static_cast<float>(event->position().y()));
}

void CtlScroll2::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    overThumb_ = thumb_.contains(event->position().toPoint());
    return;
  }
  if (pressOverThumb_) Drag(event);
}

void CtlScroll2::Drag(QMouseEvent* event) {
  const QRect t = track_->geometry();
  // Follows the pointer's travel since the press: a thumb at left 40 pressed at x 50, with the
  // pointer now at 62, goes to left 52.
  const int left = RoundHalfEven(pressThumbLeft_ + (event->position().x() - pressX_));
  const double screenX = event->globalPosition().x();
  // Direction is judged against the last accepted screen x, which is not updated while the thumb
  // is pinned to an end, so a reversal is measured from where it last moved freely.
  if (screenX < lastScreenX_) {
    // Moving left below the minimum plus 2 pins the value at 0 and the thumb 5 pixels left of the
    // track.
    if (left < minValue_ + 2) {
      value_ = 0;
      SetThumbLeft(t.left() - 5, kThumbWidth);
    } else {
      // The value is the thumb's left in pixels, clamped to the minimum and EffectiveMax().
      value_ = std::min(std::max(left, minValue_), EffectiveMax());
      SetThumbLeft(left, kThumbWidth);
      lastScreenX_ = screenX;
    }
  } else if (left <= t.left() + t.width() - 5) {
    // A track wider than the range must not report more than the maximum.
    value_ = std::min(std::max(left, 0), EffectiveMax());
    SetThumbLeft(left, kThumbWidth);
    lastScreenX_ = screenX;
  } else {
    // Past 5 pixels short of the track's right end the value pins at EffectiveMax() and the thumb
    // stops there.
    value_ = EffectiveMax();
    SetThumbLeft(t.left() + t.width() - 5, kThumbWidth);
  }
  update();
  emit Change(false);
}

void CtlScroll2::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  // Drag and hover state is cleared on any button's release, and MouseUp is emitted for it.
  overThumb_ = false;
  pressOverThumb_ = false;
  emit MouseUp(MouseButtonCode(event->button()), ShiftStateCode(event->modifiers()),
               static_cast<float>(event->position().x()),
               static_cast<float>(event->position().y()));
}

int CtlScroll2::KeyTarget(int key) const {
  const int low = minValue_;
  const int high = EffectiveMax();
  // Page keys move a tenth of the range, at least 1: for 0 to 100 a step is 10, so PageUp from 95
  // gives 100, while Up from 120 keeps 120.
  const int large = std::max(1, (high - low) / 10);
  // A step never moves against its direction, even from a value outside the range.
  auto down = [&](int step) { return std::min(value_, std::max(low, value_ - step)); };
  auto up = [&](int step) { return std::max(value_, std::min(high, value_ + step)); };
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down: return down(1);
    case Qt::Key_Right:
    case Qt::Key_Up: return up(1);
    case Qt::Key_PageDown: return down(large);
    case Qt::Key_PageUp: return up(large);
    // Home and End keep a value that already lies beyond their end.
    case Qt::Key_Home: return std::min(value_, low);
    case Qt::Key_End: return std::max(value_, high);
    default: return value_;
  }
}

void CtlScroll2::keyPressEvent(QKeyEvent* event) {
  // KeyDown goes out for every key, before any check.
  emit KeyDown(event->key(), ShiftStateCode(event->modifiers()));
  const int target = KeyTarget(event->key());
  // Nothing moves while disabled, during a mouse drag or when the key would not change the value.
  if (!enabled_ || !isEnabled() || dragging_ || target == value_) return;
  // A press, one change and a release, as a short drag would give: the owner records one step.
  const int shift = ShiftStateCode(event->modifiers());
  const QPointF at = QRectF(thumb_).center();
  // keyStepping_ is true only while this sequence's signals are emitted.
  keyStepping_ = true;
  // The press and release points are the thumb's centre before and after the move.
  emit MouseDown(1, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
  value_ = target;
  PlaceThumb();
  update();
  emit Change(false);
  const QPointF now = QRectF(thumb_).center();
  emit MouseUp(1, shift, static_cast<float>(now.x()), static_cast<float>(now.y()));
  keyStepping_ = false;
}

void CtlScroll2::keyReleaseEvent(QKeyEvent* event) {
  emit KeyUp(event->key(), ShiftStateCode(event->modifiers()));
}

void CtlScroll2::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // A click gives no dotted frame; only Tab, Backtab or a shortcut does.
  keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason;
  update();
  QWidget::focusInEvent(event);
}

void CtlScroll2::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  update();
  QWidget::focusOutEvent(event);
}
