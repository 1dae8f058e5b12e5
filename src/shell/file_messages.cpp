/*
 * Builds the "name: message" text for a file failure and shows it in a critical message box;
 * ShowFileFailure chains the two.
 */
#include "shell/file_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

QString FileFailureText(const FileResult& failure, const QString& folder) {
  const QString& file = failure.File();
  if (file.isEmpty()) return failure.Message();
  QString name = QFileInfo(file).fileName();
  if (!folder.isEmpty()) {
    const QString relative = QDir(folder).relativeFilePath(file);
    // Uses the relative path only when the file lies below `folder`: "." is the folder itself, a
    // ".." prefix lies outside, and an absolute result means another drive. Example: folder /out
    // and file /out/ios/a.png give "ios/a.png".
    if (relative != QStringLiteral(".") && !relative.startsWith(QStringLiteral("..")) &&
        !QDir::isAbsolutePath(relative)) {
      name = QDir::toNativeSeparators(relative);
    }
  }
  return name + QStringLiteral(": ") + failure.Message();
}

void ShowFileFailureText(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QStringLiteral("Glyphsmithy"), text, QMessageBox::Ok);
}

void ShowFileFailure(QWidget* parent, const FileResult& failure, const QString& folder) {
  ShowFileFailureText(parent, FileFailureText(failure, folder));
}
