/*
 * A painted tool bar of buttons taken from a picture strip. Render lays out and draws every button
 * into the off-screen surface_, either in a row or in a column; while drawing it also stores each
 * button's rect in buttonRects_, which hover, focus, the focus frame and the screen-reader
 * interfaces then read. paintEvent only copies that surface and adds the focus frame. Pointer
 * events on a button arrive through a see-through label laid over the hovered button, and a 50 ms
 * timer clears the hover once the pointer is elsewhere. The keyboard moves focusIndex_ among
 * focusable buttons and activates one, emitting the same MouseDown, MouseUp and MouseClick
 * signals, with 1-based indices, that a click does.
 */
#include "tool_barvs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "controls/artwork_ratio.h"
#include "controls/button_face.h"
#include "controls/ctl_title.h"
#include "controls/mouse_codes.h"
#include "controls/painted_accessible.h"
#include "controls/resource_init.h"
#include "imaging/argb.h"
#include "imaging/rounding.h"

namespace {

class ToolButtonAccessible : public ElementAccessible<ToolBarvs> {
 public:
  using ElementAccessible::ElementAccessible;

  QString text(QAccessible::Text t) const override {
    if (!isValid() || Button().IsSeparator()) return QString();
    const ToolButton& b = Button();
    if (t == QAccessible::Name) {
      if (!b.Caption.isEmpty()) return b.Caption;
      // The name falls back from caption to tool tip to a 1-based number: with neither, the button
      // at index 2 is "Button 3".
      return b.ToolTip.isEmpty() ? QStringLiteral("Button %1").arg(index_ + 1) : b.ToolTip;
    }
    // The tool tip is given as description only when it is not already the name, so it is not read
    // twice.
    if (t == QAccessible::Description && b.ToolTip != text(QAccessible::Name)) return b.ToolTip;
    return QString();
  }
  QAccessible::Role role() const override {
    return isValid() && Button().IsSeparator() ? QAccessible::Separator : QAccessible::Button;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    const ToolButton& b = Button();
    // A button is disabled when its own Enabled is 0 or when the whole bar is disabled.
    s.disabled = b.Enabled == 0 || !control_->isEnabled();
    s.invisible = !control_->isVisible();
    s.focusable = !b.IsSeparator() && !s.disabled;
    s.focused = control_->hasFocus() && control_->FocusIndex() == index_;
    s.checkable = b.Toggle == 1;
    // Toggle buttons report their Pressed flag as checked, all other buttons report it as pressed.
    s.checked = s.checkable && b.Pressed;
    s.pressed = !s.checkable && b.Pressed;
    return s;
  }

 protected:
  int Count() const override { return control_->Buttons().size(); }
  // This reads the rect stored by the last render, widened to whole pixels.
  QRect LocalRect() const override { return control_->ButtonRects()[index_].toAlignedRect(); }
  bool Actionable() const override { return control_->ButtonFocusable(index_); }
  // Pressing through the screen reader runs the same path as Space on the focused button.
  void Press() override { control_->ActivateButton(index_, Qt::NoModifier); }

 private:
  const ToolButton& Button() const { return control_->Buttons()[index_]; }
};

class ToolBarAccessible : public PaintedContainerAccessible<ToolBarvs, ToolButtonAccessible> {
 public:
  explicit ToolBarAccessible(ToolBarvs* bar)
      : PaintedContainerAccessible(bar, QAccessible::ToolBar, QStringLiteral("Tool bar")) {}

 protected:
  int ElementCount() const override { return static_cast<ToolBarvs*>(widget())->Buttons().size(); }
};

QAccessibleInterface* ToolBarFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("ToolBarvs")) return nullptr;
  auto* c = qobject_cast<ToolBarvs*>(object);
  return c ? new ToolBarAccessible(c) : nullptr;
}

}  // namespace

namespace {

constexpr int kHoverPollMs = 50;
constexpr int kTitleHeight = 24;
const QColor kGridColor(220, 220, 220);

// The see-through label laid over the hovered button: it carries the button's tool tip and
// hands its pointer events to the bar.
class ToolBarTipLabel : public QWidget {
 public:
  // No system background and no paint code, so the label shows the bar beneath it; mouse tracking
  // forwards moves made with no button held.
  explicit ToolBarTipLabel(ToolBarvs* bar) : QWidget(bar), bar_(bar) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* e) override { bar_->LabelMouseMove(ToBar(e)); }
  void mousePressEvent(QMouseEvent* e) override { bar_->LabelMousePress(e->button(), ToBar(e)); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    bar_->LabelMouseRelease(e->button(), e->modifiers());
  }

