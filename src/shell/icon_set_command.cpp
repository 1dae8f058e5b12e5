/*
 * Runs the icon-set export and supplies its default dialogs. IconSetCommand asks for masks, then a
 * folder, builds every file in memory from the composite, checks the folder for names it would
 * overwrite, and only then writes. Each question is a callback, so the window passes real dialogs
 * and tests can pass their own. The mask dialog names its check boxes so that MaskDialogChoice can
 * find them again by object name.
 */
#include "shell/icon_set_command.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QVBoxLayout>

#include "core/commands/command_support.h"
#include "core/icon_document.h"
#include "files/icon_set_export.h"
#include "files/icon_sizes_io.h"
#include "shell/file_messages.h"

std::unique_ptr<QDialog> MakeIconSetMaskDialog(QWidget* parent, const IconSetMasks& current) {
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setObjectName(QStringLiteral("IconSetMasks"));
  dialog->setWindowTitle(QStringLiteral("Icon Set for Every Platform"));
  auto* layout = new QVBoxLayout(dialog.get());
  // The names here must match those MaskDialogChoice looks up.
  const struct {
    const char* name;
    const char* caption;
    bool on;
  } boxes[] = {{"MacOSMask", "Cut the macOS icon to its rounded square", current.MacOS},
               {"MaskableMask", "Cut the web app icons to the maskable circle", current.Maskable}};
  for (const auto& b : boxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.caption), dialog.get());
    box->setObjectName(QString::fromLatin1(b.name));
    box->setChecked(b.on);
    layout->addWidget(box);
  }
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
  layout->addWidget(buttons);
  return dialog;
}

IconSetMasks MaskDialogChoice(const QDialog& dialog) {
  auto on = [&](const char* name) {
    const auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    // A box that is not found counts as unchecked.
    return box && box->isChecked();
  };
  return IconSetMasks{on("MacOSMask"), on("MaskableMask")};
}

QString ChooseIconSetFolder(QWidget* parent) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Icon Set for Every Platform"));
}

void ShowIconSetFailure(QWidget* parent, const QString& message) {
  ShowFileFailureText(parent, message);
}

QString IconSetOverwriteText(const QString& firstPath, int existingCount) {
  const QString name = QDir::toNativeSeparators(firstPath);
  // A count of 0 or 1 gives the single form; a count of 3 gives "<path> and 2 more files of the
  // set already exist".
  if (existingCount <= 1) return name + QStringLiteral(" already exists, overwrite it?");
  return QStringLiteral("%1 and %2 more files of the set already exist, overwrite them?")
      .arg(name)
      .arg(existingCount - 1);
}

QString IconSetName(const IconDocument& doc) {
  const QString base = QFileInfo(doc.FileName).completeBaseName();
  // Any base name IsIconSetName rejects falls back to "icon".
  return IsIconSetName(base) ? base : QStringLiteral("icon");
}

bool IconSetCommand(QWidget* parent, IconDocument& doc, const IconSetFolderChooser& chooseFolder,
                    const IconSetFailureReport& report,
                    const IconSetOverwriteQuestion& confirmOverwrite,
                    const IconSetWritten& written, const IconSetMaskChooser& chooseMasks) {
  // Without a page or a folder chooser nothing is asked and nothing is written.
  if (!doc.SceneExists || !chooseFolder) return false;
  IconSetMasks masks;
  // Without a mask chooser the masks stay default-constructed.
  if (chooseMasks) {
    const std::optional<IconSetMasks> chosen = chooseMasks(parent);
    if (!chosen) return false;
    masks = *chosen;
  }
  const QString folder = chooseFolder(parent);
  if (folder.isEmpty()) return false;
  // The build runs in an immediately invoked lambda, so its BusyScope ends before the overwrite
  // question is shown.
  const FileResultOr<std::vector<IconSetFile>> built = [&doc, &masks] {
    const BusyScope busy(doc);
    // The composite is what the canvas shows; rebuilt without a repaint so it is current.
    doc.RebuildComposite(false);
    return BuildIconSet(CaptureIconSizes(doc), doc.Model.Background(), IconSetName(doc), masks);
  }();
  if (built && confirmOverwrite) {
    // The folder may hold the user's own icons under these names: replace them only on a yes.
    const QDir root(folder);
    QString first;
    int existing = 0;
    for (const IconSetFile& f : *built) {
      const QString path = root.filePath(f.Path);
      if (!QFileInfo::exists(path)) continue;
      // The first existing path is kept while counting goes on through the whole set.
      if (existing++ == 0) first = path;
    }
    if (existing > 0 && !confirmOverwrite(first, existing)) return false;
  }
  // A failed build skips writing, and its status is the one reported.
  FileResult result = built.Status();
  if (built) {
    const BusyScope busy(doc);
    result = WriteIconSet(folder, *built);
  }
  if (result) {
    // The count passed on is the number of files built, all of which were written.
    if (written) written(folder, static_cast<int>(built->size()));
    return true;
  }
  // The failure text names the chosen folder.
  if (report) report(parent, FileFailureText(result, folder));
  return false;
}
