/*
 * A collapsible section's title bar: it fills itself with its colour, draws the caption, a grey
 * divider two pixels above the bottom and, while it has keyboard focus, a dotted frame. A 16 x 16
 * close-mark label sits at its right end and is moved on every resize. A mouse release on the bar,
 * a release on the mark (caught by the event filter), Space or Enter, and the accessible toggle
 * action all go through Toggle, which flips isClosed_, tells assistive tools and emits Toggled.
 * The setters store a value, repaint and emit PropertyChanged; ReadProperties and WriteProperties
 * move the same values through a property bag.
 */
#include "ctl_title.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/artwork_ratio.h"
#include "controls/mouse_codes.h"
#include "controls/painted_accessible.h"
#include "controls/resource_init.h"
#include "imaging/argb.h"
#include "imaging/caption_text.h"
#include "imaging/rounding.h"

namespace {

class TitleAccessible : public QAccessibleWidget {
 public:
  explicit TitleAccessible(CtlTitle* title) : QAccessibleWidget(title, QAccessible::Heading) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString own = QAccessibleWidget::text(t);
      // With no accessible name set on the widget, the title text serves as the name.
      return own.isEmpty() ? Title()->Title() : own;
    }
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
      // Expanded() is true when isClosed_ equals shownWhenClosed_; with both at their default
      // false, the section reads as shown.
      return Title()->Expanded() ? QStringLiteral("Section shown; press Space to hide it")
                                 : QStringLiteral("Section hidden; press Space to show it");
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Title()->Expanded();
    s.collapsed = !s.expanded;
    return s;
  }
  // The close mark is part of the title, not a control of its own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << toggleAction();
  }
  // Routed through ToggleByKey, so assistive tools get the same Toggled signal as Space, reported
  // at the bar's centre.
  void doAction(const QString& name) override {
    if (name == toggleAction())
      Title()->ToggleByKey(Qt::NoModifier);
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  // The static_cast holds because TitleFactory builds this interface only for a CtlTitle.
  CtlTitle* Title() const { return static_cast<CtlTitle*>(widget()); }
};

QAccessibleInterface* TitleFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("CtlTitle")) return nullptr;
  auto* c = qobject_cast<CtlTitle*>(object);
  return c ? new TitleAccessible(c) : nullptr;
}

}  // namespace

CtlTitle::CtlTitle(QWidget* parent) : QWidget(parent), closeButon_(new QLabel(this)) {
  InitControlResources();
  closeButon_->setPixmap(
      LoadArtworkPixmap(QStringLiteral(":/controls/TitleClose.png"), devicePixelRatioF()));
  closeButon_->setFixedSize(16, 16);
  closeButon_->setToolTip(QStringLiteral("Close"));
  // Lets a release on the mark reach Toggle through eventFilter.
  closeButon_->installEventFilter(this);
  // paintEvent fills the whole rect, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Keyboard only: a click keeps leaving the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  InstallAccessibleFactoryOnce<&TitleFactory>();
  resize(sizeHint());
}

void CtlTitle::ReadProperties(const PropertyBag& bag) {
  title_ = bag.ReadString(QStringLiteral("Title"), QString());
  if (auto v = bag.ReadInt32(QStringLiteral("Color"))) color_ = *v;
  if (auto v = bag.ReadInt32(QStringLiteral("FontColor"))) fontColor_ = *v;
  // A missing, zero or negative size keeps the current one.
  if (auto v = bag.ReadFloat(QStringLiteral("FontSize")); v && *v > 0) fontSize_ = *v;
  // The mark is shown unless the bag says otherwise.
  closeButon_->setVisible(bag.ReadBool(QStringLiteral("CloseVisible"), true));
  PlaceCloseMark();
  update();
}

PropertyBag CtlTitle::WriteProperties() const {
  PropertyBag bag;
  bag.WriteString(QStringLiteral("Title"), title_);
  bag.WriteInt32(QStringLiteral("Color"), color_);
  bag.WriteInt32(QStringLiteral("FontColor"), fontColor_);
  bag.WriteFloat(QStringLiteral("FontSize"), fontSize_);
  bag.WriteBool(QStringLiteral("CloseVisible"), CloseVisible());
  return bag;
}

