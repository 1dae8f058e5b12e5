/*
 * Gives assistive tools a view of the controls that paint their own elements. ControlFactory maps
 * a class name to an interface: the tool bar and layer list become containers whose children are
 * per-element objects, the slider exposes its value, the section title exposes expand state and a
 * toggle action, and simple controls get a role and a name. Containers create element interfaces
 * on first request, keep them in a per-index cache and delete them with the container. Elements
 * store only the control and an index, and they check both again on every call.
 * NotifyAccessibleFocus and NotifyAccessibleState raise events for one element when its focus or
 * state changes.
 */
#include "control_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

#include "controls/ctl_captions.h"
#include "controls/ctl_layers.h"
#include "controls/ctl_scroll.h"
#include "controls/ctl_scroll2.h"
#include "controls/ctl_tips.h"
#include "controls/ctl_title.h"
#include "controls/tool_barvs.h"

namespace {

// The part of a painted control that stands for one of its elements. The element is addressed
// by index and checked on every call, since the control may rebuild its elements at any time.
template <class Control>
class ElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ElementAccessible(Control* control, int index) : control_(control), index_(index) {}

  // A QPointer turns null once the control is destroyed. The index is also checked against the
  // current count, so an element that outlived a rebuild that shrank the list reports itself as
  // invalid rather than reading past the end.
  bool isValid() const override { return control_ && index_ < Count(); }
  QObject* object() const override { return nullptr; }
  // Elements have no window of their own and report the window of the control that owns them.
  QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(control_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    // Subclasses give the element's rectangle in the control's coordinates, and it is mapped to
    // screen coordinates, which assistive tools expect.
    const QRect local = LocalRect();
    return QRect(control_->mapToGlobal(local.topLeft()), local.size());
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the action interface is offered. Other interface types get nullptr, so elements expose
    // no value or text editing.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override {
    // The press action is listed only while the element is valid and actionable. doAction checks
    // the same conditions again, since a tool may call it long after reading the list.
    return isValid() && Actionable() ? QStringList{pressAction()} : QStringList();
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid() && Actionable()) Press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 protected:
  // Count bounds isValid. LocalRect, Actionable and Press are reached only after isValid has
  // passed.
  virtual int Count() const = 0;
  virtual QRect LocalRect() const = 0;
  virtual bool Actionable() const = 0;
  virtual void Press() = 0;

  // control_ becomes null once the control is destroyed.
  QPointer<Control> control_;
  int index_;
};

class ToolButtonAccessible : public ElementAccessible<ToolBarvs> {
 public:
  using ElementAccessible::ElementAccessible;

  QString text(QAccessible::Text t) const override {
    // Separators and invalid buttons have no text at all.
    if (!isValid() || Button().IsSeparator()) return QString();
    const ToolButton& b = Button();
    if (t == QAccessible::Name) {
      if (!b.Caption.isEmpty()) return b.Caption;
      // The name falls back from caption to tooltip to a 1-based "Button n". With no caption or
      // tooltip, the third button is named "Button 3".
      return b.ToolTip.isEmpty() ? QStringLiteral("Button %1").arg(index_ + 1) : b.ToolTip;
    }
    // The tooltip becomes the description only when it is not already the name. A button with no
    // caption and the tooltip "Save" is named "Save" and has no description, so the text is not
    // read twice.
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
    // A button counts as disabled when its own Enabled is 0 or when the whole bar is disabled.
    s.disabled = b.Enabled == 0 || !control_->isEnabled();
    s.invisible = !control_->isVisible();
    s.focusable = !b.IsSeparator() && !s.disabled;
    // Only the button at the bar's focus index shows focus, and only while the bar has keyboard
    // focus.
    s.focused = control_->hasFocus() && control_->FocusIndex() == index_;
    s.checkable = b.Toggle == 1;
    // Pressed means checked for a toggle button (Toggle 1) and pressed for any other button, never
    // both.
    s.checked = s.checkable && b.Pressed;
    s.pressed = !s.checkable && b.Pressed;
    return s;
  }

 protected:
  int Count() const override { return control_->Buttons().size(); }
  QRect LocalRect() const override { return control_->ButtonRects()[index_].toAlignedRect(); }
  bool Actionable() const override { return control_->ButtonFocusable(index_); }
  void Press() override { control_->ActivateButton(index_, Qt::NoModifier); }

 private:
  const ToolButton& Button() const { return control_->Buttons()[index_]; }
};

