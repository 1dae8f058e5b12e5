#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file chooser shared by Open, Import, Save, Save As and Export. Filters are written as
// "Description|pattern;pattern|Description|pattern" pairs.

// The QFileDialog name filters of such a string: "Description (pattern pattern)" per pair. A
// trailing description without a pattern is dropped.
QStringList FileDialogNameFilters(const QString& filter);

// Shows the open chooser (`isOpen`) or the save chooser, titled "Open File...", with no initial
// folder, default suffix or overwrite question (the callers ask). Returns the chosen path, or the
// empty string when the user cancels.
QString ShowFileDialog(QWidget* owner, const QString& filter, bool isOpen);
