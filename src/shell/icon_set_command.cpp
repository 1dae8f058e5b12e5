#include "shell/icon_set_command.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "core/commands/command_support.h"
#include "core/icon_document.h"
#include "files/icon_set_export.h"
#include "files/icon_sizes_io.h"
#include "shell/file_messages.h"

QString ChooseIconSetFolder(QWidget* parent) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Icon Set for Every Platform"));
}

void ShowIconSetFailure(QWidget* parent, const QString& message) {
  ShowFileFailureText(parent, message);
}

QString IconSetOverwriteText(const QString& firstPath, int existingCount) {
  const QString name = QDir::toNativeSeparators(firstPath);
  if (existingCount <= 1) return name + QStringLiteral(" already exists, overwrite it?");
  return QStringLiteral("%1 and %2 more files of the set already exist, overwrite them?")
      .arg(name)
      .arg(existingCount - 1);
}

QString IconSetName(const IconDocument& doc) {
  const QString base = QFileInfo(doc.FileName).completeBaseName();
  return IsIconSetName(base) ? base : QStringLiteral("icon");
}

bool IconSetCommand(QWidget* parent, IconDocument& doc, const IconSetFolderChooser& chooseFolder,
                    const IconSetFailureReport& report,
                    const IconSetOverwriteQuestion& confirmOverwrite,
                    const IconSetWritten& written) {
  if (!doc.SceneExists || !chooseFolder) return false;
  const QString folder = chooseFolder(parent);
  if (folder.isEmpty()) return false;
  const FileResultOr<std::vector<IconSetFile>> built = [&doc] {
    const BusyScope busy(doc);
    // The composite is what the canvas shows; rebuilt without a repaint so it is current.
    doc.RebuildComposite(false);
    return BuildIconSet(CaptureIconSizes(doc), doc.Model.Background(), IconSetName(doc));
  }();
  if (built && confirmOverwrite) {
    // The folder may hold the user's own icons under these names: replace them only on a yes.
    const QDir root(folder);
    QString first;
    int existing = 0;
    for (const IconSetFile& f : *built) {
      const QString path = root.filePath(f.Path);
      if (!QFileInfo::exists(path)) continue;
      if (existing++ == 0) first = path;
    }
    if (existing > 0 && !confirmOverwrite(first, existing)) return false;
  }
  FileResult result = built.Status();
  if (built) {
    const BusyScope busy(doc);
    result = WriteIconSet(folder, *built);
  }
  if (result) {
    if (written) written(folder, static_cast<int>(built->size()));
    return true;
  }
  if (report) report(parent, FileFailureText(result, folder));
  return false;
}
