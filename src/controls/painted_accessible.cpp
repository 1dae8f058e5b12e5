/*
 * Sends focus and state-change notifications for a painted control or one of its elements, only
 * while an assistive tool listens; a state event marks checked, pressed, selected, expanded and
 * collapsed as changed together.
 */
#include "painted_accessible.h"

void NotifyAccessibleFocus(QWidget* control, int child) {
  if (!QAccessible::isActive() || !control->hasFocus()) return;
  QAccessibleEvent event(control, QAccessible::Focus);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleState(QWidget* control, int child) {
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  changed.checked = changed.pressed = changed.selected = true;
  changed.expanded = changed.collapsed = true;
  QAccessibleStateChangeEvent event(control, changed);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}