// Child r is row r counted from the top, as the list shows it: the top layer first.
class LayerRowAccessible : public ElementAccessible<CtlLayers> {
 public:
  using ElementAccessible::ElementAccessible;

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    // Every lookup goes through Layer(), because row and layer count in opposite directions.
    const CtlLayers::Item& item = control_->Items()[Layer()];
    if (t == QAccessible::Name) {
      const QString name = QStringLiteral("Icon %1").arg(Layer() + 1);
      return item.isVisible ? name : name + QStringLiteral(", hidden");
    }
    if (t == QAccessible::Description) {
      return QStringLiteral("Layer %1 of %2, %3, opacity %4%")
          .arg(Layer() + 1)
          .arg(Count())
          .arg(item.isVisible ? QStringLiteral("shown") : QStringLiteral("hidden"))
          .arg(qRound(item.Opacity * 100));
    }
    return QString();
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = control_->SelectedIndex() == Layer();
    s.focused = s.selected && control_->hasFocus();
    s.disabled = !control_->isEnabled();
    return s;
  }

 protected:
  int Count() const override { return control_->ItemCount(); }
  QRect LocalRect() const override {
    // Rows are kRowHeight tall from the top, minus the list's scroll offset. The width leaves out
    // the vertical scroll bar on the right.
    const int top = index_ * CtlLayers::kRowHeight - control_->Vs1()->value();
    return QRect(0, top, control_->width() - control_->Vs1()->width(), CtlLayers::kRowHeight);
  }
  bool Actionable() const override { return control_->isEnabled(); }
  void Press() override { control_->ChooseLayer(Layer(), Qt::NoModifier); }

 private:
  // Row 0 is the last layer. With 3 layers, row 0 is layer 2 and is named "Icon 3".
  int Layer() const { return Count() - 1 - index_; }
};

// A control whose elements are painted: its children are exactly those elements (the helper
// widgets inside, a tip label or a scroll bar, are not shown to assistive tools).
template <class Control, class Element>
class PaintedContainerAccessible : public QAccessibleWidget {
 public:
  PaintedContainerAccessible(Control* control, QAccessible::Role role, QString fallbackName)
      : QAccessibleWidget(control, role), fallbackName_(std::move(fallbackName)) {}
  // Each element interface registered by child() is owned by the accessibility registry, so this
  // container deletes them itself when it goes away.
  ~PaintedContainerAccessible() override {
    for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    // The widget's own accessible text wins. The fixed fallback is used only for an empty name.
    return own.isEmpty() && t == QAccessible::Name ? fallbackName_ : own;
  }
  int childCount() const override { return ElementCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= ElementCount()) return nullptr;
    auto found = ids_.constFind(index);
    if (found == ids_.cend()) {
      // Element interfaces are made on first request and cached per index. Later calls for the
      // same index return the same object, which assistive tools rely on to follow an element.
      // ids_ is mutable because child() is const.
      found = ids_.insert(index, QAccessible::registerAccessibleInterface(
                                     new Element(static_cast<Control*>(widget()), index)));
    }
    return QAccessible::accessibleInterface(*found);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
      // Cached entries past the current element count are still in ids_ after the control shrinks,
      // so they are not reported as children.
      if (QAccessible::accessibleInterface(it.value()) == child && it.key() < ElementCount()) {
        return it.key();
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < ElementCount(); ++i) {
      QAccessibleInterface* c = child(i);
      // The coordinates are in screen space, the same space as each element's rect(), and the
      // first element that contains the point wins.
      if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    for (int i = 0; i < ElementCount(); ++i) {
      QAccessibleInterface* c = child(i);
      // The focused element is found by asking each element's own state, so it follows the
      // control's focus index with no copy kept here.
      if (c && c->state().focused) return c;
    }
    return nullptr;
  }

 protected:
  virtual int ElementCount() const = 0;

 private:
  QString fallbackName_;
  mutable QHash<int, QAccessible::Id> ids_;
};

class ToolBarAccessible : public PaintedContainerAccessible<ToolBarvs, ToolButtonAccessible> {
 public:
  explicit ToolBarAccessible(ToolBarvs* bar)
      : PaintedContainerAccessible(bar, QAccessible::ToolBar, QStringLiteral("Tool bar")) {}

 protected:
  int ElementCount() const override {
    // Every button counts as a child, separators included, and a separator reports the Separator
    // role.
    return static_cast<ToolBarvs*>(widget())->Buttons().size();
  }
};

class LayerListAccessible : public PaintedContainerAccessible<CtlLayers, LayerRowAccessible> {
 public:
  explicit LayerListAccessible(CtlLayers* list)
      : PaintedContainerAccessible(list, QAccessible::List, QStringLiteral("Layers")) {}

