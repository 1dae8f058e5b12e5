#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes `bytes` to `path` through a temporary file in the same folder that is renamed over the
// target only once every byte is on disk. Returns the empty string on success, else the system's
// description of the failure; the old file is then left as it was. Temporary files an earlier
// write to the same target left behind (a kill between writing and renaming) are removed first.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The temporary files of earlier writes to `path` still beside it: exactly the names the writer
// makes for that target (a dot, the target's name, ".glyphsmithy-" and six letters or digits),
// regular files only.
QStringList LeftoverTemporaryFiles(const QString& path);

// Empty when `path` names a regular file (or a link to one); otherwise why it cannot be read as a
// file: the system's reason ("No such file or directory", "Permission denied") or what it is
// instead ("Is a named pipe, not a file"). Nothing is opened, so a pipe or device never blocks.
QString NotARegularFileReason(const QString& path);

// Opens `path` for reading only when it is a regular file, without ever blocking on a pipe or
// reading a device. Returns the empty string, else the reason it was refused.
QString OpenRegularFile(const QString& path, QFile& file);

// Reads a whole file of at most `maxBytes` bytes. Returns false (with the system's message, or a
// size message) when it is not a regular file, cannot be opened or read, or is larger than that.
bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error);
// The first `count` bytes of a regular file (fewer when it is shorter).
bool ReadFileHead(const QString& path, qint64 count, QByteArray* out, QString* error);