 private:
  QPointF ToBar(QMouseEvent* e) const { return mapToParent(e->position()); }
  ToolBarvs* bar_;
};

}  // namespace

ToolBarvs::ToolBarvs(QWidget* parent)
    : QWidget(parent),
      font_(QStringLiteral("Verdana")),
      tipLabel_(new ToolBarTipLabel(this)),
      title_(new CtlTitle(this)) {
  InitControlResources();
  font_.setPointSizeF(9);
  // The icon size read from the strip drives every layout step below.
  strip_.GetImageSize(icoSizeW_, icoSizeH_);
  tipLabel_->setGeometry(0, 0, 1, 1);
  title_->SetTitle(QString());
  // An OLE colour with red 210, green 215 and blue 220.
  title_->SetColor(210 | (215 << 8) | (220 << 16));
  title_->SetCloseVisible(false);
  title_->hide();
  title_->setFocusPolicy(Qt::NoFocus);  // a decoration here, not a section title
  // Keyboard only: a click keeps leaving the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  InstallAccessibleFactoryOnce<&ToolBarFactory>();
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(20, 20);
  hoverTimer_.setInterval(kHoverPollMs);
  connect(&hoverTimer_, &QTimer::timeout, this, &ToolBarvs::HoverTick);
  LoadSkins();
}

// The top of the last button the pointer moved over on the label, rounded; 0 when no such button
// is recorded.
int ToolBarvs::refTopValue() const {
  if (buttonIndex_ < 0 || buttonIndex_ >= buttonRects_.size()) return 0;
  return RoundHalfEven(buttonRects_[buttonIndex_].y());
}

// ---- painting ----

void ToolBarvs::Redraw() {
  // Rendering also refreshes buttonRects_, so it runs before the repaint is queued.
  Render();
  update();
}

void ToolBarvs::Render() {
  const int w = std::max(1, width());
  const int h = std::max(1, height());
  const qreal ratio = devicePixelRatioF();
  // The surface is sized in device pixels: a 101-pixel-wide bar at ratio 1.5 needs ceil(151.5) =
  // 152 columns; it is reallocated only when that size changes.
  const QSize pixels(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)));
  if (surface_.size() != pixels) surface_ = QImage(pixels, QImage::Format_ARGB32);
  surface_.setDevicePixelRatio(ratio);
  surface_.fill(QColor::fromRgba(OleColorToARGB(backColor_, 255)));
  QPainter p(&surface_);
  // Smoothing is off so the strip pictures are drawn without blurring.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (direction_ == 1)
    PaintVertical(p, w, h);
  else
    PaintHorizontal(p, w, h);
  p.end();
}

// Returns the offset for the caption and picture: 1 when the face is drawn pressed, so they shift
// one pixel down and right, 0 otherwise. The 2x skins are used only when both exist and the
// painter's ratio is above 1.
float ToolBarvs::DrawFace(QPainter& p, int i, bool pressedFaceAllowed) {
  ToolButton& b = buttons_[i];
  const bool fine = PainterRatio(p) > 1 && !normalSkin2x_.isNull() && !pressedSkin2x_.isNull();
  const QImage& normal = fine ? normalSkin2x_ : normalSkin_;
  const QImage& pressed = fine ? pressedSkin2x_ : pressedSkin_;
  if (b.Pressed && pressedFaceAllowed) {
    DrawNineSlice(p, pressed, buttonRects_[i]);
    return 1;
  }
  // Only the hovered button gets a face unless it is a pressed button allowed to show it.
  if (i != hoverIndex_) return 0;
  // A press clears Reset and sets mouseIsDown_; mouseIsDown_ is shared by all buttons, so a button
  // still marked reset drops it and draws its normal face.
  if (b.Reset) mouseIsDown_ = false;
  DrawButtonFace(p, buttonRects_[i], normal, pressed, mouseIsDown_);
  // A normal face marks the button as reset, so a stale "mouse down" cannot stick to it.
  if (!mouseIsDown_) b.Reset = true;
  return mouseIsDown_ ? 1 : 0;
}

void ToolBarvs::DrawPicture(QPainter& p, int i, float x, float y) {
  // A disabled button's picture is drawn at 30 % opacity.
  const float opacity = buttons_[i].Enabled != 0 ? 1.0f : 0.3f;
  // The strip is indexed by button position: with 16-pixel icons, button 3 takes source columns 48
  // to 63.
  strip_.DrawImage(p, opacity, x, y, icoSizeW_, icoSizeH_, static_cast<float>(i * icoSizeW_), 0);
}

