/*
 * Turns the pipe-separated filter strings into QFileDialog name filters and runs a modal chooser
 * whose title and open or save mode follow the FileChooser kind. ShowFileDialog builds its filter
 * list with FileDialogNameFilters and switches off the dialog's own overwrite question, so callers
 * ask it themselves.
 */
#include "shell/file_dialogs.h"

#include <QFileDialog>

QStringList FileDialogNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Steps through description and pattern pairs; the i + 1 bound drops a trailing description that
  // has no pattern, so "A|*.a|B" gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Example: "JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg" becomes "JPEG Files (*.JPG;*.JPEG) (*.jpg
    // *.jpeg)". SkipEmptyParts drops empty entries from doubled or trailing semicolons.
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    // QFileDialog takes the patterns from the last parentheses, so a description that shows its
    // own upper-case patterns keeps them as text.
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

QString FileChooserTitle(FileChooser kind) {
  switch (kind) {
    case ChooseOpen: return QStringLiteral("Open File...");
    case ChooseImport: return QStringLiteral("Import...");
    case ChooseSave: return QStringLiteral("Save File...");
    case ChooseExport: return QStringLiteral("Export...");
  }
  // Reached only for a value outside the four enumerators, which falls back to the Open title.
  return QStringLiteral("Open File...");
}

QString ShowFileDialog(QWidget* owner, const QString& filter, FileChooser kind) {
  // Open and Import must pick an existing file; Save and Export accept any name, including one not
  // yet on disk.
  const bool isOpen = kind == ChooseOpen || kind == ChooseImport;
  QFileDialog dialog(owner, FileChooserTitle(kind));
  dialog.setAcceptMode(isOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(isOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilters(FileDialogNameFilters(filter));
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}
