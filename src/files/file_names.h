#pragma once

#include <QByteArray>
#include <QString>

// File names as the system hands them over (bytes). A name that is not valid UTF-8 cannot pass
// through QString unchanged: two such names could become one, so it is refused rather than used
// as another name.

inline const QString kUndecodableNameMessage =
    QStringLiteral("The file name is not valid UTF-8 text, so it cannot be used");

// True when `raw` comes back byte for byte from its text.
bool IsExactFileName(const QByteArray& raw);

// `raw` for a message: valid UTF-8 as text, every other byte as \xNN.
QString ShownFileName(const QByteArray& raw);