void ToolBarvs::PaintHorizontal(QPainter& p, int w, int h) {
  const QPen grid(kGridColor, 1);
  p.setPen(grid);
  p.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));
  // The grip dots at the left edge: for a 28-pixel-high bar, i runs 0 to 10 in steps of 2, giving
  // six dots at rows 2, 6, 10, 14, 18 and 22.
  for (int i = 0; i <= h / 2 - 4; i += 2) {
    p.fillRect(QRect(2, 2 * i + 2, 2, 2), QColor(0, 0, 0, 70));
    p.fillRect(QRect(2, 2 * i + 2, 1, 1), Qt::white);
  }
  const int t = (h - icoSizeH_) / 2;
  const ARGB textColor = OleColorToARGB(fontColor_, 255);
  float pos = 7;
  for (int i = 0; i < buttons_.size(); ++i) {
    // Eight pixels go before each button, sixteen after a button that has items.
    pos += (i > 0 && buttons_[i - 1].HasItems()) ? 16 : 8;
    const ToolButton& b = buttons_[i];
    // A separator is a vertical line three pixels left of the advanced position; its slot in
    // buttonRects_ is not written.
    if (b.IsSeparator()) {
      pos += 8;
      p.setPen(grid);
      const int lx = static_cast<int>(std::floor(pos)) - 3;
      p.drawLine(QPointF(lx, 2), QPointF(lx, h - 4));
      pos += 3;
      continue;
    }
    // The rect starts seven pixels before the icon; e.g. the first plain button with 16-pixel
    // icons: pos 15 gives x 8, width 16 + 9 = 25, and pos ends at 15 + 16 + 3 + 4 = 38.
    QRectF rect(pos - 7, 2, 0, h - 7);
    pos += icoSizeW_;
    ButtonText text;
    const bool hasCaption = !b.Caption.isEmpty();
    if (hasCaption) {
      pos += 8;
      text = PrepareButtonText(p, b.Caption, std::floor(pos) - 5, h, font_.family(),
                               font_.pointSizeF(), 0, 1, textColor, 255);
      pos += text.Box.width();
      rect.setWidth(text.Box.width() + icoSizeW_ + 18);
    } else {
      pos += 3;
      rect.setWidth(icoSizeW_ + 9 + (b.HasItems() ? 6 : 0));
    }
    // Buttons with items are widened by 12 more pixels, on top of the 6 added above for
    // uncaptioned ones.
    if (b.HasItems()) rect.setWidth(rect.width() + 12);
    buttonRects_[i] = rect;
    // The face is drawn before the caption and picture so they sit on top of it.
    const float s = DrawFace(p, i, true);
    if (hasCaption) {
      p.setFont(text.Font);
      p.setPen(text.Brush);
      p.drawText(text.Box.translated(s, s), text.Flags, b.Caption);
    }
    pos += 4;
    DrawPicture(p, i, static_cast<float>(std::floor(rect.x()) + 5 + s), t + s);
  }
  // The layout's end, read by sizeHint.
  lastExtent_ = pos;
}

void ToolBarvs::PaintVertical(QPainter& p, int w, int) {
  float pos = 7;
  for (int i = 0; i < buttons_.size(); ++i) {
    pos += 24;
    const ToolButton& b = buttons_[i];
    if (b.IsSeparator()) {
      pos += 8;
      const int ly = static_cast<int>(std::floor(pos));
      p.setPen(QPen(kGridColor, 1));
      p.drawLine(QPointF(2, ly - 3), QPointF(w - 4, ly - 3));
      p.setPen(QPen(highlight_, 1));
      p.drawLine(QPointF(2, ly - 2), QPointF(w - 4, ly - 2));
      // Taking the icon height back makes a separator use 24 + 8 - 16 = 16 pixels with 16-pixel
      // icons instead of a full button step.
      pos -= icoSizeH_;
      continue;
    }
    // A 24 x 24 rect centred across the bar: for a 30-pixel-wide bar, x = 6 / 2 = 3; with the 2
    // added below, consecutive buttons are 26 pixels apart.
    const QRectF rect(RoundHalfEven(w - 24) / 2, pos, 24, 24);
    buttonRects_[i] = rect;
    pos += 2;
    // In a column only toggle buttons may show the pressed face from their Pressed flag.
    const float s = DrawFace(p, i, b.Toggle == 1);
    const float x = RoundHalfEven(w - icoSizeW_) / 2 + s;
    DrawPicture(p, i, x, static_cast<float>(std::floor(rect.y()) + 5 + s));
  }
  lastExtent_ = pos;
}

