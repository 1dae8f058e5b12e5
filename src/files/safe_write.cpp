#include "files/safe_write.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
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

#ifndef Q_OS_UNIX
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
#endif

void RemoveLeftovers(const QString& path) {
  for (const QString& leftover : LeftoverTemporaryFiles(path)) QFile::remove(leftover);
}

// Our temporary files carry a name no user file is likely to have: a hidden name made of the
// target's, the program's name and six random characters, so a later save can tell its own
// leftovers from the user's files ("doc.lumx.backup" stays).
const QString kTemporaryInfix = QStringLiteral(".glyphsmithy-");
constexpr int kRandomCharacters = 6;

QString TemporaryPrefix(const QFileInfo& target) {
  return QStringLiteral(".") + target.fileName() + kTemporaryInfix;
}

#ifdef Q_OS_UNIX
QString SystemReason(int error) { return qt_error_string(error); }

// Creates a new temporary file beside the target; the system's umask applies as it would to the
// target itself. Returns the descriptor, or -1 with the reason in `error`.
int CreateTemporary(const QFileInfo& target, QByteArray* name, QString* error) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const QString prefix = target.absoluteDir().filePath(TemporaryPrefix(target));
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray candidate = QFile::encodeName(prefix);
    for (int i = 0; i < kRandomCharacters; ++i) {
      candidate += kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))];
    }
    const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *name = candidate;
      return fd;
    }
    if (errno != EEXIST) {
      *error = SystemReason(errno);
      return -1;
    }
  }
  *error = SystemReason(EEXIST);
  return -1;
}

// Writes every byte, retrying after interruptions; false with errno set on a failure.
bool WriteAll(int fd, const QByteArray& bytes, qint64* written) {
  *written = 0;
  while (*written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + *written, size_t(bytes.size() - *written));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    *written += n;
  }
  return true;
}

QString WriteThroughTemporary(const QString& path, const QByteArray& bytes) {
  QFileInfo target(path);
  // A link is followed, so the file it names is replaced and the link stays.
  if (target.isSymLink() && target.exists()) target = QFileInfo(target.canonicalFilePath());
  QByteArray temporary;
  QString error;
  const int fd = CreateTemporary(target, &temporary, &error);
  if (fd < 0) return error;
  struct stat old {};
  const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
  if (::stat(finalName.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);  // the file keeps who may read it
  }
  qint64 written = 0;
  QString failure;
  if (!WriteAll(fd, bytes, &written)) {
    failure = QStringLiteral("The file could not be written completely: ") + SystemReason(errno);
  } else if (::fsync(fd) != 0) {
    failure = QStringLiteral("The file could not be written completely: ") + SystemReason(errno);
  }
  if (::close(fd) != 0 && failure.isEmpty()) {
    failure = QStringLiteral("The file could not be written completely: ") + SystemReason(errno);
  }
  if (failure.isEmpty() && ::rename(temporary.constData(), finalName.constData()) != 0) {
    failure = SystemReason(errno);
  }
  if (!failure.isEmpty()) {
    ::unlink(temporary.constData());
    return failure;
  }
  // The rename itself is on disk once the folder is.
  const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return QString();
}
#endif

}  // namespace

QStringList LeftoverTemporaryFiles(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  const QString prefix = TemporaryPrefix(target);
  const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                   QStringLiteral("[A-Za-z0-9]{%1}$").arg(kRandomCharacters));
  QStringList found;
  const QStringList names =
      folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : names) {
    if (pattern.match(name).hasMatch()) found << folder.filePath(name);
  }
  return found;
}

namespace {

// The failure's message, or the empty string once every byte is in place.
QString WriteFailure(const QString& path, const QByteArray& bytes) {
  RemoveLeftovers(path);
#ifdef Q_OS_UNIX
  return WriteThroughTemporary(path, bytes);
#else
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
#endif
}

FileResult Failed(const QString& path, const QString& message) {
  return FileResult::Failure(path, message);
}

// Why `path` cannot be read as a file, or the empty string.
QString NotRegularReason(const QString& path) {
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

QString OpenFailure(const QString& path, QFile& file) {
  const QString reason = NotRegularReason(path);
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

}  // namespace

FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  const QString failure = WriteFailure(path, bytes);
  return failure.isEmpty() ? FileResult() : Failed(path, failure);
}

FileResult NotARegularFileReason(const QString& path) {
  const QString reason = NotRegularReason(path);
  return reason.isEmpty() ? FileResult() : Failed(path, reason);
}

FileResult OpenRegularFile(const QString& path, QFile& file) {
  const QString reason = OpenFailure(path, file);
  return reason.isEmpty() ? FileResult() : Failed(path, reason);
}

FileResultOr<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes) {
  QFile file;
  const QString refusal = OpenFailure(path, file);
  if (!refusal.isEmpty()) return Failed(path, refusal);
  const qint64 size = file.size();
  if (size > maxBytes) return Failed(path, QStringLiteral("The file is too large."));
  // A file still growing is read no further than the cap plus one byte, to notice it.
  QByteArray bytes = file.read(size > 0 ? size : maxBytes + 1);
  if (file.error() != QFileDevice::NoError) return Failed(path, file.errorString());
  if (bytes.size() > maxBytes) return Failed(path, QStringLiteral("The file is too large."));
  return bytes;
}

FileResultOr<QByteArray> ReadFileHead(const QString& path, qint64 count) {
  QFile file;
  const QString refusal = OpenFailure(path, file);
  if (!refusal.isEmpty()) return Failed(path, refusal);
  QByteArray bytes = file.read(count);
  if (file.error() != QFileDevice::NoError) return Failed(path, file.errorString());
  return bytes;
}