 protected:
  int ElementCount() const override { return static_cast<CtlLayers*>(widget())->ItemCount(); }
};

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(CtlScroll2* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  QString text(QAccessible::Text t) const override {
    // The value is given as text as well as through the value interface, so tools that only read
    // text still hear it.
    if (t == QAccessible::Value) return QString::number(Slider()->Value());
    const QString own = QAccessibleWidget::text(t);
    return own.isEmpty() && t == QAccessible::Name ? QStringLiteral("Slider") : own;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The value interface is added on top of whatever the widget interface already offers.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return Slider()->Value(); }
  // The value is read out only: it changes through the thumb.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override {
    // A maximum of 0 is reported as 100, so tools never see a range that ends at 0.
    return Slider()->MaxValue() == 0 ? 100 : Slider()->MaxValue();
  }
  // The left end snaps to 0 even where the minimum is higher (the brush slider's 1).
  QVariant minimumValue() const override { return std::min(Slider()->MinValue(), 0); }
  // The value changes in whole steps of 1.
  QVariant minimumStepSize() const override { return 1; }

 private:
  CtlScroll2* Slider() const { return static_cast<CtlScroll2*>(widget()); }
};

class TitleAccessible : public QAccessibleWidget {
 public:
  explicit TitleAccessible(CtlTitle* title) : QAccessibleWidget(title, QAccessible::Heading) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString own = QAccessibleWidget::text(t);
      // An empty accessible name falls back to the title's own text.
      return own.isEmpty() ? Title()->Title() : own;
    }
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
      // The description follows the expand state unless the widget sets its own description.
      return Title()->Expanded() ? QStringLiteral("Section shown; press Space to hide it")
                                 : QStringLiteral("Section hidden; press Space to show it");
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // A title can always be expanded or collapsed, and exactly one of the two flags is set.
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
    // The toggle is added after the widget's own actions and runs through the same path as the
    // keyboard, ToggleByKey.
    return QAccessibleWidget::actionNames() << toggleAction();
  }
  void doAction(const QString& name) override {
    if (name == toggleAction())
      Title()->ToggleByKey(Qt::NoModifier);
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  CtlTitle* Title() const { return static_cast<CtlTitle*>(widget()); }
};

// A control that needs only a role and a name taken from its own text.
class TextAccessible : public QAccessibleWidget {
 public:
  TextAccessible(QWidget* w, QAccessible::Role role, std::function<QString()> name)
      : QAccessibleWidget(w, role), name_(std::move(name)) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    // The name callback is read on every request, so a changed caption or tip is heard at once and
    // no copy goes stale.
    return own.isEmpty() && t == QAccessible::Name ? name_() : own;
  }

 private:
  std::function<QString()> name_;
};

QAccessibleInterface* ControlFactory(const QString& key, QObject* object) {
  // Qt asks the factory with a class name as the key. Each branch also checks the object's real
  // type with qobject_cast, and nullptr is returned for anything unknown.
  if (key == QLatin1String("ToolBarvs")) {
    if (auto* bar = qobject_cast<ToolBarvs*>(object)) return new ToolBarAccessible(bar);
  } else if (key == QLatin1String("CtlLayers")) {
    if (auto* list = qobject_cast<CtlLayers*>(object)) return new LayerListAccessible(list);
  } else if (key == QLatin1String("CtlScroll2")) {
    if (auto* slider = qobject_cast<CtlScroll2*>(object)) return new SliderAccessible(slider);
  } else if (key == QLatin1String("CtlTitle")) {
    if (auto* title = qobject_cast<CtlTitle*>(object)) return new TitleAccessible(title);
  } else if (key == QLatin1String("CtlCaptions")) {
    if (auto* c = qobject_cast<CtlCaptions*>(object)) {
      return new TextAccessible(c, QAccessible::StaticText, [c] { return c->Caption(); });
    }
  } else if (key == QLatin1String("CtlTips")) {
    if (auto* tip = qobject_cast<CtlTips*>(object)) {
      return new TextAccessible(tip, QAccessible::ToolTip, [tip] { return tip->TipString(); });
    }
  } else if (key == QLatin1String("CtlScroll")) {
    if (auto* box = qobject_cast<CtlScroll*>(object)) {
      return new TextAccessible(box, QAccessible::Grouping,
                                [box] { return box->ValueCap()->accessibleName(); });
    }
  }
  return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
  // The function-local static runs its initializer once, even with calls from several threads, so
  // the factory is installed only once.
  static const bool installed = [] {
    QAccessible::installFactory(&ControlFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void NotifyAccessibleFocus(QWidget* control, int child) {
  // Focus events are sent only while the control really has focus. An element focused inside an
  // unfocused control raises nothing.
  if (!QAccessible::isActive() || !control->hasFocus()) return;
  QAccessibleEvent event(control, QAccessible::Focus);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleState(QWidget* control, int child) {
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  // All of these flags are marked as changed because the caller does not say which one did, so
  // tools read the element's state again in full.
  changed.checked = changed.pressed = changed.selected = true;
  changed.expanded = changed.collapsed = true;
  QAccessibleStateChangeEvent event(control, changed);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}