void CtlTitle::SetTitle(const QString& title) {
  title_ = title;
  update();
  emit PropertyChanged(QStringLiteral("Title"));
}

void CtlTitle::SetColor(int oleColor) {
  color_ = oleColor;
  update();
  emit PropertyChanged(QStringLiteral("Color"));
}

void CtlTitle::SetFontColor(int oleColor) {
  fontColor_ = oleColor;
  update();
  emit PropertyChanged(QStringLiteral("FontColor"));
}

// For example, 8.25 gives 8, 8.5 gives 8 and 9.5 gives 10.
int CtlTitle::FontSize() const { return RoundHalfEven(fontSize_); }

void CtlTitle::SetFontSize(float size) {
  // Written as !(size > 0) so a NaN is refused too.
  if (!(size > 0)) return;
  fontSize_ = size;
  update();
  emit PropertyChanged(QStringLiteral("FontSize"));
}

// Checked against the mark's own flag so the answer holds before the bar is first shown.
bool CtlTitle::CloseVisible() const { return !closeButon_->isHidden(); }

void CtlTitle::SetCloseVisible(bool visible) { closeButon_->setVisible(visible); }

void CtlTitle::PlaceCloseMark() {
  // Two pixels in from the right edge; for the default 200 x 22 bar and the 16 x 16 mark this
  // gives (182, 3), since (22 - 16) / 2 = 3.
  const int left = width() - closeButon_->width() - 2;
  const int top = RoundHalfEven(height() - closeButon_->height()) / 2;
  closeButon_->move(left, top);
}

void CtlTitle::resizeEvent(QResizeEvent*) {
  PlaceCloseMark();
  update();
}

void CtlTitle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Fully opaque, as the opaque-paint attribute set in the constructor needs.
  p.fillRect(rect(), QColor::fromRgba(OleColorToARGB(color_, 255)));
  DrawCaptionText(p, title_, 5, 3, QStringLiteral("Verdana"), FontSize(),
                  OleColorToARGB(fontColor_, 255), FontRegular, false, 200, true);
  p.setPen(QPen(QColor(217, 217, 217), 1));
  p.drawLine(QPointF(0, height() - 2), QPointF(width(), height() - 2));
  if (hasFocus()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // For a 200 x 22 bar the frame spans rows 1 to 19, above the divider on row 20.
    p.drawRect(rect().adjusted(1, 1, -2, -3));
  }
}

void CtlTitle::Toggle(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos) {
  isClosed_ = !isClosed_;
  // -1 addresses the bar itself, whose expanded and collapsed states change with isClosed_.
  NotifyAccessibleState(this, -1);
  emit Toggled(MouseButtonCode(button), ShiftStateCode(modifiers), static_cast<float>(pos.x()),
               static_cast<float>(pos.y()), isClosed_);
}

void CtlTitle::mouseReleaseEvent(QMouseEvent* event) {
  Toggle(event->button(), event->modifiers(), event->position());
}

bool CtlTitle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == closeButon_ && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // The position is mapped into bar coordinates; returning true ends the release here, so this
    // toggle is the only one it makes.
    Toggle(me->button(), me->modifiers(), closeButon_->mapToParent(me->position()));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CtlTitle::ToggleByKey(Qt::KeyboardModifiers modifiers) {
  // The centre of a 200 x 22 bar is (100, 11).
  Toggle(Qt::LeftButton, modifiers, QRectF(rect()).center());
}

void CtlTitle::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A held key toggles once, not once per repeat.
    if (!event->isAutoRepeat()) ToggleByKey(event->modifiers());
    return;
  }
  QWidget::keyPressEvent(event);
}

void CtlTitle::focusInEvent(QFocusEvent* event) {
  // Repaints so the dotted focus frame appears.
  update();
  QWidget::focusInEvent(event);
}

void CtlTitle::focusOutEvent(QFocusEvent* event) {
  // Repaints so the focus frame goes away.
  update();
  QWidget::focusOutEvent(event);
}
