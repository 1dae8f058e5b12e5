#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file chooser shared by Open, Import, Save, Save As and Export. Filters are written as
// "Description|pattern;pattern|Description|pattern" pairs.

// The QFileDialog name filters of such a string: "Description (pattern pattern)" per pair. A
// trailing description without a pattern is dropped.
QStringList FileDialogNameFilters(const QString& filter);

// What a chooser is for: Open and Import pick an existing file, Save and Export name one.
enum FileChooser { ChooseOpen, ChooseImport, ChooseSave, ChooseExport };

// "Open File...", "Import...", "Save File..." or "Export...".
QString FileChooserTitle(FileChooser kind);

// Shows the open or save chooser for `kind`, with its title and no initial folder, default
// suffix or overwrite question (the callers ask). Returns the chosen path, or the empty string
// when the user cancels.
QString ShowFileDialog(QWidget* owner, const QString& filter, FileChooser kind);
