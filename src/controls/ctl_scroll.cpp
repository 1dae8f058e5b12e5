/*
 * A numeric entry box: a line edit that takes digits only, up and down buttons at its right and an
 * optional painted caption to its left. value_ follows the text, since every text change parses it
 * and emits Change. The buttons step value_ by one within min_ to max_ and emit ButtonEvent.
 * SetColorValue sets value and text together. Properties are read from and written to a
 * PropertyBag, with the value kept under ColorValue.
 */
#include "ctl_scroll.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>

#include "controls/painted_accessible.h"
#include "imaging/caption_text.h"

namespace {

// The box is named after its caption, which the text box carries.
QAccessibleInterface* NumericBoxFactory(const QString& key, QObject* object) {
  // Answers only for this class; any other key or object gets null, so Qt asks its other
  // factories.
  if (key != QLatin1String("CtlScroll")) return nullptr;
  auto* c = qobject_cast<CtlScroll*>(object);
  return c ? new TextAccessible(c, QAccessible::Grouping,
                                [c] { return c->ValueCap()->accessibleName(); })
           : nullptr;
}

}  // namespace

namespace {
constexpr int kButtonWidth = 15;
constexpr int kBoxWidth = 44;
constexpr int kTrackHeight = 15;  // the hidden track behind the box
}  // namespace

CtlScroll::CtlScroll(QWidget* parent)
    : QWidget(parent),
      valueCap_(new QLineEdit(this)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  // Only digits can be typed, so no sign; an empty text is accepted, fails to parse and leaves
  // value_ as it was.
  valueCap_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), valueCap_));
  valueCap_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  valueCap_->setText(QString::number(value_));
  // The filter selects the text on focus and reports key releases.
  valueCap_->installEventFilter(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setAccessibleName(QStringLiteral("Increase"));
  down_->setAccessibleName(QStringLiteral("Decrease"));
  InstallAccessibleFactoryOnce<&NumericBoxFactory>();
  // The buttons repeat while held and take no focus, so the text box keeps it.
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(valueCap_, &QLineEdit::textChanged, this, &CtlScroll::TextChanged);
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1, up_); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1, down_); });
  setMinimumHeight(18);
}

void CtlScroll::ReadProperties(const PropertyBag& bag) {
  scrollStyle_ = bag.ReadInt32(QStringLiteral("ScrollStyle"), 0);
  SetNoCaption(bag.ReadBool(QStringLiteral("NoCaption"), false));
  SetNormalCaption(bag.ReadString(QStringLiteral("NormalCaption"), QString()));
  scrollType_ = bag.ReadInt32(QStringLiteral("ScrollType"), 1);
  SetCaptionFontSize(bag.ReadInt16(QStringLiteral("CaptionFontsize"), 8));
  SetCaptionFont(bag.ReadString(QStringLiteral("CaptionFont"), QStringLiteral("Tahoma")));
  max_ = bag.ReadInt32(QStringLiteral("MaxValue"), 1);
  min_ = bag.ReadInt32(QStringLiteral("MinValue"), 0);
  // Goes through SetColorValue so the box shows the value and Change is emitted.
  SetColorValue(bag.ReadInt32(QStringLiteral("ColorValue"), 1));
  // A bag without Enabled leaves the box, its buttons and the text disabled.
  SetEnabled(bag.ReadBool(QStringLiteral("Enabled"), false));
}

PropertyBag CtlScroll::WriteProperties() const {
  PropertyBag bag;
  bag.WriteInt32(QStringLiteral("ScrollStyle"), scrollStyle_);
  bag.WriteBool(QStringLiteral("NoCaption"), noCaption_);
  bag.WriteString(QStringLiteral("NormalCaption"), caption_);
  bag.WriteInt32(QStringLiteral("ScrollType"), scrollType_);
  bag.WriteInt16(QStringLiteral("CaptionFontsize"), captionFontSize_);
  bag.WriteString(QStringLiteral("CaptionFont"), captionFont_);
  // Stored under the same key that ReadProperties hands to SetColorValue.
  bag.WriteInt32(QStringLiteral("ColorValue"), value_);
  bag.WriteInt32(QStringLiteral("MaxValue"), max_);
  bag.WriteInt32(QStringLiteral("MinValue"), min_);
  bag.WriteBool(QStringLiteral("Enabled"), isEnabled());
  return bag;
}

