#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "files/icon_set_export.h"

class IconDocument;
class QDialog;
class QWidget;

// File > Export > "Icon Set for Every Platform...": the Windows and macOS icons, the Linux hicolor
// tree and the web favicon set of the page, written into one folder the user picks.

// Asks which masks the set applies; nullopt means the user cancelled.
using IconSetMaskChooser = std::function<std::optional<IconSetMasks>(QWidget* parent)>;
// Asks for the target folder; an empty path means the user cancelled.
using IconSetFolderChooser = std::function<QString(QWidget* parent)>;
// Shows a failure to the user.
using IconSetFailureReport = std::function<void(QWidget* parent, const QString& message)>;
// True when existing files may be replaced: `firstPath` is the first of the set that exists,
// `existingCount` how many do.
using IconSetOverwriteQuestion = std::function<bool(const QString& firstPath, int existingCount)>;

// The overwrite question's text, naming the first existing file and how many more there are.
QString IconSetOverwriteText(const QString& firstPath, int existingCount);
// Told the folder and the number of files once the whole set is written.
using IconSetWritten = std::function<void(const QString& folder, int fileCount)>;

// The masks' question as the window asks it: a dialog with one check box per mask, showing
// `current`; MaskDialogChoice reads what it shows.
std::unique_ptr<QDialog> MakeIconSetMaskDialog(QWidget* parent, const IconSetMasks& current);
IconSetMasks MaskDialogChoice(const QDialog& dialog);

// The folder chooser the window uses.
QString ChooseIconSetFolder(QWidget* parent);
// The report the window uses: a message box with an OK button.
void ShowIconSetFailure(QWidget* parent, const QString& message);

// The base name of the set's files: the document's file name without its extension, "icon" for a
// document that was never saved.
QString IconSetName(const IconDocument& doc);

// Runs the command: no page, cancelled masks (`chooseMasks`, asked first; without it no mask
// applies) or a cancelled folder chooser write nothing; otherwise the set is written
// under IconSetName with the wait cursor showing. When the folder already holds files of the set,
// `confirmOverwrite` is asked once (with the first such path and their number) and a "no" writes
// nothing; without
// it, existing files are replaced. Returns true when every file was written; a failure is
// reported through `report` (a message box when not given) and returns false; success is told to
// `written`. The document is not changed.
bool IconSetCommand(QWidget* parent, IconDocument& doc, const IconSetFolderChooser& chooseFolder,
                    const IconSetFailureReport& report = ShowIconSetFailure,
                    const IconSetOverwriteQuestion& confirmOverwrite = {},
                    const IconSetWritten& written = {},
                    const IconSetMaskChooser& chooseMasks = {});
