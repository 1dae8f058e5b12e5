#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

// Screen-reader interfaces shared by the painted controls: a tool bar's buttons and the layer
// list's rows are painted, so without these they are invisible to assistive tools. Each control
// defines its own interface beside its code and installs its factory when first created.

// Installs `Factory` the first time it is called.
template <QAccessible::InterfaceFactory Factory>
void InstallAccessibleFactoryOnce() {
  static const bool installed = (QAccessible::installFactory(Factory), true);
  Q_UNUSED(installed);
}

// Tells assistive tools that the painted element `child` of `control` took the keyboard focus,
// or that its state (pressed, selected, expanded) changed; -1 means the control itself. Nothing
// happens while no assistive tool listens.
void NotifyAccessibleFocus(QWidget* control, int child);
void NotifyAccessibleState(QWidget* control, int child);

// The part of a painted control that stands for one of its elements. The element is addressed
// by index and checked on every call, since the control may rebuild its elements at any time.
template <class Control>
class ElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ElementAccessible(Control* control, int index) : control_(control), index_(index) {}

  bool isValid() const override { return control_ && index_ < Count(); }
  QObject* object() const override { return nullptr; }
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
    const QRect local = LocalRect();
    return QRect(control_->mapToGlobal(local.topLeft()), local.size());
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override {
    return isValid() && Actionable() ? QStringList{pressAction()} : QStringList();
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid() && Actionable()) Press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 protected:
  virtual int Count() const = 0;
  virtual QRect LocalRect() const = 0;
  virtual bool Actionable() const = 0;
  virtual void Press() = 0;

  QPointer<Control> control_;
  int index_;
};

// A control whose elements are painted: its children are exactly those elements (the helper
// widgets inside, a tip label or a scroll bar, are not shown to assistive tools).
template <class Control, class Element>
class PaintedContainerAccessible : public QAccessibleWidget {
 public:
  PaintedContainerAccessible(Control* control, QAccessible::Role role, QString fallbackName)
      : QAccessibleWidget(control, role), fallbackName_(std::move(fallbackName)) {}
  ~PaintedContainerAccessible() override {
    for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    return own.isEmpty() && t == QAccessible::Name ? fallbackName_ : own;
  }
  int childCount() const override { return ElementCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= ElementCount()) return nullptr;
    auto found = ids_.constFind(index);
    if (found == ids_.cend()) {
      found = ids_.insert(index, QAccessible::registerAccessibleInterface(
                                     new Element(static_cast<Control*>(widget()), index)));
    }
    return QAccessible::accessibleInterface(*found);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
      if (QAccessible::accessibleInterface(it.value()) == child && it.key() < ElementCount()) {
        return it.key();
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < ElementCount(); ++i) {
      QAccessibleInterface* c = child(i);
      if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    for (int i = 0; i < ElementCount(); ++i) {
      QAccessibleInterface* c = child(i);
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

// A control that needs only a role and a name taken from its own text.
class TextAccessible : public QAccessibleWidget {
 public:
  TextAccessible(QWidget* w, QAccessible::Role role, std::function<QString()> name)
      : QAccessibleWidget(w, role), name_(std::move(name)) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    return own.isEmpty() && t == QAccessible::Name ? name_() : own;
  }

 private:
  std::function<QString()> name_;
};