void ToolBarvs::paintEvent(QPaintEvent*) {
  // Moved to a screen of another scale: the surface follows before it is shown.
  if (surface_.devicePixelRatio() != devicePixelRatioF()) Render();
  QPainter p(this);
  p.drawImage(0, 0, surface_);
  // The focus frame stays out of the surface, which shows the bar as the pointer sees it.
  if (hasFocus() && ButtonFocusable(focusIndex_)) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the 1-pixel pen stays inside the button's rect.
    p.drawRect(buttonRects_[focusIndex_].toAlignedRect().adjusted(0, 0, -1, -1));
  }
}

QSize ToolBarvs::sizeHint() const {
  // The size follows the last layout plus 8, never under 40 along the bar; a column is 30 wide and
  // a row is the icon height plus 12 high.
  const int extent = static_cast<int>(std::ceil(lastExtent_)) + 8;
  if (direction_ == 1) return QSize(30, std::max(40, extent));
  return QSize(std::max(40, extent), icoSizeH_ + 12);
}

void ToolBarvs::resizeEvent(QResizeEvent*) {
  PlaceTitle();
  Redraw();
}

void ToolBarvs::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) Redraw();
  QWidget::changeEvent(event);
}

void ToolBarvs::PlaceTitle() { title_->setGeometry(2, 1, std::max(1, width() - 4), kTitleHeight); }

// ---- pointer ----

void ToolBarvs::UpdateHover(QPointF pos) {
  // The first enabled button, other than kind "Split Line", whose rounded rect contains the point
  // is hovered; rects of zero size are skipped.
  hoverIndex_ = -1;
  for (int i = 0; i < buttons_.size(); ++i) {
    const ToolButton& b = buttons_[i];
    if (b.Kind == QStringLiteral("Split Line") || b.Enabled == 0) continue;
    const QRectF& r = buttonRects_[i];
    const QRect ri(RoundHalfEven(r.x()), RoundHalfEven(r.y()), RoundHalfEven(r.width()),
                   RoundHalfEven(r.height()));
    if (ri.width() > 0 && ri.height() > 0 && ri.contains(pos.toPoint())) {
      hoverIndex_ = i;
      break;
    }
  }
  if (hoverIndex_ < 0) {
    // With no hovered button the label shrinks to 1 x 1 at the origin and loses its tip, but stays
    // shown.
    tipLabel_->setGeometry(0, 0, 1, 1);
    tipLabel_->setToolTip(QString());
    return;
  }
  const QRectF& r = buttonRects_[hoverIndex_];
  // In a row the label reaches up to the top edge of the bar; in a column it covers exactly the
  // button's rect.
  const QRect target = direction_ == 1 ? QRect(RoundHalfEven(r.x()), RoundHalfEven(r.y()),
                                               RoundHalfEven(r.width()), RoundHalfEven(r.height()))
                                       : QRect(RoundHalfEven(r.x()), 0, RoundHalfEven(r.width()),
                                               RoundHalfEven(r.height()));
  tipLabel_->setGeometry(target);
  tipLabel_->setToolTip(buttons_[hoverIndex_].ToolTip);
  // Raised above the other children so it is the one that gets the pointer.
  tipLabel_->raise();
}

void ToolBarvs::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  UpdateHover(pos);
  // Restarting on each move keeps the poll going while the pointer is on the bar.
  hoverTimer_.start();
  Redraw();
  int held = 0;
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    // Held buttons combine into one mask of their button codes.
    if (event->buttons() & b) held |= MouseButtonCode(b);
  }
  emit MouseMove(held, ShiftStateCode(event->modifiers()), static_cast<float>(pos.x()),
                 static_cast<float>(pos.y()));
}

void ToolBarvs::ClearHover() {
  hoverIndex_ = -1;
  tipLabel_->setGeometry(0, 0, 1, 1);
  tipLabel_->setToolTip(QString());
}

void ToolBarvs::HoverTick() {
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  // While the pointer is over the bar or its label the hover stays; elsewhere it is cleared,
  // polling stops and the bar repaints without a face.
  if (under == this || under == tipLabel_) return;
  ClearHover();
  hoverTimer_.stop();
  Redraw();
}

void ToolBarvs::LabelMouseMove(QPointF barPos) {
  pointer_ = barPos;
  // Only the position and the hovered index are recorded; the hover itself is not recomputed here.
  buttonIndex_ = hoverIndex_;
}