void CtlScroll::TextChanged() {
  bool ok = false;
  const int parsed = valueCap_->text().toInt(&ok);
  // A text that does not parse keeps the last value, yet Change is still emitted.
  if (ok) value_ = parsed;
  emit Change();
}

void CtlScroll::SetColorValue(int value) {
  value_ = value;
  const QString text = QString::number(value);
  if (valueCap_->text() != text) valueCap_->setText(text);
  // Runs whether or not the text was replaced, so Change follows every call.
  TextChanged();
}

void CtlScroll::Step(int delta, QToolButton* button) {
  // A typed value may lie outside the buttons' range: a step never moves it the other way.
  int next = value_;
  // With min_ 0 and max_ 10, a typed 12 stays 12 on Up and becomes 11 on Down.
  if (delta > 0 && value_ < max_) next = value_ + 1;
  if (delta < 0 && value_ > min_) next = value_ - 1;
  value_ = next;
  // The new text feeds back through textChanged to TextChanged, which parses the same number.
  valueCap_->setText(QString::number(next));
  // Carries a fixed 1 and 0 and the pressed button's position inside this widget.
  emit ButtonEvent(1, 0, button->x(), button->y());
}

// Turns a pixel x into a value by scroll type: type 1 scales by 2.55 up to 255 (x 120 gives 255),
// type 3 caps at 100 (x 150 gives 100), type 0 divides by 10 (x 25 gives 2), and any other type
// returns x.
int CtlScroll::TrackValue(int scrollType, int x) {
  switch (scrollType) {
    case 0: return x / 10;
    case 1: return std::min(static_cast<int>(x * 2.55), 255);
    case 2: return std::min(static_cast<int>(x * 1.8), 180);
    case 3: return std::min(x, 100);
    default: return x;
  }
}

void CtlScroll::SetNoCaption(bool on) {
  noCaption_ = on;
  update();
}

void CtlScroll::SetNormalCaption(const QString& text) {
  caption_ = text;
  // The caption is painted, so the text box would otherwise have no name.
  QString name = text.trimmed();
  // A caption "Size: " gives the name "Size".
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  valueCap_->setAccessibleName(name);
  update();
}

void CtlScroll::SetCaptionFontSize(int size) {
  captionFontSize_ = size;
  update();
}

void CtlScroll::SetCaptionFont(const QString& family) {
  captionFont_ = family;
  update();
}

// Each child is set along with the widget so all four share one state.
void CtlScroll::SetEnabled(bool on) {
  setEnabled(on);
  valueCap_->setEnabled(on);
  up_->setEnabled(on);
  down_->setEnabled(on);
}

void CtlScroll::resizeEvent(QResizeEvent*) {
  const int h = height();
  const int half = h / 2;
  up_->setGeometry(width() - kButtonWidth, 0, kButtonWidth, half);
  // The buttons split the height, the lower one taking the odd pixel (19 gives 9 and 10), and the
  // box sits 1 pixel to their left.
  down_->setGeometry(width() - kButtonWidth, half, kButtonWidth, h - half);
  valueCap_->setGeometry(width() - kButtonWidth - 1 - kBoxWidth, 0, kBoxWidth, h);
}

void CtlScroll::paintEvent(QPaintEvent*) {
  if (noCaption_ || caption_.isEmpty()) return;
  QPainter p(this);
  // Placed against the 15-pixel track height and raised 3: at height 18 the y is 1.5 - 3 = -1.5.
  DrawCaptionText(p, caption_, 0, (height() - kTrackHeight) / 2.0f - 3, captionFont_,
                  captionFontSize_, 0xFF000000u, FontRegular, false, 200, true);
}

bool CtlScroll::eventFilter(QObject* watched, QEvent* event) {
  if (watched == valueCap_) {
    if (event->type() == QEvent::FocusIn) {
      // Deferred by a zero timer so the select-all runs after the focus change and the press that
      // caused it have been handled.
      QTimer::singleShot(0, valueCap_, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyRelease) {
      // Sent on every key release in the box, after the key's text change.
      emit TextKeyUp();
    }
  }
  // The event is not consumed and still reaches the box.
  return QWidget::eventFilter(watched, event);
}
