#include "shell/icon_set_command.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "core/icon_document.h"
#include "files/icon_set_export.h"

QString ChooseIconSetFolder(QWidget* parent) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Icon Set for Every Platform"));
}

void ShowIconSetFailure(QWidget* parent, const QString& message) {
  QMessageBox::critical(parent, QStringLiteral("Glyphsmithy"), message, QMessageBox::Ok);
}

QString IconSetName(const IconDocument& doc) {
  const QString base = QFileInfo(doc.FileName).completeBaseName();
  return IsIconSetName(base) ? base : QStringLiteral("icon");
}

bool IconSetCommand(QWidget* parent, IconDocument& doc, const IconSetFolderChooser& chooseFolder,
                    const IconSetFailureReport& report) {
  if (!doc.Window.SceneExists || !chooseFolder) return false;
  const QString folder = chooseFolder(parent);
  if (folder.isEmpty()) return false;
  if (doc.Hooks.BusyCursor) doc.Hooks.BusyCursor(true);
  // The composite is what the canvas shows; rebuilt without a repaint so it is current.
  doc.RebuildComposite(5, false);
  const QString failure = ExportIconSet(doc.Composite, doc.BackgroundColor, folder, IconSetName(doc));
  if (doc.Hooks.BusyCursor) doc.Hooks.BusyCursor(false);
  if (failure.isEmpty()) return true;
  if (report) report(parent, failure);
  return false;
}
