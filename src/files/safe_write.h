#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "files/file_result.h"

// Writes `bytes` to `path` through a temporary file in the same folder that is renamed over the
// target only once every byte is on disk. On failure (the system's description of it) the old
// file is left as it was. Temporary files an earlier
// write to the same target left behind (a kill between writing and renaming) are removed first.
FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The temporary files of earlier writes to `path` still beside it: exactly the names the writer
// makes for that target (a dot, the target's name, ".glyphsmithy-" and six letters or digits),
// regular files only.
QStringList LeftoverTemporaryFiles(const QString& path);

// Success when `path` names a regular file (or a link to one); otherwise why it cannot be read as
// a file: the system's reason ("No such file or directory", "Permission denied") or what it is
// instead ("Is a named pipe, not a file"). Nothing is opened, so a pipe or device never blocks.
FileResult NotARegularFileReason(const QString& path);

// Opens `path` for reading only when it is a regular file, without ever blocking on a pipe or
// reading a device; the failure says why it was refused.
FileResult OpenRegularFile(const QString& path, QFile& file);

// Reads a whole file of at most `maxBytes` bytes. Fails (with the system's message, or a size
// message) when it is not a regular file, cannot be opened or read, or is larger than that.
FileResultOr<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes);
// The first `count` bytes of a regular file (fewer when it is shorter).
FileResultOr<QByteArray> ReadFileHead(const QString& path, qint64 count);
