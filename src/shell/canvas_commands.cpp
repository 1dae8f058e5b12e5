#include "shell/canvas_commands.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "shell/canvas_input.h"
#include "shell/change_batch.h"

namespace {

// The events the canvas's input handler takes for itself (the keys it ignores go on to the
// window as usual).
bool IsCanvasInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
      return true;
    case QEvent::KeyPress:
      return CanvasInput::KeyCode(static_cast<const QKeyEvent*>(event)->key()) != 0;
    default:
      return false;
  }
}

}  // namespace

CanvasCommands::CanvasCommands(QWidget* scene, ChangeBatch& batch)
    : QObject(scene), batch_(batch) {
  scene->installEventFilter(this);
}

bool CanvasCommands::eventFilter(QObject* watched, QEvent* event) {
  if (delivering_ || !IsCanvasInput(event)) return QObject::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  const bool left = mouse && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  ChangeBatch::Scope command(batch_);
  if (left && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    batch_.SetDragging(true);
  }
  // The input handler takes the event and returns nothing to come back to, so the event is
  // handed on from here and the command ends once it has been handled.
  delivering_ = true;
  QCoreApplication::sendEvent(watched, event);
  delivering_ = false;
  if (left && type == QEvent::MouseButtonRelease) batch_.SetDragging(false);
  return true;
}
