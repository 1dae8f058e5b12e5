#include "files/safe_write.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
QString KindReason(mode_t mode) {
  if (S_ISFIFO(mode)) return QStringLiteral("Is a named pipe, not a file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("Is a device, not a file");
  if (S_ISDIR(mode)) return QStringLiteral("Is a folder, not a file");
  if (S_ISSOCK(mode)) return QStringLiteral("Is a socket, not a file");
  return QStringLiteral("Is not a regular file");
}
#endif

// The short write's cause: a second attempt at the rest returns the system's error (a full disk,
// a size limit) where the first one only came up short.
QString ShortWriteReason(QSaveFile& file, const QByteArray& bytes, qint64 written) {
  if (file.error() == QFileDevice::NoError && written >= 0 && written < bytes.size()) {
    file.write(bytes.constData() + written, bytes.size() - written);
  }
  if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty()) {
    return QStringLiteral("The file could not be written completely: ") + file.errorString();
  }
  return QStringLiteral("The file could not be written completely.");
}

void RemoveLeftovers(const QString& path) {
  for (const QString& leftover : LeftoverTemporaryFiles(path)) QFile::remove(leftover);
}

}  // namespace

QStringList LeftoverTemporaryFiles(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  // QSaveFile names its temporary file after the target, a dot and six random letters.
  const QRegularExpression pattern(QStringLiteral("^") +
                                   QRegularExpression::escape(target.fileName()) +
                                   QStringLiteral("\\.[A-Za-z]{6}$"));
  QStringList found;
  const QStringList names = folder.entryList({target.fileName() + QStringLiteral(".*")},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : names) {
    if (pattern.match(name).hasMatch()) found << folder.filePath(name);
  }
  return found;
}

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  // Before opening: where the system makes no unnamed files, the new temporary file has a name
  // of the same pattern.
  RemoveLeftovers(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // QSaveFile would commit a short file after a partial write, so every step is checked and
  // the temporary file is dropped on the first failure.
  const qint64 written = file.write(bytes);
  const bool ok = written == bytes.size() && file.flush() && file.size() == bytes.size();
  if (!ok) {
    const QString message = ShortWriteReason(file, bytes, written);
    file.cancelWriting();
    file.commit();
    return message;
  }
  if (!file.commit()) {
    const QString message = file.errorString();
    return message.isEmpty() ? QStringLiteral("The file could not be written.") : message;
  }
  return QString();
}

QString NotARegularFileReason(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("No file name was given");
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return qt_error_string(errno);
  return S_ISREG(st.st_mode) ? QString() : KindReason(st.st_mode);
#else
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("No such file or directory");
  if (info.isDir()) return QStringLiteral("Is a folder, not a file");
  return info.isFile() ? QString() : QStringLiteral("Is not a regular file");
#endif
}

QString OpenRegularFile(const QString& path, QFile& file) {
  const QString reason = NotARegularFileReason(path);
  if (!reason.isEmpty()) return reason;
#ifdef Q_OS_UNIX
  // Not blocking, and checked again once open: the name may have been replaced meanwhile.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return qt_error_string(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const QString why = KindReason(st.st_mode);
    ::close(fd);
    return why;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return file.errorString();
  }
#else
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
#endif
  return QString();
}

bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error) {
  QFile file;
  const QString refusal = OpenRegularFile(path, file);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  const qint64 size = file.size();
  if (size > maxBytes) {
    if (error) *error = QStringLiteral("The file is too large.");
    return false;
  }
  // A file still growing is read no further than the cap plus one byte, to notice it.
  QByteArray bytes = file.read(size > 0 ? size : maxBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  if (bytes.size() > maxBytes) {
    if (error) *error = QStringLiteral("The file is too large.");
    return false;
  }
  *out = std::move(bytes);
  return true;
}

bool ReadFileHead(const QString& path, qint64 count, QByteArray* out, QString* error) {
  QFile file;
  const QString refusal = OpenRegularFile(path, file);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  QByteArray bytes = file.read(count);
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  *out = std::move(bytes);
  return true;
}
