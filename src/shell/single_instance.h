#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// One editor per user: the first start listens on a local endpoint named from "GlyphsmithyTrial",
// "mForm" and the user id (only that user may connect); a later start hands its command line
// over and ends. A message is bounded, read with a time-out, and delivered as plain text that
// the receiver treats like any file name it did not choose itself.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxMessageBytes = 64 * 1024;
  static constexpr int kReadTimeoutMs = 2000;
  enum class Role { Primary, Secondary };

  static QString DefaultName();
  explicit SingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);
  ~SingleInstance() override;

  QString Name() const { return name_; }
  // Hands `commandText` (may be empty) to a running copy and returns Secondary when one took
  // it; otherwise starts listening (replacing an endpoint a crashed copy left behind) and
  // returns Primary. A start that cannot listen still runs, as Primary without hand-over.
  Role Claim(const QString& commandText);
  bool Listening() const;

  // Called on the running copy for each complete message.
  std::function<void(const QString& commandText)> OnLinkExecute;

 private:
  bool SendToRunningCopy(const QString& commandText);
  bool Listen();
  void Accept();
  void Deliver(const QByteArray& bytes);

  QString name_;
  QLocalServer* server_ = nullptr;
};
