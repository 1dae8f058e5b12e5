#pragma once

#include <QString>

#include "files/file_result.h"

class QWidget;

// Every file the window cannot read or write is shown the same way: one critical box titled
// "Glyphsmithy" with an OK button, naming the file before the message.

// "name: message": the file's name without its folder, or its path below `folder` when it lies
// there (a set's files share names in different folders); the message alone when no file is named.
QString FileFailureText(const FileResult& failure, const QString& folder = QString());

// The box itself, for a text already made by FileFailureText (or naming its file the same way).
void ShowFileFailureText(QWidget* parent, const QString& text);

void ShowFileFailure(QWidget* parent, const FileResult& failure, const QString& folder = QString());
