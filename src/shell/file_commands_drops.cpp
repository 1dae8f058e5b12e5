// Files dropped on the window: each is opened as Import opens it, after the drop has returned.
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include "shell/file_commands.h"

void FileCommands::TakeDropsOn(QWidget* window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

bool FileCommands::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (CanAcceptDrop(drag->mimeData())) drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      AcceptDrop(drop->mimeData());
      drop->acceptProposedAction();
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

bool FileCommands::CanAcceptDrop(const QMimeData* data) const {
  return !DroppedFilePaths(data).isEmpty();
}

void FileCommands::AcceptDrop(const QMimeData* data) {
  const QStringList paths = DroppedFilePaths(data);
  if (paths.isEmpty()) return;
  // The drag source waits for the drop event to return; the prompt and choosers come after.
  QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
}

void FileCommands::DropFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    if (working_) return;
    OpenPath(path, true);
  }
}