void ToolBarvs::LabelMousePress(Qt::MouseButton, QPointF barPos) {
  if (hoverIndex_ < 0 || hoverIndex_ >= buttons_.size()) return;
  pointer_ = barPos;
  ToolButton& b = buttons_[hoverIndex_];
  b.Reset = false;
  mouseIsDown_ = true;
  // A toggle button flips on press, not on release.
  if (b.Toggle == 1) b.Pressed = !b.Pressed;
  emit MouseDown(hoverIndex_ + 1);
  Redraw();
}

void ToolBarvs::LabelMouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // A right release emits nothing; a middle release emits MouseUp but no MouseClick. The reported
  // position is the one recorded at the last press or label move.
  if (button == Qt::RightButton || hoverIndex_ < 0) return;
  mouseIsDown_ = false;
  Redraw();
  const int index = hoverIndex_ + 1;
  emit MouseUp(index, MouseButtonCode(button), ShiftStateCode(modifiers),
               static_cast<float>(pointer_.x()), static_cast<float>(pointer_.y()));
  if (button == Qt::LeftButton) emit MouseClick(index);
}

// ---- keyboard ----

bool ToolBarvs::ButtonFocusable(int i) const {
  // Focusable needs a laid-out slot in buttonRects_, and a button that is enabled, not a separator
  // and not of kind "Split Line".
  if (i < 0 || i >= buttons_.size() || i >= buttonRects_.size()) return false;
  const ToolButton& b = buttons_[i];
  return !b.IsSeparator() && b.Kind != QStringLiteral("Split Line") && b.Enabled != 0;
}

void ToolBarvs::SetFocusIndex(int i) {
  focusIndex_ = i;
  update();
  NotifyAccessibleFocus(this, i);
}

// Steps from `from` in direction `step`, wrapping round, to the next button that can be pressed.
void ToolBarvs::MoveFocus(int from, int step) {
  const int n = buttons_.size();
  for (int k = 1; k <= n; ++k) {
    // Wraps in both directions: with 5 buttons, stepping -1 from 0 first tries ((-1 % 5) + 5) % 5
    // = 4. If no button is focusable after n tries, the focus stays where it was.
    const int i = ((from + step * k) % n + n) % n;
    if (ButtonFocusable(i)) {
      SetFocusIndex(i);
      return;
    }
  }
}

// Plays a whole left click on button i: the pointer is set to the button's centre, a toggle button
// flips, assistive tools hear of it, then MouseDown, MouseUp and MouseClick follow with the
// 1-based index.
void ToolBarvs::ActivateButton(int i, Qt::KeyboardModifiers modifiers) {
  if (!ButtonFocusable(i)) return;
  pointer_ = buttonRects_[i].center();
  buttonIndex_ = i;
  ToolButton& b = buttons_[i];
  b.Reset = false;
  if (b.Toggle == 1) b.Pressed = !b.Pressed;
  NotifyAccessibleState(this, i);
  emit MouseDown(i + 1);
  Redraw();
  emit MouseUp(i + 1, MouseButtonCode(Qt::LeftButton), ShiftStateCode(modifiers),
               static_cast<float>(pointer_.x()), static_cast<float>(pointer_.y()));
  emit MouseClick(i + 1);
}

void ToolBarvs::keyPressEvent(QKeyEvent* event) {
  const int n = buttons_.size();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      // With no focus yet, Left and Up start from 0 going back, so they reach the last focusable
      // button; Right and Down start from the end going forward, so they reach the first.
      if (n > 0) MoveFocus(focusIndex_ < 0 ? 0 : focusIndex_, -1);
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (n > 0) MoveFocus(focusIndex_ < 0 ? n - 1 : focusIndex_, 1);
      return;
    case Qt::Key_Home:
      // Starting from the last index and stepping forward wraps to 0 first, so Home finds the
      // first focusable button and End, stepping back from 0, the last.
      if (n > 0) MoveFocus(n - 1, 1);
      return;
    case Qt::Key_End:
      if (n > 0) MoveFocus(0, -1);
      return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A held key activates the button once.
      if (event->isAutoRepeat()) return;
      ActivateButton(focusIndex_, event->modifiers());
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void ToolBarvs::focusInEvent(QFocusEvent* event) {
  // Arriving by Tab with no usable focus index puts the focus on the first focusable button;
  // otherwise the current one is repainted and announced again.
  if (!ButtonFocusable(focusIndex_) && !buttons_.isEmpty()) {
    MoveFocus(buttons_.size() - 1, 1);
  } else {
    SetFocusIndex(focusIndex_);
  }
  QWidget::focusInEvent(event);
}

void ToolBarvs::focusOutEvent(QFocusEvent* event) {
  // Repaints to drop the focus frame.
  update();
  QWidget::focusOutEvent(event);
}
