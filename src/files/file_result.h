#pragma once

#include <QString>

#include <optional>
#include <utility>

// How reading or writing a file ended: success, or the message for the user and the file it
// concerns. The file travels beside the message, never inside it, so the window and the command
// line can each name it their own way. Work on bytes in memory leaves the file empty.
class [[nodiscard]] FileResult {
 public:
  FileResult() = default;  // success

  static FileResult Failure(const QString& file, const QString& message) {
    FileResult r;
    r.failed_ = true;
    r.file_ = file;
    r.message_ = message;
    return r;
  }

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  const QString& Message() const { return message_; }
  const QString& File() const { return file_; }

  // The same failure, concerning `file` when it names none yet.
  FileResult About(const QString& file) const {
    FileResult r = *this;
    if (r.failed_ && r.file_.isEmpty()) r.file_ = file;
    return r;
  }

 private:
  bool failed_ = false;
  QString file_;
  QString message_;
};

// A value read or made from a file, or the failure that stopped it. Reads like std::optional
// (bool test, *, ->) so a caller checks it the same way it checks any optional.
template <typename T>
class [[nodiscard]] FileResultOr {
 public:
  FileResultOr(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
  // `failure` must not be a success: there would be no value to hand out.
  FileResultOr(FileResult failure) : status_(std::move(failure)) {  // NOLINT
    if (status_.Ok()) status_ = FileResult::Failure(QString(), QString());
  }

  bool Ok() const { return value_.has_value(); }
  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }

  // Success, or the failure.
  const FileResult& Status() const { return status_; }
  const QString& Message() const { return status_.Message(); }
  const QString& File() const { return status_.File(); }

 private:
  std::optional<T> value_;
  FileResult status_;
};
